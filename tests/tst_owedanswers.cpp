// The link's record of owed answers and of the processor's time over a frame,
// played as tables of transmissions and answer times. The expected times and
// waits are worked out by hand from RFC 6298 (smoothed time and variation with
// gains 1/8 and 1/4, a wait of the time plus four variations, at least 80 ms
// of margin, 1 s before the first time, doubled by every copy up to 6 s),
// Karn's rule (no time from an answer a copy or a transmission taken for lost
// could have given) and the spacing of answers (the time from an answer to the
// next, when the processor already held whatever may have given it). An answer
// goes to the oldest transmission of its kind that had left.

#include "connect/owedanswers.h"

#include <QtTest>

#include <limits>

namespace {

// One step of a table: a transmission leaves, or an answer arrives.
struct Step {
    enum Kind { Send, Copy, Probe, ProbeCopy, Answer, GiveUp, Forget } kind;
    char reply;          // the kind of answer, by a letter
    quint64 command;     // Send, Copy, Probe: the command carried; Answer: the command expected answered
                         // (0: none); Forget: the command in flight
    qint64 at;
};
using Steps = QList<Step>;

Step send(char reply, quint64 command, qint64 at) { return {Step::Send, reply, command, at}; }
Step copy(char reply, quint64 command, qint64 at) { return {Step::Copy, reply, command, at}; }
Step answer(char reply, qint64 at, quint64 answers) { return {Step::Answer, reply, answers, at}; }
Step probe(quint64 command, qint64 at, bool copy) { return {copy ? Step::ProbeCopy : Step::Probe, 'p', command, at}; }
Step giveUp() { return {Step::GiveUp, 0, 0, 0}; }
// The link forgets what is overdue of commands before the one in flight.
Step forget(quint64 current, qint64 at) { return {Step::Forget, 0, current, at}; }

QByteArray replyOf(char letter) { return QByteArray("35 82 ") + letter; }

// A processor timed by one answer per sample, each to a command of its own,
// one after the other from `from` on; command numbers from 100 on.
Steps timedBy(std::initializer_list<qint64> samples, qint64 from = 0)
{
    Steps steps;
    qint64 at = from;
    quint64 command = 100;
    for (qint64 sample : samples) {
        steps << send('t', command, at) << answer('t', at + sample, command);
        at += sample + 10;
        ++command;
    }
    return steps;
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestOwedAnswers : public QObject
{
    Q_OBJECT

private slots:
    void learnsTheTime_data();
    void learnsTheTime();
    void copiesDoubleTheWait_data();
    void copiesDoubleTheWait();
    void copyWaitsForTheProcessor_data();
    void copyWaitsForTheProcessor();
    void quietCopyOnlyInTimeForTheGiveUp();
    void silentUnitGetsLeastTransmissions_data();
    void silentUnitGetsLeastTransmissions();
    void shareOnlyWhileSilent();
    void creditsTheOldestAlike_data();
    void creditsTheOldestAlike();
    void oneCommandOfASettingOwed();
    void forgetsOverdueAnswersOfEarlierCommands();
    void lastHasItsTime_data();
    void lastHasItsTime();
    void resetForgetsEverything();

private:
    // Plays the steps; an answer that goes to another command than the
    // table says fails the test.
    static void play(OwedAnswers &owed, const Steps &steps);
    // The first millisecond from `from` on at which a copy may go.
    static qint64 firstCopyAt(const OwedAnswers &owed, qint64 from,
                              qint64 giveUpAt = std::numeric_limits<qint64>::max());
    // Which owed transmissions are taken for lost, in order.
    static QList<bool> lostOf(const OwedAnswers &owed);
};

void TestOwedAnswers::play(OwedAnswers &owed, const Steps &steps)
{
    for (const Step &step : steps) {
        if (step.kind == Step::GiveUp) {
            owed.giveUp();
        } else if (step.kind == Step::Forget) {
            owed.forgetOverdue(step.at, step.command);
        } else if (step.kind == Step::Probe || step.kind == Step::ProbeCopy) {
            owed.probeSent(replyOf(step.reply), step.command, step.at, step.kind == Step::ProbeCopy);
        } else if (step.kind == Step::Answer) {
            const quint64 answered = owed.answered(replyOf(step.reply), step.at);
            QVERIFY2(answered == step.command, qPrintable(QStringLiteral("the answer at %1 went to command %2, not %3")
                                                              .arg(step.at)
                                                              .arg(answered)
                                                              .arg(step.command)));
        } else {
            owed.sent(replyOf(step.reply), step.command, step.at, step.kind == Step::Copy);
        }
    }
}

qint64 TestOwedAnswers::firstCopyAt(const OwedAnswers &owed, qint64 from, qint64 giveUpAt)
{
    for (qint64 at = from; at < from + 100000; ++at)
        if (owed.copyMayGo(at, owed.owed().isEmpty() ? 0 : owed.owed().last().command, giveUpAt))
            return at;
    return -1;
}

QList<bool> TestOwedAnswers::lostOf(const OwedAnswers &owed)
{
    QList<bool> lost;
    for (const OwedAnswers::Transmission &transmission : owed.owed())
        lost << transmission.lost;
    return lost;
}

void TestOwedAnswers::learnsTheTime_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<bool>("known");
    QTest::addColumn<double>("smoothed");
    QTest::addColumn<double>("variation");
    QTest::addColumn<qint64>("wait");

    QTest::newRow("nothing answered yet: 1 s") << Steps() << false << 0.0 << 0.0 << qint64(1000);
    // 2 + max(80, 4 * 1)
    QTest::newRow("quick: the least margin") << timedBy({2}) << true << 2.0 << 1.0 << qint64(82);
    // 300 + 4 * 150
    QTest::newRow("first time 300 ms") << timedBy({300}) << true << 300.0 << 150.0 << qint64(900);
    // variation 3/4 * 150 + 1/4 * 0 = 112.5; 300 + 450
    QTest::newRow("300 ms twice") << timedBy({300, 300}) << true << 300.0 << 112.5 << qint64(750);
    // variation 3/4 * 1 + 1/4 * 298 = 75.25, time 7/8 * 2 + 1/8 * 300 = 39.25;
    // 39.25 + 301 = 340.25, rounded up
    QTest::newRow("quick, then 300 ms: learned up") << timedBy({2, 300}) << true << 39.25 << 75.25 << qint64(341);
    // variation 3/4 * 150 + 1/4 * 298 = 187, time 7/8 * 300 + 1/8 * 2 = 262.75;
    // 262.75 + 748 = 1010.75
    QTest::newRow("300 ms, then quick: learned down") << timedBy({300, 2}) << true << 262.75 << 187.0
                                                      << qint64(1011);
    // 50, 400: variation 3/4 * 25 + 1/4 * 350 = 106.25, time 93.75;
    // 400: variation 3/4 * 106.25 + 1/4 * 306.25 = 156.25, time 132.03125
    QTest::newRow("50, 400, 400 ms") << timedBy({50, 400, 400}) << true << 132.03125 << 156.25 << qint64(758);
    QTest::newRow("1 s: a wait of 3 s") << timedBy({1000}) << true << 1000.0 << 500.0 << qint64(3000);
    QTest::newRow("the wait stops at 6 s") << timedBy({2500}) << true << 2500.0 << 1250.0 << qint64(6000);
    // Timed from when the processor could start, once a's answer came, not
    // from when b left: 300 and 300. Variation 3/4 * 112.5 = 84.375, then
    // 3/4 of that, 63.28125; 300 + 253.125.
    const Steps slow = timedBy({300, 300});   // last answer at 610
    QTest::newRow("a second command timed from the answer before")
        << (slow + Steps{send('a', 1, 700), send('b', 2, 710), answer('a', 1000, 1), answer('b', 1300, 2)}) << true
        << 300.0 << 63.28125 << qint64(554);
    // A processor that answers three probes 600 ms apart: their answers tell
    // no time (a unit may answer a probe at once), but the online command
    // after them is timed from the last: 600 ms, not the 1740 since it left.
    QTest::newRow("probes in line, then a frame timed from the last probe's answer")
        << Steps{probe(1, 0, false), probe(1, 200, true), probe(1, 400, true), answer('p', 600, 1),
                 send('o', 2, 660), answer('p', 1200, 1), answer('p', 1800, 1), answer('o', 2400, 2)}
        << true << 600.0 << 300.0 << qint64(1800);
    // A late answer to command 1's transmission, taken for lost at 2200,
    // goes to it and confirms nothing; it may be command 2's, so it tells no
    // time. Command 2's own answer at 2800 is timed from it: 300, and the
    // variation 3/4 * 112.5 = 84.375; 300 + 337.5.
    QTest::newRow("a late answer to one taken for lost tells nothing")
        << (slow + Steps{send('a', 1, 700), forget(2, 2200), send('a', 2, 2200), answer('a', 2500, 1),
                         answer('a', 2800, 2)})
        << true << 300.0 << 84.375 << qint64(638);
    // The original's answer came at 285 and was read after a copy had left
    // at 290: the copy cannot have given it, so it is a clean 185 ms: time
    // 7/8 * 2 + 185/8 = 24.875, variation 3/4 + 183/4 = 46.5; 24.875 + 186.
    // The copy's answer at 292 tells nothing: the processor held no frame
    // when it answered at 285 (the copy had not left).
    QTest::newRow("an answer that came before a copy left: a clean time; the copy's: none")
        << (timedBy({2}) + Steps{send('a', 1, 100), copy('a', 1, 290), answer('a', 285, 1), answer('a', 292, 1)})
        << true << 24.875 << 46.5 << qint64(211);
    // An answer given up on came 1.6 s after it left: the end of a silence,
    // not a frame's time.
    QTest::newRow("an answer given up on tells no time")
        << (timedBy({300}) + Steps{send('a', 1, 400), giveUp(), answer('a', 2000, 1)}) << true << 300.0 << 150.0
        << qint64(900);
}

void TestOwedAnswers::learnsTheTime()
{
    QFETCH(Steps, steps);
    OwedAnswers owed;
    play(owed, steps);
    QFETCH(bool, known);
    QCOMPARE(owed.timeKnown(), known);
    QFETCH(double, smoothed);
    QCOMPARE(owed.smoothedTimeMs(), smoothed);
    QFETCH(double, variation);
    QCOMPARE(owed.variationMs(), variation);
    QFETCH(qint64, wait);
    QCOMPARE(owed.waitMs(), wait);
    QVERIFY(owed.owed().isEmpty());
}

void TestOwedAnswers::copiesDoubleTheWait_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<double>("smoothed");
    QTest::addColumn<qint64>("wait");

