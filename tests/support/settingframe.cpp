/*
 * Picks request frames by their setting bytes at offset 7 and value byte at 9.
 */
#include "support/settingframe.h"

namespace SettingFrame {

bool sets(const QByteArray &frame, const QByteArray &setting, int value)
{
    // A negative value skips the value test.
    return frame.mid(7, 2) == setting && (value < 0 || uchar(frame.at(9)) == value);
}

std::function<bool(const QByteArray &frame)> matching(const QByteArray &setting, int value)
{
    return [setting, value](const QByteArray &frame) { return sets(frame, setting, value); };
}

} // namespace SettingFrame
