#ifndef SIMULATEDPROCESSOR_H
#define SIMULATEDPROCESSOR_H

#include "support/processormemory.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QRandomGenerator>
#include <QString>

#include <functional>

class ProcessorWire;
class QThread;

// Plays the processor for end-to-end tests: on the master side of a
// pseudo-terminal (point the link at portPath() through WRENFIELD_SERIAL_PORTS)
// and as a TCP server on 127.0.0.1:tcpPort(). It answers the probe, acknowledges
// every frame, answers block reads, mode recalls, the effect mode and the
// parameter download from its own memory, and records every frame it receives.
//
// Its input and output run on a thread of its own, so it answers while the
// test thread waits. Every member function may be called from the thread that
// made it; frameReceived is delivered there.
class SimulatedProcessor : public QObject
{
    Q_OBJECT
public:
    enum Transport { PseudoTerminal, Tcp };

    struct ReceivedFrame {
        QByteArray bytes;
        Transport transport;
        qint64 arrivalNs;   // std::chrono::steady_clock, nanoseconds
        // Frames it found in the processor's line as it arrived, the one
        // worked on included (0 when not paced).
        int ahead = 0;
        // When the processor was through with it, on the same clock: carried
        // out and answered (unless silent), its answer lost or not. 0 while
        // it waits in line, and for a frame lost on the way in.
        qint64 carriedOutNs = 0;
    };

    // Picks frames by their bytes: SettingFrame::matching(setting, value)
    // for the frames that set a setting to a value, exactly(frame) for one
    // frame.
    using FrameMatch = std::function<bool(const QByteArray &frame)>;
    static FrameMatch exactly(const QByteArray &frame);

    struct ReplyPlan {
        QByteArray bytes;       // empty: no answer
        int delayMs = 0;
        int splitPauseMs = -1;  // >= 0: the second part follows after this pause
        int splitAt = -1;       // bytes in the first part; -1: half of them
    };

    explicit SimulatedProcessor(QObject *parent = nullptr);
    ~SimulatedProcessor() override;

    bool isValid() const { return valid; }
    QString portPath() const { return ptyPath; }
    quint16 tcpPort() const { return serverPort; }

    // What arrived, in order of arrival (probes are only counted).
    QList<QByteArray> receivedFrames() const;
    QList<ReceivedFrame> receivedLog() const;
    // The same, with the copies of a re-sent frame that come right after it
    // left out: each command once, as first received. A slow line may draw a
    // re-send at any time; what the panel asked for does not change with it.
    QList<QByteArray> receivedCommands() const;
    QList<ReceivedFrame> receivedCommandLog() const;
    int frameCount() const;
    int countOf(const QByteArray &frame) const;
    int probeCount() const;
    void clearReceived();
    // Wait, processing the caller's events, until at least count frames (of
    // any kind, or equal to frame) have arrived. False on time-out.
    bool waitForFrames(int count, int timeoutMs = 10000);
    bool waitForFrame(const QByteArray &frame, int times = 1, int timeoutMs = 10000);

