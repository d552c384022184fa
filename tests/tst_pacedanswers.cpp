// The whole panel against a processor on a serial line, working through its
// frames one at a time, when an answer or a frame is lost on the line. An
// answer is never taken for another command of the same setting; a processor
// that turned slow is not given up on for one lost answer; after a slow
// connect the link waits the processor's own time, so that a lost answer
// costs little once it is quick; and a silent processor is still given up on
// in time. Where the processor answers, each case ends with the windows
// showing what it holds.

#include "data/alldata.h"
#include "equaliser/mainform.h"
#include "support/linklog.h"
#include "support/panelrig.h"
#include "support/settingframe.h"
#include "support/simulatedprocessor.h"

#include <QLineEdit>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <iterator>

namespace {

using SettingFrame::matching;
using SettingFrame::sets;

const QByteArray centreMusicLevel = QByteArray::fromHex("0602");

} // namespace

class TestPacedAnswers : public PanelRig
{
    Q_OBJECT

public:
    TestPacedAnswers() : PanelRig(LinkTiming::Timed) {}

private slots:
    void lateCopyAnswersNoLaterCommand_data();
    void lateCopyAnswersNoLaterCommand();
    void slowProcessorLosingAnAnswerIsServed_data();
    void slowProcessorLosingAnAnswerIsServed();
    void lostAnswerAfterSlowConnectCostsLittle_data();
    void lostAnswerAfterSlowConnectCostsLittle();
    void silentProcessorGivenUpOnInTime();

private:
    // Transmissions of the frame the link made.
    int sendsOf(const QByteArray &frame) const;
    // The first frame of this setting and value the link sent; empty if none.
    QByteArray sentFrame(const QByteArray &setting, int value) const;
};

int TestPacedAnswers::sendsOf(const QByteArray &frame) const
{
    int count = 0;
    for (const LinkLog::Event &event : linkLog->sent())
        count += event.frame == frame ? 1 : 0;
    return count;
}

QByteArray TestPacedAnswers::sentFrame(const QByteArray &setting, int value) const
{
    for (const LinkLog::Event &event : linkLog->sent())
        if (sets(event.frame, setting, value))
            return event.frame;
    return QByteArray();
}

void TestPacedAnswers::lateCopyAnswersNoLaterCommand_data()
{
    // How long after the first value is answered the second is set: either
    // way, before the processor has answered the first value's copy.
    QTest::addColumn<int>("editAfterMs");
    // Whether the settling read, which goes before the second value
    // while the first's copy is owed, is lost instead of the second value.
    QTest::addColumn<bool>("readLost");
    QTest::newRow("50 ms after") << 50 << false;
    QTest::newRow("100 ms after") << 100 << false;
    QTest::newRow("50 ms after, the block read lost") << 50 << true;
}

