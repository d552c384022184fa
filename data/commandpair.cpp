/*
 * Builds each command pair from the codec. makeFrame gives the bytes written and makeFlag the
 * acknowledgement pattern, and both take the same group and parameter, so the link waits for the
 * reply to exactly what it sent. Layout arguments a frame type does not read are passed as -1.
 */
#include "data/commandpair.h"

#include "data/codec.h"
#include "data/eqchanneldata.h"

using namespace Protocol;

namespace {

// FlagParam reads only p3 and p4, so the first argument is ignored.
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
    return {makeFlag(-1, FlagEffectByte, CmdEffectMode.group, CmdEffectMode.param),
            makeFrame(FrameEffectByte, CmdEffectMode.param, mode, -1, -1, -1, -1, -1, -1)};
}

CommandPair CommandPair::eqBand(int channel, int band, const EqChannelData &record)
{
    const int group = channelGroup(channel);
    // The frequency is truncated to whole hertz here, and FrameEqBand then drops it to the step at
    // or below.
    return {makeFlag(-1, FlagParam, group, eqBandParam),
            makeFrame(FrameEqBand, group, band, record.q[band], record.gain[band], cutToInt(record.freq[band]),
                      -1, -1, -1)};
}

CommandPair CommandPair::recall(int mode)
{
    // The 1 is c, which FrameRecall writes as the byte after readMarker.
    return {makeFlag(-1, FlagRecall, groupModes, mode), makeFrame(FrameRecall, groupModes, mode, 1, -1, -1, -1, -1, -1)};
}

CommandPair CommandPair::link(CommandAddress address)
{
    // FlagLink takes the group as x and the parameter as p3, matching the pair FramePair writes.
    return {makeFlag(address.group, FlagLink, address.param, -1),
            makeFrame(FramePair, address.group, address.param, -1, -1, -1, -1, -1, -1)};
}
