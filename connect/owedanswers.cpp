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

// A transmission taken for lost is no longer expected to hold the processor.
bool inLine(const OwedAnswers::Transmission &transmission)
{
    return !transmission.lost;
}

} // namespace

void OwedAnswers::sent(const QByteArray &reply, quint64 command, qint64 at, bool copy)
{
    add(Transmission{reply, command, at, copy, false, false, false, 1});
}

void OwedAnswers::probeSent(const QByteArray &reply, quint64 command, qint64 at, bool copy)
{
    add(Transmission{reply, command, at, copy, false, true, false, 1});
}

void OwedAnswers::add(const Transmission &transmission)
{
    if (std::none_of(transmissions.cbegin(), transmissions.cend(), inLine))
        longestTook = 0;
    if (transmission.copy && waitMs() < longestWaitMs && copyFollowsSilence(transmission.command))
        ++doublings;
    transmissions.append(transmission);
}

bool OwedAnswers::copyFollowsSilence(quint64 command) const
{
    for (auto each = transmissions.crbegin(); each != transmissions.crend(); ++each)
        if (each->command == command)
            return each->reply != lateReply || lateAnswerAt < each->wireAt;
    return true;
}

quint64 OwedAnswers::answered(const QByteArray &reply, qint64 at)
{
    int index = 0;
    while (index < transmissions.size()
           && (transmissions.at(index).reply != reply || transmissions.at(index).wireAt > at))
        ++index;
    if (index == transmissions.size())
        return 0;
    const Transmission answer = transmissions.at(index);
    const qint64 took = at - earliestStart(index);
    const qint64 sample = sampleFor(index, took, at);
    // A late answer to one taken for lost, or one given up on, may end a
    // silence rather than a frame. An answer that a later copy may have
    // given took at least the time since the processor could start on that
    // copy: counted from the oldest, an answer to a copy whose first
    // transmission was lost would seem to take all the copies' waits.
    if (!answer.lost && !answer.givenUp) {
        const qint64 tookAtLeast = at - qMax(giversOf(index, at).lastLeft, lastAnswerAt);
        longestTook = qMax(longestTook, qMin(tookAtLeast, longestWaitMs));
    }
    if (answer.lost) {
        lateReply = answer.reply;
        lateAnswerAt = at;
    }

    // One of several answers given up on: the rest may still come.
    const bool moreOwed = --transmissions[index].answers > 0;
    transmissions.erase(transmissions.begin(), transmissions.begin() + index + (moreOwed ? 0 : 1));
    if (sample != noSample)
        learn(sample);
    lastAnswerAt = qMax(lastAnswerAt, at);
    return answer.command;
}

// The processor's time over a frame that this answer tells, or noSample;
// took is the time since the processor could start on transmission index.
qint64 OwedAnswers::sampleFor(int index, qint64 took, qint64 at) const
{
    const Transmission &answer = transmissions.at(index);
    // A probe may be answered at once, whatever a frame takes; and an answer
    // given up on ends a silence.
    if (answer.probe || answer.givenUp)
        return noSample;
    const Givers givers = giversOf(index, at);
    // Karn's rule: only a first transmission that nothing else could have answered.
    if (givers.count == 1 && !answer.copy && !answer.lost)
        return took;
    // Whichever gave it, the processor held it when it gave the answer
    // before, and has spent the time since on one frame. (After a give-up,
    // only what left since is not given up on, and it left after that.)
    if (lastAnswerAt >= 0 && givers.lastLeft <= lastAnswerAt)
        return at - lastAnswerAt;
    return noSample;
}

bool OwedAnswers::settingFree(const QByteArray &reply, quint64 command) const
{
    return std::none_of(transmissions.cbegin(), transmissions.cend(), [&](const Transmission &each) {
        return each.reply == reply && each.command != command;
    });
}

bool OwedAnswers::copyMayGo(qint64 now, quint64 command, qint64 giveUpAt) const
{
    if (!copyFollowsSilence(command))
        return true;
    const qint64 lastStart = expectedLastStart(frameTimeMs());
    if (lastStart < 0)
        return true;
    const qint64 wait = waitMs();
    if (now >= lastStart + wait)
        return true;
    // Sooner than the doubled wait only when the copy can still be answered
    // before the give-up.
    const qint64 cappedWait = copyWaitMs(command, giveUpAt);
    if (now >= lastStart + cappedWait && now + lastAnswerAllowanceMs(baseWaitMs()) <= giveUpAt)
        return true;
    // The line the processor is expected to work through is only an
    // estimate, which an answer that went to an earlier transmission than
    // its own can stretch far. A processor working through its line answers
    // within its time over a frame of the answer before: once the line has
    // been quiet (nothing sent, nothing answered) for that time and the wait
    // after it, a copy goes all the same, if it can still have that time
    // before the link gives up; a processor that stalled with its line full
    // is not waited for longer.
    const qint64 frameAllowance = lastAnswerAllowanceMs(baseWaitMs());
    const qint64 lastActivity = qMax(transmissions.last().wireAt, lastAnswerAt);
    return now >= lastActivity + frameAllowance + wait && now + frameAllowance <= giveUpAt;
}

