#include "support/processormemory.h"

#include "data/alldata.h"
#include "data/protocol.h"

#include <QVector>

using namespace Protocol;

namespace {

// The processor's own map of its parameter image, kept apart from the panel's
// code so that the two can disagree: where the effect settings of each mode and
// the mode itself lie, and where the slices of parameter blocks 1 to 4 begin.
constexpr int processorImageSize = 213;
constexpr int imageEchoEchoOffset = 142;
constexpr int imageEchoRevOffset = 152;
constexpr int effectSettingCount = 10;
constexpr int imageEffectModeOffset = 170;
constexpr int blockSliceStarts[] = {0, 88, 130, 171};

// The start-up image, field by field: every gain 0 dB (120), every Q 1.0 (10),
// the start-up band frequencies as step indexes, the microphone and subwoofer
// low cuts at 30 Hz (index 10), the subwoofer high cut at 400 Hz (255); all
// else zero.
struct ImageField {
    int offset;
    const char *hex;
};
const ImageField startUpFields[] = {
    {0, "78787878787878787878"},                            // music gains
    {10, "0a0a0a0a0a0a0a0a0a0a"},                           // music Qs
    // 57 134 400 1000 2500 6300 16000 6300 10000 16000 Hz; 1000 Hz lies between
    // two steps and is sent as the lower, 998 Hz.
    {20, "0025 0072 00ff 01d7 0370 05cd 0997 05cd 073f 0997"},
    {57, "787878"}, {60, "0a0a0a"}, {63, "0050 01d8 05cd"},  // centre: 100 1001 6300 Hz
    {69, "0a ff"},                                           // subwoofer low and high cut
    {71, "787878"}, {74, "0a0a0a"}, {77, "002b 0064 00b4"},  // subwoofer: 63 120 250 Hz
    {88, "78787878787878787878"},                            // microphone gains
    {98, "0a0a0a0a0a0a0a0a0a0a"},                            // microphone Qs
    {108, "0025 0072 00ff 01d7 0370 05cd 0997 05cd 073f 0997"},
    {128, "0a"},                                             // microphone low cut
    {130, "787878"}, {133, "0a0a0a"}, {136, "0050 01d8 05cd"}, // effect: 100 1001 6300 Hz
};

// Block 5 at start-up, reply offsets 2..31: volumes 0 with maxima 80, mode 1,
// the spare values, mute off, feedback suppression off, input 1, exciter off,
// equaliser type 127, key 5, panel unlocked, seven unused bytes.
const char startUpSystemHex[] = "00 50 00 00 50 00 00 50 00 01  00 00 00 01 00 00  00 00 01 00 7f 05 ff  00000000000000";
constexpr int systemBlockSize = 30;
constexpr int systemCurrentModeOffset = 9;   // reply offset 11

QByteArray startUpImage()
{
    QByteArray image(processorImageSize, 0);
    for (const ImageField &field : startUpFields) {
        const QByteArray bytes = QByteArray::fromHex(field.hex);
        image.replace(field.offset, bytes.size(), bytes);
    }
    return image;
}

// Where the processor keeps each one-byte setting: in its image or in its
// system block (block 5 without its marker), by group and parameter.
struct SettingPlace {
    int group;
    int param;
    bool inSystemBlock;
    int offset;
};
const SettingPlace settingPlaces[] = {
    {0x02, 0x02, false, 40},  // music output limit
    {0x02, 0x03, true, 19},   // music exciter
    {0x02, 0x06, true, 0},    // music volume
    {0x03, 0x02, false, 128}, // microphone low cut
    {0x03, 0x03, true, 17},   // feedback suppression
    {0x03, 0x04, false, 129}, // H curve
    {0x03, 0x07, true, 3},    // microphone volume
    {0x04, 0x1A, true, 6},    // effect volume
    {0x06, 0x02, false, 54},  // centre: music, microphone, effect in
    {0x06, 0x03, false, 55},
    {0x06, 0x04, false, 56},
    {0x07, 0x02, false, 69},  // subwoofer: low cut, high cut, microphone, volume, phase
    {0x07, 0x03, false, 70},
    {0x07, 0x04, false, 84},
    {0x07, 0x05, false, 83},
    {0x07, 0x06, false, 85},
    {0x08, 0x01, true, 2},    // power-on and maximum volumes of music, microphone, effect
    {0x08, 0x02, true, 1},
    {0x08, 0x03, true, 5},
    {0x08, 0x04, true, 4},
    {0x08, 0x05, true, 8},
    {0x08, 0x06, true, 7},
    {0x08, 0x0A, true, 21},   // key, input, mute, panel lock
    {0x08, 0x0B, true, 18},
    {0x08, 0x0C, true, 16},
    {0x08, 0x0D, true, 22},
};

// Each channel's maximum volume setting (group 08) and where the system block
// holds the volume, maximum and power-on volume it limits. The processor
// applies a lowered maximum itself: a volume or power-on volume above it comes
// down to it, and the panel only shows the lowered values without sending
// them. A volume sent above the maximum later on is kept as sent.
struct VolumeLimit {
    int maxParam;
    int volume;
    int maximum;
    int powerOn;
};
const VolumeLimit volumeLimits[] = {
    {0x02, 0, 1, 2}, // music
    {0x04, 3, 4, 5}, // microphone
    {0x06, 6, 7, 8}, // effect
};
constexpr int systemGroup = 0x08;

// The effect filters are two-byte settings, high byte first.
const SettingPlace wordPlaces[] = {
    {0x04, 0x02, false, 166}, // reverb low cut, high cut
    {0x04, 0x03, false, 168},
    {0x04, 0x04, false, 162}, // echo low cut, high cut
    {0x04, 0x05, false, 164},
};
constexpr int echoEchoParamFirst = 0x06;
constexpr int echoEchoParamCount = 8;
constexpr int echoRevParamFirst = 0x0E;
constexpr int echoRevParamCount = 10;

// Each channel's equaliser in the image: first gain, first Q, first frequency
// word, number of bands; its group; its reset and bypass parameters.
struct EqArea {
    int group;
    int gains;
    int qs;
    int freqs;
    int bands;
    int resetParam;
    int bypassParam;
};
const EqArea eqAreas[] = {
    {0x02, 0, 10, 20, 10, 0x04, 0x05},
    {0x03, 88, 98, 108, 10, 0x05, 0x06},
    {0x04, 130, 133, 136, 3, 0x18, 0x19},
    {0x06, 57, 60, 63, 3, 0x05, 0x06},
    {0x07, 71, 74, 77, 3, 0x07, 0x08},
};
// A band frame: group 01 band Q gain index(2) sum.
constexpr int bandFrameSize = 15;
constexpr int bandFrameQOffset = 10;
constexpr int valueOffset = 9;

// The byte our simulated unit sends after its identification.
constexpr char firmwareByte = 0x03;

char byteOf(int value) { return static_cast<char>(value & 0xFF); }
int unsignedAt(const QByteArray &bytes, int offset) { return static_cast<unsigned char>(bytes.at(offset)); }

QByteArray ack(int group, int param)
{
    QByteArray reply;
    reply.append(ackByte0);
    reply.append(ackByte1);
    reply.append(byteOf(group));
    reply.append(byteOf(param));
    return reply;
}

bool isDownload(const QByteArray &frame)
{
    return frame.size() == frameHeader.size() + 2 + processorImageSize && frame.at(frameLengthOffset) == downloadTag0
        && frame.at(frameLengthOffset + 1) == downloadTag1;
}

} // namespace