void TestPacedAnswers::lateCopyAnswersNoLaterCommand()
{
    // 300 ms a frame, slower than the link learned on the connect, so the
    // centre music level's first value draws a copy. Once it is answered, the
    // level goes to a second value, whose frame is lost on the way in: the
    // answer to the first value's copy, which the processor still works
    // through, is no answer to the second. Whichever value the processor ends
    // with (a copy of the second may bring it, or a re-read may show the
    // first), the store and the windows show it.
    QFETCH(int, editAfterMs);
    QFETCH(bool, readLost);
    const QByteArray block5Read = QByteArray::fromHex("a5713832363405000010" "0508");
    constexpr int first = 10;
    constexpr int second = 20;
    QVERIFY(connectThenPace(quick, Paces{300}));
    centreLevel(1)->setValue(first);
    QVERIFY(QTest::qWaitFor([&] { return !sentFrame(centreMusicLevel, first).isEmpty(); }, roadWaitMs));
    const QByteArray firstFrame = sentFrame(centreMusicLevel, first);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<LinkLog::Event> events = linkLog->answered();
            return std::any_of(events.begin(), events.end(),
                               [&](const LinkLog::Event &e) { return e.frame == firstFrame; });
        },
        roadWaitMs));
    // No copy goes once the command is answered.
    const int firstSends = sendsOf(firstFrame);
    QVERIFY2(firstSends >= 2, qPrintable(QStringLiteral("the first value went out %1 times: no copy").arg(firstSends)));
    QVERIFY(QTest::qWaitFor([&] { return processor->countOf(firstFrame) == firstSends; }, roadWaitMs));
    QTest::qWait(editAfterMs);
    QVERIFY2(processor->framesInLine() > 0, "the first value's copy was worked through before the second was set");
    // The loss is named, so that it takes that frame whatever the link sends
    // before it: the read, or the second value's first transmission.
    processor->loseFramesMatching(readLost ? SimulatedProcessor::exactly(block5Read)
                                           : matching(centreMusicLevel, second));
    centreLevel(1)->setValue(second);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QList<QByteArray> received = processor->receivedFrames();
            return !processor->lostFrames().isEmpty()
                || std::any_of(received.begin(), received.end(),
                               [&](const QByteArray &frame) { return sets(frame, centreMusicLevel, second); });
        },
        roadWaitMs));
    QVERIFY2(!processor->lostFrames().isEmpty(), "the second value went, and no block read before it");
    const SimulatedProcessor::ReceivedFrame lost = processor->lostLog().first();
    qint64 secondArrivalNs = 0;
    const SimulatedProcessor::ReceivedFrame *read = nullptr;
    const QList<SimulatedProcessor::ReceivedFrame> log = processor->receivedLog();
    for (const SimulatedProcessor::ReceivedFrame &frame : log) {
        read = !read && frame.bytes == block5Read ? &frame : read;
        if (!secondArrivalNs && sets(frame.bytes, centreMusicLevel, second))
            secondArrivalNs = frame.arrivalNs;
    }
    if (readLost) {
        // The read goes first; once its copy is answered, the second value.
        QVERIFY2(!secondArrivalNs || secondArrivalNs > lost.arrivalNs, "the second value went before the block read");
    } else {
        // The read waits in line behind the copy, and the second value goes
        // only once it is answered: lost on the way in, when no frame of the
        // level is left in the processor's line. (A copy of the read may be.)
        QVERIFY2(read, "the link sent no block read before the second value");
        QVERIFY2(read->arrivalNs < lost.arrivalNs, "the second value went before the block read");
        QVERIFY2(read->ahead > 0, "the link's block read was worked through at once");
        QStringList levelsInLine;
        for (const SimulatedProcessor::ReceivedFrame &frame : log)
            if (frame.arrivalNs < lost.arrivalNs && (frame.carriedOutNs == 0 || frame.carriedOutNs > lost.arrivalNs)
                && sets(frame.bytes, centreMusicLevel))
                levelsInLine << QString::fromLatin1(frame.bytes.toHex());
        QVERIFY2(levelsInLine.isEmpty(),
                 qPrintable(QStringLiteral("the second value went out while the first's copy was owed, with %1 in the "
                                           "processor's line")
                                .arg(levelsInLine.join(QStringLiteral(", ")))));
    }

    QVERIFY(waitIdle(settledQuietMs));
    const int held = uchar(processor->image().at(54));
    const int secondReceived = processor->countOf(sentFrame(centreMusicLevel, second));
    qInfo("the first value sent %d times, the second received %d times; the processor holds %d, the store %d, the "
          "slider %d; %d give-ups",
          firstSends, secondReceived, held, centreMusicVolume, centreLevel(1)->value(), int(linkLog->giveUps().size()));
    QVERIFY2(held == first || held == second, qPrintable(QString::number(held)));
    QCOMPARE(centreMusicVolume, held);
    QCOMPARE(centreLevel(1)->value(), held);
    QCOMPARE(find<QLineEdit>("lineEdit_1", strip(3))->text(), QString::number(held));
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestPacedAnswers::slowProcessorLosingAnAnswerIsServed_data()
{
    QTest::addColumn<int>("paceMs");
    QTest::newRow("quick for the connect, then 2.5 s a frame") << 2500;
    QTest::newRow("quick for the connect, then 2 s a frame") << 2000;
}