qint64 OwedAnswers::copyWaitMs(quint64 command, qint64 giveUpAt) const
{
    const qint64 doubled = waitMs();
    const int toGo = leastTransmissions - transmissionsOf(command);
    if (toGo <= 0 || giveUpAt == std::numeric_limits<qint64>::max() || answeredSinceFirstSent(command))
        return doubled;
    // The last transmission is given its allowance before the give-up, and
    // a poll's time besides: a copy leaves at a poll, not when it is due.
    const qint64 room = giveUpAt - lastAnswerAllowanceMs(baseWaitMs()) - leastWaitMs - lastSentOf(command);
    const qint64 share = room / toGo;
    const qint64 ownFrameTime = frameTimeMs() + leastWaitMs;
    return qMin(doubled, qMax(share, ownFrameTime));
}

int OwedAnswers::transmissionsOf(quint64 command) const
{
    return int(std::count_if(transmissions.cbegin(), transmissions.cend(),
                             [&](const Transmission &each) { return each.command == command; }));
}

bool OwedAnswers::answeredSinceFirstSent(quint64 command) const
{
    const auto first = std::find_if(transmissions.cbegin(), transmissions.cend(),
                                    [&](const Transmission &each) { return each.command == command; });
    return first != transmissions.cend() && lastAnswerAt >= first->wireAt;
}

qint64 OwedAnswers::lastSentOf(quint64 command) const
{
    for (auto each = transmissions.crbegin(); each != transmissions.crend(); ++each)
        if (each->command == command)
            return each->wireAt;
    return lastAnswerAt;
}

bool OwedAnswers::lastHadItsTime(qint64 now) const
{
    if (transmissions.isEmpty())
        return true;
    return now >= transmissions.last().wireAt + lastAnswerAllowanceMs(baseWaitMs());
}

void OwedAnswers::forgetOverdue(qint64 now, quint64 current)
{
    const qint64 wait = waitMs();
    const qint64 lastStart = expectedLastStart(qMax(wait, frameTimeMs()));
    if (lastStart < 0 || now < lastStart + lastAnswerAllowanceMs(wait))
        return;
    for (Transmission &transmission : transmissions)
        if (transmission.command != current)
            transmission.lost = true;
}

void OwedAnswers::giveUp()
{
    QList<Transmission> kept;
    for (Transmission transmission : qAsConst(transmissions)) {
        transmission.givenUp = true;
        const auto alike = std::find_if(kept.begin(), kept.end(), [&](const Transmission &each) {
            return each.reply == transmission.reply;
        });
        if (alike == kept.end())
            kept.append(transmission);
        else
            alike->answers += transmission.answers;
    }
    transmissions = kept;
    // The copies sent into the silence tell nothing of the processor's
    // time: one that answers again is asked again at its usual wait.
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

qint64 OwedAnswers::lastAnswerAllowanceMs(qint64 wait) const
{
    return qMax(wait, frameTimeMs() + leastWaitMs);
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

OwedAnswers::Givers OwedAnswers::giversOf(int index, qint64 at) const
{
    const Transmission &answer = transmissions.at(index);
    Givers givers{0, answer.wireAt};
    for (int each = index; each < transmissions.size(); ++each) {
        const Transmission &later = transmissions.at(each);
        if (later.reply == answer.reply && later.wireAt <= at) {
            ++givers.count;
            givers.lastLeft = qMax(givers.lastLeft, later.wireAt);
        }
    }
    return givers;
}

qint64 OwedAnswers::earliestStart(int index) const
{
    return qMax(transmissions.at(index).wireAt, lastAnswerAt);
}

qint64 OwedAnswers::expectedLastStart(qint64 perFrame) const
{
    if (transmissions.isEmpty())
        return -1;
    qint64 start = earliestStart(0);
    for (int index = 1; index < transmissions.size(); ++index)
        start = qMax(transmissions.at(index).wireAt, start + perFrame);
    return start;
}
