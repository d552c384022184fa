/*
 * Maps a command frame to its effect on the store. commandKind sorts a frame by its header bytes,
 * testing in a fixed order where the first match wins. editedFields turns an edit into the store
 * fields it sets, searching the setting table, then the two echo parameter ranges, then the
 * channel groups. mayTakePlaceOf lets a send queue drop its last waiting frame for a newer one of
 * the same setting. Every byte is read through byteAt, so a short frame matches nothing instead of
 * reading past its end. Nothing here keeps state, and the field pointers returned are only
 * collected, never written.
 */
#include "data/commandfields.h"

#include "data/alldata.h"
#include "data/protocol.h"

#include <array>

using namespace Protocol;

namespace {

// The store values a one-byte or two-byte setting writes.
struct SettingFields {
    CommandAddress address;
    // Up to three fields; unused slots stay null and editedFields skips them, so a plain setting
    // names one field and a maximum names three.
    std::array<const int *, 3> fields;
};

// Searched in order by editedFields, and the first row with the frame's group and parameter wins,
// so a duplicate address would never be reached.
const SettingFields settingFields[] = {
    {CmdMusicOutLimit, {&musicOutLimit}},
    {CmdMusicExciter, {&musicExciter}},
    {CmdMusicVolume, {&musicVolume}},
    {CmdMicHighPass, {&micHighPassIndex}},
    {CmdMicFeedbackSuppression, {&micFeedbackSuppression}},
    {CmdMicHCurve, {&micHCurve}},
    {CmdMicVolume, {&micVolume}},
    {CmdReverbHighPass, {&reverbHighPassIndex}},
    {CmdReverbLowPass, {&reverbLowPass}},
    {CmdEchoHighPass, {&echoHighPassIndex}},
    {CmdEchoLowPass, {&echoLowPass}},
    {CmdEffectVolume, {&effectVolume}},
    {CmdCentreMusicVolume, {&centreMusicVolume}},
    {CmdCentreMicVolume, {&centreMicVolume}},
    {CmdCentreEffectIn, {&centreEffectIn}},
    {CmdSubHighPass, {&subHighPassIndex}},
    {CmdSubLowPass, {&subLowPassIndex}},
    {CmdSubMicVolume, {&subMicVolume}},
    {CmdSubVolume, {&subVolume}},
    {CmdSubInvert, {&subInvert}},
    {CmdMusicPowerOnVolume, {&musicPowerOnVolume}},
    {CmdMusicMaxVolume, {&musicMaxVolume, &musicVolume, &musicPowerOnVolume}},
    {CmdMicPowerOnVolume, {&micPowerOnVolume}},
    {CmdMicMaxVolume, {&micMaxVolume, &micVolume, &micPowerOnVolume}},
    {CmdEffectPowerOnVolume, {&effectPowerOnVolume}},
    {CmdEffectMaxVolume, {&effectMaxVolume, &effectVolume, &effectPowerOnVolume}},
    {CmdMusicKey, {&musicKey}},
    {CmdMusicInput, {&musicInput}},
    {CmdSystemMute, {&systemMute}},
    {CmdPanelLock, {&panelLock}},
};

// Parameters CmdEchoEchoParam.param up to seven above it each map to one echoEchoParams entry; for
// example, param + 3 gives echoEchoParams[3].
constexpr int echoEchoParamCount = 8;

int byteAt(const QByteArray &frame, int offset)
{
    // Gives 0..255 for a present byte and -1 past the end, so a frame too short for an offset
    // compares unequal there.
    return offset < frame.size() ? static_cast<unsigned char>(frame.at(offset)) : -1;
}

bool isAt(const QByteArray &frame, CommandAddress address)
{
    return byteAt(frame, frameGroupOffset) == address.group && byteAt(frame, frameParamOffset) == address.param;
}

bool isBandFrame(const QByteArray &frame)
{
    // The size test comes first because frame.at is used directly and the band byte must exist.
    return frame.size() > frameBandOffset && frame.at(frameLengthOffset) == eqBandPayloadLength
        && frame.at(frameParamOffset) == eqBandParam;
}

bool isVolumeMaximum(const QByteArray &frame)
{
    // These three are the settings whose queue replacement depends on value order in
    // mayTakePlaceOf.
    return isAt(frame, CmdMusicMaxVolume) || isAt(frame, CmdMicMaxVolume) || isAt(frame, CmdEffectMaxVolume);
}

// Same size, same length byte, group and parameter (compared as
// zero-terminated text, as the link has always compared them); for band
// frames, the same band.
bool setsSameSetting(const QByteArray &newer, const QByteArray &older)
{
    // Both frames must reach the parameter byte before the three-byte compare below reads it.
    if (newer.size() != older.size() || newer.size() <= frameParamOffset)
        return false;
    if (qstrncmp(newer.constData() + frameLengthOffset, older.constData() + frameLengthOffset, 3) != 0)
        return false;
    // All bands of a channel share group and parameter, so only the band byte tells two band
    // frames apart.
    if (isBandFrame(newer))
        return newer.at(frameBandOffset) == older.at(frameBandOffset);
    return true;
}

} // namespace

