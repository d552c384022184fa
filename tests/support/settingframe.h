#ifndef SETTINGFRAME_H
#define SETTINGFRAME_H

// A request frame that sets one setting carries the setting's group and
// parameter at bytes 7 and 8, and the value at byte 9.

#include <QByteArray>

namespace SettingFrame {

// Whether a frame sets this setting (group and parameter), to this value
// when one is given.
bool sets(const QByteArray &frame, const QByteArray &setting, int value = -1);

} // namespace SettingFrame

#endif // SETTINGFRAME_H
