// The parameter file: any bytes of any length written as a file, read by the
// loader and, when it accepts them, parsed into the store and saved again.
// Only exactly 213 bytes are accepted; anything else is refused with a reason
// and changes nothing. The same bytes also go straight into parseStore, as the
// processor's replies do, whatever their length.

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

// Offsets of the plain byte and 16-bit word fields, which a save gives back as
// they were loaded, and of the areas that are always written as zeros.
bool keptExactly(int offset)
{
    return offset == 40 || (offset >= 54 && offset <= 56) || offset == 69 || offset == 70
        || (offset >= 83 && offset <= 85) || offset == 128 || offset == 129 || (offset >= 142 && offset <= 170);
}
bool zeroArea(int offset) { return (offset >= 41 && offset <= 53) || offset == 86 || offset == 87 || offset >= 171; }

// Band gains and Qs may lose one step on the way back (the byte is cut after a
// float round trip); frequency words come back exactly.
struct BandSlice {
    int start;
    int bands;
};
const BandSlice bandSlices[] = {{0, 10}, {57, 3}, {71, 3}, {88, 10}, {130, 3}};

void checkSavedAgainst(const QByteArray &loaded, const QByteArray &saved)
{
    require(saved.size() == Protocol::imageSize, "a save is always 213 bytes");
    for (int offset = 0; offset < Protocol::imageSize; ++offset) {
        if (keptExactly(offset))
            require(saved.at(offset) == loaded.at(offset), "byte and word fields save as they were loaded");
        if (zeroArea(offset))
            require(saved.at(offset) == 0, "the spare areas save as zeros");
    }
    for (const BandSlice &slice : bandSlices) {
        for (int i = 0; i < 2 * slice.bands; ++i) {
            const int before = unsignedAt(loaded, slice.start + i);
            const int after = unsignedAt(saved, slice.start + i);
            require(after == before || after == (before + 255) % 256, "gain and Q bytes lose at most one step");
        }
        const int words = slice.start + 2 * slice.bands;
        require(saved.mid(words, 2 * slice.bands) == loaded.mid(words, 2 * slice.bands),
                "frequency words save as they were loaded");
    }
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
    const bool accepted = readDataFile(path, &image, &error);
    require(accepted == (bytes.size() == Protocol::imageSize), "exactly 213 bytes are accepted");
    if (!accepted) {
        require(!error.isEmpty(), "a refusal says why");
        require(image == "untouched", "a refused file leaves the caller's image alone");
        require(storeSnapshot() == before, "a refused file changes nothing");
    } else {
        require(image == bytes, "an accepted file is read whole");
        parseStore(image);
        checkSavedAgainst(image, serializeStore());
    }

    // A reply slice of any length: bytes beyond its end read as zero.
    parseStore(bytes);
    QByteArray padded = bytes.left(StoreImage::parsedLength);
    padded.append(QByteArray(Protocol::imageSize - padded.size(), 0));
    checkSavedAgainst(padded, serializeStore());
    return 0;
}
