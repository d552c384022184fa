/*
 * Builds the flag and frame pairs that tests hand to the link, one factory per command kind. Each
 * makes one call to the codec's makeFlag and one to makeFrame or makeBlockReadFrame, using the
 * Protocol addresses and passing -1 in the remaining positions.
 */
#include "support/linkcommand.h"

#include "data/codec.h"

using namespace Protocol;

LinkCommand LinkCommand::online()
{
    return {makeFlag(CmdLinkOnline.group, FlagLink, CmdLinkOnline.param, -1),
            makeFrame(FramePair, CmdLinkOnline.group, CmdLinkOnline.param, -1, -1, -1, -1, -1, -1)};
}

LinkCommand LinkCommand::setting(CommandAddress address, int value)
{
    return {makeFlag(-1, FlagParam, address.group, address.param),
            makeFrame(FrameParamByte, address.group, address.param, value, -1, -1, -1, -1, -1)};
}

LinkCommand LinkCommand::band(int channel, int bandIndex, float gain)
{
    // The channel number is turned into its parameter group, which both the flag and the frame
    // then address.
    const int group = channelGroup(channel);
    return {makeFlag(-1, FlagParam, group, eqBandParam),
            makeFrame(FrameEqBand, group, bandIndex, 1.0f, gain, 1000, -1, -1, -1)};
}

LinkCommand LinkCommand::blockRead(int block)
{
    return {makeFlag(block, FlagBlock, -1, -1), makeBlockReadFrame(block)};
}

LinkCommand LinkCommand::recall(int mode)
{
    return {makeFlag(-1, FlagRecall, groupModes, mode), makeFrame(FrameRecall, groupModes, mode, 1, -1, -1, -1, -1, -1)};
}

LinkCommand LinkCommand::effectMode(int mode)
{
    // The frame takes CmdEffectMode.param where the other frames take a group, and the mode
    // follows it.
    return {makeFlag(-1, FlagEffectByte, CmdEffectMode.group, CmdEffectMode.param),
            makeFrame(FrameEffectByte, CmdEffectMode.param, mode, -1, -1, -1, -1, -1, -1)};
}
