#ifndef OWEDANSWERS_H
#define OWEDANSWERS_H

#include <QByteArray>
#include <QList>

#include <limits>

// The answers the processor owes the link, and how long it takes over a frame.
//
// The processor works through what it receives in order, one frame at a time,
// and answers every frame, copies included; a frame or its answer may be lost
// on the line, and a processor may hold its answers back and send them all
// at once. An answer names only its kind (the setting it answers), so the
// link keeps one rule that makes every answer certain: a command goes out
// only when no answer of its kind is owed to another command (see
// settingFree), not even one taken for lost or given up on, however many
// give-ups ago. An answer goes to the oldest transmission of its kind, and
// whatever was owed before that one is owed no more: so an answer of a kind
// nothing else owes (the link's settling read) clears everything sent before
// it, once.
//
// The processor's time over a frame is learned the way TCP learns a path's
// round trip (RFC 6298): a smoothed time and its variation, and a wait of the
// one plus a margin for the other. A time is taken from
// - an answer that no other transmission could have given (Karn's rule): a
//   first transmission, neither taken for lost nor given up on, with nothing
//   alike sent after it before the answer came; timed from when the
//   processor could start on it, once the answer before it came;
// - the spacing of two answers, when every transmission that may have given
//   the second had left before the first came: the processor then started on
//   it at once, whichever transmissions the two answers belong to. So a
//   processor slower than learned, which draws copies, is timed from the
//   second answer of what it has to work through.
// Every copy doubles the wait, until a time is taken again; but a copy sent
// because an answer of its kind went to a transmission taken for lost. The
// doubled wait is capped so that a silent processor still gets
// leastTransmissions before the link gives up (see copyWaitMs).
//
// It has no port and no timer: the link tells it what left and what came, in
// milliseconds on the link's clock, and asks it whether a copy may go.
//
// The times it keeps, all in milliseconds:
//   Transmission::wireAt  when a transmission left: the processor cannot
//                         start on it before, and a copy is spaced from it.
//   lastAnswerAt          when the last answer came: the processor starts on
//                         the next frame of its line then.
//   lateAnswerAt          when an answer of kind lateReply went to a
//                         transmission taken for lost: a copy of that kind
//                         sent before it may go at once.
//   smoothedTime,         the processor's learned time over a frame and its
//   variation             variation: the base wait is the one plus four of
//                         the other (at least leastWaitMs).
//   longestTook           the longest an answer took since the line was last
//                         empty: a processor that just turned slower works
//                         through its line at that pace.
// and, derived from them: the base wait (baseWaitMs), the doubled wait
// (waitMs), the frame time of the line (frameTimeMs), the time the last
// transmission is given before a give-up (lastAnswerAllowanceMs) and the
// wait of the next copy (copyWaitMs).
class OwedAnswers
{
public:
    struct Transmission {
        QByteArray reply;     // the answer it waits for
        quint64 command = 0;  // the queued command it carries
        qint64 wireAt = 0;    // when it left
        bool copy = false;    // the command had gone out before
        bool givenUp = false; // the link gave up on it
        bool probe = false;   // the connect's probe: a unit may answer it at once
        bool lost = false;    // taken for lost: a late answer to it confirms nothing
        // Answers it stands for: what a give-up left owed of one kind is kept
        // as its oldest transmission, owed every answer of them.
        int answers = 1;
    };

    // A processor not yet timed is given this long, as RFC 6298 gives a path.
    static constexpr qint64 initialWaitMs = 1000;
    // The least wait and the least margin: an answer is seen at the next read
    // poll, so a shorter wait only sends a copy at the same poll.
    static constexpr qint64 leastWaitMs = 80;
    // Doubling stops here, short of the 8 s of silence after which the link
    // gives up, so that a processor of up to about 6 s a frame draws no copy
    // once timed.
    static constexpr qint64 longestWaitMs = 6000;
    // A silent processor gets this many transmissions of a command before the
    // link gives up, when its own time over a frame leaves room for them: a
    // burst of up to five lost frames then costs no give-up on a slow unit.
    static constexpr int leastTransmissions = 6;

    // A transmission left.
    void sent(const QByteArray &reply, quint64 command, qint64 at, bool copy);
    // A probe left; its answer is owed like a frame's, but tells no time of
    // its own: only its place in the processor's line.
    void probeSent(const QByteArray &reply, quint64 command, qint64 at, bool copy);

    // An answer of this kind arrived. It goes to the oldest transmission of
    // its kind that had left by then; the processor answers in order, so
    // whatever was owed before that one is not coming. Returns the command
    // that transmission carried (one taken for lost or given up on carried an
    // earlier command), 0 when nothing that had left waits for this kind.
    quint64 answered(const QByteArray &reply, qint64 at);

    // Whether a command may go out with this answer kind: nothing of its
    // kind is owed to another command (command 0: to any), not even what was
    // taken for lost or given up on, whose answer may still come late.
    bool settingFree(const QByteArray &reply, quint64 command) const;