    // Behaviour. Shares pick replies evenly and repeatably: 0.5 is every second
    // reply, 1.0 every reply. They apply to replies to frames, not to the probe.
    void setSilent(bool silent);                  // answers nothing, the probe included
    void setDropRate(double share);
    void setReplyDelay(int ms, double share = 1.0);
    void setSplitReplies(bool split, int pauseMs = 120);
    // A processor on a serial line: it works through its input one frame at a
    // time and answers each, copies included, ms after it starts on it; it
    // starts on a frame once it has answered the one before, so frames that
    // come meanwhile wait in line, in order. A frame is carried out when it is
    // answered. Probes are answered at once (see setProbesInLine). 0: every
    // frame at once again, but for a kind that has a time of its own.
    // Set while frames wait, the new pace holds from the next frame it starts
    // on; the frame it is working on keeps its time.
    void setSerialPace(int ms);
    // As setSerialPace, with a time per frame that varies: the frames it
    // starts on take these times in turn, round and round, beginning with
    // the first ({50, 400}: quick and slow by turns). Empty: at once again.
    void setSerialPaces(const QList<int> &ms);
    QList<int> serialPaces() const;
    // One kind of command that takes its own time: every frame whose group
    // (frame byte 7) is group takes ms instead of the pace's time, and takes
    // no turn of the paces (setKindPace(groupModes, 2500): mode recalls slow).
    // It paces the processor by itself: with no serial pace, it works through
    // its input one frame at a time all the same, a frame of another kind
    // taking no time. Set while frames wait, it holds from the next frame it
    // starts on. ms < 0: that group takes the pace's time again.
    void setKindPace(int group, int ms);
    // Probes wait their turn in the same line as frames, each taking the
    // pace's time (and a turn of the paces) like a frame, and are answered
    // when it has passed; when not paced they are still answered at once.
    // Off: probes are answered at once, paced or not.
    void setProbesInLine(bool inLine);
    // Frames received and not yet worked through (only under a serial or a
    // kind pace); probes that wait are not counted.
    int framesInLine() const;
    // The next count frames that would be answered are carried out, but their
    // answers are lost on the line.
    void loseNextAnswers(int count);
    // The next count frames to arrive (probes are not frames) are lost on the
    // way in: never received, so not recorded, not carried out, not answered
    // and not in line. lostFrames lists them, until clearReceived.
    void loseNextFrames(int count);
    // The same for the frames that match, whatever else comes between: the
    // answers to the next count of them, or the next count of them on their
    // way in; a count below 0, every one. The first spared of them go
    // through before that. A frame the link sends of its own accord (a block
    // read that settles whose answer is whose) then takes none of the losses
    // meant for a command. Each call adds a loss of its own; a frame matched
    // by several meets the first one set.
    void loseAnswersMatching(const FrameMatch &match, int count = 1, int spared = 0);
    void loseFramesMatching(const FrameMatch &match, int count = 1, int spared = 0);
    // Losses set by the two above and not yet taken (every one counts once).
    int lossesPending() const;
    QList<QByteArray> lostFrames() const;
    // The frames lost on the way in, as they would have been received.
    QList<ReceivedFrame> lostLog() const;
    // A unit that catches up with its backlog all at once: while held, every
    // frame is carried out in its turn as usual, but its answer is kept back
    // (whole, on time, not split). releaseHeldAnswers writes what was kept
    // back, in order, and answers as usual again: all of it in one write
    // (apartMs 0), or each answer apartMs after the one before (answers to
    // frames worked through meanwhile may then come between them).
    void holdAnswers(bool hold);
    void releaseHeldAnswers(int apartMs = 0);
    // Answers kept back and not yet written.
    int heldAnswers() const;
    // A lossy line, repeatable from its seed: of the replies to frames, the
    // share dropShare is lost, splitShare comes in two parts with a pause
    // longer than one read poll between them, lateShare comes lateMinMs to
    // lateMaxMs late; the rest comes at once. All shares 0: a clean line again.
    struct Losses {
        int replies = 0;
        int dropped = 0;
        int split = 0;
        int late = 0;
    };
    void setLossy(quint32 seed, double dropShare, double splitShare, double lateShare, int lateMinMs = 40,
                  int lateMaxMs = 120);
    Losses losses() const;
    // Losses by chance, repeatable from seedRandomLosses: each frame that
    // arrives is lost on the way in (as loseNextFrames loses it) with the
    // chance frameLoss, each answer to a frame is lost on the way back (as
    // loseNextAnswers loses it) with the chance answerLoss. Probes are never
    // lost. 0: none; 1: all. Changing a chance keeps the random sequence.
    void seedRandomLosses(quint32 seed);
    void setFrameLossChance(double frameLoss);
    void setAnswerLossChance(double answerLoss);
    void setProbeReply(const QByteArray &reply);
    void scriptReply(const QByteArray &frame, const QByteArray &reply);
    // As scriptReply, but only the first firstPartBytes go out at once; the rest
    // follows pauseMs later.
    void scriptSplitReply(const QByteArray &frame, const QByteArray &reply, int firstPartBytes, int pauseMs);
    void clearScriptedReplies();

    // Writes bytes that answer nothing to the pseudo-terminal, or to every
    // connected client; returns once they are written.
    void sendUnasked(const QByteArray &bytes, Transport transport);

    // Closes the pseudo-terminal master and the server for good: the panel
    // sees its serial port lost.
    void vanish();
    bool hasVanished() const;

