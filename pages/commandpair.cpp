/*
 * Builds the flag and frame pairs the pages emit through CommunicationWrite: a byte setting, a
 * 16-bit word setting, or the effect mode.
 */
#include "pages/commandpair.h"

#include "data/codec.h"

using namespace Protocol;

namespace {

// The flag is built from the same group and parameter as the frame it goes with.
QByteArray ackOf(CommandAddress address) { return makeFlag(-1, FlagParam, address.group, address.param); }

} // namespace

CommandPair CommandPair::byteSetting(CommandAddress address, int value)
{
    return {ackOf(address), makeFrame(FrameParamByte, address.group, address.param, value, -1, -1, -1, -1, -1)};
}

CommandPair CommandPair::wordSetting(CommandAddress address, int value)
{
    return {ackOf(address), makeFrame(FrameParamWord, address.group, address.param, value, -1, -1, -1, -1, -1)};
}

CommandPair CommandPair::effectMode(int mode)
{
    // The effect-mode frame carries the mode parameter and the mode value, under its own flag
    // kind.
    return {makeFlag(-1, FlagEffectByte, CmdEffectMode.group, CmdEffectMode.param),
            makeFrame(FrameEffectByte, CmdEffectMode.param, mode, -1, -1, -1, -1, -1, -1)};
}
