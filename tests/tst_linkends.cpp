// How the link ends, with the whole panel against a processor that falls
// silent or answers late: a connect whose read the link gives up on ends as
// failed, with the link closed; a disconnect the processor does not answer
// still closes the link, at once, under the give-up box; closing the window
// lets the edits still queued go out before the offline frame, and a silent
// processor does not keep the panel from ending.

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
#include <QMessageBox>
#include <QMutex>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The link sends a copy of an unanswered command once the processor has had
// its usual time over a frame and four times its variation; on these lines
// that is well under a second (a reply 300 ms late or split over a pause,
// then a poll), so this long without a frame means it has nothing left to
// send.
constexpr int idleQuietMs = 2500;
constexpr int roadWaitMs = 20000;
// The link gives up after about 8 s; a checked build is several times slower.
constexpr int giveUpWaitMs = 60000;
// A closing panel may wait a few seconds for what is still queued; this is
// only the point past which it is taken for hung.
constexpr int closeEndsWithinMs = 30000;

const QString connectedTitle = QStringLiteral("连接完成！");
const QString connectFailedTitle = QStringLiteral("连接设备失败！");
const QString noAnswerTitle = QStringLiteral("设备没反应了！");
const QString serialNoAnswerText = QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！");
const QString notConnected = QStringLiteral("设备未连接");
const QString offButtonStyle = QStringLiteral("border-image: url(:/Image/img/off.png);");

const QByteArray header = QByteArray::fromHex("a57138323634");
const QByteArray online = header + QByteArray::fromHex("02017f");
const QByteArray offline = header + QByteArray::fromHex("020100");

QByteArray blockRead(int n)
{
    return header + QByteArray::fromHex("05000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}

// A centre level: group 06, parameter 02 (music) or 03 (microphone), the
// level, then the sum of the three.
QByteArray centreLevelFrame(int param, int level)
{
    return header + QByteArray::fromHex("04") + QByteArray(1, char(0x06)) + QByteArray(1, char(param))
        + QByteArray(1, char(level)) + QByteArray(1, char(0x06 + param + level));
}

// The frames the link hands to the port, as they go: recorded on the link's
// thread, read on the test's.
class SentFrames : public QObject
{
public:
    SentFrames()
    {
        connect(CommunicationThread::getInstance(), &CommunicationThread::FrameSent, this,
                [this](const QByteArray &frame) {
                    QMutexLocker lock(&mutex);
                    frames.append(frame);
                },
                Qt::DirectConnection);
    }
    // Each transmission once: the copies of a re-sent frame left out.
    QList<QByteArray> commands() const
    {
        QMutexLocker lock(&mutex);
        QList<QByteArray> once;
        for (const QByteArray &frame : frames)
            if (once.isEmpty() || once.last() != frame)
                once.append(frame);
        return once;
    }

private:
    mutable QMutex mutex;
    QList<QByteArray> frames;
};

QString hexList(const QList<QByteArray> &frames)
{
    QStringList hex;
    for (const QByteArray &frame : frames)
        hex.append(QString::fromLatin1(frame.toHex()));
    return hex.join(QLatin1Char(' '));
}

} // namespace

class TestLinkEnds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void connectReadGivenUpEndsTheConnect();
    void disconnectFromSilentProcessor();
    void closeSendsQueuedEditsThenOffline_data();
    void closeSendsQueuedEditsThenOffline();
    void closeEndsWithSilentProcessor();

private:
    template <class T>
    T *find(const QString &name, QObject *under = nullptr) const
    {
        return NamedChild::find<T>(under ? under : window.get(), name);
    }
    QPushButton *connectButton() const { return find<QPushButton>(QStringLiteral("pushButton_conn")); }
    QLabel *connectLabel() const { return find<QLabel>(QStringLiteral("label_conn")); }
    QSlider *centreLevel(int row) const
    {
        return find<QSlider>(QStringLiteral("horizontalSlider_%1").arg(row),
                             find<MainForm>(QStringLiteral("widget_3")));
    }
    QStringList promptTitles() const
    {
        QStringList titles;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            if (seen.className == QLatin1String("PromptDialog"))
                titles.append(seen.title);
        return titles;
    }
    int promptsSeen(const QString &title, const QString &text) const
    {
        int count = 0;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            count += seen.className == QLatin1String("PromptDialog") && seen.title == title && seen.text == text ? 1 : 0;
        return count;
    }
    bool waitForPrompt(const QString &title, int count, int timeoutMs = roadWaitMs) const
    {
        return QTest::qWaitFor([&] { return promptTitles().count(title) >= count; }, timeoutMs);
    }
    static bool linkOpen() { return CommunicationThread::getInstance()->connected; }
    bool connectPanel();
    bool disconnectPanel();
    bool waitIdle() const;
    // Closes the window as the user does, answering yes, and runs the
    // application as the panel's main does until it ends; false when it had
    // not ended after closeEndsWithinMs.
    bool closeAndRun();

    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<MainWindow> window;
    ModalAnswerer *answerer = nullptr;
};