    const Steps quick = timedBy({2});   // waits 82 ms
    QTest::newRow("one copy") << (quick + Steps{send('a', 1, 100), copy('a', 1, 290)}) << 2.0 << qint64(164);
    QTest::newRow("three copies")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 290), copy('a', 1, 450), copy('a', 1, 770)}) << 2.0
        << qint64(656);
    QTest::newRow("up to 6 s") << (timedBy({1000}) + Steps{send('a', 1, 2000), copy('a', 1, 5000)}) << 1000.0
                               << qint64(6000);
    // Karn's rule: the answer may be the copy's; the doubled wait stays.
    QTest::newRow("an answer after a copy tells nothing")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 290), answer('a', 400, 1)}) << 2.0 << qint64(164);
    // The next command's answer, with nothing alike owed, tells the time (the
    // copy before it was lost, as it came first): variation 3/4 + 1/4 * 298,
    // time 39.25; 340.25 rounded up; the doubling ends.
    QTest::newRow("a clean answer ends the doubling")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 290), answer('a', 400, 1), send('b', 2, 450),
                          answer('b', 750, 2)})
        << 39.25 << qint64(341);
    // The copy had left when the processor answered at 400: it started on
    // it then, and spent the 90 ms since on one frame, whichever of the two
    // gave each answer: time 7/8 * 2 + 90/8 = 13, variation
    // 3/4 * 1 + 88/4 = 22.75; 13 + 91.
    QTest::newRow("a copy's answer: the spacing only")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 290), answer('a', 400, 1), answer('a', 490, 1)})
        << 13.0 << qint64(104);
    // The answer at 502 went to command 1's copy, taken for lost at 500:
    // most likely it was command 2's own, so its copy follows no silence
    // and the wait stays 164 (the first copy's doubling), not 328.
    QTest::newRow("a copy after a late answer to one taken for lost: no doubling")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 190), answer('a', 192, 1), forget(2, 500),
                          send('a', 2, 500), answer('a', 502, 1), copy('a', 2, 590)})
        << 2.0 << qint64(164);
    // The copies sent into a silence tell nothing: once the link gave up,
    // the processor is asked again at its usual wait.
    QTest::newRow("a give-up ends the doubling")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 260), copy('a', 1, 600), giveUp()}) << 2.0 << qint64(82);
    // Quick until now, then 2 s a frame: the command drew three copies
    // before its answer at 2100, and none of its answers is a clean time;
    // the second answer of the line is 2 s after the first: time
    // 7/8 * 2 + 2000/8 = 251.75, variation 3/4 + 1998/4 = 500.25; the
    // doubling ends.
    QTest::newRow("a slower processor timed from the second answer of its line")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 340), copy('a', 1, 660), copy('a', 1, 1300),
                          answer('a', 2100, 1), send('b', 2, 2150), answer('a', 4100, 1)})
        << 251.75 << qint64(2253);
}

