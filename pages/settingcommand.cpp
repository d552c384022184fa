/*
 * Builds the acknowledgement flag and the one-byte parameter frame for a setting.
 */
#include "pages/settingcommand.h"

#include "data/codec.h"

QByteArray settingFlag(CommandAddress command)
{
    return makeFlag(-1, Protocol::FlagParam, command.group, command.param);
}

QByteArray settingFrame(CommandAddress command, int value)
{
    return makeFrame(Protocol::FrameParamByte, command.group, command.param, float(value), -1, -1, -1, -1, -1);
}