ProcessorMemory::ProcessorMemory()
    : image(startUpImage()),
      systemBlock(QByteArray::fromHex(startUpSystemHex)),
      bypass(channelCount, 0),
      factoryImage(image),
      factorySystemBlock(systemBlock)
{
    probeReply.append(identification[0]);
    probeReply.append(identification[1]);
    probeReply.append(firmwareByte);
}

QByteArray ProcessorMemory::systemBlockFromStore()
{
    const QVector<int> values = {
        musicVolume, musicMaxVolume, musicPowerOnVolume, micVolume, micMaxVolume, micPowerOnVolume,
        effectVolume, effectMaxVolume, effectPowerOnVolume, currentMode,
        spareSystemValue1, spareSystemValue2, spareSystemValue3, spareSystemValue4, spareSystemValue5,
        spareSystemValue6, systemMute, micFeedbackSuppression, musicInput, musicExciter,
        channelRecords[0].eqType, musicKey, panelLock,
    };
    QByteArray block;
    for (int value : values)
        block.append(byteOf(value));
    block.append(QByteArray(systemBlockSize - block.size(), 0));
    return block;
}

QByteArray ProcessorMemory::blockReply(int block) const
{
    const int length = blockLength(block);
    if (length == 0)
        return QByteArray();
    QByteArray reply;
    reply.append(blockMarker);
    reply.append(byteOf(block));
    if (block == blockCount)
        reply.append(systemBlock);
    else
        reply.append(image.mid(blockSliceStarts[block - 1], length - 2));
    reply.append(QByteArray(length - reply.size(), 0));
    return reply.left(length);
}

