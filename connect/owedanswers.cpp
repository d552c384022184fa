#include "connect/owedanswers.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

// RFC 6298's gains and variation factor.
constexpr double timeGain = 1.0 / 8;
constexpr double variationGain = 1.0 / 4;
constexpr double variationFactor = 4;

} // namespace

void OwedAnswers::sent(const QByteArray &reply, quint64 command, qint64 at, bool copy)
{
    transmissions.append(Transmission{reply, command, at, copy, false});
    if (copy && waitMs() < longestWaitMs)
        ++doublings;
}

quint64 OwedAnswers::answered(const QByteArray &reply, qint64 at)
{
    const int index = creditFor(reply, at);
    if (index < 0)
        return 0;
    const Transmission answer = transmissions.at(index);
    // Karn's rule: an answer that a copy, or another transmission waiting for
    // the same answer, could have given does not tell the processor's time.
    const bool alike = std::count_if(transmissions.cbegin(), transmissions.cend(),
                                     [&reply](const Transmission &each) { return each.reply == reply; })
        > 1;
    const bool clean = !answer.copy && !alike;
    const qint64 started = earliestStart(index);

    takeForLost(index);
    transmissions.removeFirst();
    // Another kind of answer came after the doubtful ones: nothing more of
    // theirs is on its way.
    if (!doubtfulReplies.contains(reply))
        doubtfulReplies.clear();
    if (clean)
        learn(at - started);
    lastAnswerAt = qMax(lastAnswerAt, at);
    return answer.command;
}

int OwedAnswers::creditFor(const QByteArray &reply, qint64 at) const
{
    QList<int> alike;
    for (int index = 0; index < transmissions.size(); ++index)
        if (transmissions.at(index).reply == reply)
            alike.append(index);
    if (alike.isEmpty())
        return -1;
    // Of the transmissions the answer came in time for, the one whose time
    // it tells is nearest the processor's usual time gave it; the answers
    // before it were lost.
    const qint64 base = baseWaitMs();
    int best = -1;
    double bestOff = 0;
    for (int k = 0; k < alike.size(); ++k) {
        const int index = alike.at(k);
        // Nothing answers before it has left.
        if (k > 0 && transmissions.at(index).wireAt > at)
            break;
        const qint64 took = at - earliestStart(index);
        if (took > base)
            continue;
        // An answer that came just when this transmission's would, by the
        // processor's time and variation alone, is its answer however many
        // were lost before it.
        const bool exact = timed && took <= std::ceil(smoothedTime + variationFactor * variation) + 1;
        if (k > 0 && !exact && !mayFollowLostAnswers(alike, k))
            continue;
        const double off = std::abs(double(took) - smoothedTime);
        if (best < 0 || off < bestOff) {
            best = index;
            bestOff = off;
        }
    }
    return best >= 0 ? best : alike.first();
}

// Whether the answers to the transmissions alike before alike[k] may have
// been lost, rather than the processor being slower than it was: one answer;
// or, before a command's first transmission, answers to earlier commands that
// never came; or answers to transmissions given up on.
bool OwedAnswers::mayFollowLostAnswers(const QList<int> &alike, int k) const
{
    if (k == 1)
        return true;
    const Transmission &candidate = transmissions.at(alike.at(k));
    bool earlier = true;
    bool givenUp = true;
    for (int skipped = 0; skipped < k; ++skipped) {
        const Transmission &before = transmissions.at(alike.at(skipped));
        earlier = earlier && (before.givenUp || before.command != candidate.command);
        givenUp = givenUp && before.givenUp;
    }
    return earlier && (!candidate.copy || givenUp);
}

bool OwedAnswers::copyMayGo(qint64 now) const
{
    if (transmissions.isEmpty())
        return true;
    return now >= expectedStart(transmissions.size() - 1, qint64(std::ceil(smoothedTime))) + waitMs();
}

void OwedAnswers::forgetOverdue(qint64 now, quint64 current)
{
    if (transmissions.isEmpty())
        return;
    const qint64 wait = waitMs();
    if (now < expectedStart(transmissions.size() - 1, wait) + wait)
        return;
    int earlier = 0;
    while (earlier < transmissions.size() && transmissions.at(earlier).command != current)
        ++earlier;
    takeForLost(earlier);
}

void OwedAnswers::giveUp()
{
    for (Transmission &transmission : transmissions)
        transmission.givenUp = true;
}

void OwedAnswers::reset()
{
    transmissions.clear();
    doubtfulReplies.clear();
    timed = false;
    smoothedTime = 0;
    variation = 0;
    doublings = 0;
    lastAnswerAt = 0;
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
