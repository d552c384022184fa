#include "data/storeimage.h"

#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// How a reply delivers a single-byte field: most as signed 8-bit numbers (255
// arrives as -1), the filter indexes unsigned. A parameter file is read
// unsigned throughout.
enum class Sign { Unsigned, Signed };

// The image layout, written once: every field in order with its width. The
// writer, the file reader and the reply reader all walk it.
template <class Walker>
void walkImage(Walker &w)
{
    w.bands(channelRecords[0], 10);
    w.byte(musicOutLimit, Sign::Signed);
    w.zeros(13);
    w.byte(centreMusicVolume, Sign::Signed);
    w.byte(centreMicVolume, Sign::Signed);
    w.byte(centreEffectIn, Sign::Signed);
    w.bands(channelRecords[3], 3);
    w.byte(subHighPassIndex, Sign::Unsigned);
    w.byte(subLowPassIndex, Sign::Unsigned);
    w.bands(channelRecords[4], 3);
    w.byte(subVolume, Sign::Signed);
    w.byte(subMicVolume, Sign::Signed);
    w.byte(subInvert, Sign::Signed);
    w.zeros(2);
    w.bands(channelRecords[1], 10);
    w.byte(micHighPassIndex, Sign::Unsigned);
    w.byte(micHCurve, Sign::Signed);
    w.bands(channelRecords[2], 3);
    for (int &value : echoEchoParams)
        w.byte(value, Sign::Signed);
    for (int &value : echoRevParams)
        w.byte(value, Sign::Signed);
    w.word(echoHighPassIndex);
    w.word(echoLowPass);
    w.word(reverbHighPassIndex);
    w.word(reverbLowPass);
    w.byte(effectMode, Sign::Signed);
}

class ImageWriter
{
public:
    void byte(int value, Sign = Sign::Unsigned) { image.append(static_cast<char>(value & 0xFF)); }
    void word(int value) { byte(value >> 8); byte(value); }
    void zeros(int count) { image.append(QByteArray(count, 0)); }

    void bands(const EqChannelData &record, int count)
    {
        for (int band = 0; band < count; ++band)
            byte(gainToByte(record.gain[band]));
        for (int band = 0; band < count; ++band)
            byte(qToByte(record.q[band]));
        for (int band = 0; band < count; ++band)
            word(freqToIndex(cutToInt(record.freq[band])));
    }

    QByteArray image;
};

// Reads the image offsets first..end-1 from bytes, where image offset k sits at
// bytes[base + k]; fields outside the range keep their values. A byte beyond
// the end of bytes reads as 0.
class ImageReader
{
public:
    ImageReader(const QByteArray &bytes, int base, int first, int end, bool replySigns,
                const StoreFieldFilter &writable = nullptr)
        : bytes(bytes), base(base), first(first), end(end), replySigns(replySigns), writable(writable)
    {
    }

    void byte(int &field, Sign sign)
    {
        if (wanted(&field))
            field = replySigns && sign == Sign::Signed ? static_cast<signed char>(at(position))
                                                       : static_cast<unsigned char>(at(position));
        ++position;
    }
    void word(int &field)
    {
        if (wanted(&field))
            field = static_cast<unsigned char>(at(position)) * 256 + static_cast<unsigned char>(at(position + 1));
        position += 2;
    }
    void zeros(int count) { position += count; }

    void bands(EqChannelData &record, int count)
    {
        for (int band = 0; band < count; ++band, ++position)
            if (wanted(&record.gain[band]))
                record.gain[band] = byteToGain(static_cast<unsigned char>(at(position)));
        for (int band = 0; band < count; ++band, ++position)
            if (wanted(&record.q[band]))
                record.q[band] = byteToQ(static_cast<unsigned char>(at(position)));
        for (int band = 0; band < count; ++band, position += 2)
            if (wanted(&record.freq[band]))
                record.freq[band] = static_cast<float>(
                    indexToFreq(static_cast<unsigned char>(at(position)) * 256 + static_cast<unsigned char>(at(position + 1))));
    }

private:
    bool wanted(const void *field) const
    {
        return position >= first && position < end && (!writable || writable(field));
    }
    char at(int offset) const
    {
        const int index = base + offset;
        return index >= 0 && index < bytes.size() ? bytes.at(index) : char(0);
    }

    const QByteArray &bytes;
    const int base;
    const int first;
    const int end;
    const bool replySigns;
    const StoreFieldFilter writable;
    int position = 0;
};

QString wrongSize(qint64 size)
{
    return QStringLiteral("the file holds %1 bytes, not %2").arg(size).arg(Protocol::imageSize);
}

// Why a file cannot be a parameter file, judged before it is opened: opening a
// named pipe or a device for reading may block for ever, or read without end.
QString unloadableReason(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QStringLiteral("the file does not exist");
    if (!info.isFile())
        return QStringLiteral("not a regular file");
    if (info.size() != Protocol::imageSize)
        return wrongSize(info.size());
    return QString();
}

} // namespace

QByteArray serializeStore()
{
    ImageWriter w;
    walkImage(w);
    w.zeros(Protocol::imageSize - w.image.size());
    return w.image;
}

void parseStore(QByteArray image)
{
    ImageReader r(image, 0, 0, StoreImage::parsedLength, false);
    walkImage(r);
}

void parseReplyImage(const QByteArray &reply, int base, int first, int end, const StoreFieldFilter &writable)
{
    ImageReader r(reply, base, first, end, true, writable);
    walkImage(r);
}

QByteArray makeStoreAllFrame()
{
    QByteArray frame = frameHeader;
    frame.append(Protocol::downloadTag0);
    frame.append(Protocol::downloadTag1);
    frame.append(serializeStore());
    return frame;
}

QFileDevice *openDataFile(const QString &fileName, bool removeFirst)
{
    if (removeFirst) {
        auto *file = new QSaveFile(fileName);
        file->open(QIODevice::WriteOnly);
        return file;
    }
    auto *file = new QFile(fileName);
    if (unloadableReason(fileName).isEmpty())
        file->open(QIODevice::ReadOnly);
    return file;
}

bool writeDataFile(const QString &fileName, const QByteArray &image, QString *error)
{
    QScopedPointer<QFileDevice> device(openDataFile(fileName, true));
    auto *file = static_cast<QSaveFile *>(device.data());
    // The explicit flush matters: on a device that fills up part way, commit()
    // alone reports success and puts the cut-off file in place of the old one.
    if (file->isOpen() && file->write(image) == image.size() && file->flush() && file->commit())
        return true;
    if (error)
        *error = file->errorString();
    file->cancelWriting();
    return false;
}

bool readDataFile(const QString &fileName, QByteArray *image, QString *error)
{
    QString reason = unloadableReason(fileName);
    if (reason.isEmpty()) {
        QScopedPointer<QFileDevice> file(openDataFile(fileName, false));
        const QByteArray bytes = file->isOpen() ? file->read(Protocol::imageSize + 1) : QByteArray();
        if (bytes.size() == Protocol::imageSize) {
            *image = bytes;
            return true;
        }
        // Changed or gone since it was looked at.
        reason = file->isOpen() ? wrongSize(bytes.size()) : file->errorString();
    }
    if (error)
        *error = reason;
    return false;
}
