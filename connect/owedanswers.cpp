#include "connect/owedanswers.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// RFC 6298's gains and variation factor.
constexpr double timeGain = 1.0 / 8;
constexpr double variationGain = 1.0 / 4;
constexpr double variationFactor = 4;

// No sample: the answer tells nothing of the processor's time.
constexpr qint64 noSample = -1;

} // namespace

void OwedAnswers::sent(const QByteArray &reply, quint64 command, qint64 at, bool copy)
{
    add(Transmission{reply, command, at, copy, false, false});
}

void OwedAnswers::probeSent(const QByteArray &reply, quint64 command, qint64 at, bool copy)
{
    add(Transmission{reply, command, at, copy, false, true});
}

void OwedAnswers::add(const Transmission &transmission)
{
    if (transmissions.isEmpty())
        longestTook = 0;
    transmissions.append(transmission);
    if (transmission.copy && waitMs() < longestWaitMs)
        ++doublings;
}

quint64 OwedAnswers::answered(const QByteArray &reply, qint64 at)
{
    const int index = creditFor(reply, at);
    if (index < 0)
        return 0;
    const quint64 command = transmissions.at(index).command;
    const qint64 took = at - earliestStart(index);
    const qint64 sample = sampleFor(index, reply, took, at);
    // An answer to a transmission given up on may end a silence, not a frame.
    if (!transmissions.at(index).givenUp)
        longestTook = qMax(longestTook, qMin(took, longestWaitMs));

    takeForLost(index);
    transmissions.removeFirst();
    // Another kind of answer came after the doubtful ones: nothing more of
    // theirs is on its way.
    if (!doubtfulReplies.contains(reply))
        doubtfulReplies.clear();
    if (sample != noSample)
        learn(sample);
    lastAnswerAt = qMax(lastAnswerAt, at);
    spacingArmed = !transmissions.isEmpty() && transmissions.first().wireAt <= at;
    return command;
}

// The processor's time over a frame that this answer tells, or noSample;
// took is the time since the processor could start on transmission index.
qint64 OwedAnswers::sampleFor(int index, const QByteArray &reply, qint64 took, qint64 at) const
{
    const Transmission &answer = transmissions.at(index);
    // A probe may be answered at once, whatever a frame takes.
    if (answer.probe)
        return noSample;
    // Karn's rule: not an answer that a copy, another transmission waiting
    // for the same answer, or a late answer to one taken for lost could have
    // given.
    const bool alike = std::count_if(transmissions.cbegin(), transmissions.cend(),
                                     [&reply](const Transmission &each) { return each.reply == reply; })
        > 1;
    if (!answer.copy && !alike && !doubtfulReplies.contains(reply))
        return took;
    // The processor was already holding the next frame when it gave the
    // answer before, as that frame left before the answer came: it has spent
    // the time since on one frame.
    if (spacingArmed && transmissions.first().wireAt <= lastAnswerAt)
        return at - lastAnswerAt;
    return noSample;
}

// Which transmission an answer belongs to. The processor answers in order,
// so the answers to the transmissions before that one were lost.
// 1. Nothing answers before it has left.
// 2. Of the transmissions alike that the answer came in time for (within the
//    wait of when the processor could start on it), where the answers before
//    may have been lost, the one whose time it tells is nearest the usual
//    (the oldest of them while the processor is untimed).
// 3. Otherwise the oldest alike: a processor slower than it was explains a
//    late answer as well as lost ones do, and costs only a copy if wrong.
int OwedAnswers::creditFor(const QByteArray &reply, qint64 at) const
{
    QList<int> alike;
    for (int index = 0; index < transmissions.size() && transmissions.at(index).wireAt <= at; ++index)
        if (transmissions.at(index).reply == reply)
            alike.append(index);
    if (alike.isEmpty())
        return -1;
    const qint64 base = baseWaitMs();
    int best = -1;
    double bestOff = 0;
    for (int k = 0; k < alike.size(); ++k) {
        const qint64 took = at - earliestStart(alike.at(k));
        if (took > base || (k > 0 && !mayFollowLostAnswers(transmissions.at(alike.at(k)), k)))
            continue;
        // Untimed, no time is usual: the oldest in time.
        const double off = std::abs(double(took) - smoothedTime);
        if (best < 0 || (timed && off < bestOff)) {
            best = alike.at(k);
            bestOff = off;
        }
    }
    return best >= 0 ? best : alike.first();
}

