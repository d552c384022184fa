#include "support/settingframe.h"

namespace SettingFrame {

bool sets(const QByteArray &frame, const QByteArray &setting, int value)
{
    return frame.mid(7, 2) == setting && (value < 0 || uchar(frame.at(9)) == value);
}

} // namespace SettingFrame
