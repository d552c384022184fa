// The whole panel against a processor on a serial line, working through its
// frames one at a time, when an answer or a frame is lost on the line. An
// answer is never taken for another command of the same setting; a processor
// that turned slow is not given up on for one lost answer; after a slow
// connect the link waits the processor's own time, so that a lost answer
// costs little once it is quick; and a silent processor is still given up on
// in time. Where the processor answers, each case ends with the windows
// showing what it holds.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "equaliser/mainform.h"
#include "support/idleline.h"
#include "support/modalanswerer.h"
#include "support/panelrig.h"
#include "support/simulatedprocessor.h"

#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <chrono>
#include <iterator>

namespace {

// Longer than the link waits before it sends a copy to a processor it has
// timed on the connect: this long without a frame, and nothing in the
// processor's line, means the connect is done.
constexpr int idleQuietMs = 1500;
// Longer than the longest the link ever waits before a copy (6 s): with
// nothing in the processor's line, this long without a frame means the link
// has nothing left to send.
constexpr int settledQuietMs = 7000;

const QString connectedTitle = QStringLiteral("连接完成！");
const QString noAnswerTitle = QStringLiteral("设备没反应了！");
const QString portLostText = QStringLiteral("USB接口已断开");

const QByteArray centreMusicLevel = QByteArray::fromHex("0602");

// The processor's times per frame (SimulatedProcessor::setSerialPaces).
using Paces = QList<int>;
const Paces quick;

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 msBetween(qint64 fromNs, qint64 toNs)
{
    return (toNs - fromNs) / 1000000;
}

// Whether a frame sets this setting (group and parameter), to this value
// when one is given.
bool sets(const QByteArray &frame, const QByteArray &setting, int value = -1)
{
    return frame.mid(7, 2) == setting && (value < 0 || uchar(frame.at(9)) == value);
}

} // namespace

class TestPacedAnswers : public PanelRig
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void lateCopyAnswersNoLaterCommand_data();
    void lateCopyAnswersNoLaterCommand();
    void slowProcessorLosingAnAnswerIsServed_data();
    void slowProcessorLosingAnAnswerIsServed();
    void lostAnswerAfterSlowConnectCostsLittle_data();
    void lostAnswerAfterSlowConnectCostsLittle();
    void silentProcessorGivenUpOnInTime();

private:
    // What the link did, as it did it, on its own thread.
    struct LinkEvent {
        QByteArray frame;
        qint64 ns;
    };

    // The boxes that told of a give-up. A lost port is told under the same
    // title: the one the last case's vanished processor left may come late.
    int noAnswerBoxes() const
    {
        int count = 0;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            count += seen.className == QLatin1String("PromptDialog") && seen.title == noAnswerTitle
                    && !seen.text.contains(portLostText)
                ? 1
                : 0;
        return count;
    }
    // Connects at the connect's times per frame, waits for the line to fall
    // idle, then gives the processor the edits' times and forgets what it
    // received and what the link did.
    bool connectThenPace(const Paces &connectPaces, const Paces &editPaces);
    bool waitIdle(int quietMs) const { return IdleLine::wait(*processor, quietMs, roadWaitMs); }
    void forgetLink();
    QList<LinkEvent> sent() const;
    QList<LinkEvent> answered() const;
    // Each give-up timed, in place of the rig's count.
    QList<qint64> giveUps() const;
    // Transmissions of the frame the link made.
    int sendsOf(const QByteArray &frame) const;
    // The first frame of this setting and value the link sent; empty if none.
    QByteArray sentFrame(const QByteArray &setting, int value) const;

    // The give-up boxes shown before the case began.
    int noAnswerBoxesBefore = 0;
    mutable QMutex linkMutex;
    QList<LinkEvent> sentLog;
    QList<LinkEvent> answeredLog;
    QList<qint64> giveUpLog;
};

void TestPacedAnswers::initTestCase()
{
    PanelRig::initTestCase();
    // Timed where the link acts: a busy test thread does not move the times.
    CommunicationThread *link = CommunicationThread::getInstance();
    connect(link, &CommunicationThread::FrameSent, this, [this](const QByteArray &frame) {
        QMutexLocker lock(&linkMutex);
        sentLog.append({frame, steadyNowNs()});
    }, Qt::DirectConnection);
    connect(link, &CommunicationThread::CommandAnswered, this, [this](const QByteArray &frame) {
        QMutexLocker lock(&linkMutex);
        answeredLog.append({frame, steadyNowNs()});
    }, Qt::DirectConnection);
    connect(link, &CommunicationThread::QueueDropped, this, [this](bool gaveUp) {
        QMutexLocker lock(&linkMutex);
        if (gaveUp)
            giveUpLog.append(steadyNowNs());
    }, Qt::DirectConnection);
}

void TestPacedAnswers::init()
{
    PanelRig::init();
    noAnswerBoxesBefore = noAnswerBoxes();
    forgetLink();
}

