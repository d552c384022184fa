// The link against a processor that holds its answers back through one
// give-up after another and then sends them all at once, and against one
// that floods the line with bytes nobody asked for while a command waits.
// No answer is taken for a command whose frames never reached the
// processor, however many give-ups came before; the first answer after a
// give-up, the settling read's included, brings the panel's re-read; and the
// bytes nobody asked for cost the link a bounded amount of memory.

#include "connect/communicationthread.h"
#include "support/linkclient.h"
#include "support/linklog.h"
#include "support/linkrig.h"
#include "support/residentmemory.h"
#include "support/simulatedprocessor.h"

#include <QRegularExpression>
#include <QtTest>

#include <atomic>

namespace {

// The panel's read of parameter block n.
QByteArray blockRead(int n)
{
    return QByteArray::fromHex("a5713832363405000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}


} // namespace

class HeldAnswersTest : public LinkRig
{
    Q_OBJECT

private slots:
    void noAnswerTakenAfterTwoGiveUps_data();
    void noAnswerTakenAfterTwoGiveUps();
    void settlingReadAnswerBringsReRead();
    void unaskedBytesWhileACommandWaits_data();
    void unaskedBytesWhileACommandWaits();

private:
    // Writes the command and waits for the give-up it ends in.
    bool givenUpOn(const Command &command);
    int giveUpsSeen() const;
};

int HeldAnswersTest::giveUpsSeen() const
{
    int count = 0;
    for (const QList<QVariant> &each : *status) {
        const int code = each.first().toInt();
        count += code == CommunicationThread::SerialNoResponse || code == CommunicationThread::NetworkNoResponse;
    }
    return count;
}

bool HeldAnswersTest::givenUpOn(const Command &command)
{
    const int before = giveUpsSeen();
    client->write(command.flag, command.frame);
    return QTest::qWaitFor([&] { return giveUpsSeen() > before; }, giveUpWaitMs);
}

void HeldAnswersTest::noAnswerTakenAfterTwoGiveUps_data()
{
    addTransportRows("held through two give-ups");
}

void HeldAnswersTest::noAnswerTakenAfterTwoGiveUps()
{
    // The processor works through every frame but holds its answers. The link
    // gives up on music volume 10, then on microphone volume 11. Music volume
    // 20 then goes, and every frame of it is lost on the way in. Once the
    // held answers come, all at once, none of them is taken for music volume
    // 20: the processor never got it.
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    LinkLog log;
    const Command firstMusic = Command::setting(CmdMusicVolume, 10);
    const Command microphone = Command::setting(CmdMicVolume, 11);
    const Command music = Command::setting(CmdMusicVolume, 20);
    processor.holdAnswers(true);
    QVERIFY(givenUpOn(firstMusic));
    QVERIFY(givenUpOn(microphone));
    processor.loseFramesMatching(SimulatedProcessor::exactly(music.frame), -1);

    client->write(music.flag, music.frame);
    // The settling read goes first: its answer is held like the others.
    QVERIFY(QTest::qWaitFor([&] { return processor.countOf(blockRead(5)) > 0 || !processor.lostFrames().isEmpty(); },
                            linkWaitMs));
    QTest::qWait(1000);
    const int held = processor.heldAnswers();
    processor.releaseHeldAnswers();
    const auto musicAnswers = [&] {
        int count = 0;
        for (const LinkLog::Event &event : log.answered())
            count += event.frame == music.frame;
        return count;
    };
    QVERIFY(QTest::qWaitFor([&] { return giveUpsSeen() == 3 || musicAnswers() > 0; }, giveUpWaitMs));
    client->sync();
    const int musicAnswered = musicAnswers();
    qInfo("%d answers held; music volume 20 lost %d times, received %d times, answered %d times", held,
          int(processor.lostFrames().size()), processor.countOf(music.frame), musicAnswered);
    QVERIFY(held >= 2);
    QCOMPARE(processor.countOf(music.frame), 0);
    QCOMPARE(musicAnswered, 0);
    for (const QList<QVariant> &reply : *replies)
        QVERIFY2(!reply.first().toByteArray().endsWith(music.flag), "a held answer was taken for music volume 20");
}

void HeldAnswersTest::settlingReadAnswerBringsReRead()
{
    // The link gives up on music volume 10. The processor answers again, and
    // the next music volume goes behind the settling read, whose answer is
    // the first since the give-up: it tells the panel to read the processor
    // again, once, though it answers the command in flight.
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    std::atomic<int> answeredAfterGiveUp{0};
    connect(client->link(), &CommunicationThread::AnsweredAfterGiveUp, this, [&] { ++answeredAfterGiveUp; },
            Qt::QueuedConnection);
    processor.setSilent(true);
    QVERIFY(givenUpOn(Command::setting(CmdMusicVolume, 10)));
    processor.setSilent(false);
    processor.clearReceived();

    const Command next = Command::setting(CmdMusicVolume, 12);
    client->write(next.flag, next.frame);
    QVERIFY(replies->wait(linkWaitMs));
    client->sync();
    QCoreApplication::processEvents();
    const QList<QByteArray> received = processor.receivedFrames();
    QVERIFY2(received.size() >= 2 && received.first() == blockRead(5),
             "the settling read did not go before the command");
    QCOMPARE(answeredAfterGiveUp.load(), 1);
}

void HeldAnswersTest::unaskedBytesWhileACommandWaits_data()
{
    addTransportRows("48 MiB unasked");
}

void HeldAnswersTest::unaskedBytesWhileACommandWaits()
{
    if (!ResidentMemory::tellsWhatIsKept())
        QSKIP("the address sanitizer keeps freed memory in quarantine, so resident size says nothing here");
    // A command waits for an answer that is not coming while the processor
    // streams bytes nobody asked for: they must not pile up in the link until
    // its next poll, nor in the socket or port ahead of it. The copy's answer
    // comes behind the flood, which on a busy machine may take longer than
    // the link waits; either way, the link then serves the next command.
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    client->sync();
    const Command command = Command::setting(CmdMicVolume, 11);
    processor.loseAnswersMatching(SimulatedProcessor::exactly(command.frame), 1);
    client->write(command.flag, command.frame);
    QVERIFY(processor.waitForFrame(command.frame, 1, linkWaitMs));
    takeTrace();

    const QByteArray chunk(1 << 20, char(0x5A));
    const qint64 before = ResidentMemory::kib();
    for (int i = 0; i < 48; ++i)
        processor.sendUnasked(chunk, transport);
    client->sync();
    const qint64 grown = ResidentMemory::kib() - before;
    QVERIFY(QTest::qWaitFor([&] { return !replies->isEmpty() || giveUpsSeen() > 0; }, giveUpWaitMs));
    // A reply carries what was read with it: the flood may follow it.
    QVERIFY(replies->isEmpty() || replies->first().first().toByteArray().startsWith(command.flag));
    replies->clear();
    const Command next = Command::setting(CmdEffectVolume, 12);
    client->write(next.flag, next.frame);
    QVERIFY(QTest::qWaitFor([&] { return !replies->isEmpty(); }, giveUpWaitMs));
    QVERIFY(replies->last().first().toByteArray().startsWith(next.flag));

    // Each read of the link takes what a bounded socket or port and the
    // link's own bound hold, never the flood at once.
    static const QRegularExpression readLine(QStringLiteral("^read=+ \"[0-9a-f]*\" (\\d+)$"));
    int largestRead = 0;
    for (const QString &line : takeTrace()) {
        const QRegularExpressionMatch match = readLine.match(line);
        if (match.hasMatch())
            largestRead = qMax(largestRead, match.captured(1).toInt());
    }
    qInfo("grew by %lld KiB; the largest read %d bytes", grown, largestRead);
    QVERIFY2(grown < 12 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    QVERIFY2(largestRead <= 256 * 1024, qPrintable(QStringLiteral("a read of %1 bytes").arg(largestRead)));
}

QTEST_MAIN(HeldAnswersTest)

#include "tst_heldanswers.moc"
