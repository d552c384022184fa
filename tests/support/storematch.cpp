#include "support/storematch.h"

#include "data/alldata.h"
#include "data/storeimage.h"
#include "support/processormemory.h"

namespace {

// Gain and Q bytes of each channel in the image: channel, first gain, first Q, bands.
struct BandBytes {
    int channel;
    int gains;
    int qs;
    int bands;
};
const BandBytes bandBytes[] = {
    {0, 0, 10, 10}, {3, 57, 60, 3}, {4, 71, 74, 3}, {1, 88, 98, 10}, {2, 130, 133, 3},
};

// The system block's bytes that hold store values (the rest is unused).
constexpr int systemValueBytes = 23;

int unsignedByte(const QByteArray &bytes, int offset) { return static_cast<unsigned char>(bytes.at(offset)); }

// What the panel reads from a gain or Q byte.
float gainRead(int byte) { return static_cast<float>(byte / 10.0 - 12.0); }
float qRead(int byte) { return static_cast<float>(byte / 10.0); }

// Whether the image byte at offset is a gain or Q that the store holds as read from it.
bool readsAs(int offset, int byte)
{
    for (const BandBytes &area : bandBytes) {
        const EqChannelData &record = channelRecords[area.channel];
        if (offset >= area.gains && offset < area.gains + area.bands)
            return record.gain[offset - area.gains] == gainRead(byte);
        if (offset >= area.qs && offset < area.qs + area.bands)
            return record.q[offset - area.qs] == qRead(byte);
    }
    return false;
}

QString line(const char *where, int offset, int held, int stored)
{
    return QStringLiteral("%1 byte %2: processor %3, store %4")
        .arg(QLatin1String(where))
        .arg(offset)
        .arg(held, 2, 16, QLatin1Char('0'))
        .arg(stored, 2, 16, QLatin1Char('0'));
}

} // namespace

namespace StoreMatch {

QStringList differences(const QByteArray &image, const QByteArray &systemBlock, const QByteArray &bypass)
{
    QStringList lines;
    const QByteArray panelImage = serializeStore();
    for (int offset = 0; offset < panelImage.size() && offset < image.size(); ++offset) {
        const int held = unsignedByte(image, offset);
        const int stored = unsignedByte(panelImage, offset);
        if (held != stored && !readsAs(offset, held))
            lines.append(line("image", offset, held, stored));
    }
    const QByteArray panelSystem = ProcessorMemory::systemBlockFromStore();
    for (int offset = 0; offset < systemValueBytes && offset < systemBlock.size(); ++offset) {
        const int held = unsignedByte(systemBlock, offset);
        const int stored = unsignedByte(panelSystem, offset);
        if (held != stored)
            lines.append(line("system block", offset, held, stored));
    }
    for (int channel = 0; channel < bypass.size() && channel < 5; ++channel) {
        const int held = unsignedByte(bypass, channel);
        const int stored = channelRecords[channel].bypass & 0xFF;
        if (held != stored)
            lines.append(line("bypass of channel", channel, held, stored));
    }
    return lines;
}

} // namespace StoreMatch