void TestOwedAnswers::copiesDoubleTheWait()
{
    QFETCH(Steps, steps);
    OwedAnswers owed;
    play(owed, steps);
    QFETCH(double, smoothed);
    QCOMPARE(owed.smoothedTimeMs(), smoothed);
    QFETCH(qint64, wait);
    QCOMPARE(owed.waitMs(), wait);
}

void TestOwedAnswers::copyWaitsForTheProcessor_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("copyAt");

    QTest::newRow("new link: 1 s after the first transmission") << Steps{send('a', 1, 50)} << qint64(50)
                                                                << qint64(1050);
    const Steps quick = timedBy({2});   // time 2 ms, wait 82 ms, last answer at 2
    QTest::newRow("quick: the wait after the transmission") << (quick + Steps{send('a', 1, 100)}) << qint64(100)
                                                            << qint64(182);
    // The copy waits the doubled wait after it left.
    QTest::newRow("after a copy: the doubled wait")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 290)}) << qint64(290) << qint64(454);
    // 300 ms twice: time 300, wait 750, last answer at 610.
    const Steps slow = timedBy({300, 300});
    // Each owed frame is started once the one before is done: a at 700, b
    // at 1000, c at 1300; the copy waits 750 ms after c's start.
    QTest::newRow("three frames in line")
        << (slow + Steps{send('a', 1, 700), send('b', 2, 710), send('c', 3, 720)}) << qint64(720) << qint64(2050);
    // An answer restarts the line: b starts when a is answered at 1100, c
    // 400 ms later, the time a just took (the smoothed time, 312.5, reaches
    // a slower processor's only over several answers). Variation 109.375,
    // wait 750.
    QTest::newRow("an answer restarts the line")
        << (slow + Steps{send('a', 1, 700), send('b', 2, 710), send('c', 3, 720), answer('a', 1100, 1)})
        << qint64(1100) << qint64(2250);
    // The processor turned from quick to 2 s a frame (as in the table
    // above): wait 2253, and the copies at 660 and 1300 and command b still
    // to work through at 2 s each from 4100, b from 8100. The line's quiet
    // for a frame's time (the wait: longer than the 2 s) and the wait
    // comes first: working through that line, it answers within a frame.
    QTest::newRow("a processor timed by its spacing: its line, or a frame and a wait of quiet")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 340), copy('a', 1, 660), copy('a', 1, 1300),
                          answer('a', 2100, 1), send('b', 2, 2150), answer('a', 4100, 1)})
        << qint64(4100) << qint64(8606);
    // Command a went three times; the answer to its last copy, 250 ms after
    // it left, went to its first transmission, 3.25 s before. It took at
    // least 250 ms, not 3.25 s: the copy at 1400 and b are started 250 ms
    // apart from 3350, and b's copy would be due the wait of 328 (doubled by
    // the copies) after 3850. A frame's time (the least margin over 250)
    // and the wait of quiet after b left come first. (Counted from a's
    // first transmission, the line held b's copy back to 10178.)
    QTest::newRow("answers gone to other transmissions hold no copy back")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 1400), copy('a', 1, 3100), answer('a', 3350, 1),
                          send('b', 2, 3400)})
        << qint64(3400) << qint64(4058);
    // The processor once took 2 s over a frame; it answered the copy after
    // it at once, and had nothing owed: a new line is not held to the 2 s.
    // The copy's answer came 2 ms after the one before: time 2, wait 82.
    QTest::newRow("a new line forgets a slow frame of the last")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 340), answer('a', 2100, 1), answer('a', 2102, 1),
                          send('b', 2, 3000), send('c', 3, 3005)})
        << qint64(3005) << qint64(3087);
    // An answer given up on came 8.9 s after it left: the end of a silence,
    // not a frame's time. The copy given up on, b and c are started 2 ms
    // apart from 9000, and the give-up ended the doubling.
    QTest::newRow("an answer given up on tells no frame's time")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 260), giveUp(), send('b', 2, 8990), send('c', 3, 8995),
                          answer('a', 9000, 1)})
        << qint64(9000) << qint64(9086);
    // The copy of a, which took 2 s, is taken for lost at 4180 (2 s and the
    // least margin after a's answer): nothing but it is owed, so b starts a
    // new line, not held to the 2 s: it may start at once, and its copy goes
    // the wait of 164 later.
    QTest::newRow("a new line after one taken for lost forgets a slow frame")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 190), answer('a', 2100, 1), forget(2, 4180),
                          send('b', 2, 4180)})
        << qint64(4180) << qint64(4344);
    // Command 1's copy, taken for lost at 500, got the answer at 502: it may
    // have been command 2's, so only a copy's answer can confirm command 2,
    // and it goes at once.
    QTest::newRow("an answer of its kind to one taken for lost: a copy at once")
        << (quick + Steps{send('a', 1, 100), copy('a', 1, 190), answer('a', 192, 1), forget(2, 500),
                          send('a', 2, 500), answer('a', 502, 1)})
        << qint64(502) << qint64(502);
    // Not for an answer of another kind: the wait after the processor could
    // start on command 2, once that answer came. The answer times the
    // processor: it held the copy when it answered at 192, and spent 310 ms
    // on it; time 7/8 * 2 + 310/8 = 40.5, variation 3/4 + 308/4 = 77.75,
    // wait 40.5 + 311.
    QTest::newRow("an answer of another kind to one taken for lost: the wait")
        << (quick + Steps{send('b', 1, 100), copy('b', 1, 190), answer('b', 192, 1), forget(2, 500),
                          send('a', 2, 500), answer('b', 502, 1)})
        << qint64(502) << qint64(854);
    // Nothing owed: a copy may go at once.
    QTest::newRow("nothing owed") << (slow + Steps{send('a', 1, 700), answer('a', 1000, 1)}) << qint64(1000)
                                  << qint64(1000);
}