void TestPacedAnswers::slowProcessorLosingAnAnswerIsServed()
{
    // Six settings edited 6 s apart on a processor that turned slow after
    // the connect; the answer to the fourth is lost. Its copy is sent while
    // the link still waits long for a processor it is learning, and is
    // answered a frame's time later: the link waits for it, and gives up on
    // nothing.
    QFETCH(int, paceMs);
    constexpr int gapMs = 6000;
    constexpr int lostAt = 3;
    QVERIFY(connectThenPace(quick, Paces{paceMs}));
    const QList<SettingEdit> edits = sixSettingEdits();
    const int count = int(edits.size());
    processor->loseAnswersMatching(matching(edits[lostAt].setting, edits[lostAt].value));
    qint64 lostSetNs = 0;
    for (int i = 0; i < count; ++i) {
        lostSetNs = i == lostAt ? LinkLog::nowNs() : lostSetNs;
        edits[i].slider->setValue(edits[i].value);
        if (i < count - 1)
            QTest::qWait(gapMs);
    }
    static_cast<void>(QTest::qWaitFor(
        [&] {
            return !linkLog->giveUps().isEmpty()
                || std::all_of(edits.begin(), edits.end(), [&](const SettingEdit &e) { return held(e) == e.value; });
        },
        roadWaitMs));
    static_cast<void>(waitIdle(settledQuietMs));

    const QByteArray lostFrame = sentFrame(edits[lostAt].setting, edits[lostAt].value);
    QStringList sends;
    for (const SettingEdit &edit : edits)
        sends << QString::number(processor->countOf(sentFrame(edit.setting, edit.value)));
    const QList<qint64> gaveUp = linkLog->giveUps();
    qInfo("each setting %s times; %d give-ups%s", qPrintable(sends.join(QLatin1Char('/'))), int(gaveUp.size()),
          gaveUp.isEmpty() ? ""
                           : qPrintable(QStringLiteral(", the first %1 ms after the fourth setting was edited")
                                            .arg(LinkLog::msBetween(lostSetNs, gaveUp.first()))));
    QVERIFY2(processor->lossesPending() == 0, "the fourth setting's answer was never lost");
    QVERIFY2(processor->countOf(lostFrame) >= 2, "the fourth setting drew no copy");
    QCOMPARE(gaveUp.size(), 0);
    QCOMPARE(noAnswerBoxes() - noAnswerBoxesBefore, 0);
    for (const SettingEdit &edit : edits)
        QVERIFY2(held(edit) == edit.value, qPrintable(QStringLiteral("%1 holds %2, not %3")
                                                          .arg(QLatin1String(edit.name))
                                                          .arg(held(edit))
                                                          .arg(edit.value)));
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestPacedAnswers::lostAnswerAfterSlowConnectCostsLittle_data()
{
    QTest::addColumn<int>("connectPaceMs");
    QTest::newRow("1000 ms a frame for the connect, then quick") << 1000;
    QTest::newRow("800 ms a frame for the connect, then quick") << 800;
}

void TestPacedAnswers::lostAnswerAfterSlowConnectCostsLittle()
{
    // A processor that works through the connect's probes in line like
    // frames, slowly, and is quick after: thirty levels 300 ms apart, the
    // twenty-sixth one's answer lost. Twenty-five quick answers have taught
    // the link the processor's time, so the lost one costs little: every
    // command is answered within 0.8 s of its first transmission. A link that
    // kept the wait the slow connect taught it copies the lost one after
    // that wait, 1.4 to 1.5 times the connect's time a frame: 1.2 s or more.
    // (After fifteen quick answers the wait has come down only to about 1.1
    // times the connect's time, too close to that to tell the two apart.)
    QFETCH(int, connectPaceMs);
    constexpr int edits = 30;
    constexpr int lostEdit = 26;
    constexpr qint64 answeredWithinMs = 800;
    processor->setProbesInLine(true);
    QVERIFY(connectThenPace(Paces{connectPaceMs}, quick));
    for (int edit = 1; edit <= edits; ++edit) {
        if (edit == lostEdit)
            processor->loseAnswersMatching(matching(centreMusicLevel, lostEdit));
        centreLevel(1)->setValue(edit);
        QTest::qWait(300);
    }
    static_cast<void>(QTest::qWaitFor(
        [&] { return uchar(processor->image().at(54)) == edits || !linkLog->giveUps().isEmpty(); }, roadWaitMs));
    static_cast<void>(waitIdle(settledQuietMs));

    // Each command by its first transmission, and when the link took its answer.
    const QList<LinkLog::Event> answers = linkLog->answered();
    QStringList slow;
    qint64 slowest = 0;
    QList<QByteArray> commands;
    for (const LinkLog::Event &transmission : linkLog->sent()) {
        // The settling read is answered to no one.
        if (commands.contains(transmission.frame) || !sets(transmission.frame, centreMusicLevel))
            continue;
        commands.append(transmission.frame);
        const auto answer = std::find_if(answers.begin(), answers.end(),
                                         [&](const LinkLog::Event &each) { return each.frame == transmission.frame; });
        const qint64 tookMs = answer == answers.end() ? -1 : LinkLog::msBetween(transmission.ns, answer->ns);
        slowest = tookMs < 0 ? slowest : qMax(slowest, tookMs);
        if (tookMs < 0 || tookMs > answeredWithinMs)
            slow << QStringLiteral("level %1 %2").arg(uchar(transmission.frame.at(9)))
                        .arg(tookMs < 0 ? QStringLiteral("never answered") : QStringLiteral("after %1 ms").arg(tookMs));
    }
    const QByteArray lostFrame = sentFrame(centreMusicLevel, lostEdit);
    qInfo("%d commands, the slowest answered %lld ms after its first transmission; the twenty-sixth sent %d times; "
          "%d give-ups",
          int(commands.size()), slowest, sendsOf(lostFrame), int(linkLog->giveUps().size()));
    QVERIFY2(sendsOf(lostFrame) >= 2, "the twenty-sixth level drew no copy");
    QVERIFY2(slow.isEmpty(), qPrintable(QStringLiteral("answered later than %1 ms: ").arg(answeredWithinMs)
                                        + slow.join(QStringLiteral(", "))));
    QCOMPARE(linkLog->giveUps().size(), 0);
    QCOMPARE(int(uchar(processor->image().at(54))), edits);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestPacedAnswers::silentProcessorGivenUpOnInTime()
{
    // A quick processor, timed on the connect, falls silent as a level goes
    // out: the link sends it again and again, and gives up 7 to 10 s after
    // the command first went out. (tst_linkdown times a link that has timed
    // nothing yet.)
    QVERIFY(connectThenPace(quick, quick));
    processor->setSilent(true);
    centreLevel(1)->setValue(10);
    QVERIFY(QTest::qWaitFor([&] { return !linkLog->giveUps().isEmpty(); }, roadWaitMs));
    const QByteArray frame = sentFrame(centreMusicLevel, 10);
    QVERIFY(!frame.isEmpty());
    const qint64 gaveUpNs = linkLog->giveUps().first();
    QList<qint64> sentMs;
    qint64 firstNs = 0;
    for (const LinkLog::Event &transmission : linkLog->sent()) {
        if (transmission.frame != frame || transmission.ns > gaveUpNs)
            continue;
        firstNs = sentMs.isEmpty() ? transmission.ns : firstNs;
        sentMs << LinkLog::msBetween(firstNs, transmission.ns);
    }
    const qint64 gaveUpMs = LinkLog::msBetween(firstNs, gaveUpNs);
    QStringList times;
    for (qint64 ms : sentMs)
        times << QString::number(ms);
    qInfo("sent at %s ms, given up on at %lld ms", qPrintable(times.join(QLatin1Char('/'))), gaveUpMs);
    QVERIFY2(sentMs.size() >= 5, qPrintable(QStringLiteral("%1 transmissions").arg(sentMs.size())));
    QVERIFY2(gaveUpMs >= 7000 && gaveUpMs <= 10000, qPrintable(QStringLiteral("given up on after %1 ms").arg(gaveUpMs)));
    QVERIFY(QTest::qWaitFor([&] { return noAnswerBoxes() > noAnswerBoxesBefore; }, roadWaitMs));
}

QTEST_MAIN(TestPacedAnswers)

#include "tst_pacedanswers.moc"
