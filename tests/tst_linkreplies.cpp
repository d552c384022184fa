// The link's replies against the simulated processor: acknowledgements and
// blocks among other bytes, waiting commands coalesced, replies split over
// reads, late answers to earlier commands, lost replies, and bytes nobody
// asked for.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "support/linkclient.h"
#include "support/linkrig.h"
#include "support/residentmemory.h"
#include "support/simulatedprocessor.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Protocol;

class LinkRepliesTest : public LinkRig
{
    Q_OBJECT

private slots:
    void acceptsAcknowledgementAmongOtherBytes_data();
    void acceptsAcknowledgementAmongOtherBytes();
    void acceptsBlockAtItsLength_data();
    void acceptsBlockAtItsLength();
    void coalescesWaitingCommands_data();
    void coalescesWaitingCommands();
    void keepsRepliesThatStraddlePolls_data();
    void keepsRepliesThatStraddlePolls();
    void dropsEarlierAnswersBeforeTheReply_data();
    void dropsEarlierAnswersBeforeTheReply();
    void dropsEarlierAnswersInTheSamePoll_data();
    void dropsEarlierAnswersInTheSamePoll();
    void deliversEveryCommandDespiteLostReplies_data();
    void deliversEveryCommandDespiteLostReplies();
    void settlesADoubtOnce_data();
    void settlesADoubtOnce();
    void replacesAHeadNotYetSent();
    void dropsUnaskedBytesWhileIdle_data();
    void dropsUnaskedBytesWhileIdle();
    void keepsPortThroughNoise();

private:
    // Sends the data row's command; its reply comes after a late answer to an
    // earlier edit, in the same read or in an earlier one.
    void checkEarlierAnswerDropped(bool samePoll);
};

void LinkRepliesTest::acceptsAcknowledgementAmongOtherBytes_data()
{
    addTransportRows("ack after other bytes");
}

void LinkRepliesTest::acceptsAcknowledgementAmongOtherBytes()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    const Command command = Command::setting(CmdMicHighPass, 17);
    const QByteArray reply = QByteArray::fromHex("0001358203") + command.flag + QByteArray::fromHex("99");
    processor.scriptReply(command.frame, reply);
    QVERIFY(connectOver(transport, processor));

    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    // Handed on from the acknowledgement; the bytes in front answer nothing asked.
    QCOMPARE(replies->first().first().toByteArray(), command.flag + QByteArray::fromHex("99"));
    QCOMPARE(processor.countOf(command.frame), 1);
}

void LinkRepliesTest::acceptsBlockAtItsLength_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<bool>("accepted");
    for (int block = 1; block <= blockCount; ++block) {
        const int length = blockLength(block);
        QTest::addRow("block %d, %d bytes", block, length - 1) << block << length - 1 << false;
        QTest::addRow("block %d, %d bytes", block, length) << block << length << true;
    }
    QTest::addRow("block 3, 60 bytes") << 3 << 60 << true;
}

void LinkRepliesTest::acceptsBlockAtItsLength()
{
    QFETCH(int, block);
    QFETCH(int, replyLength);
    QFETCH(bool, accepted);
    SimulatedProcessor processor;
    const Command command = Command::blockRead(block);
    QByteArray reply = processor.blockReply(block).leftJustified(replyLength, 0x5A, true);
    processor.scriptReply(command.frame, reply);
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));

    client->write(command.flag, command.frame);
    if (accepted) {
        QVERIFY(replies->wait(linkWaitMs));
        QCOMPARE(replies->first().first().toByteArray(), reply);
        QCOMPARE(processor.countOf(command.frame), 1);
    } else {
        // Sent again: the short block was not taken for the reply.
        QVERIFY(processor.waitForFrame(command.frame, 3, linkWaitMs));
        client->sync();
        QCOMPARE(replies->count(), 0);
    }
}