QByteArray ProcessorMemory::effectReply(int mode)
{
    image[imageEffectModeOffset] = byteOf(mode);
    QByteArray reply = ack(CmdEffectMode.group, CmdEffectMode.param);
    if (mode == effectModeEcho)
        reply.append(image.mid(imageEchoEchoOffset, effectSettingCount));
    else if (mode == effectModeReverb)
        reply.append(image.mid(imageEchoRevOffset, effectSettingCount));
    else
        reply.append(QByteArray(effectSettingCount, 0));
    return reply;
}

QByteArray ProcessorMemory::replyTo(const QByteArray &frame)
{
    const auto scripted = scriptedReplies.constFind(frame);
    if (scripted != scriptedReplies.constEnd())
        return scripted.value();

    if (!frame.startsWith(frameHeader))
        return QByteArray();
    if (isDownload(frame)) {
        image = frame.mid(frameHeader.size() + 2);
        return ack(CmdStoreDownload.group, CmdStoreDownload.param);
    }
    if (frame.size() <= frameParamOffset)
        return QByteArray();

    const int group = unsignedAt(frame, frameGroupOffset);
    const int param = unsignedAt(frame, frameParamOffset);
    const bool blockRead = group == 0 && param == 0 && frame.size() > frameBandOffset + 1
        && frame.at(frameBandOffset) == blockMarker;
    if (blockRead)
        return blockReply(unsignedAt(frame, frameBandOffset + 1));
    if (group == groupModes) {
        systemBlock[systemCurrentModeOffset] = byteOf(param);
        return ack(group, param) + image;
    }
    if (group == CmdEffectMode.group && param == CmdEffectMode.param && frame.size() > frameBandOffset)
        return effectReply(unsignedAt(frame, frameBandOffset));
    if (group == CmdFactoryReset.group && param == CmdFactoryReset.param) {
        image = factoryImage;
        systemBlock = factorySystemBlock;
    }
    keepSetting(frame, group, param);
    return ack(group, param);
}

void ProcessorMemory::keepSetting(const QByteArray &frame, int group, int param)
{
    for (const SettingPlace &place : settingPlaces) {
        if (place.group == group && place.param == param && frame.size() > valueOffset) {
            QByteArray &memory = place.inSystemBlock ? systemBlock : image;
            memory[place.offset] = frame.at(valueOffset);
            if (group == systemGroup)
                applyVolumeLimit(param);
            return;
        }
    }
    for (const SettingPlace &place : wordPlaces) {
        if (place.group == group && place.param == param && frame.size() > valueOffset + 1) {
            image.replace(place.offset, 2, frame.mid(valueOffset, 2));
            return;
        }
    }
    if (group == CmdEffectMode.group && frame.size() > valueOffset) {
        if (param >= echoEchoParamFirst && param < echoEchoParamFirst + echoEchoParamCount)
            image[imageEchoEchoOffset + param - echoEchoParamFirst] = frame.at(valueOffset);
        else if (param >= echoRevParamFirst && param < echoRevParamFirst + echoRevParamCount)
            image[imageEchoRevOffset + param - echoRevParamFirst] = frame.at(valueOffset);
    }
    for (int channel = 0; channel < channelCount; ++channel) {
        const EqArea &area = eqAreas[channel];
        if (area.group != group)
            continue;
        if (param == eqBandParam && frame.size() == bandFrameSize) {
            const int band = unsignedAt(frame, frameBandOffset);
            if (band < area.bands) {
                image[area.qs + band] = frame.at(bandFrameQOffset);
                image[area.gains + band] = frame.at(bandFrameQOffset + 1);
                image.replace(area.freqs + 2 * band, 2, frame.mid(bandFrameQOffset + 2, 2));
            }
        } else if (param == area.resetParam) {
            // Back to the start-up bands: 0 dB, Q 1.0, the start-up frequencies.
            for (const int start : {area.gains, area.qs})
                image.replace(start, area.bands, factoryImage.mid(start, area.bands));
            image.replace(area.freqs, 2 * area.bands, factoryImage.mid(area.freqs, 2 * area.bands));
        } else if (param == area.bypassParam && frame.size() > valueOffset) {
            bypass[channel] = frame.at(valueOffset);
        }
    }
}

void ProcessorMemory::applyVolumeLimit(int param)
{
    for (const VolumeLimit &limit : volumeLimits) {
        if (limit.maxParam != param)
            continue;
        const int maximum = unsignedAt(systemBlock, limit.maximum);
        for (const int offset : {limit.volume, limit.powerOn}) {
            if (unsignedAt(systemBlock, offset) > maximum)
                systemBlock[offset] = byteOf(maximum);
        }
    }
}
