// The whole panel against a processor on a serial line when a frame or an
// answer of one setting is lost and the user goes on editing that setting.
// The link may be unsure which transmission an answer belonged to; it
// settles that doubt once, and the later edits of the setting go as they
// would have without the loss: one frame each, without waiting for copies
// that are not coming. A command held back for that doubt still counts
// towards the give-up, and gives way to a newer edit of its setting. After a
// give-up, the first owed answer brings the re-read, however the processor's
// catch-up answers arrive.
//
// Only frames of the setting under test are counted: the link may put its
// settling read, a parameter block read, before a command.

#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "equaliser/form1.h"
#include "equaliser/mainform.h"
#include "support/linklog.h"
#include "support/panelrig.h"
#include "support/settingframe.h"
#include "support/simulatedprocessor.h"
#include "widgets/dslider.h"

#include <QSlider>
#include <QtTest>

#include <algorithm>

namespace {

using SettingFrame::matching;
using SettingFrame::sets;

// The centre music level: its frame's group and parameter, and where the
// processor keeps it in its image.
const QByteArray centreMusicLevel = QByteArray::fromHex("0602");
constexpr int centreMusicLevelAt = 54;

// The panel's read of parameter block n.
QByteArray blockRead(int n)
{
    return QByteArray::fromHex("a5713832363405000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}

QString joined(const QList<int> &numbers)
{
    QStringList texts;
    for (int number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char('/'));
}

} // namespace

class TestSettledDoubt : public PanelRig
{
    Q_OBJECT

public:
    TestSettledDoubt() : PanelRig(LinkTiming::Timed) {}

private slots:
    void editsAfterLostFramesGoOnce_data();
    void editsAfterLostFramesGoOnce();
    void editsAfterLostAnswerGoOnce();
    void dragAfterLostAnswerEndsSoon();
    void stallBehindHeldCommandGivenUpInTime_data();
    void stallBehindHeldCommandGivenUpInTime();
    void heldCommandGivesWayToNewerEdit();
    void catchUpAfterGiveUpReadsAgain_data();
    void catchUpAfterGiveUpReadsAgain();

private:
    // When the link first sent a frame of this setting and value; 0 if never.
    qint64 firstSentNs(const QByteArray &setting, int value) const;
    // Frames of this setting the link sent that were no copy of the one
    // before: the values it sent, one by one.
    int newValuesSent(const QByteArray &setting) const;
    // When the first frame of this setting and value the processor received
    // arrived (0 if none).
    qint64 firstArrivalNs(const QByteArray &setting, int value) const;
    int heldCentreMusicLevel() const { return uchar(processor->image().at(centreMusicLevelAt)); }
    // Ends a case that edited the centre music level: the link gave up on
    // nothing, the line falls idle, and the processor, the store and the
    // windows agree, at this value.
    void settlesAt(int value);
};

qint64 TestSettledDoubt::firstSentNs(const QByteArray &setting, int value) const
{
    for (const LinkLog::Event &event : linkLog->sent())
        if (sets(event.frame, setting, value))
            return event.ns;
    return 0;
}

int TestSettledDoubt::newValuesSent(const QByteArray &setting) const
{
    int count = 0;
    QByteArray before;
    for (const LinkLog::Event &event : linkLog->sent()) {
        if (!sets(event.frame, setting))
            continue;
        count += event.frame != before ? 1 : 0;
        before = event.frame;
    }
    return count;
}

qint64 TestSettledDoubt::firstArrivalNs(const QByteArray &setting, int value) const
{
    for (const SimulatedProcessor::ReceivedFrame &frame : processor->receivedLog())
        if (sets(frame.bytes, setting, value))
            return frame.arrivalNs;
    return 0;
}

void TestSettledDoubt::settlesAt(int value)
{
    QCOMPARE(linkLog->giveUps().size(), 0);
    QVERIFY(waitIdle(settledQuietMs));
    QCOMPARE(heldCentreMusicLevel(), value);
    QCOMPARE(centreMusicVolume, value);
    QCOMPARE(centreLevel(1)->value(), value);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestSettledDoubt::editsAfterLostFramesGoOnce_data()
{
    QTest::addColumn<int>("lostFrames");
    QTest::newRow("1 frame lost") << 1;
    QTest::newRow("3 frames lost") << 3;
    QTest::newRow("5 frames lost") << 5;
}

void TestSettledDoubt::editsAfterLostFramesGoOnce()
{
    // A quick processor. The centre music level's first value is lost on the
    // way in, and as many of its copies as the row says; a copy that gets
    // through is answered. Then six more values, each set once the one
    // before is answered. The first of them reaches the processor within
    // 1.5 s, as at most two frames; every later one as one frame.
    QFETCH(int, lostFrames);
    constexpr int first = 30;
    constexpr int later = 6;
    constexpr qint64 nextWithinMs = 1500;
    QVERIFY(connectThenPace(quick, quick));
    processor->loseFramesMatching(matching(centreMusicLevel, first), lostFrames);
    centreLevel(1)->setValue(first);
    QVERIFY2(waitAnswered(centreMusicLevel, first), "the first value was never answered");
    QCOMPARE(int(processor->lostFrames().size()), lostFrames);

    QList<qint64> setNs;
    for (int edit = 1; edit <= later; ++edit) {
        setNs << LinkLog::nowNs();
        centreLevel(1)->setValue(first + edit);
        QVERIFY2(waitAnswered(centreMusicLevel, first + edit),
                 qPrintable(QStringLiteral("value %1 was never answered").arg(first + edit)));
    }
    QVERIFY(waitIdle(settledQuietMs));

    QList<int> frames;
    for (int edit = 1; edit <= later; ++edit)
        frames << receivedOf(centreMusicLevel, first + edit);
    const qint64 arrival = firstArrivalNs(centreMusicLevel, first + 1);
    const qint64 nextAfterMs = arrival == 0 ? -1 : LinkLog::msBetween(setNs.first(), arrival);
    qInfo("the first value %d times; the next reached the processor %lld ms after it was set; each later value %s "
          "frames; %d give-ups",
          receivedOf(centreMusicLevel, first), nextAfterMs, qPrintable(joined(frames)), int(linkLog->giveUps().size()));
    QVERIFY2(nextAfterMs >= 0 && nextAfterMs <= nextWithinMs,
             qPrintable(
                 QStringLiteral("the next value reached the processor %1 ms after it was set").arg(nextAfterMs)));
    QVERIFY2(frames.first() >= 1 && frames.first() <= 2,
             qPrintable(QStringLiteral("the next value as %1 frames").arg(frames.first())));
    for (int edit = 2; edit <= later; ++edit)
        QVERIFY2(frames.at(edit - 1) == 1, qPrintable(QStringLiteral("value %1 as %2 frames")
                                                          .arg(first + edit)
                                                          .arg(frames.at(edit - 1))));
    settlesAt(first + later);
}

void TestSettledDoubt::editsAfterLostAnswerGoOnce()
{
    // A quick processor loses its answer to the centre music level's first
    // value; the link's copy is answered. Then ten more values, 1 s apart:
    // each reaches the processor as one frame.
    constexpr int first = 30;
    constexpr int later = 10;
    QVERIFY(connectThenPace(quick, quick));
    processor->loseAnswersMatching(matching(centreMusicLevel, first));
    centreLevel(1)->setValue(first);
    QVERIFY2(waitAnswered(centreMusicLevel, first), "the first value was never answered");
    const int firstFrames = receivedOf(centreMusicLevel, first);
    QVERIFY2(firstFrames >= 2, "the first value drew no copy: its answer was not the one lost");

    for (int edit = 1; edit <= later; ++edit) {
        centreLevel(1)->setValue(first + edit);
        QTest::qWait(1000);
    }
    QVERIFY(waitIdle(settledQuietMs));

    QList<int> frames;
    for (int edit = 1; edit <= later; ++edit)
        frames << receivedOf(centreMusicLevel, first + edit);
    qInfo("the first value %d times, each later value %s frames; %d give-ups", firstFrames, qPrintable(joined(frames)),
          int(linkLog->giveUps().size()));
    QCOMPARE(joined(frames), joined(QVector<int>(later, 1).toList()));
    settlesAt(first + later);
}

void TestSettledDoubt::dragAfterLostAnswerEndsSoon()
{
    // A processor at 300 ms a frame, quick on the connect, loses its answer
    // to a centre music level; once the link's copy is answered, the level
    // is dragged to and fro, a step every 30 ms, for 8 s and on until the
    // link sends a new value of it, and last to a value it did not pass
    // before. Ending just as a value left, that last value waits longest;
    // still it reaches the processor within 0.8 s of the drag's end.
    constexpr int first = 30;
    constexpr int stepMs = 30;
    constexpr qint64 dragMs = 8000;
    constexpr qint64 longestDragMs = 20000;
    constexpr int low = 10;
    constexpr int high = 50;
    constexpr int last = 60;
    constexpr qint64 lastWithinMs = 800;
    QVERIFY(connectThenPace(quick, Paces{300}));
    processor->loseAnswersMatching(matching(centreMusicLevel, first));
    centreLevel(1)->setValue(first);
    QVERIFY2(waitAnswered(centreMusicLevel, first), "the first value was never answered");
    QVERIFY2(receivedOf(centreMusicLevel, first) >= 2, "the first value drew no copy: its answer was not the one lost");

    const qint64 firstStepNs = LinkLog::nowNs();
    int value = first;
    int direction = 1;
    int steps = 0;
    int valuesSent = newValuesSent(centreMusicLevel);
    for (;; ++steps) {
        // Each step at its own time from the first, so that a late one does
        // not stretch the drag.
        const qint64 dueMs = steps * stepMs - LinkLog::msBetween(firstStepNs, LinkLog::nowNs());
        QTest::qWait(int(qMax<qint64>(0, dueMs)));
        const int nowSent = newValuesSent(centreMusicLevel);
        const qint64 draggedMs = LinkLog::msBetween(firstStepNs, LinkLog::nowNs());
        if ((draggedMs >= dragMs && nowSent > valuesSent) || draggedMs >= longestDragMs)
            break;
        valuesSent = nowSent;
        if (value + direction > high || value + direction < low)
            direction = -direction;
        value += direction;
        centreLevel(1)->setValue(value);
    }
    centreLevel(1)->setValue(last);
    const qint64 lastStepNs = LinkLog::nowNs();
    QVERIFY(QTest::qWaitFor([&] { return receivedOf(centreMusicLevel, last) > 0 || !linkLog->giveUps().isEmpty(); },
                            roadWaitMs));
    QVERIFY(waitIdle(settledQuietMs));

    int frames = 0;
    for (const QByteArray &frame : processor->receivedFrames())
        frames += sets(frame, centreMusicLevel) && !sets(frame, centreMusicLevel, first) ? 1 : 0;
    const qint64 lastAfterMs = LinkLog::msBetween(lastStepNs, firstArrivalNs(centreMusicLevel, last));
    qInfo("%d steps over %lld ms went as %d frames; the last value reached the processor %lld ms after the last "
          "step; %d give-ups",
          steps + 1, LinkLog::msBetween(firstStepNs, lastStepNs), frames, lastAfterMs, int(linkLog->giveUps().size()));
    QVERIFY2(lastAfterMs <= lastWithinMs,
             qPrintable(QStringLiteral("the last value %1 ms after the drag; at most %2")
                            .arg(lastAfterMs)
                            .arg(lastWithinMs)));
    settlesAt(last);
}

void TestSettledDoubt::stallBehindHeldCommandGivenUpInTime_data()
{
    // The processor's time per frame after a quick connect: the link, which
    // timed it quick, sends copies of the first value that wait in its line.
    QTest::addColumn<int>("paceMs");
    QTest::newRow("5 s a frame") << 5000;
    QTest::newRow("2 s a frame") << 2000;
}

void TestSettledDoubt::stallBehindHeldCommandGivenUpInTime()
{
    // A processor that turned slow answers the centre music level's first
    // value late, with copies of it in its line, and then answers nothing
    // more. A second value was set 100 ms after the first and waits behind
    // those copies. The link gives up 7 to 10 s after it took the last
    // answer, and says so in a box.
    QFETCH(int, paceMs);
    constexpr int first = 30;
    constexpr int second = 31;
    QVERIFY(connectThenPace(quick, Paces{paceMs}));
    centreLevel(1)->setValue(first);
    QTest::qWait(100);
    centreLevel(1)->setValue(second);
    QVERIFY2(waitAnswered(centreMusicLevel, first), "the first value was never answered");
    processor->setSilent(true);
    const qint64 lastAnswerNs = answeredNs(centreMusicLevel, first);
    const int copiesInLine = processor->framesInLine();
    QVERIFY2(copiesInLine > 0, "nothing waited in the processor's line when it fell silent");

    static_cast<void>(QTest::qWaitFor([&] { return !linkLog->giveUps().isEmpty(); }, roadWaitMs));
    const qint64 gaveUpMs =
        linkLog->giveUps().isEmpty() ? -1 : LinkLog::msBetween(lastAnswerNs, linkLog->giveUps().first());
    const qint64 secondSentNs = firstSentNs(centreMusicLevel, second);
    qInfo("%d frames in line at the last answer; the second value first sent %lld ms after it; given up on %lld ms "
          "after it",
          copiesInLine, secondSentNs == 0 ? -1 : LinkLog::msBetween(lastAnswerNs, secondSentNs), gaveUpMs);
    QVERIFY2(gaveUpMs >= 7000 && gaveUpMs <= 10000,
             qPrintable(QStringLiteral("given up on %1 ms after the last answer").arg(gaveUpMs)));
    QVERIFY(QTest::qWaitFor([&] { return noAnswerBoxes() > noAnswerBoxesBefore; }, roadWaitMs));
}

void TestSettledDoubt::heldCommandGivesWayToNewerEdit()
{
    // A processor at 300 ms a frame, quick on the connect, still works
    // through copies of the centre music level's first value when that is
    // answered. A second value, set then, waits for those copies; a third,
    // set 150 ms later, takes its place: only one of the two reaches the
    // processor, which ends at the third.
    constexpr int first = 30;
    constexpr int second = 31;
    constexpr int third = 32;
    QVERIFY(connectThenPace(quick, Paces{300}));
    centreLevel(1)->setValue(first);
    QVERIFY2(waitAnswered(centreMusicLevel, first), "the first value was never answered");
    const int copiesInLine = processor->framesInLine();
    centreLevel(1)->setValue(second);
    QTest::qWait(150);
    const qint64 thirdSetNs = LinkLog::nowNs();
    centreLevel(1)->setValue(third);
    QVERIFY2(copiesInLine > 0, "nothing waited in the processor's line when the first value was answered");
    const qint64 secondSentNs = firstSentNs(centreMusicLevel, second);
    QVERIFY2(secondSentNs == 0 || secondSentNs > thirdSetNs, "the second value had left when the third was set");

    QVERIFY(QTest::qWaitFor([&] { return heldCentreMusicLevel() == third || !linkLog->giveUps().isEmpty(); },
                            roadWaitMs));
    QVERIFY(waitIdle(settledQuietMs));
    const int secondFrames = receivedOf(centreMusicLevel, second);
    const int thirdFrames = receivedOf(centreMusicLevel, third);
    qInfo("%d frames in line as the first value was answered; the second value received %d times, the third %d "
          "times; %d give-ups",
          copiesInLine, secondFrames, thirdFrames, int(linkLog->giveUps().size()));
    QVERIFY2(secondFrames == 0 || thirdFrames == 0,
             qPrintable(QStringLiteral("both went: the second as %1 frames, the third as %2")
                            .arg(secondFrames)
                            .arg(thirdFrames)));
    settlesAt(third);
}

void TestSettledDoubt::catchUpAfterGiveUpReadsAgain_data()
{
    // How the processor's catch-up answers come: all in one write, or each
    // on its own.
    QTest::addColumn<int>("apartMs");
    QTest::newRow("in one write") << 0;
    QTest::newRow("100 ms apart") << 100;
}

void TestSettledDoubt::catchUpAfterGiveUpReadsAgain()
{
    // A processor at 10 s a frame, quick on the connect. The centre music
    // level is set, then a music band is dragged up to +12 dB behind it: the
    // link gives up after about 8 s. The level's answer comes at 10 s and
    // the panel starts to read the processor again; the processor keeps
    // every later answer back, and the link gives up on that read too. Then
    // the processor works through its line and sends what it kept back. The
    // first of those answers the link still owes brings the read again, and
    // within 10 s the windows show what the processor holds: the band at
    // 0 dB, the level at its value.
    QFETCH(int, apartMs);
    constexpr int level = 30;
    constexpr int paceMs = 10000;
    constexpr int readAgainWithinMs = 10000;
    QVERIFY(connectThenPace(quick, Paces{paceMs}));
    DSlider *band = bandWidgets.bandGainSlider(1, strip(0)->findChild<Form1 *>()->form());
    centreLevel(1)->setValue(level);
    // Five steps to the dB, from 0 dB (60) to +12 dB (120).
    for (int value = 61; value <= 120; ++value) {
        band->setValue(value);
        QTest::qWait(10);
    }
    QVERIFY2(QTest::qWaitFor([&] { return !linkLog->giveUps().isEmpty(); }, roadWaitMs), "the link did not give up");
    QVERIFY2(receivedOf(centreMusicLevel, level) > 0, "the level never reached the processor");
    QVERIFY2(QTest::qWaitFor([&] { return processor->countOf(blockRead(1)) > 0; }, roadWaitMs),
             "the level's late answer brought no read");
    processor->holdAnswers(true);
    QVERIFY2(linkLog->giveUps().size() == 1, "the link gave up again before the processor answered the level");
    QVERIFY2(QTest::qWaitFor([&] { return linkLog->giveUps().size() >= 2; }, roadWaitMs),
             "the link did not give up on the read");
    // The rest of the line quickly, once the frame it works on is done.
    processor->setSerialPaces(quick);
    QVERIFY(QTest::qWaitFor([&] { return processor->framesInLine() == 0; }, roadWaitMs));
    QVERIFY2(!shownDifferences().isEmpty(), "the windows showed what the processor holds before it caught up");
    const int kept = processor->heldAnswers();
    const int receivedBefore = processor->frameCount();
    const qint64 releasedNs = LinkLog::nowNs();
    processor->releaseHeldAnswers(apartMs);

    static_cast<void>(QTest::qWaitFor([&] { return shownDifferences().isEmpty(); }, readAgainWithinMs));
    const qint64 shownAfterMs = shownDifferences().isEmpty() ? LinkLog::msBetween(releasedNs, LinkLog::nowNs()) : -1;
    const QList<QByteArray> received = processor->receivedFrames();
    const bool readAgain = received.mid(receivedBefore).contains(blockRead(1));
    qInfo("%d answers kept back; after they came, the panel %s the processor again, and the windows showed what it "
          "holds %s; %d give-ups",
          kept, readAgain ? "read" : "did not read",
          qPrintable(shownAfterMs < 0 ? QStringLiteral("not within %1 ms").arg(readAgainWithinMs)
                                      : QStringLiteral("%1 ms after").arg(shownAfterMs)),
          int(linkLog->giveUps().size()));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
    QVERIFY(waitIdle(settledQuietMs));
    QCOMPARE(heldCentreMusicLevel(), level);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSettledDoubt)

#include "tst_settleddoubt.moc"
