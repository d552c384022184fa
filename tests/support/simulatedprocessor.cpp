/*
 * Holds the simulated processor's state behind one mutex and decides, for each item the wire hands
 * over, whether it is lost, answered at once or queued, and how its reply goes out. The
 * constructor starts a thread, moves the wire onto it and opens it there with a blocking call, so
 * the path and port are known once construction returns. The wire's calls (loseOnTheWayIn, then
 * takeItem, or queueItem followed later by startFrame and workThrough, and keepsAnswerBack before
 * a write) run on the wire's thread; the test's calls read or set the same state under the mutex.
 * carryOut applies the losses in a fixed order and then shapes the reply's timing.
 */
#include "support/simulatedprocessor.h"

#include "data/protocol.h"
#include "support/processorwire.h"

#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// Longer than the link's 80 ms read poll, so that the two parts of a split
// reply come in different polls.
constexpr int lossySplitPauseMs = 100;

// steady_clock never goes back, so arrival and carried-out times taken on either thread compare
// directly.
qint64 steadyNowNs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

} // namespace

SimulatedProcessor::SimulatedProcessor(QObject *parent)
    : QObject(parent)
{
    thread = new QThread;
    thread->setObjectName(QStringLiteral("SimulatedProcessor"));
    wire = new ProcessorWire(this);
    wire->moveToThread(thread);
    // Queued, so frameReceived is emitted on this object's thread, not on the wire's.
    connect(wire, SIGNAL(frameArrived(QByteArray)), this, SIGNAL(frameReceived(QByteArray)), Qt::QueuedConnection);
    thread->start();
    // Blocking: open runs on the wire's thread, and valid is set before the path and port are read
    // below.
    QMetaObject::invokeMethod(wire, [this] { valid = wire->open(); }, Qt::BlockingQueuedConnection);
    ptyPath = wire->ptyPath();
    serverPort = wire->serverPort();
}

