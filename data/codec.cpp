#include "data/codec.h"

#include "data/alldata.h"
#include "data/protocol.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Protocol;

const QByteArray frameHeader = QByteArray::fromHex("A57138323634");

int cutToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

char sum8(const QByteArray &bytes)
{
    unsigned sum = 0;
    for (char byte : bytes)
        sum += static_cast<unsigned char>(byte);
    return static_cast<char>(sum & 0xFF);
}

QByteArray packFrame(int len, const QByteArray &payload)
{
    QByteArray frame = frameHeader;
    frame.append(static_cast<char>(len));
    frame.append(payload.left(len));
    return frame;
}

namespace {

char byteOf(int value) { return static_cast<char>(value & 0xFF); }

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(byteOf(value));
    return out;
}

// Payload followed by its checksum, framed with its length.
QByteArray packChecked(const QByteArray &payload)
{
    QByteArray withSum = payload;
    withSum.append(sum8(payload));
    return packFrame(withSum.size(), withSum);
}

QByteArray blockFlag(int block)
{
    QByteArray flag = bytes({blockMarker, block});
    const int length = blockLength(block);
    if (length > 0)
        flag.append(QByteArray(length - 2, blockFlagFill));
    return flag;
}

QByteArray ackFlag(int group, int param) { return bytes({ackByte0, ackByte1, group, param}); }

} // namespace

QByteArray makeFrame(int type, int a, int b, float c, float d, int e, int f, int g, int h)
{
    switch (type) {
    case FrameReadRequest:
        return packFrame(5, bytes({readRequestLead, b, readMarker, a, readEnd}));
    case FrameBlockRead:
        return packFrame(5, bytes({CmdReadBlock.group, CmdReadBlock.param, readMarker, a, readEnd}));
    case FramePair:
        return packFrame(2, bytes({a, b}));
    case 1: case 2: case 5: case 6: case 8: case 9: case 10: case 11: case 13: case 14:
        return packChecked(bytes({a, type, b}));
    case FrameEqBand: {
        const int index = freqToIndex(e);
        return packChecked(bytes({a, eqBandParam, b, qToByte(c), gainToByte(d), index >> 8, index}));
    }
    case 4: case 7: {
        const int index = freqToIndex(b);
        return packChecked(bytes({a, type, index >> 8, index}));
    }
    case 12:
        return packChecked(bytes({a, fixedTripleParam, f, fixedTriplePad, g, h}));
    case FrameSaveSlot:
        return packFrame(2, bytes({groupDeviceSlots, a}));
    case FrameStoreDownload: {
        QByteArray frame = frameHeader;
        frame.append(downloadTag0);
        frame.append(downloadTag1);
        frame.append(loadedFileData);
        return frame;
    }
    case FrameFixedMark:
        return packChecked(bytes({a, fixedMarkParam, fixedMarkValue}));
    case 18:
        return packChecked(bytes({a, fixedParamTwo, b}));
    case FrameParamByte:
        return packChecked(bytes({a, b, cutToInt(c)}));
    case FrameParamWord: {
        const int value = cutToInt(c);
        return packChecked(bytes({a, b, value >> 8, value}));
    }
    case FrameParamOnly:
        return packChecked(bytes({a, b}));
    case FrameFourValues:
        return packChecked(bytes({a, b, cutToInt(c), cutToInt(d), e, f}));
    case FrameEffectByte:
        return packChecked(bytes({channelGroups[2], a, b}));
    case FrameRecall:
        return packFrame(5, bytes({a, b, readMarker, cutToInt(c), readEnd}));
    default:
        return QByteArray();
    }
}

QByteArray makeFlag(int x, int type, int p3, int p4)
{
    switch (type) {
    case -3: // the read request waits for the same block reply
    case FlagBlock:
        return blockFlag(x);
    case FlagLink:
        return ackFlag(x, p3);
    case 1:
        return ackFlag(x, fixedParamOne);
    case 2: case 18:
        return ackFlag(x, fixedParamTwo);
    case 3:
        return ackFlag(p3, eqBandParam);
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14:
        return ackFlag(x, type);
    case 15:
        return ackFlag(groupDeviceSlots, p3);
    case FlagDownload:
        return ackFlag(CmdStoreDownload.group, CmdStoreDownload.param);
    case 17:
        return ackFlag(x, fixedMarkParam);
    case FlagParam: case 22: case FlagEffectByte: case FlagRecall:
        return ackFlag(p3, p4);
    case FlagFactoryReset:
        return ackFlag(CmdFactoryReset.group, CmdFactoryReset.param);
    default:
        return QByteArray();
    }
}

QByteArray makeBlockReadFrame(int n) { return makeFrame(FrameBlockRead, n, -1, -1, -1, -1, -1, -1, -1); }

QByteArray makeReadFrame(int a, int b, int c) { return packFrame(5, bytes({a, b, readMarker, c, readEnd})); }

namespace {

// The step formulas follow their rows for any int; taken in 64 bits and brought
// back to the int range, the far ends saturate instead of overflowing.
int saturated(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

// The step table: from fromHz (index fromIndex) up to the next row's fromHz,
// the steps are stepHz apart. A row's first frequency is the last step of the
// row before, so it belongs to that row; the first row takes everything below.
struct StepRow {
    int fromHz;
    int fromIndex;
    int stepHz;
};
constexpr StepRow stepRows[] = {{20, 0, 1}, {150, 130, 2}, {500, 305, 3}, {1400, 605, 4}, {4000, 1255, 10}};

// The row a frequency (key fromHz) or an index (key fromIndex) lies in.
const StepRow &rowOf(int StepRow::*key, int value)
{
    const StepRow *found = &stepRows[0];
    for (const StepRow &row : stepRows) {
        if (row.*key < value)
            found = &row;
    }
    return *found;
}

} // namespace

// A frequency between two steps falls to the lower one: the remainder of the
// division by the row's step is dropped.
int freqToIndex(int hz)
{
    const StepRow &row = rowOf(&StepRow::fromHz, hz);
    return saturated((static_cast<long long>(hz) - row.fromHz) / row.stepHz + row.fromIndex);
}

int indexToFreq(int index)
{
    const StepRow &row = rowOf(&StepRow::fromIndex, index);
    return saturated(row.fromHz + (static_cast<long long>(index) - row.fromIndex) * row.stepHz);
}

int freqOnStep(int hz) { return indexToFreq(freqToIndex(hz)); }

namespace {

// A float never holds most tenths exactly (4.6 is 4.599999...), so cutting
// would send one step below the value shown; the nearest tenth is the value.
int nearestTenth(double tenths) { return cutToInt(std::round(tenths)); }

} // namespace

int gainToByte(float db) { return nearestTenth((static_cast<double>(db) + 12.0) * 10.0); }

float gainToTenths(float db) { return static_cast<float>((static_cast<double>(db) + 12.0) * 10.0); }

float byteToGain(int byte) { return static_cast<float>(byte / 10.0 - 12.0); }

float gainOnTenth(float db) { return byteToGain(gainToByte(db)); }

float qOnTenth(float q) { return byteToQ(qToByte(q)); }

float tenthsToGain(float tenths) { return static_cast<float>(static_cast<double>(tenths) / 10.0 - 12.0); }

float tenthsToGainDouble(double tenths) { return static_cast<float>(tenths / 10.0 - 12.0); }

int qToByte(float q) { return nearestTenth(static_cast<double>(q) * 10.0); }

float byteToQ(int byte) { return static_cast<float>(byte / 10.0); }