CommandKind commandKind(const QByteArray &frame)
{
    // A download's tag bytes sit where the length and group bytes would be, so it is tested before
    // any address lookup could misread it.
    if (byteAt(frame, frameLengthOffset) == static_cast<unsigned char>(downloadTag0)
        && byteAt(frame, frameGroupOffset) == downloadTag1)
        return CommandKind::Download;
    // Only a block number in 1..blockCount counts; any other value falls through to the later
    // tests.
    if (readBlockNumber(frame) > 0)
        return CommandKind::BlockRead;
    if (isAt(frame, CmdLinkOnline))
        return CommandKind::Online;
    // Any frame whose group byte is groupModes counts as a recall, whatever its parameter.
    if (byteAt(frame, frameGroupOffset) == groupModes)
        return CommandKind::Recall;
    if (isAt(frame, CmdFactoryReset))
        return CommandKind::FactoryReset;
    if (isAt(frame, CmdEffectMode))
        return CommandKind::EffectMode;
    return editedFields(frame).isEmpty() ? CommandKind::Other : CommandKind::Edit;
}

bool replacesMemory(const QByteArray &frame)
{
    switch (commandKind(frame)) {
    case CommandKind::Online:
    case CommandKind::BlockRead:
    case CommandKind::Recall:
    case CommandKind::Download:
    case CommandKind::FactoryReset:
        return true;
    default:
        return false;
    }
}

QVector<const void *> editedFields(const QByteArray &frame)
{
    const int group = byteAt(frame, frameGroupOffset);
    const int param = byteAt(frame, frameParamOffset);
    QVector<const void *> fields;
    // A missing group or parameter byte, or a download, names no fields.
    if (group < 0 || param < 0 || byteAt(frame, frameLengthOffset) == static_cast<unsigned char>(downloadTag0))
        return fields;
    for (const SettingFields &setting : settingFields) {
        if (setting.address.group == group && setting.address.param == param) {
            for (const int *field : setting.fields)
                if (field)
                    fields.append(field);
            return fields;
        }
    }
    if (group == CmdEchoEchoParam.group && param >= CmdEchoEchoParam.param
        && param < CmdEchoEchoParam.param + echoEchoParamCount) {
        fields.append(&echoEchoParams[param - CmdEchoEchoParam.param]);
        return fields;
    }
    if (group == CmdEchoRevParam.group && param >= CmdEchoRevParam.param
        && param < CmdEchoRevParam.param + effectModeSettingCount) {
        fields.append(&echoRevParams[param - CmdEchoRevParam.param]);
        return fields;
    }
    for (int channel = 0; channel < channelCount; ++channel) {
        if (channelGroup(channel) != group)
            continue;
        EqChannelData &record = channelRecords[channel];
        const int band = byteAt(frame, frameBandOffset);
        // The band byte is bounded by the arrays' size (maxBandCount), not by the channel's shown
        // bandCount.
        if (param == eqBandParam && isBandFrame(frame) && band < maxBandCount) {
            fields << &record.gain[band] << &record.q[band] << &record.freq[band];
        } else if (param == eqResetParams[channel]) {
            // A reset names every band, 31 × 3 = 93 pointers for one channel.
            for (int each = 0; each < maxBandCount; ++each)
                fields << &record.gain[each] << &record.q[each] << &record.freq[each];
        } else if (param == eqBypassParams[channel]) {
            fields << &record.bypass;
        }
    }
    return fields;
}

int readBlockNumber(const QByteArray &frame)
{
    // The block number sits just after blockMarker; a frame cut short before it reads -1 and gives
    // 0.
    if (!isAt(frame, CmdReadBlock) || byteAt(frame, frameBandOffset) != blockMarker)
        return 0;
    const int block = byteAt(frame, frameBandOffset + 1);
    return block >= 1 && block <= blockCount ? block : 0;
}

int effectModeAsked(const QByteArray &frame)
{
    // -1 also when the frame ends before the mode byte.
    return isAt(frame, CmdEffectMode) ? byteAt(frame, frameBandOffset) : -1;
}

bool mayTakePlaceOf(const QByteArray &newer, const QList<QByteArray> &waiting)
{
    if (waiting.isEmpty() || !setsSameSetting(newer, waiting.last()))
        return false;
    if (!isVolumeMaximum(newer))
        return true;
    // A maximum also lowers the volumes above it. The last waiting one does
    // nothing that a newer one no higher does not, nor anything that a lower
    // one waiting just before it leaves undone: a rising drag keeps the
    // lowest waiting maximum and the newest.
    const int last = byteAt(waiting.last(), frameBandOffset);
    // No higher than the waiting maximum: it lowers at least as much, so the waiting one adds
    // nothing. For example, waiting 50 and newer 40 gives true.
    if (byteAt(newer, frameBandOffset) <= last)
        return true;
    // With one frame waiting, an empty frame stands in here and fails setsSameSetting on size. So
    // waiting [50] with newer 60 gives false and both are sent, while waiting [30, 50] with newer
    // 60 gives true: after 30, the 50 lowers nothing.
    const QByteArray before = waiting.size() > 1 ? waiting.at(waiting.size() - 2) : QByteArray();
    return setsSameSetting(waiting.last(), before) && byteAt(before, frameBandOffset) <= last;
}
