// The whole panel against a processor that answers every frame, and every
// copy of a re-sent frame, late (150 ms, or 300 ms), or goes silent until the
// link gives up: an edit made while a read is on its way reaches the
// processor after that read's answer was made, so the answer must not
// overwrite it; an effect-mode answer goes under the mode it answers; a
// moving slider does not flood the processor; an edit the give-up dropped
// still reaches it. Once the line is idle the processor holds exactly what
// the store holds.

#include "app/mainwindow.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "data/storeimage.h"
#include "equaliser/form1.h"
#include "equaliser/mainform.h"
#include "support/idleline.h"
#include "support/modalanswerer.h"
#include "support/namedchild.h"
#include "support/processormemory.h"
#include "support/simulatedprocessor.h"
#include "support/storematch.h"
#include "support/threadlog.h"
#include "widgets/dslider.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

constexpr int replyDelayMs = 150;
constexpr int slowReplyDelayMs = 300;
// Longer than the link waits for a processor it has seen answer within
// replyDelayMs, so that a command goes out more than once.
constexpr int copyDrawingDelayMs = 700;
constexpr int editAfterMs = 20;
// The link sends a copy of an unanswered command once the processor has had
// its usual answer time and four times its variation (here well under
// copyDrawingDelayMs); this long without a frame means it has nothing left
// to send.
constexpr int idleQuietMs = 1600;
constexpr int roadWaitMs = 20000;

const QByteArray header = QByteArray::fromHex("a57138323634");

QByteArray blockRead(int n)
{
    return header + QByteArray::fromHex("05000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}

QByteArray recall(int mode)
{
    return header + QByteArray::fromHex("0509") + QByteArray(1, char(mode)) + QByteArray::fromHex("100108");
}

// Effect mode: 04 1B mode, then the sum of the three.
QByteArray effectModeFrame(int mode)
{
    return header + QByteArray::fromHex("04041b") + QByteArray(1, char(mode)) + QByteArray(1, char(0x1F + mode));
}

} // namespace

class TestLateReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void editDuringConnectRoad();
    void editDuringRecall();
    void quickEffectModes_data();
    void quickEffectModes();
    void effectModeReplacedBeforeItWent();
    void effectModeAfterSlowAnswers_data();
    void effectModeAfterSlowAnswers();
    void movingSliderDoesNotFlood();
    void editsLostInSilenceSpringBack();

private:
    template <class T>
    T *find(const QString &name, QObject *under = nullptr) const
    {
        return NamedChild::find<T>(under ? under : window.get(), name);
    }
    MainForm *strip(int channel) const { return find<MainForm>(QStringLiteral("widget_%1").arg(channel)); }
    QPushButton *effectModeButton(int mode) const
    {
        return find<QPushButton>(mode == 0 ? "pushButton_Echo_Echo" : "pushButton_Echo_Rev", strip(2));
    }
    QSlider *centreLevel(int row) const
    {
        return find<QSlider>(QStringLiteral("horizontalSlider_%1").arg(row), strip(3));
    }
    // Picks the effect mode other than this one and waits until it is done.
    void leaveEffectMode(int mode);
    QAbstractSlider *bandGainSlider(int channel, int band) const
    {
        return bandWidgets.bandGainSlider(band, strip(channel)->findChild<Form1 *>()->form());
    }
    int promptsTitled(const QString &title) const
    {
        int count = 0;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            count += seen.className == QLatin1String("PromptDialog") && seen.title == title ? 1 : 0;
        return count;
    }
    bool waitForPrompts(const QString &title, int count) const
    {
        return QTest::qWaitFor([&] { return promptsTitled(title) >= count; }, roadWaitMs);
    }
    // Waits until no frame has reached the processor for a while and no prompt is open.
    bool waitIdle() const;
    QStringList differences() const
    {
        return StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
    }

    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<MainWindow> window;
    ModalAnswerer *answerer = nullptr;
};

bool TestLateReplies::waitIdle() const
{
    return IdleLine::wait(*processor, idleQuietMs, roadWaitMs);
}