void TestOwedAnswers::copyWaitsForTheProcessor()
{
    QFETCH(Steps, steps);
    QFETCH(qint64, from);
    OwedAnswers owed;
    play(owed, steps);
    QFETCH(qint64, copyAt);
    QCOMPARE(firstCopyAt(owed, from), copyAt);
}

void TestOwedAnswers::quietCopyOnlyInTimeForTheGiveUp()
{
    // A quick processor turned 5 s a frame: a's two copies are still in its
    // line when an answer comes at 5100, at least 4.7 s after the last copy
    // left (the copies doubled the wait to 328). b goes at 5150, behind
    // them: started at 14500, its copy is due 328 later. Once the line has
    // been quiet for a frame's time (4.7 s and the least margin) and the
    // wait, at 10258, a copy goes if it can have that frame's time before
    // the link gives up.
    OwedAnswers owed;
    play(owed, timedBy({2}) + Steps{send('a', 1, 100), copy('a', 1, 200), copy('a', 1, 400), answer('a', 5100, 1),
                                    send('b', 2, 5150)});
    QCOMPARE(owed.waitMs(), qint64(328));
    QCOMPARE(firstCopyAt(owed, 5150), qint64(10258));
    QCOMPARE(firstCopyAt(owed, 5150, 15038), qint64(10258));
    // A processor that stalled with its line full is not given the time:
    // the link gives up at 13230, about 8 s after its last answer.
    QCOMPARE(firstCopyAt(owed, 5150, 15037), qint64(14828));
    QCOMPARE(firstCopyAt(owed, 5150, 13230), qint64(14828));
}

