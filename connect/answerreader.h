#ifndef ANSWERREADER_H
#define ANSWERREADER_H

#include <QByteArray>
#include <QList>

// Reads the processor's answers out of the bytes it sends, each at the time
// its last byte arrived: the processor's time is learned from when its
// answers came, not from when a poll read them. An answer may straddle
// reads; what may begin one is held for the next read, the rest dropped.
//
// It knows answers only by their kind (the reply a transmission waits for):
// the link tells it which kinds are owed.
class AnswerReader
{
public:
    // An answer found in the bytes being read.
    struct Answer {
        QByteArray reply;      // the kind of answer
        int at = -1;           // where it begins in the bytes; -1: none
        int size = 0;
        qint64 arrivedAt = 0;  // when its last byte arrived
        bool found() const { return at >= 0; }
    };

    // Bytes from the processor as they arrive, for the next read.
    void arrive(const QByteArray &bytes, qint64 at);
    // Begins a read: the answer held from the last read, then everything
    // that arrived since. Returns what arrived since.
    QByteArray startRead();
    // The earliest whole answer in the read of one of the kinds owed.
    Answer nextAnswer(const QList<QByteArray> &owed) const;
    // The read from the answer on: the answers that follow it came with it.
    QByteArray from(const Answer &answer) const;
    // Takes the answer, and whatever came before it, out of the read.
    void take(const Answer &answer);
    // Ends the read: holds what may begin an answer of a kind owed and is
    // still arriving; the rest answers nothing.
    void keepPartialAnswer(const QList<QByteArray> &owed);
    bool holdsPartialAnswer() const { return !held.isEmpty(); }
    // Bytes that arrived since the last read began.
    int unreadBytes() const { return unread.bytes.size(); }
    void dropPartialAnswer();
    void dropUnread();

private:
    // Bytes read, each with the time it arrived.
    struct Arrived {
        QByteArray bytes;
        void append(const QByteArray &more, qint64 time);
        void append(const Arrived &more);
        void dropFront(int count);
        void clear();
        bool isEmpty() const { return bytes.isEmpty(); }
        // When the byte at index arrived.
        qint64 timeOf(int index) const;

    private:
        // Where each piece read at once ends in bytes, and when it came.
        struct Piece {
            int end;
            qint64 at;
        };
        QList<Piece> pieces;
    };

    // Where a block of this kind begins in the bytes, or -1.
    static int blockAt(const QByteArray &bytes, const QByteArray &blockFlag, const QList<QByteArray> &owed);
    static bool holdsOtherAnswer(const QByteArray &bytes, int at, const QByteArray &blockFlag,
                                 const QList<QByteArray> &owed);
    static int partialAnswerAt(const QByteArray &bytes, const QList<QByteArray> &owed);

    // What may begin an answer, held from the last read.
    Arrived held;
    // What arrived since the last read.
    Arrived unread;
    // The read under way.
    Arrived reading;
};

#endif // ANSWERREADER_H
