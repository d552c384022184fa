#ifndef SETTINGCOMMAND_H
#define SETTINGCOMMAND_H

// The command pair of a one-byte setting: the frame carrying the value and the
// acknowledgement 35 82 group parameter the link waits for.

#include "data/protocol.h"

#include <QByteArray>

QByteArray settingFlag(CommandAddress command);
QByteArray settingFrame(CommandAddress command, int value);

#endif // SETTINGCOMMAND_H
