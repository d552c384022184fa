#ifndef SETTINGFRAME_H
#define SETTINGFRAME_H

// A request frame that sets one setting carries the setting's group and
// parameter at bytes 7 and 8, and the value at byte 9.

#include <QByteArray>

#include <functional>

namespace SettingFrame {

// Whether a frame sets this setting (group and parameter), to this value
// when one is given.
bool sets(const QByteArray &frame, const QByteArray &setting, int value = -1);

// The same as a test on frames, to pick the frame a simulated processor
// loses: matching(musicVolume, 20), the frame that sets music volume to 20.
std::function<bool(const QByteArray &frame)> matching(const QByteArray &setting, int value = -1);

} // namespace SettingFrame

#endif // SETTINGFRAME_H
