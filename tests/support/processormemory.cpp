#include "support/processormemory.h"

#include "data/alldata.h"
#include "data/protocol.h"
#include "data/storeimage.h"

#include <QVector>

using namespace Protocol;

namespace {

// Where the image keeps the effect settings of each mode and the mode itself.
constexpr int imageEchoEchoOffset = 142;
constexpr int imageEchoRevOffset = 152;
constexpr int effectSettingCount = 10;
constexpr int imageEffectModeOffset = 170;

constexpr int systemBlockSize = 30;
constexpr int systemCurrentModeOffset = 9;   // reply offset 11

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
    return frame.size() == frameHeader.size() + 2 + imageSize && frame.at(frameLengthOffset) == downloadTag0
        && frame.at(frameLengthOffset + 1) == downloadTag1;
}

} // namespace

ProcessorMemory::ProcessorMemory()
    : image(serializeStore()),
      systemBlock(systemBlockFromStore()),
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
    static const int starts[] = {StoreImage::block1Start, StoreImage::block2Start, StoreImage::block3Start,
                                 StoreImage::block4Start};
    const int length = blockLength(block);
    if (length == 0)
        return QByteArray();
    QByteArray reply;
    reply.append(blockMarker);
    reply.append(byteOf(block));
    if (block == blockCount)
        reply.append(systemBlock);
    else
        reply.append(image.mid(starts[block - 1], length - 2));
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