void LinkRepliesTest::coalescesWaitingCommands_data()
{
    QTest::addColumn<QList<QByteArray>>("queued");
    QTest::addColumn<QList<QByteArray>>("delivered");

    const Command head = Command::setting(CmdMicVolume, 30);
    const Command volume10 = Command::setting(CmdMusicVolume, 10);
    const Command volume20 = Command::setting(CmdMusicVolume, 20);
    const Command input3 = Command::setting(CmdMusicInput, 3);
    const Command band2 = Command::band(0, 2, 1.0f);
    const Command band2Again = Command::band(0, 2, 3.0f);
    const Command band3 = Command::band(0, 3, 1.0f);
    const Command headAgain = Command::setting(CmdMicVolume, 40);
    const Command effect20 = Command::setting(CmdEffectVolume, 20);
    const auto maximum = [](int value) { return Command::setting(CmdEffectMaxVolume, value).frame; };

    QTest::newRow("same setting, newer value replaces the waiting one")
        << QList<QByteArray>{volume10.frame, volume20.frame} << QList<QByteArray>{head.frame, volume20.frame};
    QTest::newRow("different settings both go") << QList<QByteArray>{volume10.frame, input3.frame}
                                                 << QList<QByteArray>{head.frame, volume10.frame, input3.frame};
    QTest::newRow("same band, newer edit replaces the waiting one")
        << QList<QByteArray>{band2.frame, band2Again.frame} << QList<QByteArray>{head.frame, band2Again.frame};
    QTest::newRow("bands of one channel both go")
        << QList<QByteArray>{band2.frame, band3.frame} << QList<QByteArray>{head.frame, band2.frame, band3.frame};
    // A maximum lowers the volume above it: 12 then 13 leaves a volume of 27
    // at 12; 13 alone would leave it at 13. Once 12 waits, a 13 behind it
    // lowers nothing that 12 left, so a 14 may take its place.
    QTest::newRow("a higher maximum does not replace a waiting lower one")
        << QList<QByteArray>{maximum(12), maximum(13)} << QList<QByteArray>{head.frame, maximum(12), maximum(13)};
    QTest::newRow("a lower maximum replaces a waiting higher one")
        << QList<QByteArray>{maximum(13), maximum(12)} << QList<QByteArray>{head.frame, maximum(12)};
    QTest::newRow("a rising maximum keeps the lowest waiting and the newest")
        << QList<QByteArray>{maximum(12), maximum(13), maximum(14), maximum(15)}
        << QList<QByteArray>{head.frame, maximum(12), maximum(15)};
    QTest::newRow("lower, then higher: the lowest waiting and the newest")
        << QList<QByteArray>{maximum(12), maximum(15), maximum(13), maximum(16)}
        << QList<QByteArray>{head.frame, maximum(12), maximum(16)};
    // 30 lowers the power-on volume, which no frame waiting before it sets.
    QTest::newRow("a volume before a maximum keeps it")
        << QList<QByteArray>{effect20.frame, maximum(30), maximum(50), maximum(60)}
        << QList<QByteArray>{head.frame, effect20.frame, maximum(30), maximum(60)};
    QTest::newRow("the head in flight is never replaced")
        << QList<QByteArray>{headAgain.frame} << QList<QByteArray>{head.frame, headAgain.frame};
}

void LinkRepliesTest::coalescesWaitingCommands()
{
    QFETCH(QList<QByteArray>, queued);
    QFETCH(QList<QByteArray>, delivered);
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::Tcp, processor));
    const auto flagOf = [](const QByteArray &frame) {
        return makeFlag(-1, FlagParam, static_cast<unsigned char>(frame.at(frameGroupOffset)),
                        static_cast<unsigned char>(frame.at(frameParamOffset)));
    };

    // The head waits unanswered while the others are queued behind it.
    processor.setSilent(true);
    const QByteArray head = delivered.first();
    client->write(flagOf(head), head);
    for (const QByteArray &frame : queued)
        client->write(flagOf(frame), frame);
    client->sync();
    processor.setSilent(false);

    QVERIFY(QTest::qWaitFor([&] { return replies->count() == delivered.size(); }, linkWaitMs));
    // When the head went out more than once (the silence may or may not have
    // caught it), the link reads block 5 for itself before the next value of
    // its setting; that read is not the panel's command.
    QList<QByteArray> received = processor.receivedCommands();
    received.removeAll(Command::blockRead(5).frame);
    QCOMPARE(received, delivered);
    // The writes queued behind the head did not send it again: on the network
    // it goes out at once and again no sooner than the next poll.
    QList<qint64> headNs;
    for (const SimulatedProcessor::ReceivedFrame &received : processor.receivedLog())
        if (received.bytes == head)
            headNs.append(received.arrivalNs);
    constexpr qint64 pollMs = 80;
    for (int copy = 1; copy < headNs.size(); ++copy) {
        const qint64 gapMs = (headNs.at(copy) - headNs.at(copy - 1)) / 1000000;
        QVERIFY2(gapMs >= pollMs - 2, qPrintable(QString::number(gapMs)));
    }
}