bool TestPacedAnswers::connectThenPace(const Paces &connectPaces, const Paces &editPaces)
{
    processor->setSerialPaces(connectPaces);
    const int completed = promptsTitled(connectedTitle);
    QTest::mouseClick(find<QPushButton>("pushButton_conn"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return promptsTitled(connectedTitle) > completed || !giveUps().isEmpty(); },
                         roadWaitMs)
        || !giveUps().isEmpty()) {
        qWarning("the connect did not complete: %d give-ups", int(giveUps().size()));
        return false;
    }
    if (!waitIdle(idleQuietMs)) {
        qWarning("the line did not fall idle after the connect");
        return false;
    }
    if (editPaces != connectPaces)
        processor->setSerialPaces(editPaces);
    processor->clearReceived();
    forgetLink();
    return true;
}

void TestPacedAnswers::forgetLink()
{
    QMutexLocker lock(&linkMutex);
    sentLog.clear();
    answeredLog.clear();
    giveUpLog.clear();
}

QList<TestPacedAnswers::LinkEvent> TestPacedAnswers::sent() const
{
    QMutexLocker lock(&linkMutex);
    return sentLog;
}

QList<TestPacedAnswers::LinkEvent> TestPacedAnswers::answered() const
{
    QMutexLocker lock(&linkMutex);
    return answeredLog;
}

QList<qint64> TestPacedAnswers::giveUps() const
{
    QMutexLocker lock(&linkMutex);
    return giveUpLog;
}

int TestPacedAnswers::sendsOf(const QByteArray &frame) const
{
    int count = 0;
    for (const LinkEvent &event : sent())
        count += event.frame == frame ? 1 : 0;
    return count;
}

QByteArray TestPacedAnswers::sentFrame(const QByteArray &setting, int value) const
{
    for (const LinkEvent &event : sent())
        if (sets(event.frame, setting, value))
            return event.frame;
    return QByteArray();
}

