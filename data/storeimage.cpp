#include "data/storeimage.h"

#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "data/smallfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// How a reply delivers a single-byte field: most as signed 8-bit numbers (255
// arrives as -1), the filter indexes unsigned. A parameter file is read
// unsigned throughout.
enum class Sign { Unsigned, Signed };

// The values the control showing a field can hold: lowest..highest in steps of
// step. Step 0 takes every byte as it is: a switch (anything but 0 is on) or a
// setting that no control shows.
struct Holds {
    int lowest;
    int highest;
    int step;

    bool holds(int value) const
    {
        return step == 0 || (value >= lowest && value <= highest && (value - lowest) % step == 0);
    }
    // What the control shows for a value it cannot hold: the nearer end, or
    // the nearer step between.
    int nearest(int value) const
    {
        if (step == 0)
            return value & 0xFF;
        if (value <= lowest)
            return lowest;
        if (value >= highest)
            return highest;
        return lowest + (value - lowest + step / 2) / step * step;
    }
};

constexpr Holds upTo(int highest) { return {0, highest, 1}; }
constexpr Holds anyByte{0, 255, 0};
constexpr Holds level = upTo(80);
constexpr Holds frequencyIndex = upTo(Protocol::freqIndexMax);
constexpr Holds gainByte = upTo(Protocol::gainByteMax);
constexpr Holds qByte{Protocol::qByteMin, Protocol::qByteMax, 1};
constexpr Holds effectModes{Protocol::effectModeEcho, Protocol::effectModeReverb,
                            Protocol::effectModeReverb - Protocol::effectModeEcho};

// The sliders of the two effect modes: repeats and delay-table indexes 0..15,
// volumes 0..80, high cuts 0..100, echo B's balance and delay 0..127, the
// reverb times 0..60 and reverb delay 0..40. Echo + echo has eight settings;
// its last two entries belong to no control.
constexpr Holds echoEchoHolds[Protocol::effectModeSettingCount] = {
    upTo(15), upTo(15), level, level, upTo(100), upTo(127), upTo(100), upTo(127), anyByte, anyByte};
constexpr Holds echoRevHolds[Protocol::effectModeSettingCount] = {
    upTo(15), upTo(15), level, level, upTo(60), upTo(60), upTo(60), upTo(40), upTo(100), upTo(100)};

// The image layout, written once: every field in order with its width and
// what its control can hold. The writer, the file check, the file reader and
// the reply reader all walk it. Band gains, Qs and frequency words hold
// gainByte, qByte and frequencyIndex.
template <class Walker>
void walkImage(Walker &w)
{
    w.bands(channelRecords[0], 10);
    w.byte(musicOutLimit, Sign::Signed, upTo(6));       // the output limit texts "OFF".."2V"
    w.zeros(13);
    w.byte(centreMusicVolume, Sign::Signed, level);
    w.byte(centreMicVolume, Sign::Signed, level);
    w.byte(centreEffectIn, Sign::Signed, anyByte);      // switch
    w.bands(channelRecords[3], 3);
    w.byte(subHighPassIndex, Sign::Unsigned, upTo(255)); // 20..400 Hz
    w.byte(subLowPassIndex, Sign::Unsigned, upTo(255));
    w.bands(channelRecords[4], 3);
    w.byte(subVolume, Sign::Signed, level);
    w.byte(subMicVolume, Sign::Signed, level);
    w.byte(subInvert, Sign::Signed, anyByte);           // switch
    w.zeros(2);
    w.bands(channelRecords[1], 10);
    w.byte(micHighPassIndex, Sign::Unsigned, upTo(155)); // 20..200 Hz
    w.byte(micHCurve, Sign::Signed, upTo(3));
    w.bands(channelRecords[2], 3);
    for (int i = 0; i < Protocol::effectModeSettingCount; ++i)
        w.byte(echoEchoParams[i], Sign::Signed, echoEchoHolds[i]);
    for (int i = 0; i < Protocol::effectModeSettingCount; ++i)
        w.byte(echoRevParams[i], Sign::Signed, echoRevHolds[i]);
    w.word(echoHighPassIndex, upTo(472));               // 20..1001 Hz
    w.word(echoLowPass, upTo(1400));                    // 4..18 kHz
    w.word(reverbHighPassIndex, upTo(472));
    w.word(reverbLowPass, upTo(1400));
    w.byte(effectMode, Sign::Signed, effectModes);
}

