// The parameter file: any bytes of any length written as a file, read by the
// loader and, when it accepts them, parsed into the store and saved again.
// Only exactly 213 bytes whose every value a control can hold are accepted;
// anything else is refused with a reason and changes nothing. The same bytes
// also go straight into the store, as the processor's replies do, whatever
// their length and values, and the store is then saved.

#include "fuzzsupport.h"

#include "data/alldata.h"
#include "data/protocol.h"
#include "data/storeimage.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

QTemporaryDir *folder = nullptr;

// Everything parseStore may write: the image fields and the five records.
QByteArray storeSnapshot()
{
    return serializeStore() + QByteArray(reinterpret_cast<const char *>(channelRecords), sizeof channelRecords);
}

int unsignedAt(const QByteArray &bytes, int offset) { return static_cast<unsigned char>(bytes.at(offset)); }

// The band values and the effect mode of an image, checked on their own: gain
// bytes 0..240, Q bytes 3..150, frequency words up to 2855 (20 kHz), mode 0 or 4.
bool bandsAndModeFit(const QByteArray &image)
{
    const int areas[][2] = {{0, 10}, {57, 3}, {71, 3}, {88, 10}, {130, 3}};   // offset, bands
    for (const auto &area : areas) {
        const int start = area[0], bands = area[1];
        for (int band = 0; band < bands; ++band) {
            const int gain = unsignedAt(image, start + band);
            const int q = unsignedAt(image, start + bands + band);
            const int word = unsignedAt(image, start + 2 * bands + 2 * band) * 256
                + unsignedAt(image, start + 2 * bands + 2 * band + 1);
            if (gain > 240 || q < 3 || q > 150 || word > 2855)
                return false;
        }
    }
    return unsignedAt(image, 170) == 0 || unsignedAt(image, 170) == 4;
}

bool zeroArea(int offset) { return (offset >= 41 && offset <= 53) || offset == 86 || offset == 87 || offset >= 171; }

// What a save writes: 213 bytes that load again, zeros in the spare areas, and
// the same image when saved once more. An image whose every value fits comes
// back as it was, gains and Qs included.
void checkSaved(const QByteArray &loaded, const QByteArray &saved)
{
    require(saved.size() == Protocol::imageSize, "a save is always 213 bytes");
    require(outOfRangeValue(saved).isEmpty(), "every image the panel saves loads again");
    const bool fits = outOfRangeValue(loaded).isEmpty();
    for (int offset = 0; offset < Protocol::imageSize; ++offset) {
        if (zeroArea(offset))
            require(saved.at(offset) == 0, "the spare areas save as zeros");
        else if (fits)
            require(saved.at(offset) == loaded.at(offset), "an image that fits saves as it was loaded");
    }
    parseStore(saved);
    require(serializeStore() == saved, "a saved image saves again unchanged");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    folder = new QTemporaryDir();
    require(folder->isValid(), "a temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QString path = folder->filePath(QStringLiteral("data.tk"));
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the input written as a file");
    require(file.write(bytes) == bytes.size(), "the input written as a file");
    file.close();

    const QByteArray before = storeSnapshot();
    QByteArray image("untouched");
    QString error;
    DataFileFault fault;
    const bool accepted = readDataFile(path, &image, &error, &fault);
    const bool fits = bytes.size() == Protocol::imageSize && outOfRangeValue(bytes).isEmpty();
    require(accepted == fits, "exactly 213 bytes whose every value fits are accepted");
    require(!accepted || bandsAndModeFit(bytes), "no band past its range and no unknown effect mode is accepted");
    if (!accepted) {
        require(!error.isEmpty(), "a refusal says why");
        if (bytes.size() != Protocol::imageSize)
            require(fault.kind == DataFileFault::WrongSize && fault.size == bytes.size(), "a wrong size is told with the size");
        else
            require(fault.kind == DataFileFault::OutOfRange && fault.offset >= 0 && fault.offset < StoreImage::parsedLength,
                    "a value out of range is told with an offset in the image");
        require(image == "untouched", "a refused file leaves the caller's image alone");
        require(storeSnapshot() == before, "a refused file changes nothing");
    } else {
        require(image == bytes, "an accepted file is read whole");
        parseStore(image);
        checkSaved(image, serializeStore());
    }

    // A reply slice of any length, read as a file is and as a reply is (single
    // bytes signed): bytes beyond its end read as zero, and what the store then
    // holds saves as an image that loads again.
    QByteArray padded = bytes.left(StoreImage::parsedLength);
    padded.append(QByteArray(Protocol::imageSize - padded.size(), 0));
    parseStore(bytes);
    checkSaved(padded, serializeStore());
    parseReplyImage(bytes, 0, 0, StoreImage::parsedLength);
    const QByteArray saved = serializeStore();
    require(bandsAndModeFit(saved), "a save writes bands in range and a known effect mode");
    checkSaved(saved, saved);
    return 0;
}
