#include "connect/answerreader.h"

#include "data/protocol.h"

#include <initializer_list>

namespace {

// How many bytes, from the start of the acknowledgement, a complete reply to
// this pattern holds: the mode recall and the effect mode answer with data.
int completeReplySize(const QByteArray &flag)
{
    if (flag.size() != 4 || flag.at(0) != Protocol::ackByte0 || flag.at(1) != Protocol::ackByte1)
        return flag.size();
    const int group = static_cast<unsigned char>(flag.at(2));
    const int param = static_cast<unsigned char>(flag.at(3));
    if (group == Protocol::groupModes)
        return Protocol::modeReplySize;
    if (group == CmdEffectMode.group && param == CmdEffectMode.param)
        return Protocol::effectModeReplySize;
    return flag.size();
}

// The full length of a parameter block reply when the pattern asks for one
// (10 n padded to that length), else 0.
int blockReplyLength(const QByteArray &flag)
{
    if (flag.size() < 2 || flag.at(0) != Protocol::blockMarker)
        return 0;
    const int length = Protocol::blockLength(static_cast<unsigned char>(flag.at(1)));
    return flag.size() == length ? length : 0;
}

// What an answer to this pattern begins with, and how many bytes it holds:
// a block is known by its marker and its length.
QByteArray answerMarker(const QByteArray &flag)
{
    return blockReplyLength(flag) > 0 ? flag.left(2) : flag;
}

int answerSize(const QByteArray &flag)
{
    const int length = blockReplyLength(flag);
    return length > 0 ? length : completeReplySize(flag);
}

} // namespace

void AnswerReader::Arrived::append(const QByteArray &more, qint64 time)
{
    if (more.isEmpty())
        return;
    bytes.append(more);
    pieces.append(Piece{bytes.size(), time});
}

void AnswerReader::Arrived::append(const Arrived &more)
{
    const int offset = bytes.size();
    bytes.append(more.bytes);
    for (const Piece &piece : more.pieces)
        pieces.append(Piece{offset + piece.end, piece.at});
}

void AnswerReader::Arrived::dropFront(int count)
{
    bytes.remove(0, count);
    QList<Piece> kept;
    for (const Piece &piece : qAsConst(pieces))
        if (piece.end > count)
            kept.append(Piece{piece.end - count, piece.at});
    pieces = kept;
}

void AnswerReader::Arrived::clear()
{
    bytes.clear();
    pieces.clear();
}

qint64 AnswerReader::Arrived::timeOf(int index) const
{
    for (const Piece &piece : pieces)
        if (index < piece.end)
            return piece.at;
    return pieces.isEmpty() ? 0 : pieces.last().at;
}

void AnswerReader::arrive(const QByteArray &bytes, qint64 at)
{
    unread.append(bytes, at);
}

QByteArray AnswerReader::startRead()
{
    const QByteArray fresh = unread.bytes;
    reading = held;
    reading.append(unread);
    unread.clear();
    return fresh;
}

AnswerReader::Answer AnswerReader::nextAnswer(const QList<QByteArray> &owed) const
{
    const QByteArray &bytes = reading.bytes;
    Answer first;
    for (const QByteArray &flag : owed) {
        const bool block = blockReplyLength(flag) > 0;
        // A block has no pattern of its own beyond its marker, which its data
        // may hold too: it is taken only where the bytes begin, where an
        // answer taken before it ended, or after bytes that begin no answer
        // owed (a burst of answers to what is owed no more).
        const int at = block ? blockAt(bytes, flag, owed) : bytes.indexOf(flag);
        if (at < 0)
            continue;
        const int size = answerSize(flag);
        if (bytes.size() - at < size)
            continue;
        if (block && holdsOtherAnswer(bytes, at, flag, owed))
            continue;
        if (first.at < 0 || at < first.at)
            first = Answer{flag, at, size, 0};
    }
    if (first.found())
        first.arrivedAt = reading.timeOf(first.at + first.size - 1);
    return first;
}

int AnswerReader::blockAt(const QByteArray &bytes, const QByteArray &blockFlag, const QList<QByteArray> &owed)
{
    const int at = bytes.indexOf(answerMarker(blockFlag));
    return at == 0 || (at > 0 && partialAnswerAt(bytes, owed) == at) ? at : -1;
}

// A block is known only by its marker and its length: another answer that
// begins inside that length and is whole in the bytes read means the block
// was cut short (the rest of it comes later, or never) and is no block.
bool AnswerReader::holdsOtherAnswer(const QByteArray &bytes, int at, const QByteArray &blockFlag,
                                    const QList<QByteArray> &owed)
{
    const int end = at + blockReplyLength(blockFlag);
    for (const QByteArray &flag : owed) {
        if (flag == blockFlag)
            continue;
        const QByteArray marker = answerMarker(flag);
        const int size = answerSize(flag);
        for (int inside = bytes.indexOf(marker, at + 1); inside >= 0 && inside < end;
             inside = bytes.indexOf(marker, inside + 1))
            if (bytes.size() - inside >= size)
                return true;
    }
    return false;
}

QByteArray AnswerReader::from(const Answer &answer) const
{
    return reading.bytes.mid(answer.at);
}

void AnswerReader::take(const Answer &answer)
{
    reading.dropFront(answer.at + answer.size);
}

void AnswerReader::keepPartialAnswer(const QList<QByteArray> &owed)
{
    const int partial = partialAnswerAt(reading.bytes, owed);
    if (partial < 0)
        reading.clear();
    else
        reading.dropFront(partial);
    held = reading;
    reading.clear();
}

// Where in the bytes an answer of a kind owed may have begun and is still
// arriving, or -1.
int AnswerReader::partialAnswerAt(const QByteArray &bytes, const QList<QByteArray> &owed)
{
    int keepFrom = -1;
    for (const QByteArray &flag : owed) {
        int at = -1;
        if (blockReplyLength(flag) > 0) {
            at = bytes.indexOf(flag.left(2));
            if (at < 0 && bytes.endsWith(flag.left(1)))
                at = bytes.size() - 1;
        } else {
            at = bytes.indexOf(flag);
            for (int length = qMin(flag.size() - 1, bytes.size()); at < 0 && length > 0; --length)
                if (bytes.endsWith(flag.left(length)))
                    at = bytes.size() - length;
        }
        if (at >= 0 && (keepFrom < 0 || at < keepFrom))
            keepFrom = at;
    }
    return keepFrom;
}

void AnswerReader::dropPartialAnswer()
{
    held.clear();
}

void AnswerReader::dropUnread()
{
    unread.clear();
}