void TestLinkEnds::initTestCase()
{
    ThreadLog::install();
    initAllData();
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    processor->setImageByte(0, 0x96);      // music band 1: 3.0 dB
    processor->setImageByte(54, 0x20);     // centre music level 32
    qputenv("WRENFIELD_SERIAL_PORTS", processor->portPath().toLocal8Bit());

    ModalAnswerer::quietOffscreenWarnings();
    answerer = new ModalAnswerer(ModalAnswerer::Accept, this);
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestLinkEnds::init()
{
    answerer->setHandler(nullptr);
    processor->setSilent(false);
    processor->setReplyDelay(0);
    processor->setSerialPace(0);
    processor->clearScriptedReplies();
    if (!window->isVisible()) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // What an earlier case left on its way has been answered, and acted on.
    QVERIFY(waitIdle());
}

void TestLinkEnds::cleanupTestCase()
{
    window.reset();
}

// Connected as the user sees it, whatever an earlier case left.
bool TestLinkEnds::connectPanel()
{
    if (linkOpen() && connectLabel()->text() == QStringLiteral("已连接"))
        return true;
    if (!disconnectPanel())
        return false;
    const int connected = promptTitles().count(connectedTitle);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    return waitForPrompt(connectedTitle, connected + 1) && waitIdle();
}

bool TestLinkEnds::disconnectPanel()
{
    if (!linkOpen())
        return true;
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    return QTest::qWaitFor([] { return !linkOpen(); }, roadWaitMs) && waitIdle();
}

bool TestLinkEnds::waitIdle() const
{
    return IdleLine::wait(*processor, idleQuietMs, roadWaitMs);
}

bool TestLinkEnds::closeAndRun()
{
    // Yes to the closing question (its first button); any other window is accepted.
    answerer->setHandler([](QWidget *modal) {
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            QTest::mouseClick(box->buttons().at(0), Qt::LeftButton);
        else if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
    });
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [&hung] {
        hung = true;
        QCoreApplication::quit();
    });
    watchdog.start(closeEndsWithinMs);
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    // The panel's main returns from this loop once its window is closed for good.
    QApplication::exec();
    watchdog.stop();
    answerer->setHandler(nullptr);
    return !hung && !window->isVisible();
}

