#ifndef OWEDANSWERS_H
#define OWEDANSWERS_H

#include <QByteArray>
#include <QList>

// The answers the processor owes the link, and how long it takes over a frame.
//
// The processor works through what it receives in order, one frame at a time,
// and answers every frame, copies included; a frame or its answer may be lost
// on the line. Its time over a frame is learned the way TCP learns a path's
// round trip (RFC 6298): a smoothed time and its variation, and a wait of the
// one plus a margin for the other. Every copy doubles the wait, and the
// doubled wait stays until an answer that no copy could have given tells the
// time again (Karn's rule).
//
// It has no port and no timer: the link tells it what left and what came, in
// milliseconds on the link's clock, and asks it whether a copy may go.
class OwedAnswers
{
public:
    struct Transmission {
        QByteArray reply;     // the answer it waits for
        quint64 command = 0;  // the queued command it carries
        qint64 wireAt = 0;    // when it left
        bool copy = false;    // the command had gone out before
        bool givenUp = false; // the link gave up on it
    };

    // A processor not yet timed is given this long, as RFC 6298 gives a path.
    static constexpr qint64 initialWaitMs = 1000;
    // The least wait and the least margin: an answer is seen at the next read
    // poll, so a shorter wait only sends a copy at the same poll.
    static constexpr qint64 leastWaitMs = 80;
    // Doubling stops here; the link gives up on a command after about 8 s.
    static constexpr qint64 longestWaitMs = 4000;

    // A transmission left.
    void sent(const QByteArray &reply, quint64 command, qint64 at, bool copy);

    // An answer of this kind arrived. It goes to the transmission that most
    // likely gave it: of those alike that it came in time for, the one whose
    // time it tells is nearest the usual, where the answers before that one
    // may have been lost rather than the processor slowed down; else the
    // oldest alike. The transmissions before it were lost. Returns the
    // command it answered, 0 when no transmission waits for an answer of its
    // kind.
    quint64 answered(const QByteArray &reply, qint64 at);

    // A copy may go once the processor can no longer be working through any
    // owed transmission: each is started once the one before is answered and
    // taken the smoothed time over, and is overdue the wait after it started.
    bool copyMayGo(qint64 now) const;

    // Once the processor has been quiet for longer than it could take over
    // every owed transmission, allowing each the whole wait, those of
    // commands other than `current` are not answered any more: left owed,
    // each would hold the next copy back. Sooner, a slower processor may
    // still be working through them, and their answers would be taken for
    // later commands'.
    void forgetOverdue(qint64 now, quint64 current);

    // The link gave up on what is owed: answers to it may still come, but an
    // answer alike to a later transmission is that one's.
    void giveUp();

    // A new link: nothing owed, nothing known of the processor.
    void reset();

    const QList<Transmission> &owed() const { return transmissions; }
    // Answers taken for lost (or given up on) that may still come: an answer
    // like theirs is not certain to be the one waited for, until an answer of
    // another kind has come after them.
    const QList<QByteArray> &doubtful() const { return doubtfulReplies; }
    bool isDoubtful(const QByteArray &reply) const { return doubtfulReplies.contains(reply); }

    bool timeKnown() const { return timed; }
    double smoothedTimeMs() const { return smoothedTime; }
    double variationMs() const { return variation; }
    // The wait before a copy, doubled for every copy since the last clean time.
    qint64 waitMs() const;

private:
    qint64 baseWaitMs() const;
    void learn(qint64 sampleMs);
    // When the processor could start on transmission index, had every
    // transmission before it been lost.
    qint64 earliestStart(int index) const;
    // When it is expected to start on transmission index, working through
    // every one before it, each taking perFrame.
    qint64 expectedStart(int index, qint64 perFrame) const;
    int creditFor(const QByteArray &reply, qint64 at) const;
    bool mayFollowLostAnswers(const QList<int> &alike, int k) const;
    void takeForLost(int count);

    QList<Transmission> transmissions;
    QList<QByteArray> doubtfulReplies;
    bool timed = false;
    double smoothedTime = 0;
    double variation = 0;
    int doublings = 0;
    // When the last answer arrived: the processor then starts on the next frame.
    qint64 lastAnswerAt = 0;
};

#endif // OWEDANSWERS_H
