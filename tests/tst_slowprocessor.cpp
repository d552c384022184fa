// The whole panel against a processor on a serial line, which works through
// its input one frame at a time and answers each frame, copies included, some
// time after it starts on it: slow from the connect on, quick for the
// connect and slow afterwards, or quick and slow by turns; and against a
// quick processor that lost one answer. A copy the processor would still
// have to work through only delays what comes after it: a connect completes,
// edits arrive, once each when the processor is quick, a moving slider ends
// where it was left soon after, the windows show what the processor holds,
// and the link never gives up on a processor that answers every frame.

#include "app/maincontrol.h"
#include "data/alldata.h"
#include "data/protocol.h"
#include "equaliser/mainform.h"
#include "support/idleline.h"
#include "support/panelrig.h"
#include "support/settingframe.h"
#include "support/simulatedprocessor.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// Longer than the link waits before it sends a copy: with nothing in the
// processor's line, this long without a frame means the link is done.
constexpr int idleQuietMs = 1500;

const QByteArray header = QByteArray::fromHex("a57138323634");
const QByteArray centreMusicLevel = QByteArray::fromHex("0602");

QByteArray blockRead(int n)
{
    return header + QByteArray::fromHex("05000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}

// The slider held moving: 8 s of steps.
constexpr int sliderSteps = 133;
constexpr int sliderStepMs = 60;

// A row's bound where none is set.
constexpr int anyNumber = std::numeric_limits<int>::max();

// The processor's times per frame (SimulatedProcessor::setSerialPaces).
using Paces = QList<int>;
const Paces quick;

// A processor's times per frame for the connect and for what follows.
void addPaceColumns()
{
    QTest::addColumn<Paces>("connectPaces");
    QTest::addColumn<Paces>("editPaces");
}

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class TestSlowProcessor : public PanelRig
{
    Q_OBJECT

private slots:
    void editsAfterALostAnswerGoOnce();
    void connectCompletes_data();
    void connectCompletes();
    void connectReadsEachBlockAtMostTwice();
    void settingsEditedTogetherArrive_data();
    void settingsEditedTogetherArrive();
    void movingSliderEndsWhereLeft_data();
    void movingSliderEndsWhereLeft();
    void slowRecallThenSlider();
    void verySlowForAMinuteThenQuick();
    void slowConnectThenQuickLosesAnAnswer();

private:
    MainControl *control() const { return find<MainControl>(QStringLiteral("widget_MainControl")); }
    // Presses the connect button and waits until the connect completes or
    // the link gives up; true when it completed, with the time from the
    // click to the completion prompt in tookMs.
    bool connectPanel(qint64 *tookMs = nullptr);
    // Connects at the connect's times per frame, waits for the line to fall
    // idle, then gives the processor the edits' times and forgets what it
    // received.
    bool connectThenPace(const Paces &connectPaces, const Paces &editPaces);
    // Waits until the processor has nothing in its line, no frame has reached
    // it for a while and no prompt is open.
    bool waitIdle() const;
    // Frames of this setting (group and parameter) that reached the
    // processor, copies included; of this value only, when one is given.
    int framesOf(const QByteArray &setting, int value = -1) const;
    // The most times one frame reached the processor back to back: a frame
    // and its copies.
    int longestRun() const;
};

bool TestSlowProcessor::connectPanel(qint64 *tookMs)
{
    const QString done = QStringLiteral("连接完成！");
    const int completed = promptsTitled(done);
    QElapsedTimer sinceClick;
    sinceClick.start();
    QTest::mouseClick(find<QPushButton>("pushButton_conn"), Qt::LeftButton);
    const bool ended = QTest::qWaitFor([&] { return promptsTitled(done) > completed || giveUps > 0; }, roadWaitMs);
    if (tookMs)
        *tookMs = sinceClick.elapsed();
    return ended && promptsTitled(done) > completed;
}

bool TestSlowProcessor::connectThenPace(const Paces &connectPaces, const Paces &editPaces)
{
    processor->setSerialPaces(connectPaces);
    if (!connectPanel() || !waitIdle())
        return false;
    if (editPaces != connectPaces)
        processor->setSerialPaces(editPaces);
    processor->clearReceived();
    return true;
}

bool TestSlowProcessor::waitIdle() const
{
    return IdleLine::wait(*processor, idleQuietMs, roadWaitMs);
}

int TestSlowProcessor::framesOf(const QByteArray &setting, int value) const
{
    int count = 0;
    for (const QByteArray &frame : processor->receivedFrames())
        count += frame.mid(7, 2) == setting && (value < 0 || uchar(frame.at(9)) == value) ? 1 : 0;
    return count;
}

int TestSlowProcessor::longestRun() const
{
    const QList<QByteArray> frames = processor->receivedFrames();
    int most = 0;
    int run = 0;
    for (int i = 0; i < frames.size(); ++i) {
        run = i > 0 && frames.at(i) == frames.at(i - 1) ? run + 1 : 1;
        most = qMax(most, run);
    }
    return most;
}

void TestSlowProcessor::editsAfterALostAnswerGoOnce()
{
    // The answer to one level is lost and its copy answered. That answer may
    // have been the lost one, late, with the copy's still to come: until an
    // answer of another setting shows the order, each later level is
    // confirmed by a second answer, and goes out twice at most. Once the
    // microphone level is answered, nothing of the music level can still
    // come, and each level goes out once.
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    processor->loseAnswersMatching(SettingFrame::matching(centreMusicLevel, 10));
    centreLevel(1)->setValue(10);
    QVERIFY(QTest::qWaitFor([&] { return framesOf(centreMusicLevel, 10) >= 2; }, roadWaitMs));
    QVERIFY(waitIdle());

    processor->clearReceived();
    constexpr int edits = 6;
    for (int edit = 1; edit <= edits; ++edit) {
        centreLevel(1)->setValue(10 + edit);
        QTest::qWait(900);
    }
    QVERIFY(waitIdle());
    for (int edit = 1; edit <= edits; ++edit)
        QVERIFY2(framesOf(centreMusicLevel, 10 + edit) <= 2, qPrintable(QString::number(edit)));
    QCOMPARE(int(uchar(processor->image().at(54))), 10 + edits);

    centreLevel(2)->setValue(20);
    QVERIFY(waitIdle());
    processor->clearReceived();
    for (int edit = 1; edit <= edits; ++edit) {
        centreLevel(1)->setValue(20 + edit);
        QTest::qWait(900);
    }
    QVERIFY(waitIdle());
    QCOMPARE(framesOf(centreMusicLevel), edits);
    QCOMPARE(int(uchar(processor->image().at(54))), 20 + edits);
    QCOMPARE(centreMusicVolume, 20 + edits);
    QCOMPARE(giveUps, 0);
}

void TestSlowProcessor::connectCompletes_data()
{
    QTest::addColumn<int>("paceMs");
    QTest::newRow("300 ms a frame") << 300;
    QTest::newRow("600 ms a frame") << 600;
    QTest::newRow("750 ms a frame") << 750;
    QTest::newRow("1000 ms a frame") << 1000;
}

void TestSlowProcessor::connectCompletes()
{
    // Slow from the start. The connect is six frames (online, five block
    // reads): it may take twice their time, and 2 s more.
    QFETCH(int, paceMs);
    constexpr int connectFrames = 6;
    const qint64 mostMs = 2 * connectFrames * paceMs + 2000;
    // Values the store does not start with, in blocks 1 and 5.
    processor->setImageByte(0, 0x96);    // music band 1: 3.0 dB
    processor->setImageByte(54, 0x20);   // centre music level 32
    QByteArray system = processor->systemBlock();
    system[0] = 0x2d;                    // music volume 45
    processor->setSystemBlock(system);
    processor->setSerialPace(paceMs);

    qint64 tookMs = 0;
    const bool completed = connectPanel(&tookMs);
    qInfo("serial pace %d ms: the connect %s after %lld ms, %d frames, the online command %d times; %d give-ups",
          paceMs, completed ? "completed" : "ended", tookMs, processor->frameCount(),
          processor->receivedFrames().isEmpty() ? 0 : processor->countOf(processor->receivedFrames().first()), giveUps);
    QCOMPARE(giveUps, 0);
    QVERIFY(completed);
    QVERIFY2(tookMs <= mostMs, qPrintable(QStringLiteral("the connect took %1 ms; at most %2").arg(tookMs).arg(mostMs)));
    // A copy the processor would still have to work through only delays
    // the reads behind it.
    QStringList copied;
    for (const QByteArray &frame : processor->receivedCommands())
        if (processor->countOf(frame) > 2)
            copied << QStringLiteral("%1 %2 times").arg(QString::fromLatin1(frame.toHex())).arg(processor->countOf(frame));
    QVERIFY2(copied.isEmpty(), qPrintable(QStringLiteral("more than twice: ") + copied.join(QStringLiteral(", "))));
    QCOMPARE(find<QLabel>("label_conn")->text(), QStringLiteral("已连接"));
    QVERIFY(waitIdle());
    QCOMPARE(centreMusicVolume, 0x20);
    QCOMPARE(musicVolume, 0x2d);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
}

void TestSlowProcessor::connectReadsEachBlockAtMostTwice()
{
    processor->setSerialPace(300);
    const bool completed = connectPanel();
    for (int block = 1; block <= 5; ++block) {
        const int reads = processor->countOf(blockRead(block));
        QVERIFY2(reads <= 2, qPrintable(QStringLiteral("block %1 read %2 times").arg(block).arg(reads)));
    }
    QVERIFY(completed);
    QCOMPARE(giveUps, 0);
}

void TestSlowProcessor::settingsEditedTogetherArrive_data()
{
    // The most times one setting may reach the processor (the one that met
    // the processor slower than learned, and each of the others), the time
    // between two edits, and how soon after the last edit the last frame
    // must have gone out.
    addPaceColumns();
    QTest::addColumn<int>("mostSendsOfOne");
    QTest::addColumn<int>("mostSends");
    QTest::addColumn<int>("editGapMs");
    QTest::addColumn<int>("quietWithinMs");
    // The link has seen how long it takes.
    QTest::newRow("300 ms a frame") << Paces{300} << Paces{300} << 2 << 2 << 100 << anyNumber;
    QTest::newRow("600 ms a frame") << Paces{600} << Paces{600} << 2 << 2 << 100 << anyNumber;
    // The link has seen it quick and must learn that it is slow now.
    QTest::newRow("quick for the connect, then 300 ms a frame") << quick << Paces{300} << 3 << 3 << 100 << anyNumber;
    QTest::newRow("quick for the connect, then 400 ms a frame") << quick << Paces{400} << 3 << 3 << 100 << anyNumber;
    QTest::newRow("50 and 400 ms by turns") << Paces{50, 400} << Paces{50, 400} << 3 << 3 << 100 << anyNumber;
    QTest::newRow("quick for the connect, then 50 and 400 ms by turns")
        << quick << Paces{50, 400} << 3 << 3 << 100 << anyNumber;
    // Slower than any wait the link has learned: the first setting draws
    // copies until the spacing of their answers tells the new time; after
    // that none goes while the processor may still be working through them.
    QTest::newRow("quick for the connect, then 2 s a frame") << quick << Paces{2000} << anyNumber << 2 << 300
                                                             << anyNumber;
    QTest::newRow("20 ms and 2 s by turns") << Paces{20, 2000} << Paces{20, 2000} << anyNumber << anyNumber << 300
                                            << 15000;
    QTest::newRow("quick for the connect, then 20 ms and 2 s by turns")
        << quick << Paces{20, 2000} << anyNumber << 3 << 300 << 15000;
}

void TestSlowProcessor::settingsEditedTogetherArrive()
{
    QFETCH(Paces, connectPaces);
    QFETCH(Paces, editPaces);
    QFETCH(int, mostSendsOfOne);
    QFETCH(int, mostSends);
    QFETCH(int, editGapMs);
    QFETCH(int, quietWithinMs);
    QVERIFY(connectThenPace(connectPaces, editPaces));

    // Six settings on three pages, each to a value the processor does not hold.
    const QList<SettingEdit> edits = sixSettingEdits();
    qint64 lastEditNs = 0;
    for (const SettingEdit &edit : edits) {
        edit.slider->setValue(edit.value);
        lastEditNs = steadyNowNs();
        QTest::qWait(editGapMs);
    }
    const auto allHeld = [&] {
        return std::all_of(edits.begin(), edits.end(), [&](const SettingEdit &edit) { return held(edit) == edit.value; });
    };
    // The checks below say what is missing.
    static_cast<void>(QTest::qWaitFor([&] { return allHeld() || giveUps > 0; }, roadWaitMs));
    QStringList sends;
    for (const SettingEdit &edit : edits)
        sends << QString::number(framesOf(edit.setting));
    qInfo("%d frames, each setting %s times; %d give-ups", processor->frameCount(),
          qPrintable(sends.join(QLatin1Char('/'))), giveUps);
    QCOMPARE(giveUps, 0);
    for (const SettingEdit &edit : edits)
        QVERIFY2(held(edit) == edit.value, qPrintable(QStringLiteral("%1 holds %2, not %3")
                                                          .arg(QLatin1String(edit.name))
                                                          .arg(held(edit))
                                                          .arg(edit.value)));
    // The processor was working through each frame until it answered: a
    // copy sent before then only delays the settings behind it.
    QStringList copied;
    const auto mostSent = std::max_element(edits.begin(), edits.end(), [&](const SettingEdit &a, const SettingEdit &b) {
        return framesOf(a.setting) < framesOf(b.setting);
    });
    for (const SettingEdit &edit : edits) {
        const int most = &edit == &*mostSent ? mostSendsOfOne : mostSends;
        if (framesOf(edit.setting) > most)
            copied << QStringLiteral("%1 %2 times (at most %3)")
                          .arg(QLatin1String(edit.name))
                          .arg(framesOf(edit.setting))
                          .arg(most);
    }
    QVERIFY2(copied.isEmpty(), qPrintable(copied.join(QStringLiteral(", "))));
    QVERIFY(waitIdle());
    QCOMPARE(giveUps, 0);
    const qint64 quietAfterMs = (processor->receivedLog().last().arrivalNs - lastEditNs) / 1000000;
    qInfo("the last frame %lld ms after the last edit", quietAfterMs);
    QVERIFY2(quietAfterMs <= quietWithinMs, qPrintable(QStringLiteral("the last frame %1 ms after the last edit; at most %2")
                                                           .arg(quietAfterMs)
                                                           .arg(quietWithinMs)));
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestSlowProcessor::movingSliderEndsWhereLeft_data()
{
    // When the last value must be held after the last step; the most frames
    // the processor may work through from the last step until it holds it,
    // that one included; the most frames of the level, and the most times
    // one level may go out in a row.
    addPaceColumns();
    QTest::addColumn<int>("heldWithinMs");
    QTest::addColumn<int>("mostWorkedThrough");
    QTest::addColumn<int>("mostFrames");
    QTest::addColumn<int>("mostInARow");
    // The link has seen how long it takes.
    QTest::newRow("300 ms a frame") << Paces{300} << Paces{300} << 3000 << anyNumber << sliderSteps / 2 << 2;
    QTest::newRow("600 ms a frame") << Paces{600} << Paces{600} << 3000 << anyNumber << sliderSteps / 2 << 2;
    // The link has seen it quick and must learn that it is slow now.
    QTest::newRow("quick for the connect, then 300 ms a frame")
        << quick << Paces{300} << 3000 << anyNumber << sliderSteps / 2 << anyNumber;
    QTest::newRow("quick for the connect, then 600 ms a frame")
        << quick << Paces{600} << 3000 << anyNumber << sliderSteps / 2 << anyNumber;
    // Slower than any wait learned: timed from the spacing of its answers.
    // The last value waits for the frame in flight and takes its own time.
    // The first values drew copies, and the settling read that
    // settles whose answer is whose may wait behind them long enough to draw
    // a copy too, which the last value then waits for: three frames. That
    // is 3.9 to 4.6 s, and a fourth frame, a copy sent while the processor
    // was still working through the copies before it, may cost as little
    // more, so the frames are counted, on the processor's own clock.
    QTest::newRow("quick for the connect, then 1.5 s a frame")
        << quick << Paces{1500} << anyNumber << 3 << sliderSteps / 2 << anyNumber;
    QTest::newRow("50 and 400 ms by turns")
        << Paces{50, 400} << Paces{50, 400} << 3000 << anyNumber << sliderSteps / 2 << anyNumber;
    QTest::newRow("quick for the connect, then 50 and 400 ms by turns")
        << quick << Paces{50, 400} << 3000 << anyNumber << sliderSteps / 2 << anyNumber;
}

void TestSlowProcessor::movingSliderEndsWhereLeft()
{
    // The centre music level held moving for 8 s, back and forth over even
    // values, and left at an odd one that no earlier step took.
    QFETCH(Paces, connectPaces);
    QFETCH(Paces, editPaces);
    QFETCH(int, heldWithinMs);
    QFETCH(int, mostWorkedThrough);
    QFETCH(int, mostFrames);
    QFETCH(int, mostInARow);
    QVERIFY(connectThenPace(connectPaces, editPaces));
    constexpr int steps = sliderSteps;
    int value = 0;
    for (int step = 0; step < steps - 1; ++step) {
        const int position = (40 + 2 * step) % 160;
        value = position <= 80 ? position : 160 - position;
        centreLevel(1)->setValue(value);
        QTest::qWait(sliderStepMs);
    }
    value -= 1;
    QCOMPARE(value, 17);
    centreLevel(1)->setValue(value);
    const qint64 lastStepNs = steadyNowNs();
    QElapsedTimer sinceLastStep;
    sinceLastStep.start();

    const auto heldValue = [&] { return int(uchar(processor->image().at(54))); };
    static_cast<void>(QTest::qWaitFor([&] { return heldValue() == value || giveUps > 0; }, roadWaitMs));
    const qint64 heldAfterMs = heldValue() == value ? sinceLastStep.elapsed() : -1;
    QVERIFY(waitIdle());
    const int frames = framesOf(centreMusicLevel);
    // On the processor's clock: the frames it was through with from the last
    // step until it held the last value, that one included; and how long
    // after the last value could go (the last step, or the answer to the
    // frame before it, whichever came later) it reached the processor.
    const QList<SimulatedProcessor::ReceivedFrame> log = processor->receivedLog();
    const auto last = std::find_if(log.begin(), log.end(), [&](const SimulatedProcessor::ReceivedFrame &frame) {
        return SettingFrame::sets(frame.bytes, centreMusicLevel, value);
    });
    QVERIFY(last != log.end());
    int worked = 0;
    QStringList workedFrames;
    qint64 couldGoNs = lastStepNs;
    for (auto frame = log.begin(); frame != log.end(); ++frame) {
        if (frame->carriedOutNs > lastStepNs && frame->carriedOutNs <= last->carriedOutNs) {
            ++worked;
            workedFrames << QStringLiteral("%1 (arrived %2 ms after the last step behind %3, through at %4 ms)")
                                .arg(QString::fromLatin1(frame->bytes.mid(7, 3).toHex()))
                                .arg((frame->arrivalNs - lastStepNs) / 1000000)
                                .arg(frame->ahead)
                                .arg((frame->carriedOutNs - lastStepNs) / 1000000);
        }
        if (frame < last && frame->carriedOutNs <= last->arrivalNs)
            couldGoNs = qMax(couldGoNs, frame->carriedOutNs);
    }
    const qint64 wentAfterMs = (last->arrivalNs - couldGoNs) / 1000000;
    qInfo("the last value held %lld ms after the last step; the processor worked through %d frames from the last "
          "step until it held it, and it reached the processor %lld ms after it could go; %d frames for %d steps, at "
          "most %d in a row; %d give-ups",
          heldAfterMs, worked, wentAfterMs, frames, steps, longestRun(), giveUps);
    qInfo("worked through from the last step: %s", qPrintable(workedFrames.join(QStringLiteral(", "))));
    QCOMPARE(giveUps, 0);
    QCOMPARE(heldValue(), value);
    QVERIFY2(heldAfterMs >= 0 && heldAfterMs <= heldWithinMs,
             qPrintable(QStringLiteral("held %1 ms after the last step; at most %2").arg(heldAfterMs).arg(heldWithinMs)));
    QVERIFY2(worked <= mostWorkedThrough,
             qPrintable(QStringLiteral("the processor worked through %1 frames from the last step until it held it; at "
                                       "most %2")
                            .arg(worked)
                            .arg(mostWorkedThrough)));
    QCOMPARE(centreMusicVolume, value);
    QCOMPARE(centreLevel(1)->value(), value);
    QCOMPARE(find<QLineEdit>("lineEdit_1", strip(3))->text(), QString::number(value));
    QVERIFY2(frames <= mostFrames, qPrintable(QStringLiteral("%1 frames for %2 steps").arg(frames).arg(steps)));
    QVERIFY2(longestRun() <= mostInARow,
             qPrintable(QStringLiteral("one level went out %1 times in a row").arg(longestRun())));
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestSlowProcessor::slowRecallThenSlider()
{
    // A quick processor that takes 2.5 s over a preset recall: the recall
    // draws copies before its answer, each costing it 2.5 s; a level moved
    // meanwhile waits behind them, and the link gives up on neither.
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    constexpr int mode = 3;
    processor->setImageByte(54, 0x30);   // the mode recalled brings centre music level 48
    processor->setKindPace(Protocol::groupModes, 2500);
    processor->clearReceived();
    QTest::mouseClick(control()->modeButton(mode), Qt::LeftButton);
    QTest::qWait(300);
    centreLevel(2)->setValue(21);
    static_cast<void>(QTest::qWaitFor([&] { return uchar(processor->image().at(55)) == 21 || giveUps > 0; },
                                      roadWaitMs));
    QVERIFY(waitIdle());
    qInfo("%d frames, the recall %d times; %d give-ups", processor->frameCount(),
          processor->receivedFrames().isEmpty() ? 0 : processor->countOf(processor->receivedFrames().first()), giveUps);
    QCOMPARE(giveUps, 0);
    QCOMPARE(int(uchar(processor->systemBlock().at(9))), mode);
    QCOMPARE(int(uchar(processor->image().at(55))), 21);
    QCOMPARE(centreMusicVolume, 0x30);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestSlowProcessor::verySlowForAMinuteThenQuick()
{
    // 5 s a frame, answering every frame: two edits reach it and it is
    // never given up on, however far behind it is.
    QVERIFY(connectThenPace(quick, Paces{5000}));
    QElapsedTimer sinceSlow;
    sinceSlow.start();
    centreLevel(1)->setValue(31);
    QTest::qWait(300);
    centreLevel(2)->setValue(32);
    static_cast<void>(QTest::qWaitFor([&] { return sinceSlow.elapsed() >= 60000 || giveUps > 0; }, 2 * 60000));
    processor->setSerialPaces(quick);
    QVERIFY(waitIdle());
    qInfo("%d frames, the levels %d and %d times; %d give-ups", processor->frameCount(),
          framesOf(centreMusicLevel), framesOf(QByteArray::fromHex("0603")), giveUps);
    QCOMPARE(giveUps, 0);
    QCOMPARE(int(uchar(processor->image().at(54))), 31);
    QCOMPARE(int(uchar(processor->image().at(55))), 32);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

void TestSlowProcessor::slowConnectThenQuickLosesAnAnswer()
{
    // A processor that works through the probes in line like frames, 600 ms
    // each: the link owes their answers and times the processor from their
    // spacing, so the connect sends each frame once. Once it turns quick,
    // twenty-five quick answers bring the wait down: a lost answer then
    // costs about 0.25 s before the copy goes, well short of 0.6 s, where a
    // link that kept the wait the connect taught it waits about 1.6 times the
    // connect's time a frame (0.95 s).
    processor->setProbesInLine(true);
    processor->setSerialPace(600);
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    QStringList copied;
    for (const QByteArray &frame : processor->receivedCommands())
        if (processor->countOf(frame) > 1)
            copied << QStringLiteral("%1 %2 times").arg(QString::fromLatin1(frame.toHex())).arg(processor->countOf(frame));
    QVERIFY2(copied.isEmpty(), qPrintable(QStringLiteral("sent again: ") + copied.join(QStringLiteral(", "))));

    processor->setSerialPaces(quick);
    for (int edit = 1; edit <= 25; ++edit) {
        centreLevel(1)->setValue(edit);
        QVERIFY(QTest::qWaitFor([&] { return uchar(processor->image().at(54)) == edit; }, roadWaitMs));
        QTest::qWait(100);
    }
    QVERIFY(waitIdle());
    processor->clearReceived();
    processor->loseAnswersMatching(SettingFrame::matching(centreMusicLevel, 40));
    centreLevel(1)->setValue(40);
    QVERIFY(QTest::qWaitFor([&] { return framesOf(centreMusicLevel, 40) >= 2; }, roadWaitMs));
    QList<qint64> arrivalsNs;
    for (const SimulatedProcessor::ReceivedFrame &frame : processor->receivedLog())
        if (SettingFrame::sets(frame.bytes, centreMusicLevel, 40))
            arrivalsNs << frame.arrivalNs;
    const qint64 copyAfterMs = (arrivalsNs.at(1) - arrivalsNs.at(0)) / 1000000;
    qInfo("the copy %lld ms after the lost answer's frame", copyAfterMs);
    constexpr qint64 copyWithinMs = 600;
    QVERIFY2(copyAfterMs <= copyWithinMs,
             qPrintable(QStringLiteral("the copy %1 ms after; at most %2").arg(copyAfterMs).arg(copyWithinMs)));
    QVERIFY(waitIdle());
    QCOMPARE(giveUps, 0);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSlowProcessor)

#include "tst_slowprocessor.moc"
