#include "data/storeimage.h"

#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Walks the image in layout order; writing appends, reading takes the next bytes.
class ImageWriter
{
public:
    void byte(int value) { image.append(static_cast<char>(value & 0xFF)); }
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

class ImageReader
{
public:
    explicit ImageReader(const QByteArray &image) : image(image) {}

    int byte()
    {
        const int value = position < image.size() ? static_cast<unsigned char>(image.at(position)) : 0;
        ++position;
        return value;
    }
    int word() { const int high = byte(); return high * 256 + byte(); }
    void skip(int count) { position += count; }

    void bands(EqChannelData &record, int count)
    {
        for (int band = 0; band < count; ++band)
            record.gain[band] = byteToGain(byte());
        for (int band = 0; band < count; ++band)
            record.q[band] = byteToQ(byte());
        for (int band = 0; band < count; ++band)
            record.freq[band] = static_cast<float>(indexToFreq(word()));
    }

private:
    const QByteArray &image;
    int position = 0;
};

} // namespace

QByteArray serializeStore()
{
    ImageWriter w;
    w.bands(channelRecords[0], 10);
    w.byte(musicOutLimit);
    w.zeros(13);
    w.byte(centreMusicVolume);
    w.byte(centreMicVolume);
    w.byte(centreEffectIn);
    w.bands(channelRecords[3], 3);
    w.byte(subHighPassIndex);
    w.byte(subLowPassIndex);
    w.bands(channelRecords[4], 3);
    w.byte(subVolume);
    w.byte(subMicVolume);
    w.byte(subInvert);
    w.zeros(2);
    w.bands(channelRecords[1], 10);
    w.byte(micHighPassIndex);
    w.byte(micHCurve);
    w.bands(channelRecords[2], 3);
    for (int value : echoEchoParams)
        w.byte(value);
    for (int value : echoRevParams)
        w.byte(value);
    w.word(echoHighPassIndex);
    w.word(echoLowPass);
    w.word(reverbHighPassIndex);
    w.word(reverbLowPass);
    w.byte(effectMode);
    w.zeros(Protocol::imageSize - w.image.size());
    return w.image;
}

void parseStore(QByteArray image)
{
    ImageReader r(image);
    r.bands(channelRecords[0], 10);
    musicOutLimit = r.byte();
    r.skip(13);
    centreMusicVolume = r.byte();
    centreMicVolume = r.byte();
    centreEffectIn = r.byte();
    r.bands(channelRecords[3], 3);
    subHighPassIndex = r.byte();
    subLowPassIndex = r.byte();
    r.bands(channelRecords[4], 3);
    subVolume = r.byte();
    subMicVolume = r.byte();
    subInvert = r.byte();
    r.skip(2);
    r.bands(channelRecords[1], 10);
    micHighPassIndex = r.byte();
    micHCurve = r.byte();
    r.bands(channelRecords[2], 3);
    for (int &value : echoEchoParams)
        value = r.byte();
    for (int &value : echoRevParams)
        value = r.byte();
    echoHighPassIndex = r.word();
    echoLowPass = r.word();
    reverbHighPassIndex = r.word();
    reverbLowPass = r.word();
    effectMode = r.byte();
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
    file->open(QIODevice::ReadOnly);
    return file;
}

bool writeDataFile(const QString &fileName, const QByteArray &image, QString *error)
{
    QScopedPointer<QFileDevice> device(openDataFile(fileName, true));
    auto *file = static_cast<QSaveFile *>(device.data());
    if (file->isOpen() && file->write(image) == image.size() && file->commit())
        return true;
    if (error)
        *error = file->errorString();
    file->cancelWriting();
    return false;
}

bool readDataFile(const QString &fileName, QByteArray *image, QString *error)
{
    // Judged before opening: opening a named pipe or a device can block, and
    // reading one can go on for ever.
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() != Protocol::imageSize) {
        if (error) {
            if (!info.exists())
                *error = QStringLiteral("no such file");
            else if (!info.isFile())
                *error = QStringLiteral("not a regular file");
            else
                *error = QStringLiteral("the file holds %1 bytes, not %2").arg(info.size()).arg(Protocol::imageSize);
        }
        return false;
    }
    QScopedPointer<QFileDevice> file(openDataFile(fileName, false));
    QString reason;
    if (!file->isOpen())
        reason = file->errorString();
    else if (file->size() != Protocol::imageSize)
        reason = QStringLiteral("the file holds %1 bytes, not %2").arg(file->size()).arg(Protocol::imageSize);
    else {
        const QByteArray bytes = file->readAll();
        if (bytes.size() == Protocol::imageSize) {
            *image = bytes;
            return true;
        }
        reason = file->errorString();
    }
    if (error)
        *error = reason;
    return false;
}