void TestOwedAnswers::silentUnitGetsLeastTransmissions_data()
{
    QTest::addColumn<Steps>("timing");
    QTest::addColumn<int>("transmissions");
    // Timed by a connect of six frames at the processor's pace.
    QTest::newRow("quick") << timedBy({2, 2, 2, 2, 2, 2}) << 7;
    QTest::newRow("300 ms a frame") << timedBy({300, 300, 300, 300, 300, 300}) << 6;
    QTest::newRow("600 ms a frame") << timedBy({600, 600, 600, 600, 600, 600}) << 6;
    QTest::newRow("1 s a frame") << timedBy({1000, 1000, 1000, 1000, 1000, 1000}) << 6;
    QTest::newRow("1 s a frame, timed once") << timedBy({1000}) << 5;
}

void TestOwedAnswers::silentUnitGetsLeastTransmissions()
{
    // A command goes at 10000 and the processor says nothing more; the link
    // would give up 8080 ms later. Doubled from the first copy on, the waits
    // of a slow unit leave room for three or four transmissions; capped, a
    // silent unit gets six (five when a single sample leaves its wait at
    // 3 s), the last with its time to be answered.
    QFETCH(Steps, timing);
    QFETCH(int, transmissions);
    constexpr qint64 sentAt = 10000;
    constexpr qint64 giveUpAt = sentAt + 8080;
    OwedAnswers owed;
    play(owed, timing + Steps{send('a', 1, sentAt)});
    QList<qint64> sentMs{0};
    for (;;) {
        const qint64 at = firstCopyAt(owed, owed.owed().last().wireAt + 1, giveUpAt);
        if (at < 0 || at >= giveUpAt)
            break;
        owed.sent(replyOf('a'), 1, at, true);
        sentMs << at - sentAt;
    }
    QStringList times;
    for (qint64 ms : sentMs)
        times << QString::number(ms);
    QVERIFY2(sentMs.size() >= transmissions, qPrintable(times.join(QLatin1Char('/'))));
    QVERIFY2(owed.lastHadItsTime(giveUpAt), qPrintable(QStringLiteral("the last copy, at %1 ms, had not had its time")
                                                           .arg(sentMs.last())));
}