void TestPacedAnswers::lateCopyAnswersNoLaterCommand_data()
{
    // How long after the first value is answered the second is set: either
    // way, before the processor has answered the first value's copy.
    QTest::addColumn<int>("editAfterMs");
    // Whether the link's own block read, which goes before the second value
    // while the first's copy is owed, is lost in its place.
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
            const QList<LinkEvent> events = answered();
            return std::any_of(events.begin(), events.end(), [&](const LinkEvent &e) { return e.frame == firstFrame; });
        },
        roadWaitMs));
    // No copy goes once the command is answered; each one sent reaches the
    // processor before the loss is armed, which leaves it for the next frame.
    const int firstSends = sendsOf(firstFrame);
    QVERIFY2(firstSends >= 2, qPrintable(QStringLiteral("the first value went out %1 times: no copy").arg(firstSends)));
    QVERIFY(QTest::qWaitFor([&] { return processor->countOf(firstFrame) == firstSends; }, roadWaitMs));
    QTest::qWait(editAfterMs);
    QVERIFY2(processor->framesInLine() > 0, "the first value's copy was worked through before the second was set");
    if (readLost) {
        // The read is sent again, and the second value after it.
        processor->loseNextFrames(1);
        centreLevel(1)->setValue(second);
        QVERIFY(QTest::qWaitFor([&] { return !processor->lostFrames().isEmpty(); }, roadWaitMs));
        QCOMPARE(processor->lostFrames().first().toHex(), block5Read.toHex());
    } else {
        // The read waits in line behind the copy, and the second value goes
        // only once it is answered: lost on the way in, when nothing is left
        // in the processor's line.
        centreLevel(1)->setValue(second);
        QVERIFY(processor->waitForFrame(block5Read, 1, roadWaitMs));
        QVERIFY2(processor->framesInLine() > 0, "the link's block read was worked through at once");
        processor->loseNextFrames(1);
        QVERIFY(QTest::qWaitFor([&] { return !processor->lostFrames().isEmpty(); }, roadWaitMs));
        QVERIFY2(sets(processor->lostFrames().first(), centreMusicLevel, second),
                 qPrintable(QStringLiteral("lost %1, not the second value")
                                .arg(QString::fromLatin1(processor->lostFrames().first().toHex()))));
        QVERIFY2(processor->framesInLine() == 0, "the second value went out while the first's copy was owed");
    }

    QVERIFY(waitIdle(settledQuietMs));
    const int held = uchar(processor->image().at(54));
    const int secondReceived = processor->countOf(sentFrame(centreMusicLevel, second));
    qInfo("the first value sent %d times, the second received %d times; the processor holds %d, the store %d, the "
          "slider %d; %d give-ups",
          firstSends, secondReceived, held, centreMusicVolume, centreLevel(1)->value(), int(giveUps().size()));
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
    qint64 lossArmedNs = 0;
    for (int i = 0; i < count; ++i) {
        if (i == lostAt) {
            // The loss goes to the fourth setting's own answer: nothing before
            // it is left in the processor's line.
            QVERIFY(QTest::qWaitFor([&] { return processor->framesInLine() == 0 || !giveUps().isEmpty(); },
                                    roadWaitMs));
            processor->loseNextAnswers(1);
            lossArmedNs = steadyNowNs();
        }
        edits[i].slider->setValue(edits[i].value);
        if (i < count - 1)
            QTest::qWait(gapMs);
    }
    static_cast<void>(QTest::qWaitFor(
        [&] {
            return !giveUps().isEmpty()
                || std::all_of(edits.begin(), edits.end(), [&](const SettingEdit &e) { return held(e) == e.value; });
        },
        roadWaitMs));
    static_cast<void>(waitIdle(settledQuietMs));

    const SimulatedProcessor::ReceivedFrame *firstAfterLoss = nullptr;
    const QList<SimulatedProcessor::ReceivedFrame> log = processor->receivedLog();
    for (const SimulatedProcessor::ReceivedFrame &frame : log)
        if (!firstAfterLoss && frame.arrivalNs >= lossArmedNs)
            firstAfterLoss = &frame;
    QStringList sends;
    for (const SettingEdit &edit : edits)
        sends << QString::number(processor->countOf(sentFrame(edit.setting, edit.value)));
    const QList<qint64> gaveUp = giveUps();
    qInfo("each setting %s times; %d give-ups%s", qPrintable(sends.join(QLatin1Char('/'))), int(gaveUp.size()),
          gaveUp.isEmpty() ? ""
                           : qPrintable(QStringLiteral(", the first %1 ms after the loss was armed")
                                            .arg(msBetween(lossArmedNs, gaveUp.first()))));
    QVERIFY2(firstAfterLoss && sets(firstAfterLoss->bytes, edits[lostAt].setting, edits[lostAt].value),
             "the lost answer was not the fourth setting's");
    QVERIFY2(processor->countOf(firstAfterLoss->bytes) >= 2, "the fourth setting drew no copy");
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
    // frames, slowly, and is quick after: twenty levels 300 ms apart, the
    // sixteenth one's answer lost. Fifteen quick answers have taught the link
    // the processor's time, so the lost one costs little: every command is
    // answered within 1.2 s of its first transmission.
    QFETCH(int, connectPaceMs);
    constexpr int edits = 20;
    constexpr int lostEdit = 16;
    constexpr qint64 answeredWithinMs = 1200;
    processor->setProbesInLine(true);
    QVERIFY(connectThenPace(Paces{connectPaceMs}, quick));
    for (int edit = 1; edit <= edits; ++edit) {
        if (edit == lostEdit)
            processor->loseNextAnswers(1);
        centreLevel(1)->setValue(edit);
        QTest::qWait(300);
    }
    static_cast<void>(QTest::qWaitFor(
        [&] { return uchar(processor->image().at(54)) == edits || !giveUps().isEmpty(); }, roadWaitMs));
    static_cast<void>(waitIdle(settledQuietMs));

    // Each command by its first transmission, and when the link took its answer.
    const QList<LinkEvent> answers = answered();
    QStringList slow;
    qint64 slowest = 0;
    QList<QByteArray> commands;
    for (const LinkEvent &transmission : sent()) {
        // The link's own block read is answered to no one.
        if (commands.contains(transmission.frame) || !sets(transmission.frame, centreMusicLevel))
            continue;
        commands.append(transmission.frame);
        const auto answer = std::find_if(answers.begin(), answers.end(),
                                         [&](const LinkEvent &each) { return each.frame == transmission.frame; });
        const qint64 tookMs = answer == answers.end() ? -1 : msBetween(transmission.ns, answer->ns);
        slowest = tookMs < 0 ? slowest : qMax(slowest, tookMs);
        if (tookMs < 0 || tookMs > answeredWithinMs)
            slow << QStringLiteral("level %1 %2").arg(uchar(transmission.frame.at(9)))
                        .arg(tookMs < 0 ? QStringLiteral("never answered") : QStringLiteral("after %1 ms").arg(tookMs));
    }
    const QByteArray lostFrame = sentFrame(centreMusicLevel, lostEdit);
    qInfo("%d commands, the slowest answered %lld ms after its first transmission; the sixteenth sent %d times; "
          "%d give-ups",
          int(commands.size()), slowest, sendsOf(lostFrame), int(giveUps().size()));
    QVERIFY2(sendsOf(lostFrame) >= 2, "the sixteenth level drew no copy");
    QVERIFY2(slow.isEmpty(), qPrintable(QStringLiteral("answered later than %1 ms: ").arg(answeredWithinMs)
                                        + slow.join(QStringLiteral(", "))));
    QCOMPARE(giveUps().size(), 0);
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
    QVERIFY(QTest::qWaitFor([&] { return !giveUps().isEmpty(); }, roadWaitMs));
    const QByteArray frame = sentFrame(centreMusicLevel, 10);
    QVERIFY(!frame.isEmpty());
    const qint64 gaveUpNs = giveUps().first();
    QList<qint64> sentMs;
    qint64 firstNs = 0;
    for (const LinkEvent &transmission : sent()) {
        if (transmission.frame != frame || transmission.ns > gaveUpNs)
            continue;
        firstNs = sentMs.isEmpty() ? transmission.ns : firstNs;
        sentMs << msBetween(firstNs, transmission.ns);
    }
    const qint64 gaveUpMs = msBetween(firstNs, gaveUpNs);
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