void TestLateReplies::initTestCase()
{
    ThreadLog::install();
    initAllData();
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    // Values of the processor's own that the store does not start with; the
    // two effect modes' settings differ from each other everywhere, and each
    // fits its slider.
    processor->setImageByte(0, 0x96);      // music band 1: 3.0 dB
    processor->setImageByte(54, 0x20);     // centre music level 32
    for (int setting = 0; setting < 10; ++setting) {
        processor->setImageByte(142 + setting, 1 + setting);   // echo + echo
        processor->setImageByte(152 + setting, 11 + setting);  // echo + reverb
    }
    processor->setImageByte(170, 0x04);    // effect mode: echo + reverb
    QByteArray system = processor->systemBlock();
    system[9] = 2;                         // current mode
    processor->setSystemBlock(system);
    processor->setReplyDelay(replyDelayMs);
    qputenv("WRENFIELD_SERIAL_PORTS", processor->portPath().toLocal8Bit());

    ModalAnswerer::quietOffscreenWarnings();
    answerer = new ModalAnswerer(ModalAnswerer::Accept, this);
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestLateReplies::init()
{
    processor->setReplyDelay(replyDelayMs);
    processor->setSilent(false);
    // Once connected, each case starts with the processor holding what the
    // store holds, whatever an earlier case left, and with the two effect
    // modes' settings apart.
    if (!CommunicationThread::getInstance()->connected)
        return;
    for (int setting = 0; setting < 10; ++setting) {
        echoEchoParams[setting] = 1 + setting;
        echoRevParams[setting] = 11 + setting;
    }
    strip(2)->refresh();
    processor->setImage(serializeStore());
    processor->setSystemBlock(ProcessorMemory::systemBlockFromStore());
}

void TestLateReplies::cleanupTestCase()
{
    window.reset();
}

void TestLateReplies::editDuringConnectRoad()
{
    // The centre level lives in block 1; it is moved just after block 1 was asked for.
    const int connected = promptsTitled(QStringLiteral("连接完成！"));
    QTest::mouseClick(find<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QVERIFY(processor->waitForFrame(blockRead(1), 1, roadWaitMs));
    QTest::qWait(editAfterMs);
    find<QSlider>("horizontalSlider_1", strip(3))->setValue(48);
    QVERIFY(waitForPrompts(QStringLiteral("连接完成！"), connected + 1));
    QVERIFY(waitIdle());
    QCOMPARE(centreMusicVolume, 48);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY(!commandBusy);
}

void TestLateReplies::editDuringRecall()
{
    const int recalled = promptsTitled(QStringLiteral("调用完成！"));
    processor->clearReceived();
    QTest::mouseClick(find<QPushButton>("mode_5"), Qt::LeftButton);
    QVERIFY(processor->waitForFrame(recall(5), 1, roadWaitMs));
    QTest::qWait(editAfterMs);
    bandGainSlider(0, 0)->setValue(84);     // 4.8 dB
    QVERIFY(waitForPrompts(QStringLiteral("调用完成！"), recalled + 1));
    QVERIFY(waitIdle());
    QCOMPARE(channelRecords[0].gain[0], 4.8f);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QCOMPARE(currentMode, 5);
    QVERIFY(!commandBusy);
}

void TestLateReplies::quickEffectModes_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");

    QTest::newRow("echo + reverb, then echo + echo") << 4 << 0;
    QTest::newRow("echo + echo, then echo + reverb") << 0 << 4;
}

void TestLateReplies::leaveEffectMode(int mode)
{
    if (effectMode != mode)
        return;
    const QString done = QStringLiteral("调用完成！");
    const int shown = promptsTitled(done);
    QTest::mouseClick(effectModeButton(mode == 0 ? 4 : 0), Qt::LeftButton);
    QVERIFY(waitForPrompts(done, shown + 1));
    QVERIFY(waitIdle());
}

void TestLateReplies::quickEffectModes()
{
    QFETCH(int, first);
    QFETCH(int, second);

    const QString done = QStringLiteral("调用完成！");
    leaveEffectMode(first);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));

    const int shown = promptsTitled(done);
    const int connected = promptsTitled(QStringLiteral("连接完成！"));
    processor->clearReceived();
    QTest::mouseClick(effectModeButton(first), Qt::LeftButton);
    // Once it has left: a choice that has not left yet is replaced.
    QVERIFY(processor->waitForFrame(effectModeFrame(first)));
    QTest::qWait(editAfterMs);
    QTest::mouseClick(effectModeButton(second), Qt::LeftButton);
    QVERIFY(waitForPrompts(done, shown + 2));
    QVERIFY(waitIdle());
    QCOMPARE(effectMode, second);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY(processor->countOf(effectModeFrame(first)) >= 1);
    QVERIFY(processor->countOf(effectModeFrame(second)) >= 1);
    // The first choice's late answers to its copies were told from the
    // second's answer: nothing had to be read again.
    QCOMPARE(processor->countOf(blockRead(3)), 0);
    QCOMPARE(promptsTitled(QStringLiteral("连接完成！")), connected);
}

