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
    {20, "0025 0072 00ff 01d7 0370 05cd 0997 05cd 073f 0997"}, // 57 134 400 1000 2500 6300 16000 6300 10000 16000 Hz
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
    return ack(group, param);
}
