// The whole panel against a processor on a serial line, which works through
// its input one frame at a time and answers each frame, copies included, 300
// or 600 ms after it starts on it, and against a quick processor that lost
// one answer. A copy the processor would still have to work through only
// delays what comes after it: a connect completes, edits arrive, once each
// when the processor is quick, a moving slider ends where it was left, and
// the link never gives up on a processor that answers every frame.

#include "app/mainwindow.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "equaliser/mainform.h"
#include "support/idleline.h"
#include "support/modalanswerer.h"
#include "support/namedchild.h"
#include "support/simulatedprocessor.h"
#include "support/storematch.h"
#include "support/threadlog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Generous: a sanitizer build is several times slower.
constexpr int roadWaitMs = 60000;
// Longer than the link waits before it sends a copy: with nothing in the
// processor's line, this long without a frame means the link is done.
constexpr int idleQuietMs = 1500;

const QByteArray header = QByteArray::fromHex("a57138323634");
const QByteArray centreMusicLevel = QByteArray::fromHex("0602");

QByteArray blockRead(int n)
{
    return header + QByteArray::fromHex("05000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}

void addPaceRows()
{
    QTest::addColumn<int>("paceMs");
    QTest::newRow("300 ms a frame") << 300;
    QTest::newRow("600 ms a frame") << 600;
}

} // namespace

class TestSlowProcessor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void editsAfterALostAnswerGoOnce();
    void connectCompletes_data();
    void connectCompletes();
    void connectReadsEachBlockAtMostTwice();
    void settingsEditedTogetherArrive_data();
    void settingsEditedTogetherArrive();
    void movingSliderEndsWhereLeft_data();
    void movingSliderEndsWhereLeft();

private:
    template <class T>
    T *find(const QString &name, QObject *under = nullptr) const
    {
        return NamedChild::find<T>(under ? under : window.get(), name);
    }
    MainForm *strip(int channel) const { return find<MainForm>(QStringLiteral("widget_%1").arg(channel)); }
    QSlider *centreLevel(int row) const
    {
        return find<QSlider>(QStringLiteral("horizontalSlider_%1").arg(row), strip(3));
    }
    int promptsTitled(const QString &title) const
    {
        int count = 0;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            count += seen.className == QLatin1String("PromptDialog") && seen.title == title ? 1 : 0;
        return count;
    }
    // Presses the connect button and waits until the connect completes or
    // the link gives up; true when it completed.
    bool connectPanel();
    // Waits until the processor has nothing in its line, no frame has reached
    // it for a while and no prompt is open.
    bool waitIdle() const;
    // Frames of this setting (group and parameter) that reached the
    // processor, copies included; of this value only, when one is given.
    int framesOf(const QByteArray &setting, int value = -1) const;
    // The most times one frame reached the processor back to back: a frame
    // and its copies.
    int mostInARow() const;
    QStringList differences() const
    {
        return StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
    }

    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<MainWindow> window;
    ModalAnswerer *answerer = nullptr;
    // The link's give-ups on an unanswered command since the case began.
    int giveUps = 0;
};