void TestLateReplies::effectModeReplacedBeforeItWent()
{
    // A centre level in flight, then two choices in one moment: the second
    // replaces the first while it waits, so the first never goes out.
    const QString done = QStringLiteral("调用完成！");
    leaveEffectMode(0);
    for (int round = 0; round < 3; ++round) {
        const int shown = promptsTitled(done);
        processor->clearReceived();
        centreLevel(1)->setValue(40 + round);
        QTest::mouseClick(effectModeButton(4), Qt::LeftButton);
        QTest::mouseClick(effectModeButton(0), Qt::LeftButton);
        QVERIFY(waitForPrompts(done, shown + 1));
        QVERIFY(waitIdle());
        QCOMPARE(processor->countOf(effectModeFrame(4)), 0);
        QCOMPARE(effectMode, 0);
        QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    }

    // A single choice afterwards is filed under its mode: settings of that
    // mode the processor changed behind the panel's back come with it.
    for (int setting = 0; setting < 10; ++setting)
        processor->setImageByte(152 + setting, 2 + setting);
    const int shown = promptsTitled(done);
    processor->clearReceived();
    QTest::mouseClick(effectModeButton(4), Qt::LeftButton);
    QVERIFY(waitForPrompts(done, shown + 1));
    QVERIFY(waitIdle());
    QCOMPARE(effectMode, 4);
    QCOMPARE(echoRevParams[0], 2);
    QCOMPARE(echoRevParams[9], 11);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QCOMPARE(processor->countOf(blockRead(3)), 0);
}

void TestLateReplies::effectModeAfterSlowAnswers_data()
{
    quickEffectModes_data();
}

void TestLateReplies::effectModeAfterSlowAnswers()
{
    // Slower than the link has seen the processor answer: the first choice
    // goes out several times and every copy is answered. The second choice, made as soon as the first is
    // done, must not take a late copy of the first's answer for its own.
    QFETCH(int, first);
    QFETCH(int, second);
    const QString done = QStringLiteral("调用完成！");
    leaveEffectMode(first);
    // A new link, timed by a quick connect: an earlier row's slow answers
    // taught the last one to wait longer than copyDrawingDelayMs.
    QTest::mouseClick(find<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([] { return !CommunicationThread::getInstance()->connected; }, roadWaitMs));
    QVERIFY(waitIdle());
    const int connected = promptsTitled(QStringLiteral("连接完成！"));
    QTest::mouseClick(find<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QVERIFY(waitForPrompts(QStringLiteral("连接完成！"), connected + 1));
    QVERIFY(waitIdle());
    processor->setReplyDelay(copyDrawingDelayMs);

    const int shown = promptsTitled(done);
    processor->clearReceived();
    QTest::mouseClick(effectModeButton(first), Qt::LeftButton);
    QVERIFY(waitForPrompts(done, shown + 1));
    QVERIFY(processor->countOf(effectModeFrame(first)) >= 2);
    QTest::mouseClick(effectModeButton(second), Qt::LeftButton);
    QVERIFY(waitForPrompts(done, shown + 2));
    QVERIFY(waitIdle());
    QCOMPARE(effectMode, second);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
}

void TestLateReplies::movingSliderDoesNotFlood()
{
    // A slider held moving for 128 steps against a processor answering 300 ms
    // late: waiting steps give way to newer ones, and a command in flight is
    // not sent again because another was queued behind it.
    processor->setReplyDelay(slowReplyDelayMs);
    QVERIFY(waitIdle());
    processor->clearReceived();
    constexpr int steps = 128;
    constexpr int stepMs = 62;
    int value = 0;
    for (int step = 0; step < steps; ++step) {
        value = step <= 80 ? step : 160 - step;
        centreLevel(1)->setValue(value);
        QTest::qWait(stepMs);
    }
    QCOMPARE(value, 33);
    QVERIFY(QTest::qWaitFor([&] { return uchar(processor->image().at(54)) == value; }, roadWaitMs));
    QVERIFY(waitIdle());
    int frames = 0;
    for (const QByteArray &frame : processor->receivedFrames())
        frames += frame.mid(7, 2) == QByteArray::fromHex("0602") ? 1 : 0;
    QVERIFY2(frames <= steps / 2, qPrintable(QString::number(frames)));
    QCOMPARE(centreMusicVolume, value);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
}

void TestLateReplies::editsLostInSilenceSpringBack()
{
    // The processor falls silent while two levels change; the link gives up
    // and drops them. Once it answers again the panel reads it whole: the
    // levels show what the processor holds, and the next edit arrives.
    QVERIFY(waitIdle());
    const int musicBefore = centreMusicVolume;
    const int micBefore = centreMicVolume;
    const QString noAnswer = QStringLiteral("设备没反应了！");
    const int warned = promptsTitled(noAnswer);
    processor->setSilent(true);
    centreLevel(1)->setValue(musicBefore == 21 ? 23 : 21);
    QTest::qWait(100);
    centreLevel(2)->setValue(micBefore == 22 ? 24 : 22);
    QVERIFY(waitForPrompts(noAnswer, warned + 1));
    processor->setSilent(false);

    processor->clearReceived();
    bandGainSlider(0, 3)->setValue(70);   // 2.0 dB
    QVERIFY(processor->waitForFrame(blockRead(5), 1, roadWaitMs));
    QVERIFY(waitIdle());
    QCOMPARE(channelRecords[0].gain[3], 2.0f);
    QCOMPARE(centreMusicVolume, musicBefore);
    QCOMPARE(centreMicVolume, micBefore);
    QCOMPARE(centreLevel(1)->value(), musicBefore);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestLateReplies)

#include "tst_latereplies.moc"