void TestOwedAnswers::shareOnlyWhileSilent()
{
    // A 1 s unit: b goes, then a behind it, and a is sent twice more. Silent
    // since a first went, its next copy waits a share of what is left before
    // the give-up, not the doubled wait; once the processor answers b, it
    // is working through its line, and a's copies wait the doubled wait.
    const Steps timing = timedBy({1000, 1000, 1000, 1000, 1000, 1000});
    const Steps sent{send('b', 2, 10000), send('a', 1, 10010), copy('a', 1, 11500), copy('a', 1, 13000)};
    OwedAnswers silent;
    play(silent, timing + sent);
    QVERIFY2(silent.copyWaitMs(1, 18090) < silent.waitMs(), qPrintable(QString::number(silent.copyWaitMs(1, 18090))));
    OwedAnswers answering;
    play(answering, timing + sent + Steps{answer('b', 13100, 2)});
    QCOMPARE(answering.copyWaitMs(1, 21180), answering.waitMs());
}

void TestOwedAnswers::creditsTheOldestAlike_data()
{
    QTest::addColumn<Steps>("steps");
    // What is owed afterwards, by send time.
    QTest::addColumn<QList<qint64>>("stillOwed");

    const Steps slow = timedBy({300, 300});   // wait 750 ms, last answer at 610
    QTest::newRow("in time: the oldest of its kind")
        << (slow + Steps{send('a', 1, 700), copy('a', 1, 1500), answer('a', 1400, 1)}) << QList<qint64>{1500};
    // a's answer would have come by 1450, but it may be only late: the copy
    // stays owed, in case its answer is still to come.
    QTest::newRow("the oldest overdue, the copy in time: still the oldest")
        << (slow + Steps{send('a', 1, 700), copy('a', 1, 1500), answer('a', 1800, 1)}) << QList<qint64>{1500};
    // In order: the answer to b means a was lost, and nothing more of it
    // can come after b's.
    QTest::newRow("an answer of another kind: what was owed before it is not coming")
        << (slow + Steps{send('a', 1, 700), send('b', 2, 710), answer('b', 1300, 2)}) << QList<qint64>();
    // The copy of command 1, doubling the wait to 1500, is overdue at 3000
    // (started when a was answered at 1400). Its answer comes late after
    // all: it goes to the copy, and command 2 is confirmed by the next.
    QTest::newRow("a late answer to a copy taken for lost confirms no later command")
        << (slow + Steps{send('a', 1, 700), copy('a', 1, 1500), answer('a', 1400, 1), forget(2, 3000),
                         send('a', 2, 3000), answer('a', 3300, 1), answer('a', 3600, 2)})
        << QList<qint64>();
    // The answers given up on may still come, and go to what was given up on.
    QTest::newRow("given up on, then a later command")
        << (slow + Steps{send('a', 1, 700), copy('a', 1, 1500), giveUp(), send('a', 2, 9000), answer('a', 9300, 1),
                         answer('a', 9350, 1), answer('a', 9600, 2)})
        << QList<qint64>();
    // An answer read after a transmission left may have come before it.
    QTest::newRow("nothing answers a transmission that had not left")
        << (slow + Steps{send('a', 1, 700), answer('a', 650, 0)}) << QList<qint64>{700};
    // What an earlier give-up left owed stays owed through the next: a
    // processor may hold its answers and send them all at once. Each kind
    // given up on is kept as its oldest transmission.
    QTest::newRow("a second give-up keeps the first's, one a kind")
        << (slow + Steps{send('a', 1, 700), copy('a', 1, 1700), giveUp(), send('b', 2, 9000), copy('b', 2, 10000),
                         giveUp()})
        << QList<qint64>{700, 9000};
    // Held through two give-ups, every answer goes to what was given up on;
    // a later command of the kind is answered only by its own.
    QTest::newRow("answers held through two give-ups")
        << (slow + Steps{send('a', 1, 700), copy('a', 1, 1700), giveUp(), send('b', 2, 9000), copy('b', 2, 10000),
                         giveUp(), answer('a', 20000, 1), answer('a', 20010, 1), answer('b', 20020, 2),
                         answer('b', 20030, 2), send('a', 3, 20100), answer('a', 20200, 3)})
        << QList<qint64>();
    // One of the answers a kind given up on is owed is lost: the kind stays
    // owed until an answer sent after it clears it.
    QTest::newRow("an answer given up on lost: the kind owed until a later answer")
        << (slow + Steps{send('a', 1, 700), copy('a', 1, 1700), giveUp(), answer('a', 9000, 1)})
        << QList<qint64>{700};
    QTest::newRow("an answer nothing waits for")
        << (slow + Steps{send('a', 1, 700), answer('z', 800, 0)}) << QList<qint64>{700};
}