void TestSlowProcessor::initTestCase()
{
    ThreadLog::install();
    initAllData();
    connect(CommunicationThread::getInstance(), &CommunicationThread::CommunicationCheckout, this, [this](int status) {
        giveUps += status == CommunicationThread::SerialNoResponse ? 1 : 0;
    });
    ModalAnswerer::quietOffscreenWarnings();
    answerer = new ModalAnswerer(ModalAnswerer::Accept, this);
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestSlowProcessor::init()
{
    // Each case meets a processor of its own, quick and at its start-up
    // memory, with the panel not connected.
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    qputenv("WRENFIELD_SERIAL_PORTS", processor->portPath().toLocal8Bit());
    giveUps = 0;
}

void TestSlowProcessor::cleanup()
{
    // The port goes: the link closes, and the panel shows it disconnected.
    processor->vanish();
    QVERIFY(QTest::qWaitFor(
        [] {
            return !CommunicationThread::getInstance()->connected && !commandBusy && !QApplication::activeModalWidget();
        },
        roadWaitMs));
    processor.reset();
}

void TestSlowProcessor::cleanupTestCase()
{
    window.reset();
}

bool TestSlowProcessor::connectPanel()
{
    const QString done = QStringLiteral("连接完成！");
    const int completed = promptsTitled(done);
    QTest::mouseClick(find<QPushButton>("pushButton_conn"), Qt::LeftButton);
    return QTest::qWaitFor([&] { return promptsTitled(done) > completed || giveUps > 0; }, roadWaitMs)
        && promptsTitled(done) > completed;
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

int TestSlowProcessor::mostInARow() const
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
    // The answer to one level is lost and its copy answered. No answer is
    // owed for the lost one: each later level goes out once.
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    processor->loseNextAnswers(1);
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
    QCOMPARE(framesOf(centreMusicLevel), edits);
    QCOMPARE(int(uchar(processor->image().at(54))), 10 + edits);
    QCOMPARE(centreMusicVolume, 10 + edits);
    QCOMPARE(giveUps, 0);
}

void TestSlowProcessor::connectCompletes_data()
{
    addPaceRows();
}

void TestSlowProcessor::connectCompletes()
{
    QFETCH(int, paceMs);
    // Values the store does not start with, in blocks 1 and 5.
    processor->setImageByte(0, 0x96);    // music band 1: 3.0 dB
    processor->setImageByte(54, 0x20);   // centre music level 32
    QByteArray system = processor->systemBlock();
    system[0] = 0x2d;                    // music volume 45
    processor->setSystemBlock(system);
    processor->setSerialPace(paceMs);

    const bool completed = connectPanel();
    QCOMPARE(giveUps, 0);
    QVERIFY(completed);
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
    addPaceRows();
}

void TestSlowProcessor::settingsEditedTogetherArrive()
{
    QFETCH(int, paceMs);
    // As slow from the connect on: the link has seen how long it takes.
    processor->setSerialPace(paceMs);
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    processor->clearReceived();

    // Six settings on three pages, each to a value the processor does not hold.
    struct Edit {
        const char *name;
        QSlider *slider;
        QByteArray setting;
        bool inSystemBlock;
        int offset;
        int value;
    };
    const Edit edits[] = {
        {"centre music level", centreLevel(1), QByteArray::fromHex("0602"), false, 54, 11},
        {"centre microphone level", centreLevel(2), QByteArray::fromHex("0603"), false, 55, 12},
        {"subwoofer level", find<QSlider>("horizontalSlider_3", strip(4)), QByteArray::fromHex("0705"), false, 83, 13},
        {"music volume", find<QSlider>("verticalSlider_1"), QByteArray::fromHex("0206"), true, 0, 14},
        {"microphone volume", find<QSlider>("verticalSlider_2"), QByteArray::fromHex("0307"), true, 3, 15},
        {"effect volume", find<QSlider>("verticalSlider_3"), QByteArray::fromHex("041a"), true, 6, 16},
    };
    for (const Edit &edit : edits) {
        edit.slider->setValue(edit.value);
        QTest::qWait(100);
    }
    const auto held = [&](const Edit &edit) {
        const QByteArray memory = edit.inSystemBlock ? processor->systemBlock() : processor->image();
        return int(uchar(memory.at(edit.offset)));
    };
    const auto allHeld = [&] {
        return std::all_of(std::begin(edits), std::end(edits), [&](const Edit &edit) { return held(edit) == edit.value; });
    };
    // The checks below say what is missing.
    static_cast<void>(QTest::qWaitFor([&] { return allHeld() || giveUps > 0; }, roadWaitMs));
    QCOMPARE(giveUps, 0);
    for (const Edit &edit : edits)
        QVERIFY2(held(edit) == edit.value, qPrintable(QStringLiteral("%1 holds %2, not %3")
                                                          .arg(QLatin1String(edit.name))
                                                          .arg(held(edit))
                                                          .arg(edit.value)));
    // The processor was working through each frame until it answered: a
    // copy sent before then only delays the settings behind it.
    QStringList copied;
    for (const Edit &edit : edits)
        if (framesOf(edit.setting) > 2)
            copied << QStringLiteral("%1 %2 times").arg(QLatin1String(edit.name)).arg(framesOf(edit.setting));
    QVERIFY2(copied.isEmpty(), qPrintable(QStringLiteral("more than twice: ") + copied.join(QStringLiteral(", "))));
    QVERIFY(waitIdle());
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
}

void TestSlowProcessor::movingSliderEndsWhereLeft_data()
{
    addPaceRows();
}

void TestSlowProcessor::movingSliderEndsWhereLeft()
{
    // The centre music level held moving for 8 s, back and forth over even
    // values, and left at an odd one that no earlier step took.
    QFETCH(int, paceMs);
    // As slow from the connect on: the link has seen how long it takes.
    processor->setSerialPace(paceMs);
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    processor->clearReceived();
    constexpr int steps = 133;
    constexpr int stepMs = 60;
    int value = 0;
    for (int step = 0; step < steps - 1; ++step) {
        const int position = (40 + 2 * step) % 160;
        value = position <= 80 ? position : 160 - position;
        centreLevel(1)->setValue(value);
        QTest::qWait(stepMs);
    }
    value -= 1;
    QCOMPARE(value, 17);
    centreLevel(1)->setValue(value);
    QElapsedTimer sinceLastStep;
    sinceLastStep.start();

    const auto heldValue = [&] { return int(uchar(processor->image().at(54))); };
    static_cast<void>(QTest::qWaitFor([&] { return heldValue() == value || giveUps > 0; }, roadWaitMs));
    const qint64 heldAfterMs = heldValue() == value ? sinceLastStep.elapsed() : -1;
    QVERIFY(waitIdle());
    const int frames = framesOf(centreMusicLevel);
    qInfo("serial pace %d ms: the last value held %lld ms after the last step; %d frames for %d steps", paceMs,
          heldAfterMs, frames, steps);
    QCOMPARE(giveUps, 0);
    QCOMPARE(heldValue(), value);
    QCOMPARE(centreMusicVolume, value);
    QCOMPARE(centreLevel(1)->value(), value);
    QCOMPARE(find<QLineEdit>("lineEdit_1", strip(3))->text(), QString::number(value));
    QVERIFY2(frames <= steps / 2, qPrintable(QStringLiteral("%1 frames for %2 steps").arg(frames).arg(steps)));
    QVERIFY2(mostInARow() <= 2, qPrintable(QStringLiteral("one level went out %1 times in a row").arg(mostInARow())));
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestSlowProcessor)

#include "tst_slowprocessor.moc"