// Whether the lostBefore answers alike owed before the candidate may have
// been lost, rather than the processor being slower than it was: one lost
// answer is likelier than a slower processor; and before a command's first
// transmission, what is owed alike is leftovers of earlier commands, which
// the processor had every chance to answer.
bool OwedAnswers::mayFollowLostAnswers(const Transmission &candidate, int lostBefore)
{
    return lostBefore == 1 || !candidate.copy;
}

bool OwedAnswers::copyMayGo(qint64 now) const
{
    if (transmissions.isEmpty())
        return true;
    return now >= expectedStart(transmissions.size() - 1, frameTimeMs()) + waitMs();
}

void OwedAnswers::forgetOverdue(qint64 now, quint64 current)
{
    if (transmissions.isEmpty())
        return;
    const qint64 wait = waitMs();
    if (now < expectedStart(transmissions.size() - 1, qMax(wait, frameTimeMs())) + wait)
        return;
    int earlier = 0;
    while (earlier < transmissions.size() && transmissions.at(earlier).command != current)
        ++earlier;
    takeForLost(earlier);
}

void OwedAnswers::giveUp()
{
    int earlier = 0;
    while (earlier < transmissions.size() && transmissions.at(earlier).givenUp)
        ++earlier;
    takeForLost(earlier);
    for (Transmission &transmission : transmissions)
        transmission.givenUp = true;
    // After a silence that long, the next answer's distance from the last
    // tells nothing of a frame; nor did the copies sent into it: a processor
    // that answers again is asked again at its usual wait.
    spacingArmed = false;
    doublings = 0;
}

void OwedAnswers::reset()
{
    *this = OwedAnswers();
}

qint64 OwedAnswers::baseWaitMs() const
{
    if (!timed)
        return initialWaitMs;
    const double margin = qMax(double(leastWaitMs), variationFactor * variation);
    return qMin(longestWaitMs, qint64(std::ceil(smoothedTime + margin)));
}

qint64 OwedAnswers::waitMs() const
{
    qint64 wait = baseWaitMs();
    for (int doubling = 0; doubling < doublings && wait < longestWaitMs; ++doubling)
        wait *= 2;
    return qMin(wait, longestWaitMs);
}

qint64 OwedAnswers::frameTimeMs() const
{
    return qMax(qint64(std::ceil(smoothedTime)), longestTook);
}

void OwedAnswers::learn(qint64 sampleMs)
{
    const double sample = double(qBound<qint64>(0, sampleMs, longestWaitMs));
    if (!timed) {
        smoothedTime = sample;
        variation = sample / 2;
        timed = true;
    } else {
        variation = (1 - variationGain) * variation + variationGain * std::abs(smoothedTime - sample);
        smoothedTime = (1 - timeGain) * smoothedTime + timeGain * sample;
    }
    doublings = 0;
}

qint64 OwedAnswers::earliestStart(int index) const
{
    return qMax(transmissions.at(index).wireAt, lastAnswerAt);
}

qint64 OwedAnswers::expectedStart(int index, qint64 perFrame) const
{
    qint64 start = earliestStart(0);
    for (int next = 1; next <= index; ++next)
        start = qMax(transmissions.at(next).wireAt, start + perFrame);
    return start;
}

void OwedAnswers::takeForLost(int count)
{
    for (int index = 0; index < count; ++index)
        if (!doubtfulReplies.contains(transmissions.at(index).reply))
            doubtfulReplies.append(transmissions.at(index).reply);
    transmissions.erase(transmissions.begin(), transmissions.begin() + count);
}