    // Its memory. The system block is block 5 without its marker (30 bytes).
    QByteArray image() const;
    void setImage(const QByteArray &image);
    void setImageByte(int offset, int value);
    QByteArray systemBlock() const;
    void setSystemBlock(const QByteArray &block);
    QByteArray blockReply(int block) const;
    // Each channel's equaliser bypass as last set (FF on, 00 off), by channel.
    QByteArray bypass() const;
    void setBypass(const QByteArray &bypass);
    // What it would answer to this frame now, without carrying the frame out.
    QByteArray replyTo(const QByteArray &frame) const;

    // Called by the wire on its thread. A frame the line loses on its way in
    // (loseOnTheWayIn, told how it came) goes no further. takeItem records a
    // frame or counts a probe and answers it at once; an item that waits in
    // line (waitsInLine) is recorded or counted as it arrives (queueItem) and
    // carried out when its turn has taken its time (workThrough).
    bool loseOnTheWayIn(const QByteArray &frame, Transport transport);
    ReplyPlan takeItem(const QByteArray &item, bool probe, Transport transport);
    // Under a serial or a kind pace.
    bool isPaced() const;
    // Whether an item waits in line: a frame when paced or while others still
    // wait (a pace just taken away), so that it keeps its place; a probe
    // likewise, when probes are set to wait in line.
    bool waitsInLine(bool probe, bool othersWaiting) const;
    void queueItem(const QByteArray &item, bool probe, Transport transport);
    // The time the item it starts on now takes: its kind's time, or the next
    // of the paces (0 when there are none). A probe is a one-byte item.
    int startFrame(const QByteArray &item);
    ReplyPlan workThrough(const QByteArray &item, bool probe);
    // Whether an answer about to be written is kept back instead; counted
    // when it is.
    bool keepsAnswerBack();

signals:
    void frameReceived(const QByteArray &frame);

private:
    bool takesShare(double share, int *counter) const;
    // With the mutex held: whether a roll of the random losses falls under chance.
    bool losesByChance(double chance);
    // With the mutex held.
    void record(const QByteArray &frame, Transport transport);
    ReplyPlan carryOut(const QByteArray &frame);
    // A loss among these that matches the frame is taken: true.
    struct TargetedLoss {
        FrameMatch match;
        int count;      // < 0: every one
        int spared;
    };
    static bool takeLoss(QList<TargetedLoss> *losses, const QByteArray &frame);
    ReceivedFrame arrival(const QByteArray &frame, Transport transport) const;
    bool pacedLocked() const;
    // The answer to a probe: whole, never lost, never late.
    ReplyPlan probeAnswer() const;

    mutable QMutex mutex;
    ProcessorMemory memory;
    QList<ReceivedFrame> log;
    int probes = 0;
    bool silent = false;
    double dropShare = 0.0;
    int dropCounter = 0;
    int delayMs = 0;
    double delayShare = 1.0;
    int delayCounter = 0;
    bool split = false;
    int splitPauseMs = 120;
    bool vanished = false;
    QList<int> paces;       // empty: not paced
    int nextPace = 0;       // index into paces of the next frame's time
    QHash<int, int> kindPaces;  // by group, the time its frames take
    bool probesInLine = false;
    int inLine = 0;
    int answersToLose = 0;
    int framesToLose = 0;
    QList<TargetedLoss> answerLosses;
    QList<TargetedLoss> frameLosses;
    QList<ReceivedFrame> lost;
    // Each frame received, numbered from 1 in order; log holds those from
    // firstLogged on. The frames waiting in line, by number.
    qint64 received = 0;
    qint64 firstLogged = 1;
    QList<qint64> waitingNumbers;
    bool holdingAnswers = false;
    int answersHeld = 0;
    QRandomGenerator lossRandom;
    double lossDrop = 0.0;
    double lossSplit = 0.0;
    double lossLate = 0.0;
    int lateMin = 0;
    int lateMax = 0;
    Losses lossCounts;
    QRandomGenerator chanceRandom;
    double frameLossChance = 0.0;
    double answerLossChance = 0.0;
    struct SplitPoint {
        int firstPartBytes;
        int pauseMs;
    };
    QHash<QByteArray, SplitPoint> scriptedSplits;

    QThread *thread = nullptr;
    ProcessorWire *wire = nullptr;
    bool valid = false;
    QString ptyPath;
    quint16 serverPort = 0;
};

#endif // SIMULATEDPROCESSOR_H