void TestOwedAnswers::creditsTheOldestAlike()
{
    QFETCH(Steps, steps);
    QFETCH(QList<qint64>, stillOwed);
    OwedAnswers owed;
    play(owed, steps);
    QList<qint64> owedAt;
    for (const OwedAnswers::Transmission &transmission : owed.owed())
        owedAt << transmission.wireAt;
    QCOMPARE(owedAt, stillOwed);
}

void TestOwedAnswers::oneCommandOfASettingOwed()
{
    OwedAnswers owed;
    // Command 1's copy is owed: command 2 of the same setting may not go;
    // another setting, or the same command, may.
    play(owed, timedBy({300, 300}) + Steps{send('a', 1, 700), copy('a', 1, 1500), answer('a', 1400, 1)});
    QVERIFY(!owed.settingFree(replyOf('a'), 2));
    QVERIFY(owed.settingFree(replyOf('b'), 2));
    QVERIFY(owed.settingFree(replyOf('a'), 1));
    // Taken for lost once overdue, its answer may still come late: not free.
    owed.forgetOverdue(3000, 2);
    QCOMPARE(lostOf(owed), (QList<bool>{true}));
    QVERIFY(!owed.settingFree(replyOf('a'), 2));
    // Command 0 asks whether anything of the kind is owed at all.
    QVERIFY(!owed.settingFree(replyOf('a'), 0));
    QVERIFY(owed.settingFree(replyOf('b'), 0));
    // An answer of another kind sent after it (the settling read) clears it.
    owed.sent(replyOf('b'), 3, 3100, false);
    QCOMPARE(owed.answered(replyOf('b'), 3200), quint64(3));
    QVERIFY(owed.settingFree(replyOf('a'), 2));

    // Nor does a give-up free the setting: the answer may still come.
    OwedAnswers givenUp;
    play(givenUp, timedBy({300}) + Steps{send('a', 1, 400)});
    givenUp.giveUp();
    QVERIFY(!givenUp.settingFree(replyOf('a'), 2));
    givenUp.sent(replyOf('b'), 3, 9000, false);
    QCOMPARE(givenUp.answered(replyOf('b'), 9100), quint64(3));
    QVERIFY(givenUp.settingFree(replyOf('a'), 2));
}

