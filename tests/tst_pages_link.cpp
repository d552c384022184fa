// The pages over a real link: what a user's edits on the effect and centre
// pages put on the serial line, and that each one is acknowledged, so the
// link's queue moves on (a pair without an acknowledgement pattern would be
// sent again and again).

#define QTEST_QPA_MOUSE_HANDLING
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "pages/centreout.h"
#include "pages/effect.h"
#include "pages/mode_effect1.h"
#include "support/linkclient.h"
#include "support/simulatedprocessor.h"
#include "support/threadlog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QtTest>

namespace {

constexpr int linkWaitMs = 15000;

QByteArray hex(const char *spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

} // namespace

class TestPagesOverLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editsReachTheProcessorOnce();
};

void TestPagesOverLink::initTestCase()
{
    ThreadLog::install();
    initAllData();
}

void TestPagesOverLink::editsReachTheProcessorOnce()
{
    SimulatedProcessor processor;
    QVERIFY(processor.isValid());
    LinkClient client;
    QSignalSpy status(&client, SIGNAL(checkout(int)));
    QSignalSpy replies(&client, SIGNAL(replied(QByteArray)));
    LinkClient::setSerialPorts(processor.portPath());
    client.start(CommunicationThread::InitSerial);
    QVERIFY(QTest::qWaitFor([&] { return status.count() > 0; }, linkWaitMs));
    QCOMPARE(status.last().first().toInt(), int(CommunicationThread::SerialUp));

    effectMode = 0;
    echoLowPass = 0;
    echoEchoParams[0] = 0;
    centreEffectIn = 0;
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *effect = new Effect;
    auto *centre = new CentreOut;
    layout->addWidget(effect);
    layout->addWidget(centre);
    window.resize(1800, 220);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    effect->refresh();
    centre->refresh();

    // Each edit, then the frame the processor must receive for it.
    const struct {
        std::function<void()> edit;
        QByteArray frame;
    } edits[] = {
        {[&] {
             auto *box = effect->findChild<QLineEdit *>("lineEdit_4");
             box->setFocus();
             box->selectAll();
             QTest::keyClicks(box, "4.5");
             QTest::keyClick(box, Qt::Key_Tab);   // one commit: leaving the box
         },
         hex("A5 71 38 32 36 34 05 04 05 00 32 3B")},
        {[&] { QTest::mouseClick(effect->findChild<QWidget *>("pushButton_Echo_Rev"), Qt::LeftButton); },
         hex("A5 71 38 32 36 34 04 04 1B 04 23")},
        {[&] {
             auto *slider = effect->findChild<mode_effect1 *>()->findChild<QWidget *>("horizontalSlider_1");
             slider->setFocus();
             QTest::keyClick(slider, Qt::Key_Right);
         },
         hex("A5 71 38 32 36 34 04 04 06 01 0B")},
        {[&] { QTest::mouseClick(centre->findChild<QWidget *>("widget_ONOFF"), Qt::LeftButton); },
         hex("A5 71 38 32 36 34 04 06 04 47 51")},
    };
    for (const auto &edit : edits) {
        const int repliesBefore = replies.count();
        edit.edit();
        QVERIFY2(processor.waitForFrame(edit.frame, 1, linkWaitMs), edit.frame.toHex(' ').constData());
        QVERIFY(QTest::qWaitFor([&] { return replies.count() > repliesBefore; }, linkWaitMs));
    }
    // Every acknowledgement matched: each edit went out as one command, in
    // order (a re-send that a slow line draws is the same command).
    client.sync();
    QList<QByteArray> expected;
    for (const auto &edit : edits)
        expected.append(edit.frame);
    const QList<QByteArray> received = processor.receivedCommands();
    QCOMPARE(received.mid(received.size() - expected.size()), expected);

    client.close();
    client.sync();
}

QTEST_MAIN(TestPagesOverLink)
#include "tst_pages_link.moc"
