// The link going down against the simulated processor: a processor that
// stops answering, a lost port, the next link after it, writes while down and
// empty commands.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "support/linkclient.h"
#include "support/linkrig.h"
#include "support/simulatedprocessor.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>

using namespace Protocol;

namespace {

// The link's read poll and its first serial send delay.
constexpr qint64 pollMs = 80;
constexpr qint64 firstSendDelayMs = 50;

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

class LinkDownTest : public LinkRig
{
    Q_OBJECT

private slots:
    void givesUpOnSilentProcessor_data();
    void givesUpOnSilentProcessor();
    void reportsLostPortOnce();
    void startsNextLinkClean();
    void dropsWritesWhileDown();
    void refusesEmptyCommands();
};

void LinkDownTest::givesUpOnSilentProcessor_data()
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("headSends");
    // Queuing a second command does not send the head again. A new link does
    // not know the processor's time: the head goes out, and again 1 s after,
    // then about 1.5 s apart (the doubled wait is held to a share of the
    // time left before the give-up), so that five or six transmissions go.
    QTest::newRow("silent, serial") << SimulatedProcessor::PseudoTerminal << QByteArray()
                                    << int(CommunicationThread::SerialNoResponse) << 6;
    QTest::newRow("silent, network") << SimulatedProcessor::Tcp << QByteArray()
                                     << int(CommunicationThread::NetworkNoResponse) << 6;
    // A byte that cannot begin the reply holds back no re-send.
    QTest::newRow("one stray byte each, serial") << SimulatedProcessor::PseudoTerminal << QByteArray::fromHex("99")
                                                 << int(CommunicationThread::SerialNoResponse) << 6;
}

void LinkDownTest::givesUpOnSilentProcessor()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(QByteArray, answer);
    QFETCH(int, failure);
    QFETCH(int, headSends);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    const int linkType = client->link()->linkType;

    const Command head = Command::setting(CmdMusicVolume, 10);
    const Command waiting = Command::setting(CmdMicVolume, 11);
    if (answer.isEmpty())
        processor.setSilent(true);
    else
        processor.scriptReply(head.frame, answer);
    // In one turn of the link thread: a second write that came after the
    // serial send had gone out would send the head once more.
    const qint64 writtenNs = steadyNowNs();
    client->writeAtOnce({{head.flag, head.frame}, {waiting.flag, waiting.frame}});
    QVERIFY(QTest::qWaitFor([&] { return status->count() == 2; }, giveUpWaitMs));
    const qint64 gaveUpMs = (steadyNowNs() - writtenNs) / 1000000;
    QCOMPARE(status->last().first().toInt(), failure);
    // The last copy goes only when it can have its second before the
    // give-up: by a poll's time, it may not.
    QVERIFY2(processor.countOf(head.frame) >= headSends - 1 && processor.countOf(head.frame) <= headSends,
             qPrintable(QString::number(processor.countOf(head.frame))));
    QCOMPARE(processor.countOf(waiting.frame), 0);

    // Never sooner than the waits allow: each copy waits 1 s, then an even
    // share of what is left before the give-up (about 1.5 s) after the
    // transmission before it; the give-up comes with poll 101.
    const bool serial = transport == SimulatedProcessor::PseudoTerminal;
    QList<qint64> sentMs;
    for (const SimulatedProcessor::ReceivedFrame &received : processor.receivedLog())
        if (received.bytes == head.frame)
            sentMs.append((received.arrivalNs - writtenNs) / 1000000);
    QVERIFY2(!serial || sentMs.first() >= firstSendDelayMs, qPrintable(QString::number(sentMs.first())));
    // The link's clock counts whole milliseconds: a wait may end up to one
    // early, and each time here is cut to the millisecond.
    const qint64 waitsMs[] = {1000, 1400, 1400, 1400, 1400};
    constexpr qint64 clockGrainMs = 2;
    for (int k = 1; k < sentMs.size(); ++k)
        QVERIFY2(sentMs.at(k) - sentMs.at(k - 1) >= waitsMs[k - 1] - clockGrainMs,
                 qPrintable(QStringLiteral("copy %1 after %2 ms, not before %3 ms")
                                .arg(k)
                                .arg(sentMs.at(k) - sentMs.at(k - 1))
                                .arg(waitsMs[k - 1])));
    QVERIFY2(gaveUpMs >= 101 * pollMs, qPrintable(QString::number(gaveUpMs)));
    QVERIFY(takeTrace().contains(QStringLiteral(
        "error error error error error error error error error error error error error error error !")));

    // The link stays up and sends the next command.
    QVERIFY(client->link()->connected);
    QCOMPARE(client->link()->linkType.load(), linkType);
    processor.setSilent(false);
    processor.clearScriptedReplies();
    const Command next = Command::setting(CmdEffectVolume, 12);
    client->write(next.flag, next.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(replies->first().first().toByteArray(), next.flag);
    QCOMPARE(processor.countOf(waiting.frame), 0);
}