// Writes each value as its control holds it, so that every image written
// loads again: a value from the processor that no control can hold goes out
// as the nearer end, as the control shows it.
class ImageWriter
{
public:
    void byte(int value, Sign, Holds holds) { put(holds.nearest(value)); }
    void word(int value, Holds holds)
    {
        const int held = holds.nearest(value);
        put(held >> 8);
        put(held);
    }
    void zeros(int count) { image.append(QByteArray(count, 0)); }

    void bands(const EqChannelData &record, int count)
    {
        for (int band = 0; band < count; ++band)
            put(gainByte.nearest(gainToByte(record.gain[band])));
        for (int band = 0; band < count; ++band)
            put(qByte.nearest(qToByte(record.q[band])));
        for (int band = 0; band < count; ++band)
            word(freqToIndex(cutToInt(record.freq[band])), frequencyIndex);
    }

    QByteArray image;

private:
    void put(int value) { image.append(static_cast<char>(value & 0xFF)); }
};

// Finds the first field of a 213-byte image, read as a file is read, that
// holds a value its control cannot hold.
class ImageChecker
{
public:
    explicit ImageChecker(const QByteArray &image) : image(image) {}

    void byte(const int &, Sign, Holds holds)
    {
        check(at(position), holds);
        ++position;
    }
    void word(const int &, Holds holds)
    {
        check(at(position) * 256 + at(position + 1), holds);
        position += 2;
    }
    void zeros(int count) { position += count; }

    void bands(const EqChannelData &, int count)
    {
        for (int band = 0; band < count; ++band, ++position)
            check(at(position), gainByte);
        for (int band = 0; band < count; ++band, ++position)
            check(at(position), qByte);
        for (int band = 0; band < count; ++band, position += 2)
            check(at(position) * 256 + at(position + 1), frequencyIndex);
    }

    QString problem;
    int problemOffset = -1;

private:
    int at(int offset) const { return offset < image.size() ? static_cast<unsigned char>(image.at(offset)) : 0; }
    void check(int value, Holds holds)
    {
        if (!problem.isEmpty() || holds.holds(value))
            return;
        problemOffset = position;
        problem = QStringLiteral("offset %1 holds %2, outside %3..%4")
                      .arg(position)
                      .arg(value)
                      .arg(holds.lowest)
                      .arg(holds.highest);
        if (holds.step > 1)
            problem += QStringLiteral(" in steps of %1").arg(holds.step);
    }

    const QByteArray &image;
    int position = 0;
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

    void byte(int &field, Sign sign, Holds)
    {
        if (wanted(&field))
            field = replySigns && sign == Sign::Signed ? static_cast<signed char>(at(position))
                                                       : static_cast<unsigned char>(at(position));
        ++position;
    }
    void word(int &field, Holds)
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

QString outOfRangeValue(const QByteArray &image, int *offset)
{
    ImageChecker c(image);
    walkImage(c);
    if (offset)
        *offset = c.problemOffset;
    return c.problem;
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

bool readDataFile(const QString &fileName, QByteArray *image, QString *error, DataFileFault *fault)
{
    DataFileFault found;
    QString reason;
    const SmallFile file = SmallFile::read(fileName, Protocol::imageSize);
    switch (file.fault) {
    case SmallFile::None:
        if (file.bytes.size() != Protocol::imageSize) {
            found.kind = DataFileFault::WrongSize;
            found.size = file.bytes.size();
            reason = wrongSize(found.size);
            break;
        }
        reason = outOfRangeValue(file.bytes, &found.offset);
        if (reason.isEmpty()) {
            *image = file.bytes;
            return true;
        }
        found.kind = DataFileFault::OutOfRange;
        break;
    case SmallFile::TooLarge:
        found.kind = DataFileFault::WrongSize;
        found.size = file.size;
        reason = wrongSize(found.size);
        break;
    case SmallFile::Missing:
        found.kind = DataFileFault::Missing;
        reason = QStringLiteral("the file does not exist");
        break;
    case SmallFile::PermissionDenied:
        found.kind = DataFileFault::PermissionDenied;
        reason = QStringLiteral("permission denied");
        break;
    case SmallFile::NotAFile:
        found.kind = DataFileFault::NotAFile;
        reason = QStringLiteral("not a regular file");
        break;
    case SmallFile::Unreadable:
        found.kind = DataFileFault::Unreadable;
        reason = file.error;
        break;
    }
    if (error)
        *error = reason;
    if (fault)
        *fault = found;
    return false;
}
