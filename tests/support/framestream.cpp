/*
 * Keeps received bytes in buffer; each next() call yields one item and leaves an incomplete tail
 * for later append() calls.
 */
#include "support/framestream.h"

#include "data/protocol.h"

using namespace Protocol;

int FrameStream::frameSize() const
{
    if (buffer.size() <= frameLengthOffset)
        return 0;
    // Two tag bytes in the length position mark a download frame, whose size comes from imageSize
    // instead.
    if (buffer.at(frameLengthOffset) == downloadTag0) {
        if (buffer.size() <= frameLengthOffset + 1)
            return 0;
        if (buffer.at(frameLengthOffset + 1) == downloadTag1)
            return frameHeader.size() + 2 + imageSize;
    }
    // The length byte is read unsigned; for example, 0x04 gives the header plus 5 bytes, which are
    // the length byte and four more.
    return frameHeader.size() + 1 + static_cast<unsigned char>(buffer.at(frameLengthOffset));
}

bool FrameStream::next(Item *item)
{
    while (!buffer.isEmpty()) {
        if (buffer.startsWith(frameHeader)) {
            const int size = frameSize();
            if (size == 0 || buffer.size() < size)
                return false;
            item->probe = false;
            item->frame = buffer.left(size);
            buffer.remove(0, size);
            return true;
        }
        if (buffer.at(0) == linkProbeByte) {
            item->probe = true;
            item->frame = buffer.left(1);
            buffer.remove(0, 1);
            return true;
        }
        // A partial header at the end may still complete, so it is kept.
        if (frameHeader.startsWith(buffer))
            return false;
        buffer.remove(0, 1);
        ++skipped;
    }
    return false;
}