void LinkRepliesTest::keepsRepliesThatStraddlePolls_data()
{
    addCommandRows({{"acknowledgement", Command::online()},
                    {"block 1", Command::blockRead(1)},
                    {"mode recall", Command::recall(2)},
                    {"effect mode", Command::effectMode(effectModeReverb)}});
}

void LinkRepliesTest::keepsRepliesThatStraddlePolls()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(QByteArray, flag);
    QFETCH(QByteArray, frame);
    SimulatedProcessor processor;
    QByteArray image = processor.image();
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i + 1);
    processor.setImage(image);
    QVERIFY(connectOver(transport, processor));
    const QByteArray whole = processor.replyTo(frame);
    QVERIFY(whole.startsWith(flag.left(2)));

    // The second half of every reply comes more than one poll after the first.
    processor.setSplitReplies(true, 120);
    client->write(flag, frame);
    QVERIFY(replies->wait(linkWaitMs));
    QVERIFY2(replies->first().first().toByteArray().contains(whole),
             qPrintable(replies->first().first().toByteArray().toHex()));
    // The first half held back the re-send that was due when it came.
    QCOMPARE(processor.countOf(frame), 1);
}

void LinkRepliesTest::dropsEarlierAnswersBeforeTheReply_data()
{
    addCommandRows({{"setting", Command::setting(CmdMicVolume, 11)}, {"preset recall", Command::recall(2)}});
}

void LinkRepliesTest::dropsEarlierAnswersBeforeTheReply()
{
    checkEarlierAnswerDropped(false);
}

void LinkRepliesTest::dropsEarlierAnswersInTheSamePoll_data()
{
    addCommandRows({{"acknowledgement", Command::online()}, {"preset recall", Command::recall(2)}});
}

void LinkRepliesTest::dropsEarlierAnswersInTheSamePoll()
{
    checkEarlierAnswerDropped(true);
}

void LinkRepliesTest::checkEarlierAnswerDropped(bool samePoll)
{
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(QByteArray, flag);
    QFETCH(QByteArray, frame);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    const QByteArray reply = processor.replyTo(frame);
    QVERIFY(reply.startsWith(flag));

    const QByteArray earlierAnswer = QByteArray::fromHex("35820206");
    if (samePoll) {
        // A late answer to a music volume edit and this command's reply
        // arrive in one read: the reply is handed on from its acknowledgement.
        processor.scriptReply(frame, earlierAnswer + reply);
    } else {
        // A late second answer to a music volume edit comes in one poll, the
        // reply to this command in a later one. Only the first transmission is
        // answered: the answers to its re-sends are lost.
        processor.scriptSplitReply(frame, earlierAnswer + reply, earlierAnswer.size(), 150);
        processor.loseAnswersMatching(SimulatedProcessor::exactly(frame), -1, 1);
    }
    client->write(flag, frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(replies->first().first().toByteArray().toHex(), reply.toHex());
}

void LinkRepliesTest::deliversEveryCommandDespiteLostReplies_data()
{
    addTransportRows("half the replies lost, some late");
}

void LinkRepliesTest::deliversEveryCommandDespiteLostReplies()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    processor.setDropRate(0.5);
    processor.setReplyDelay(30, 0.5);

    const QList<Command> commands = {Command::setting(CmdMusicVolume, 10), Command::setting(CmdMicVolume, 11),
                                     Command::setting(CmdEffectVolume, 12), Command::band(1, 4, -3.0f), Command::setting(CmdSubVolume, 13)};
    for (const Command &command : commands)
        client->write(command.flag, command.frame);

    QVERIFY(QTest::qWaitFor([&] { return replies->count() == commands.size(); }, giveUpWaitMs));
    for (int i = 0; i < commands.size(); ++i)
        QVERIFY(replies->at(i).first().toByteArray().contains(commands.at(i).flag));
    QList<QByteArray> sent;
    for (const Command &command : commands)
        sent.append(command.frame);
    QCOMPARE(processor.receivedCommands(), sent);
}

void LinkRepliesTest::settlesADoubtOnce_data()
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::addColumn<bool>("frameLost");
    QTest::newRow("serial, the first value's answer lost") << SimulatedProcessor::PseudoTerminal << false;
    QTest::newRow("serial, the first value's frame lost") << SimulatedProcessor::PseudoTerminal << true;
    QTest::newRow("network, the first value's answer lost") << SimulatedProcessor::Tcp << false;
    QTest::newRow("network, the first value's frame lost") << SimulatedProcessor::Tcp << true;
}