void LinkDownTest::reportsLostPortOnce()
{
    std::unique_ptr<SimulatedProcessor> processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, *processor));
    // A second request finds the port open and connects its error signal again.
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, *processor));
    QCOMPARE(processor->probeCount(), 1);

    processor->setSilent(true);
    const Command waiting[] = {Command::setting(CmdMusicVolume, 10), Command::setting(CmdMicVolume, 11)};
    for (const Command &command : waiting)
        client->write(command.flag, command.frame);
    QVERIFY(processor->waitForFrame(waiting[0].frame));
    processor->vanish();

    QVERIFY(status->wait(linkWaitMs));
    client->sync();
    QCOMPARE(status->count(), 3);
    QCOMPARE(status->last().first().toInt(), int(CommunicationThread::SerialPortLost));
    QVERIFY(!client->link()->connected);
    QCOMPARE(client->link()->linkType.load(), int(CommunicationThread::NoLink));

    // The queue went with the port: a new processor gets only the new command.
    SimulatedProcessor replacement;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, replacement));
    const Command next = Command::setting(CmdEffectVolume, 12);
    client->write(next.flag, next.frame);
    QVERIFY(replies->wait(linkWaitMs));
    // A slow answer may draw a re-send of the new command, never an old one.
    const QList<QByteArray> received = replacement.receivedFrames();
    QVERIFY(!received.isEmpty());
    for (const QByteArray &frame : received)
        QCOMPARE(frame.toHex(), next.frame.toHex());
}

void LinkDownTest::startsNextLinkClean()
{
    // The first copy's wait after a command, by the processor's clock.
    const auto firstCopyAfterMs = [](const SimulatedProcessor &processor, const QByteArray &frame) {
        QList<qint64> arrivalsNs;
        for (const SimulatedProcessor::ReceivedFrame &received : processor.receivedLog())
            if (received.bytes == frame)
                arrivalsNs.append(received.arrivalNs);
        return arrivalsNs.size() < 2 ? qint64(-1) : (arrivalsNs.at(1) - arrivalsNs.at(0)) / 1000000;
    };
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    processor.setSilent(true);
    const Command command = Command::setting(CmdMusicVolume, 10);
    client->write(command.flag, command.frame);
    // Well into the copies: after the third transmission the wait has been
    // doubled twice. Were that kept, the next link's first copy would wait
    // about 1.4 s (no longer than a share of the time before the give-up),
    // not the 1 s of a new link.
    QVERIFY(processor.waitForFrame(command.frame, 3, giveUpWaitMs));
    const qint64 firstLinkMs = firstCopyAfterMs(processor, command.frame);
    client->close();
    client->sync();

    processor.setSilent(false);
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    processor.setSilent(true);
    processor.clearReceived();
    client->write(command.flag, command.frame);
    QVERIFY(QTest::qWaitFor([&] { return status->count() == 3; }, giveUpWaitMs));
    QCOMPARE(status->last().first().toInt(), int(CommunicationThread::SerialNoResponse));
    const int transmissions = processor.countOf(command.frame);
    QVERIFY2(transmissions >= 5 && transmissions <= 6, qPrintable(QString::number(transmissions)));
    // Measured against the first link's in the same run, whatever the load.
    const qint64 secondLinkMs = firstCopyAfterMs(processor, command.frame);
    qInfo("the first copy %lld ms after the command on the first link, %lld ms on the next", firstLinkMs,
          secondLinkMs);
    QVERIFY(firstLinkMs >= 990);
    QVERIFY2(secondLinkMs >= 990 && secondLinkMs * 10 < firstLinkMs * 12,
             qPrintable(QStringLiteral("%1 ms, against %2 ms").arg(secondLinkMs).arg(firstLinkMs)));
}

void LinkDownTest::dropsWritesWhileDown()
{
    SimulatedProcessor processor;
    const Command dropped = Command::setting(CmdMusicVolume, 10);
    client->write(dropped.flag, dropped.frame);
    client->sync();
    QCOMPARE(status->count(), 0);
    QCOMPARE(takeTrace().filter(QStringLiteral("发送的数据：")).size(), 1);

    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    const Command sent = Command::setting(CmdMicVolume, 11);
    client->write(sent.flag, sent.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(processor.receivedCommands(), QList<QByteArray>{sent.frame});
}

void LinkDownTest::refusesEmptyCommands()
{
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));

    const Command withoutPattern = Command::setting(CmdMusicVolume, 10);
    const Command next = Command::setting(CmdMicVolume, 11);
    takeWarnings();
    client->write(QByteArray(), withoutPattern.frame);
    client->write(next.flag, QByteArray());
    client->write(next.flag, next.frame);

    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(replies->first().first().toByteArray(), next.flag);
    QCOMPARE(processor.receivedCommands(), QList<QByteArray>{next.frame});
    QCOMPARE(takeWarnings().filter(QStringLiteral("refused")).size(), 2);
}

QTEST_MAIN(LinkDownTest)
#include "tst_linkdown.moc"