void TestOwedAnswers::forgetsOverdueAnswersOfEarlierCommands()
{
    OwedAnswers owed;
    play(owed, timedBy({300, 300}));   // wait 750 ms, last answer at 610
    // Allowing each the whole wait: a (command 1) starts at 700, b (command
    // 2) at 1450, and is done by 2200.
    owed.sent(replyOf('a'), 1, 700, false);
    owed.sent(replyOf('b'), 2, 710, false);
    owed.forgetOverdue(2199, 2);
    QCOMPARE(lostOf(owed), (QList<bool>{false, false}));
    owed.forgetOverdue(2200, 2);
    QCOMPARE(lostOf(owed), (QList<bool>{true, false}));
    // The command in flight stays owed however late.
    owed.forgetOverdue(100000, 2);
    QCOMPARE(lostOf(owed), (QList<bool>{true, false}));

    // A processor that just took at least 1.76 s over a frame (the answer at
    // 2100 may be the copy's, which left at 340) may take as long over each
    // of its line, longer than the wait (164, doubled by the copy): the copy
    // is started at 2100 and command 2 at 3860, and is overdue 1.76 s and
    // the least margin later, at 5700.
    OwedAnswers slower;
    play(slower, timedBy({2}) + Steps{send('a', 1, 100), copy('a', 1, 340), answer('a', 2100, 1), send('b', 2, 2150)});
    slower.forgetOverdue(5699, 2);
    QCOMPARE(lostOf(slower), (QList<bool>{false, false}));
    slower.forgetOverdue(5700, 2);
    QCOMPARE(lostOf(slower), (QList<bool>{true, false}));
}

void TestOwedAnswers::lastHasItsTime_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<qint64>("hadItAt");

    // Time 2, wait 82: the least margin after the copy.
    QTest::newRow("quick: the wait after the last copy")
        << (timedBy({2}) + Steps{send('a', 1, 100), copy('a', 1, 5000)}) << qint64(5000) << qint64(5082);
    // Quick, then one clean 2.5 s: time 7/8 * 2 + 2500/8 = 314.25,
    // variation 3/4 + 2498/4 = 625.25, a wait of 2816 (314.25 + 2501); the
    // copy at 9000 has it.
    QTest::newRow("turned slow: the learned wait")
        << (timedBy({2}) + Steps{send('a', 1, 100), answer('a', 2600, 1), send('b', 2, 3000), copy('b', 2, 9000)})
        << qint64(9000) << qint64(11816);
    // The processor took at least 1.91 s over a frame of its line (a at
    // 2100, which its copy at 190 may have given), then answered the copy
    // 2 ms later: time 2, wait 82; but b is still in the same line, and its
    // copy is allowed the 1.91 s and the least margin.
    QTest::newRow("a slow frame in its line: that time")
        << (timedBy({2}) + Steps{send('a', 1, 100), copy('a', 1, 190), send('b', 2, 2050), answer('a', 2100, 1),
                                 answer('a', 2102, 1), copy('b', 2, 5000)})
        << qint64(5000) << qint64(6990);
    // An answer given up on came 8.9 s after it left: the end of a silence,
    // not a frame's time. c's copy has the wait of 82 (the give-up ended the
    // doubling), not 8.9 s.
    QTest::newRow("an answer given up on tells no frame's time: its copy's allowance")
        << (timedBy({2}) + Steps{send('a', 1, 100), copy('a', 1, 260), giveUp(), send('b', 2, 8990),
                                 send('c', 3, 8995), answer('a', 9000, 1), copy('c', 3, 9100)})
        << qint64(9100) << qint64(9182);
    QTest::newRow("nothing owed") << timedBy({2}) << qint64(10) << qint64(10);
}

void TestOwedAnswers::lastHasItsTime()
{
    QFETCH(Steps, steps);
    QFETCH(qint64, from);
    OwedAnswers owed;
    play(owed, steps);
    QFETCH(qint64, hadItAt);
    qint64 at = from;
    while (at < from + 100000 && !owed.lastHadItsTime(at))
        ++at;
    QCOMPARE(at, hadItAt);
}

void TestOwedAnswers::resetForgetsEverything()
{
    OwedAnswers owed;
    play(owed, timedBy({300}) + Steps{send('a', 1, 400), copy('a', 1, 1400), send('b', 2, 1500)});
    owed.forgetOverdue(100000, 2);
    owed.reset();
    QVERIFY(owed.owed().isEmpty());
    QVERIFY(!owed.timeKnown());
    QCOMPARE(owed.waitMs(), qint64(1000));
}

QTEST_APPLESS_MAIN(TestOwedAnswers)

#include "tst_owedanswers.moc"
