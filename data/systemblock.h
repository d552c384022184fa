#ifndef SYSTEMBLOCK_H
#define SYSTEMBLOCK_H

// Parameter block 5: the processor's volumes, current mode and system
// switches, reply bytes 2..24 after its 10 05 marker.

#include "data/storeimage.h"

#include <QByteArray>

// Writes the block's values into the store. Every byte is read as a signed
// 8-bit number (255 arrives as -1) except the panel lock; the equaliser type
// goes to all five channel records. Bytes beyond the end of the reply read as 0.
// A store field for which writable (when given) says no keeps its value.
void parseSystemBlock(const QByteArray &reply, const StoreFieldFilter &writable = nullptr);

#endif // SYSTEMBLOCK_H
