#ifndef FRAMESTREAM_H
#define FRAMESTREAM_H

#include <QByteArray>

// Cuts the byte stream that the panel writes into probes and whole request
// frames. Bytes that start neither are skipped.
class FrameStream
{
public:
    struct Item {
        bool probe = false;
        QByteArray frame;
    };

    void append(const QByteArray &bytes) { buffer.append(bytes); }

    // Takes the next complete item; false while none is complete.
    bool next(Item *item);

    // Bytes skipped because they began no probe and no frame.
    int skippedBytes() const { return skipped; }

private:
    // Size of the frame at the start of the buffer, 0 while not yet known.
    int frameSize() const;

    QByteArray buffer;
    int skipped = 0;
};

#endif // FRAMESTREAM_H