void TestLinkEnds::connectReadGivenUpEndsTheConnect()
{
    // The processor answers the online command and block 1, then nothing.
    QVERIFY(disconnectPanel());
    processor->scriptReply(blockRead(2), QByteArray());
    processor->clearReceived();
    const int failed = promptTitles().count(connectFailedTitle);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    QVERIFY(processor->waitForFrame(blockRead(2), 1, roadWaitMs));
    processor->setSilent(true);
    QCOMPARE(processor->receivedCommands().mid(0, 3), QList<QByteArray>({online, blockRead(1), blockRead(2)}));

    // The give-up may be told first; the connect's failure follows it.
    const int warned = promptTitles().count(noAnswerTitle);
    const bool told = QTest::qWaitFor([&] {
        return promptTitles().count(connectFailedTitle) > failed
            || promptTitles().count(noAnswerTitle) > warned;
    }, giveUpWaitMs);
    QVERIFY2(told, "no prompt after the link gave up");
    QVERIFY2(waitForPrompt(connectFailedTitle, failed + 1),
             qPrintable(QStringLiteral("prompts: %1; label %2, link %3")
                            .arg(promptTitles().join(QStringLiteral(", ")), connectLabel()->text(),
                                 linkOpen() ? QStringLiteral("open") : QStringLiteral("closed"))));
    QVERIFY(QTest::qWaitFor([] { return !linkOpen(); }, roadWaitMs));
    QCOMPARE(connectLabel()->text(), notConnected);
    QCOMPARE(connectButton()->styleSheet(), offButtonStyle);

    // Nothing more goes out, not even an edit once the processor answers again.
    processor->setSilent(false);
    processor->clearScriptedReplies();
    const int frames = processor->frameCount();
    centreLevel(1)->setValue(45);
    QTest::qWait(1000);
    QCOMPARE(processor->frameCount(), frames);
    QCOMPARE(connectLabel()->text(), notConnected);

    // The next press connects and reads the processor.
    QVERIFY(connectPanel());
    QCOMPARE(connectLabel()->text(), QStringLiteral("已连接"));
    const QStringList differences =
        StoreMatch::differences(processor->image(), processor->systemBlock(), QByteArray());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

void TestLinkEnds::disconnectFromSilentProcessor()
{
    QVERIFY(connectPanel());
    processor->setSilent(true);
    processor->clearReceived();
    // What the label reads while the give-up box is up.
    auto labelUnderBox = std::make_shared<QString>();
    answerer->setHandler([this, labelUnderBox](QWidget *modal) {
        if (modal->windowTitle() == noAnswerTitle)
            *labelUnderBox = connectLabel()->text();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->accept();
    });
    const int told = promptsSeen(noAnswerTitle, serialNoAnswerText);
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    QVERIFY(processor->waitForFrame(offline, 1, roadWaitMs));

    // The offline frame is given up on: the box says so over the connected
    // panel, then the link closes all the same.
    QVERIFY2(QTest::qWaitFor([&] { return promptsSeen(noAnswerTitle, serialNoAnswerText) > told; }, giveUpWaitMs),
             qPrintable(QStringLiteral("prompts: %1").arg(promptTitles().join(QStringLiteral(", ")))));
    QCOMPARE(*labelUnderBox, QStringLiteral("已连接"));
    const bool closed = QTest::qWaitFor(
        [&] { return !linkOpen() && connectLabel()->text() == notConnected; }, roadWaitMs);
    QVERIFY2(closed, qPrintable(QStringLiteral("label %1, link %2")
                                    .arg(connectLabel()->text(),
                                         linkOpen() ? QStringLiteral("open") : QStringLiteral("closed"))));
    QCOMPARE(connectButton()->styleSheet(), offButtonStyle);
    QCOMPARE(processor->receivedCommands(), QList<QByteArray>{offline});
    QCOMPARE(promptsSeen(noAnswerTitle, serialNoAnswerText), told + 1);

    // The processor answers again: the next press connects.
    processor->setSilent(false);
    QVERIFY(connectPanel());
    QCOMPARE(connectLabel()->text(), QStringLiteral("已连接"));
}

void TestLinkEnds::closeSendsQueuedEditsThenOffline_data()
{
    // How the processor answers once connected: each reply late, or each
    // frame worked through in turn (copies included), quick for the connect.
    // The levels differ from row to row: the processor keeps what the row
    // before sent, and a level already shown sends nothing.
    QTest::addColumn<int>("replyDelayMs");
    QTest::addColumn<int>("serialPaceMs");
    QTest::addColumn<int>("musicLevel");
    QTest::addColumn<int>("micLevel");
    QTest::newRow("every reply 300 ms late") << 300 << 0 << 46 << 47;
    QTest::newRow("slows to one frame in 600 ms after the connect") << 0 << 600 << 48 << 49;
}

void TestLinkEnds::closeSendsQueuedEditsThenOffline()
{
    // Two levels moved just before the close.
    QFETCH(int, replyDelayMs);
    QFETCH(int, serialPaceMs);
    QFETCH(int, musicLevel);
    QFETCH(int, micLevel);
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    QVERIFY(centreLevel(1)->value() != musicLevel && centreLevel(2)->value() != micLevel);
    processor->clearReceived();
    processor->setReplyDelay(replyDelayMs);
    processor->setSerialPace(serialPaceMs);
    SentFrames sent;
    centreLevel(1)->setValue(musicLevel);
    centreLevel(2)->setValue(micLevel);
    QVERIFY2(closeAndRun(), "the close did not end");

    // What had gone to the port when the panel ended: the two levels, then
    // the offline frame.
    const QList<QByteArray> expected = {centreLevelFrame(0x02, musicLevel), centreLevelFrame(0x03, micLevel), offline};
    QCOMPARE(hexList(sent.commands()), hexList(expected));
    QVERIFY(processor->waitForFrame(offline, 1, roadWaitMs));
    const QList<QByteArray> received = processor->receivedCommands();
    QCOMPARE(hexList(received.mid(received.size() - 3)), hexList(expected));
    // The offline frame's answer closes the link.
    QVERIFY2(waitIdle(), qPrintable(QStringLiteral("the line did not fall idle: %1 frames waiting at the processor, "
                                                   "%2 offline frames received")
                                        .arg(processor->framesInLine())
                                        .arg(processor->countOf(offline))));
}

void TestLinkEnds::closeEndsWithSilentProcessor()
{
    QVERIFY(connectPanel());
    QVERIFY(linkOpen());
    processor->setSilent(true);
    centreLevel(1)->setValue(33);
    QVERIFY(processor->waitForFrame(centreLevelFrame(0x02, 33)));
    QElapsedTimer clock;
    clock.start();
    QVERIFY2(closeAndRun(), "the close did not end");
    qInfo("the close ended after %lld ms", clock.elapsed());
}

QTEST_MAIN(TestLinkEnds)

#include "tst_linkends.moc"
