#ifndef STOREIMAGE_H
#define STOREIMAGE_H

// The 213-byte parameter image: the equaliser bands and page parameters of the
// five channels, as a parameter file holds them, a preset-mode reply carries
// them from byte 4 and parameter blocks 1 to 4 carry slices of them from byte 2.

#include "data/datafilefault.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Whether a reply may write a store field (given by its address).
using StoreFieldFilter = std::function<bool(const void *field)>;

class QFileDevice;

// Offsets of the slices that parameter blocks 1 to 4 carry.
namespace StoreImage {
constexpr int block1Start = 0;     // channels 0, 3, 4 with the music, centre, subwoofer values
constexpr int block2Start = 88;    // channel 1 and the microphone values
constexpr int block3Start = 130;   // channel 2 and the effect values
constexpr int block4Start = 171;   // trailing zero area
constexpr int parsedLength = 171;  // parseStore reads offsets 0..170
}

// The current store as an image of exactly 213 bytes. A value that its control
// cannot hold (as the processor may deliver it) is written as the control
// shows it, at the nearer end of its range, so every image written loads again.
QByteArray serializeStore();

// Why an image may not be loaded: the first field that holds a value no
// control can hold (a band past 20 kHz, a gain past +12 dB, a Q outside
// 0.3..15, a setting past its slider, its table or its buttons), with its
// offset. Empty when every field fits; a switch takes any byte. *offset, when
// given, is that field's offset, or -1.
QString outOfRangeValue(const QByteArray &image, int *offset = nullptr);

// Writes every field of the image into the store. Bytes missing from a short
// image read as 0.
void parseStore(QByteArray image);

// Header, D5 13, then the image of the current store.
QByteArray makeStoreAllFrame();

// Reads the image offsets first..end-1 of a processor reply into the store,
// image offset k at reply[base + k]: a mode recall carries the image from
// reply byte 4, blocks 1 to 3 their slices from byte 2. Single-byte fields
// arrive signed except the filter indexes; gains, Qs and frequency words read
// as in a file. Bytes beyond the end of the reply read as 0. A store field for
// which writable (when given) says no keeps its value.
void parseReplyImage(const QByteArray &reply, int base, int first, int end,
                     const StoreFieldFilter &writable = nullptr);

// Opens a parameter file. For a save (removeFirst) the file is a QSaveFile
// opened for writing: the old file stays until commit() replaces it. For a load
// it is a QFile opened read-only, and left closed when the name is not a
// regular file of 213 bytes (a named pipe would block the open). The caller
// owns the object; check isOpen().
QFileDevice *openDataFile(const QString &fileName, bool removeFirst);

// Saves an image (or any bytes: the settings file goes through here too) in
// place of the file; the old file is kept when anything fails. On failure
// returns false with a reason in *error.
bool writeDataFile(const QString &fileName, const QByteArray &image, QString *error);

// Loads an image; refuses anything that is not a regular file of exactly 213
// bytes before reading it, and an image with a value no control can hold
// (outOfRangeValue). On failure returns false with a reason in *error and in
// *fault (when given) and leaves *image as it was.
bool readDataFile(const QString &fileName, QByteArray *image, QString *error, DataFileFault *fault = nullptr);

#endif // STOREIMAGE_H
