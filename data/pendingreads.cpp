#include "data/pendingreads.h"

#include "data/alldata.h"
#include "data/protocol.h"

#include <QVector>

#include <array>

using namespace Protocol;

namespace {

// The store values a one-byte or two-byte setting writes. A lowered maximum
// also lowers the volumes above it, in the processor as in the panel.
struct SettingFields {
    CommandAddress address;
    std::array<const int *, 3> fields;
};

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

constexpr int echoEchoParamCount = 8;

int byteAt(const QByteArray &frame, int offset)
{
    return offset < frame.size() ? static_cast<unsigned char>(frame.at(offset)) : -1;
}

// The store fields an edit frame writes; none for a frame that edits nothing
// the replies carry.
QVector<const void *> editedFields(const QByteArray &frame)
{
    const int group = byteAt(frame, frameGroupOffset);
    const int param = byteAt(frame, frameParamOffset);
    QVector<const void *> fields;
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
        if (param == eqBandParam && band >= 0 && band < maxBandCount) {
            fields << &record.gain[band] << &record.q[band] << &record.freq[band];
        } else if (param == eqResetParams[channel]) {
            for (int each = 0; each < maxBandCount; ++each)
                fields << &record.gain[each] << &record.q[each] << &record.freq[each];
        } else if (param == eqBypassParams[channel]) {
            fields << &record.bypass;
        }
    }
    return fields;
}

} // namespace

PendingReads::PendingReads(QObject *parent)
    : QObject(parent)
{
}

void PendingReads::sent(QByteArray, QByteArray frame)
{
    if (linkUp && !linkUp())
        return;
    if (byteAt(frame, frameLengthOffset) == static_cast<unsigned char>(downloadTag0)
        && byteAt(frame, frameGroupOffset) == downloadTag1) {
        editAll();   // a parameter image replaces the processor's
        return;
    }
    const int group = byteAt(frame, frameGroupOffset);
    const int param = byteAt(frame, frameParamOffset);
    if (group == 0 && param == 0 && byteAt(frame, frameBandOffset) == blockMarker) {
        const int block = byteAt(frame, frameBandOffset + 1);
        if (block < 1 || block > blockCount)
            return;
        open(Reply(Block1 + block - 1));
        if (block == 3) {
            // Both effect modes' settings come with it.
            reads.last().answer.effectResync = effectResyncNext;
            effectResyncNext = false;
            effectResyncWanted = false;
        }
    } else if (group == CmdLinkOnline.group && param == CmdLinkOnline.param) {
        open(LinkOnline);
    } else if (group == groupModes) {
        edit(&currentMode);
        open(ModeRecall);
        effectResyncWanted = false;
    } else if (group == CmdFactoryReset.group && param == CmdFactoryReset.param) {
        editAll();
    } else if (group == CmdEffectMode.group && param == CmdEffectMode.param) {
        edit(&effectMode);
        effectModeAsked(byteAt(frame, frameBandOffset));
    } else {
        for (const void *field : editedFields(frame))
            edit(field);
    }
}

void PendingReads::effectModeAsked(int mode)
{
    // The acknowledgements of two effect-mode commands look alike, and a
    // re-sent command is answered twice: while another mode's answer may still
    // come, no answer can be filed under either mode.
    bool told = true;
    for (Read &read : reads) {
        if (read.reply == EffectSettings && read.answer.effectMode != mode) {
            read.answer.effectMode = noEffectMode;
            told = false;
        }
    }
    open(EffectSettings, told ? mode : noEffectMode);
    if (!told)
        effectResyncWanted = true;
}

void PendingReads::open(Reply reply, int effectMode)
{
    Read read{reply, Answer()};
    read.answer.asked = true;
    read.answer.effectMode = effectMode;
    reads.append(read);
}

void PendingReads::edit(const void *field)
{
    for (Read &read : reads)
        read.answer.edited.insert(field);
}

void PendingReads::editAll()
{
    for (Read &read : reads)
        read.answer.allEdited = true;
}

PendingReads::Answer PendingReads::answered(Reply reply)
{
    for (int index = 0; index < reads.size(); ++index) {
        if (reads.at(index).reply != reply)
            continue;
        const Answer answer = reads.at(index).answer;
        reads.erase(reads.begin(), reads.begin() + index + 1);
        return answer;
    }
    Answer unasked;
    unasked.effectMode = effectMode;
    return unasked;
}

bool PendingReads::isOpen(Reply reply) const
{
    for (const Read &read : reads)
        if (read.reply == reply)
            return true;
    return false;
}

void PendingReads::clear()
{
    reads.clear();
    effectResyncNext = false;
}

bool PendingReads::effectResyncDue() const
{
    return effectResyncWanted && reads.isEmpty();
}

void PendingReads::effectResyncStarts()
{
    effectResyncNext = true;
}