    // A copy of command may go once the processor can no longer be working
    // through any owed transmission: each is started once the one before is
    // answered and taken the processor's time over, and is overdue the copy
    // wait (copyWaitMs) after it started. Before that, once the line has been
    // quiet (nothing sent, nothing answered) for the processor's time over a
    // frame (see lastHadItsTime) and the wait, when the copy can have that
    // time by giveUpAt, when the link would give up. Or at once, when an
    // answer of its kind that came since it last went went to a transmission
    // taken for lost: that answer may have been its own, and only another
    // answer can tell.
    bool copyMayGo(qint64 now, quint64 command,
                   qint64 giveUpAt = std::numeric_limits<qint64>::max()) const;

    // The wait before the next copy of command: the doubled wait, but no
    // longer than an even share of what is left before giveUpAt for the
    // transmissions still short of leastTransmissions (the last one given
    // its allowance), and never shorter than the processor's own time over a
    // frame. Doubling guards against a processor that may have turned
    // slower and is still working through what was sent; once its line at
    // the learned pace is done, that guard need not push the copies past
    // the give-up. Only while the processor has said nothing since the
    // command first went: one that is answering is working through its
    // line, and a copy would only lengthen it. A copy that goes before its doubled wait must still have
    // its allowance before giveUpAt (see copyMayGo): a unit slower than its
    // allowance leaves room for gets the doubled waits, and its give-up is
    // not put off.
    qint64 copyWaitMs(quint64 command, qint64 giveUpAt = std::numeric_limits<qint64>::max()) const;

    // Whether the last transmission has had the processor's own time over a
    // frame to be answered: a copy sent into a silence is given that long
    // before the link gives up.
    bool lastHadItsTime(qint64 now) const;

    // Once the processor has been quiet for longer than it could take over
    // every owed transmission, allowing each the whole wait (or the time it
    // may take over a frame of its line, when longer; the last one that and
    // the least margin, as it is read at a poll), those of commands
    // other than `current` are taken for lost: they no longer hold a copy or
    // a command of their kind back, and an answer to one that comes late
    // after all goes to it and confirms nothing.
    void forgetOverdue(qint64 now, quint64 current);

    // The link gave up on what is owed: answers to it may still come, and go
    // to it, after any number of give-ups: a processor may hold its answers
    // and send them all at once. What was given up on is kept as one entry
    // a kind, the oldest transmission, owed as many answers as it stands
    // for: while any is owed, no command of its kind goes without the
    // settling read before it, and the list does not grow while a
    // processor stays silent through give-up after give-up. The wait is no
    // longer doubled.
    void giveUp();

    // A new link: nothing owed, nothing known of the processor.
    void reset();

    const QList<Transmission> &owed() const { return transmissions; }

    bool timeKnown() const { return timed; }
    double smoothedTimeMs() const { return smoothedTime; }
    double variationMs() const { return variation; }
    // The wait before a copy, doubled for every copy since the last time taken.
    qint64 waitMs() const;

private:
    void add(const Transmission &transmission);
    // Whether a copy of this command goes because the processor kept silent:
    // not when an answer of its kind came since its last transmission left
    // and went to a transmission taken for lost (it was most likely its own).
    bool copyFollowsSilence(quint64 command) const;
    qint64 baseWaitMs() const;
    // The time a frame in the processor's line may take: a processor that
    // just turned slower works through its line at its new pace, which the
    // smoothed time reaches only over several answers, and an answer that
    // tells no time of its own may show it already; one whose time varies
    // may take over any frame of its line as long as it took over one.
    qint64 frameTimeMs() const;
    // How long the last transmission of the line is given, once started: the
    // wait, or the processor's frame time and the least margin (its answer
    // is read at a poll), whichever is longer.
    qint64 lastAnswerAllowanceMs(qint64 wait) const;
    qint64 sampleFor(int index, qint64 took, qint64 at) const;
    // The transmissions of command owed, and when the last of them left.
    int transmissionsOf(quint64 command) const;
    qint64 lastSentOf(quint64 command) const;
    // Whether the processor has answered anything since command first went:
    // then it is working through its line, and each answer restarts the
    // count to the give-up.
    bool answeredSinceFirstSent(quint64 command) const;
    void learn(qint64 sampleMs);
    // The transmissions that may have given an answer at `at` that goes to
    // transmission index: it, and those of its kind that had left by then,
    // had the answers between been lost; how many, and when the last left.
    struct Givers {
        int count;
        qint64 lastLeft;
    };
    Givers giversOf(int index, qint64 at) const;
    // When the processor could start on transmission index, had every
    // transmission before it been lost.
    qint64 earliestStart(int index) const;
    // When it is expected to start on the last owed transmission, working
    // through every one before it, each taking perFrame; -1 when nothing is
    // owed. (One taken for lost is overdue by then, whatever it took.)
    qint64 expectedLastStart(qint64 perFrame) const;

    QList<Transmission> transmissions;
    bool timed = false;
    double smoothedTime = 0;
    double variation = 0;
    // The longest an answer took, from when the processor could start on
    // the last transmission that may have given it, since nothing was owed
    // but what was taken for lost.
    qint64 longestTook = 0;
    int doublings = 0;
    // When the last answer arrived: the processor then starts on the next
    // frame; -1: none yet.
    qint64 lastAnswerAt = -1;
    // The last answer that went to a transmission taken for lost: its kind,
    // and when it came (-1: none).
    QByteArray lateReply;
    qint64 lateAnswerAt = -1;
};

#endif // OWEDANSWERS_H