void LinkRepliesTest::settlesADoubtOnce()
{
    // The first of three values of one setting goes twice: its first frame or
    // that frame's answer is lost. The one answer that comes may be either
    // frame's, so the second frame's answer may still be on its way: the link
    // reads block 5 for itself, whose answer can only come after it, and then
    // sends each later value once. The block goes to no one.
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(bool, frameLost);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    const QList<Command> values = {Command::setting(CmdMusicVolume, 10), Command::setting(CmdMusicVolume, 20),
                                   Command::setting(CmdMusicVolume, 30)};
    if (frameLost)
        processor.loseFramesMatching(SimulatedProcessor::exactly(values.at(0).frame));
    else
        processor.loseAnswersMatching(SimulatedProcessor::exactly(values.at(0).frame));
    QSignalSpy answered(client->link(), &CommunicationThread::CommandAnswered);
    for (int index = 0; index < values.size(); ++index) {
        client->write(values.at(index).flag, values.at(index).frame);
        QVERIFY(QTest::qWaitFor([&] { return replies->count() == index + 1; }, linkWaitMs));
    }
    client->sync();

    // Header, length 05, then 00 00 10 05 08.
    const QByteArray block5Read = QByteArray::fromHex("a5713832363405000010" "0508");
    QList<QByteArray> expected = {values.at(0).frame, values.at(0).frame, block5Read, values.at(1).frame,
                                  values.at(2).frame};
    if (frameLost)
        expected.removeFirst();
    QCOMPARE(processor.receivedFrames(), expected);
    QCOMPARE(answered.count(), values.size());
    for (int index = 0; index < values.size(); ++index) {
        QCOMPARE(answered.at(index).first().toByteArray(), values.at(index).frame);
        QVERIFY(replies->at(index).first().toByteArray().startsWith(values.at(index).flag));
    }
}

void LinkRepliesTest::replacesAHeadNotYetSent()
{
    // On the serial line a command leaves a moment after it is queued; a
    // newer value of its setting queued meanwhile takes its place.
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    const Command first = Command::setting(CmdMicVolume, 10);
    const Command newer = Command::setting(CmdMicVolume, 11);
    QSignalSpy queued(client->link(), &CommunicationThread::CommandQueued);
    client->writeAtOnce({{first.flag, first.frame}, {newer.flag, newer.frame}});
    QVERIFY(replies->wait(linkWaitMs));
    client->sync();
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{newer.frame});
    QCOMPARE(queued.count(), 2);
    QCOMPARE(queued.at(1).at(1).toByteArray(), first.frame);
}

void LinkRepliesTest::dropsUnaskedBytesWhileIdle_data()
{
    addTransportRows("48 MiB unasked");
}

void LinkRepliesTest::dropsUnaskedBytesWhileIdle()
{
    if (!ResidentMemory::tellsWhatIsKept())
        QSKIP("the address sanitizer keeps freed memory in quarantine, so resident size says nothing here");
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    client->sync();

    // The processor streams bytes nobody asked for at a link that waits for
    // nothing; they must not pile up in the link.
    const QByteArray chunk(1 << 20, char(0x5A));
    const qint64 before = ResidentMemory::kib();
    for (int i = 0; i < 48; ++i)
        processor.sendUnasked(chunk, transport);
    client->sync();
    const qint64 grown = ResidentMemory::kib() - before;
    QVERIFY2(grown < 12 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));

    const Command command = Command::setting(CmdMicVolume, 11);
    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QVERIFY(replies->first().first().toByteArray().endsWith(command.flag));
}

// Bytes keep arriving while commands are queued and re-sent: the port is as
// alive as ever and must not be reported lost.
void LinkRepliesTest::keepsPortThroughNoise()
{
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    processor.setReplyDelay(60);

    QElapsedTimer elapsed;
    elapsed.start();
    int value = 0;
    while (elapsed.elapsed() < 3000) {
        processor.sendUnasked(QByteArray::fromHex("00"), SimulatedProcessor::PseudoTerminal);
        if (elapsed.elapsed() / 5 > value) {
            const Command edit = Command::setting(CmdMusicVolume, ++value % 60);
            client->write(edit.flag, edit.frame);
        }
        QTest::qWait(1);
    }
    client->sync();
    QVERIFY2(!status->contains(QVariantList{CommunicationThread::SerialPortLost}), "reported the live port lost");
    QVERIFY(client->link()->connected);
}

QTEST_MAIN(LinkRepliesTest)
#include "tst_linkreplies.moc"