SimulatedProcessor::~SimulatedProcessor()
{
    // shutdown runs on the wire's thread while it still runs; the wire is deleted only after the
    // thread has finished.
    QMetaObject::invokeMethod(wire, [this] { wire->shutdown(); }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete wire;
    delete thread;
}

QList<QByteArray> SimulatedProcessor::receivedFrames() const
{
    QMutexLocker lock(&mutex);
    QList<QByteArray> frames;
    for (const ReceivedFrame &frame : log)
        frames.append(frame.bytes);
    return frames;
}

QList<SimulatedProcessor::ReceivedFrame> SimulatedProcessor::receivedLog() const
{
    QMutexLocker lock(&mutex);
    return log;
}

QList<SimulatedProcessor::ReceivedFrame> SimulatedProcessor::receivedCommandLog() const
{
    QMutexLocker lock(&mutex);
    QList<ReceivedFrame> commands;
    // Only neighbouring copies collapse: A A B A gives A B A, so a command sent again after
    // another still shows twice.
    for (const ReceivedFrame &frame : log)
        if (commands.isEmpty() || commands.last().bytes != frame.bytes)
            commands.append(frame);
    return commands;
}

QList<QByteArray> SimulatedProcessor::receivedCommands() const
{
    QList<QByteArray> frames;
    for (const ReceivedFrame &frame : receivedCommandLog())
        frames.append(frame.bytes);
    return frames;
}

int SimulatedProcessor::frameCount() const
{
    QMutexLocker lock(&mutex);
    return log.size();
}

int SimulatedProcessor::countOf(const QByteArray &frame) const
{
    QMutexLocker lock(&mutex);
    int count = 0;
    for (const ReceivedFrame &received : log)
        count += received.bytes == frame ? 1 : 0;
    return count;
}

int SimulatedProcessor::probeCount() const
{
    QMutexLocker lock(&mutex);
    return probes;
}

void SimulatedProcessor::clearReceived()
{
    QMutexLocker lock(&mutex);
    log.clear();
    // The next frame to arrive is numbered received + 1, which workThrough maps to index 0 of the
    // emptied log; frames still waiting from before map below 0 and are skipped there.
    firstLogged = received + 1;
    probes = 0;
    lost.clear();
}

bool SimulatedProcessor::waitForFrames(int count, int timeoutMs)
{
    // qWaitFor processes the caller's events while it waits.
    return QTest::qWaitFor([&] { return frameCount() >= count; }, timeoutMs);
}

bool SimulatedProcessor::waitForFrame(const QByteArray &frame, int times, int timeoutMs)
{
    return QTest::qWaitFor([&] { return countOf(frame) >= times; }, timeoutMs);
}

void SimulatedProcessor::setSilent(bool on)
{
    QMutexLocker lock(&mutex);
    silent = on;
}

void SimulatedProcessor::setDropRate(double share)
{
    QMutexLocker lock(&mutex);
    dropShare = share;
    // Resetting the counter starts the pattern afresh: with 0.5, the second, fourth and so on
    // reply after this call are dropped.
    dropCounter = 0;
}

void SimulatedProcessor::setReplyDelay(int ms, double share)
{
    QMutexLocker lock(&mutex);
    delayMs = ms;
    delayShare = share;
    delayCounter = 0;
}

void SimulatedProcessor::setSplitReplies(bool on, int pauseMs)
{
    QMutexLocker lock(&mutex);
    split = on;
    splitPauseMs = pauseMs;
}

void SimulatedProcessor::setSerialPace(int ms)
{
    // 0 or below means not paced.
    setSerialPaces(ms > 0 ? QList<int>{ms} : QList<int>());
}

void SimulatedProcessor::setSerialPaces(const QList<int> &ms)
{
    QMutexLocker lock(&mutex);
    paces.clear();
    for (int each : ms)
        paces.append(qMax(0, each));
    // Negative times were raised to 0 above; a list of only zeros counts as no pace, so isPaced
    // stays false.
    if (std::all_of(paces.cbegin(), paces.cend(), [](int each) { return each == 0; }))
        paces.clear();
    // The next frame started takes the first time of the new list.
    nextPace = 0;
}

QList<int> SimulatedProcessor::serialPaces() const
{
    QMutexLocker lock(&mutex);
    return paces;
}

void SimulatedProcessor::setKindPace(int group, int ms)
{
    QMutexLocker lock(&mutex);
    if (ms < 0)
        kindPaces.remove(group);
    else
        kindPaces.insert(group, ms);
}

void SimulatedProcessor::setProbesInLine(bool inLine)
{
    QMutexLocker lock(&mutex);
    probesInLine = inLine;
}

bool SimulatedProcessor::isPaced() const
{
    QMutexLocker lock(&mutex);
    return pacedLocked();
}

bool SimulatedProcessor::pacedLocked() const
{
    return !paces.isEmpty() || !kindPaces.isEmpty();
}

bool SimulatedProcessor::waitsInLine(bool probe, bool othersWaiting) const
{
    QMutexLocker lock(&mutex);
    // A probe outside the line never waits, whatever the pace.
    if (probe && !probesInLine)
        return false;
    // othersWaiting keeps a new frame behind frames queued under a pace since taken away, so the
    // order of arrival holds.
    return othersWaiting || pacedLocked();
}

int SimulatedProcessor::startFrame(const QByteArray &item)
{
    QMutexLocker lock(&mutex);
    // An item too short to carry the group byte, such as a one-byte probe, never takes a kind's
    // time.
    if (item.size() > Protocol::frameGroupOffset) {
        const auto kind = kindPaces.constFind(static_cast<unsigned char>(item.at(Protocol::frameGroupOffset)));
        if (kind != kindPaces.constEnd())
            return kind.value();
    }
    if (paces.isEmpty())
        return 0;
    // Kind-paced frames return above and take no turn. With paces {50, 400}: the first frame
    // started takes 50, the second 400, the third 50 again.
    const int ms = paces.at(nextPace % paces.size());
    nextPace = (nextPace + 1) % paces.size();
    return ms;
}

int SimulatedProcessor::framesInLine() const
{
    QMutexLocker lock(&mutex);
    return inLine;
}

void SimulatedProcessor::loseNextAnswers(int count)
{
    QMutexLocker lock(&mutex);
    // Replaces any count still pending rather than adding to it.
    answersToLose = qMax(0, count);
}

void SimulatedProcessor::loseNextFrames(int count)
{
    QMutexLocker lock(&mutex);
    framesToLose = qMax(0, count);
}

SimulatedProcessor::FrameMatch SimulatedProcessor::exactly(const QByteArray &frame)
{
    return [frame](const QByteArray &each) { return each == frame; };
}

void SimulatedProcessor::loseAnswersMatching(const FrameMatch &match, int count, int spared)
{
    QMutexLocker lock(&mutex);
    // A count of 0 adds nothing; a negative one stays in the list for good.
    if (count != 0)
        answerLosses.append({match, count, qMax(0, spared)});
}

void SimulatedProcessor::loseFramesMatching(const FrameMatch &match, int count, int spared)
{
    QMutexLocker lock(&mutex);
    if (count != 0)
        frameLosses.append({match, count, qMax(0, spared)});
}

int SimulatedProcessor::lossesPending() const
{
    QMutexLocker lock(&mutex);
    int pending = 0;
    for (const TargetedLoss &loss : answerLosses + frameLosses)
        pending += qMax(1, loss.count);
    return pending;
}

// Only the first loss that matches is tried: while it still spares frames it lets this one
// through, and later losses are not tried. With spared 1 and count 2, the first match passes, the
// next two are lost, and the entry is then removed; a negative count is never removed.
bool SimulatedProcessor::takeLoss(QList<TargetedLoss> *losses, const QByteArray &frame)
{
    for (int index = 0; index < losses->size(); ++index) {
        TargetedLoss &loss = (*losses)[index];
        if (!loss.match(frame))
            continue;
        if (loss.spared > 0) {
            --loss.spared;
            return false;
        }
        if (loss.count > 0 && --loss.count == 0)
            losses->removeAt(index);
        return true;
    }
    return false;
}

QList<QByteArray> SimulatedProcessor::lostFrames() const
{
    QMutexLocker lock(&mutex);
    QList<QByteArray> frames;
    for (const ReceivedFrame &frame : lost)
        frames.append(frame.bytes);
    return frames;
}

QList<SimulatedProcessor::ReceivedFrame> SimulatedProcessor::lostLog() const
{
    QMutexLocker lock(&mutex);
    return lost;
}

void SimulatedProcessor::holdAnswers(bool hold)
{
    QMutexLocker lock(&mutex);
    holdingAnswers = hold;
}

void SimulatedProcessor::releaseHeldAnswers(int apartMs)
{
    // On the wire's thread, where answers are written: none can slip in
    // between the hold ending and the kept answers going out.
    QMetaObject::invokeMethod(
        wire,
        [this, apartMs] {
            {
                QMutexLocker lock(&mutex);
                holdingAnswers = false;
                answersHeld = 0;
            }
            wire->releaseHeldAnswers(apartMs);
        },
        Qt::BlockingQueuedConnection);
}

int SimulatedProcessor::heldAnswers() const
{
    QMutexLocker lock(&mutex);
    return answersHeld;
}

bool SimulatedProcessor::keepsAnswerBack()
{
    QMutexLocker lock(&mutex);
    // Counted each time it says yes, so heldAnswers matches what the wire kept.
    answersHeld += holdingAnswers ? 1 : 0;
    return holdingAnswers;
}

bool SimulatedProcessor::loseOnTheWayIn(const QByteArray &frame, Transport transport)
{
    QMutexLocker lock(&mutex);
    // A loss meant for this frame goes first.
    if (!takeLoss(&frameLosses, frame)) {
        // Then the plain count, and only once that is used up a roll of the chance, so a counted
        // loss uses no random draw.
        if (framesToLose > 0)
            --framesToLose;
        else if (!losesByChance(frameLossChance))
            return false;
    }
    // A lost frame gets an arrival entry in lost but no number, so it never enters log or the
    // line.
    lost.append(arrival(frame, transport));
    return true;
}

void SimulatedProcessor::setLossy(quint32 seed, double dropShare, double splitShare, double lateShare,
                                  int lateMinMs, int lateMaxMs)
{
    QMutexLocker lock(&mutex);
    lossRandom.seed(seed);
    lossDrop = dropShare;
    lossSplit = splitShare;
    lossLate = lateShare;
    lateMin = lateMinMs;
    // lateMax is raised to lateMin when lower, so the bounded range in carryOut is never empty.
    lateMax = qMax(lateMinMs, lateMaxMs);
    lossCounts = Losses();
}

SimulatedProcessor::Losses SimulatedProcessor::losses() const
{
    QMutexLocker lock(&mutex);
    return lossCounts;
}

void SimulatedProcessor::seedRandomLosses(quint32 seed)
{
    QMutexLocker lock(&mutex);
    chanceRandom.seed(seed);
}

void SimulatedProcessor::setFrameLossChance(double frameLoss)
{
    QMutexLocker lock(&mutex);
    frameLossChance = frameLoss;
}

void SimulatedProcessor::setAnswerLossChance(double answerLoss)
{
    QMutexLocker lock(&mutex);
    answerLossChance = answerLoss;
}

bool SimulatedProcessor::losesByChance(double chance)
{
    // No roll while the chance is 0, so a line without losses leaves the sequence as it was.
    return chance > 0.0 && chanceRandom.generateDouble() < chance;
}

void SimulatedProcessor::setProbeReply(const QByteArray &reply)
{
    QMutexLocker lock(&mutex);
    memory.probeReply = reply;
}

void SimulatedProcessor::scriptReply(const QByteArray &frame, const QByteArray &reply)
{
    QMutexLocker lock(&mutex);
    memory.scriptedReplies.insert(frame, reply);
}

void SimulatedProcessor::scriptSplitReply(const QByteArray &frame, const QByteArray &reply, int firstPartBytes,
                                          int pauseMs)
{
    QMutexLocker lock(&mutex);
    memory.scriptedReplies.insert(frame, reply);
    scriptedSplits.insert(frame, {firstPartBytes, pauseMs});
}

void SimulatedProcessor::clearScriptedReplies()
{
    QMutexLocker lock(&mutex);
    memory.scriptedReplies.clear();
    scriptedSplits.clear();
}

void SimulatedProcessor::sendUnasked(const QByteArray &bytes, Transport transport)
{
    const bool toPty = transport == PseudoTerminal;
    QMetaObject::invokeMethod(wire, [this, bytes, toPty] { wire->sendUnasked(bytes, toPty); },
                              Qt::BlockingQueuedConnection);
}

void SimulatedProcessor::vanish()
{
    // The wire is shut down on its own thread first; the frames in line will never be worked
    // through, so the line is forgotten.
    QMetaObject::invokeMethod(wire, [this] { wire->shutdown(); }, Qt::BlockingQueuedConnection);
    QMutexLocker lock(&mutex);
    vanished = true;
    inLine = 0;
    waitingNumbers.clear();
}

bool SimulatedProcessor::hasVanished() const
{
    QMutexLocker lock(&mutex);
    return vanished;
}

QByteArray SimulatedProcessor::image() const
{
    QMutexLocker lock(&mutex);
    return memory.image;
}

void SimulatedProcessor::setImage(const QByteArray &image)
{
    QMutexLocker lock(&mutex);
    memory.image = image;
}

void SimulatedProcessor::setImageByte(int offset, int value)
{
    QMutexLocker lock(&mutex);
    // offset must lie inside the current image; only the low 8 bits of value are kept, so 256
    // writes 0.
    memory.image[offset] = static_cast<char>(value & 0xFF);
}

QByteArray SimulatedProcessor::systemBlock() const
{
    QMutexLocker lock(&mutex);
    return memory.systemBlock;
}

void SimulatedProcessor::setSystemBlock(const QByteArray &block)
{
    QMutexLocker lock(&mutex);
    memory.systemBlock = block;
}

QByteArray SimulatedProcessor::blockReply(int block) const
{
    QMutexLocker lock(&mutex);
    return memory.blockReply(block);
}

QByteArray SimulatedProcessor::bypass() const
{
    QMutexLocker lock(&mutex);
    return memory.bypass;
}

void SimulatedProcessor::setBypass(const QByteArray &bypass)
{
    QMutexLocker lock(&mutex);
    memory.bypass = bypass;
}

QByteArray SimulatedProcessor::replyTo(const QByteArray &frame) const
{
    QMutexLocker lock(&mutex);
    // Works on a copy, so asking the reply leaves the held memory as it was.
    ProcessorMemory scratch = memory;
    return scratch.replyTo(frame);
}

bool SimulatedProcessor::takesShare(double share, int *counter) const
{
    // Says yes each time counter × share crosses a whole number: share 0.25 picks the 4th, 8th and
    // so on call, 1.0 every call, 0 none.
    ++*counter;
    return std::floor(*counter * share) > std::floor((*counter - 1) * share);
}

SimulatedProcessor::ReplyPlan SimulatedProcessor::takeItem(const QByteArray &item, bool probe, Transport transport)
{
    QMutexLocker lock(&mutex);
    // A probe is counted but not logged, and gets the probe reply whatever losses are set.
    if (probe) {
        ++probes;
        return probeAnswer();
    }
    record(item, transport);
    const ReplyPlan plan = carryOut(item);
    // Answered at once, so it was through with the frame the moment it arrived.
    log.last().carriedOutNs = log.last().arrivalNs;
    return plan;
}

void SimulatedProcessor::queueItem(const QByteArray &item, bool probe, Transport transport)
{
    QMutexLocker lock(&mutex);
    if (probe) {
        ++probes;
        return;
    }
    record(item, transport);
    // Its number, not its index, is kept, so workThrough still finds its entry after clearReceived
    // empties the log.
    waitingNumbers.append(received);
    ++inLine;
}

SimulatedProcessor::ReplyPlan SimulatedProcessor::workThrough(const QByteArray &item, bool probe)
{
    QMutexLocker lock(&mutex);
    // A waiting probe was already counted in queueItem.
    if (probe)
        return probeAnswer();
    inLine = qMax(0, inLine - 1);
    const ReplyPlan plan = carryOut(item);
    if (!waitingNumbers.isEmpty()) {
        // Frames are worked through in the order queued, so the first waiting number is this
        // frame's; minus firstLogged it gives its index in log.
        const qint64 at = waitingNumbers.takeFirst() - firstLogged;
        if (at >= 0 && at < log.size())
            log[int(at)].carriedOutNs = steadyNowNs();
    }
    return plan;
}

SimulatedProcessor::ReceivedFrame SimulatedProcessor::arrival(const QByteArray &frame, Transport transport) const
{
    // ahead is inLine before this frame is added: the frames queued before it, the one being
    // worked on among them until its workThrough.
    return {frame, transport, steadyNowNs(), inLine, 0};
}

void SimulatedProcessor::record(const QByteArray &frame, Transport transport)
{
    log.append(arrival(frame, transport));
    ++received;
}

SimulatedProcessor::ReplyPlan SimulatedProcessor::probeAnswer() const
{
    ReplyPlan plan;
    if (!silent)
        plan.bytes = memory.probeReply;
    return plan;
}

SimulatedProcessor::ReplyPlan SimulatedProcessor::carryOut(const QByteArray &item)
{
    ReplyPlan plan;
    if (silent)
        return plan;
    // The frame is carried out even when its answer is lost on the way back.
    const QByteArray reply = memory.replyTo(item);
    // A frame memory does not answer takes no loss and no turn of any share.
    if (reply.isEmpty())
        return plan;
    // Targeted losses go first, then the plain count, then the chance roll, then the drop share;
    // each returns no bytes, with the frame already carried out in memory.
    if (takeLoss(&answerLosses, item))
        return plan;
    if (answersToLose > 0) {
        --answersToLose;
        return plan;
    }
    if (losesByChance(answerLossChance))
        return plan;
    if (takesShare(dropShare, &dropCounter))
        return plan;
    plan.bytes = reply;
    // The delay counter only advances while a delay is set.
    if (delayMs > 0 && takesShare(delayShare, &delayCounter))
        plan.delayMs = delayMs;
    // One roll picks by stacked ranges: with shares 0.1, 0.2 and 0.3, a roll of 0.05 drops, 0.25
    // splits, 0.45 comes late and 0.7 goes at once. Lossy drops are counted here but are not in
    // the counters above.
    if (lossDrop + lossSplit + lossLate > 0.0) {
        ++lossCounts.replies;
        const double roll = lossRandom.generateDouble();
        if (roll < lossDrop) {
            ++lossCounts.dropped;
            return ReplyPlan();
        }
        // A one-byte reply cannot be split; a roll in the split range then leaves it whole and on
        // time.
        if (roll < lossDrop + lossSplit && reply.size() > 1) {
            ++lossCounts.split;
            // bounded excludes its upper end, so splitAt is 1..size-1 and each part has at least
            // one byte.
            plan.splitAt = static_cast<int>(lossRandom.bounded(1, reply.size()));
            plan.splitPauseMs = lossySplitPauseMs;
        } else if (roll >= lossDrop + lossSplit && roll < lossDrop + lossSplit + lossLate) {
            ++lossCounts.late;
            plan.delayMs = static_cast<int>(lossRandom.bounded(lateMin, lateMax + 1));
        }
    }
    // A scripted split sets both its point and its pause over any lossy split; setSplitReplies
    // only sets the pause, leaving splitAt at -1 (half) or at the point a lossy roll chose.
    const auto scriptedSplit = scriptedSplits.constFind(item);
    if (scriptedSplit != scriptedSplits.constEnd()) {
        plan.splitAt = scriptedSplit->firstPartBytes;
        plan.splitPauseMs = scriptedSplit->pauseMs;
    } else if (split && reply.size() > 1) {
        plan.splitPauseMs = splitPauseMs;
    }
    return plan;
}
