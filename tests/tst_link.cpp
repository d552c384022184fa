// The device link against the simulated processor: a real link thread, a real
// pseudo-terminal and a real loopback socket.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "support/linkclient.h"
#include "support/simulatedprocessor.h"
#include "support/threadlog.h"

#include <QApplication>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Protocol;

namespace {

struct Command {
    QByteArray flag;
    QByteArray frame;
};

Command online()
{
    return {makeFlag(CmdLinkOnline.group, FlagLink, CmdLinkOnline.param, -1),
            makeFrame(FramePair, CmdLinkOnline.group, CmdLinkOnline.param, -1, -1, -1, -1, -1, -1)};
}

Command setting(CommandAddress address, int value)
{
    return {makeFlag(-1, FlagParam, address.group, address.param),
            makeFrame(FrameParamByte, address.group, address.param, value, -1, -1, -1, -1, -1)};
}

Command band(int channel, int bandIndex, float gain)
{
    const int group = channelGroup(channel);
    return {makeFlag(-1, FlagParam, group, eqBandParam),
            makeFrame(FrameEqBand, group, bandIndex, 1.0f, gain, 1000, -1, -1, -1)};
}

Command blockRead(int block)
{
    return {makeFlag(block, FlagBlock, -1, -1), makeBlockReadFrame(block)};
}

Command recall(int mode)
{
    return {makeFlag(-1, FlagRecall, groupModes, mode), makeFrame(FrameRecall, groupModes, mode, 1, -1, -1, -1, -1, -1)};
}

Command effectModeCommand(int mode)
{
    return {makeFlag(-1, FlagEffectByte, CmdEffectMode.group, CmdEffectMode.param),
            makeFrame(FrameEffectByte, CmdEffectMode.param, mode, -1, -1, -1, -1, -1, -1)};
}

// The link's debug lines and warnings, kept for the tests that read them.
QMutex traceMutex;
QStringList traceLines;
QStringList warningLines;
QtMessageHandler testHandler = nullptr;

void keepTrace(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg) {
        QMutexLocker lock(&traceMutex);
        traceLines.append(message);
        return;
    }
    if (type == QtWarningMsg) {
        QMutexLocker lock(&traceMutex);
        warningLines.append(message);
    }
    testHandler(type, context, message);
}

QStringList takeTrace()
{
    QMutexLocker lock(&traceMutex);
    QStringList lines;
    lines.swap(traceLines);
    return lines;
}

QStringList takeWarnings()
{
    QMutexLocker lock(&traceMutex);
    QStringList lines;
    lines.swap(warningLines);
    return lines;
}

// Repeats of one frame (re-sends) count once.
QList<QByteArray> withoutRepeats(const QList<QByteArray> &frames)
{
    QList<QByteArray> distinct;
    for (const QByteArray &frame : frames)
        if (distinct.isEmpty() || distinct.last() != frame)
            distinct.append(frame);
    return distinct;
}

constexpr int linkWaitMs = 10000;
constexpr int giveUpWaitMs = 30000;

// The link's read poll and its serial send delays, by the count of the poll
// that re-sends.
constexpr qint64 pollMs = 80;
constexpr qint64 firstSendDelayMs = 50;
qint64 sendDelayAt(int count)
{
    return count >= 50 ? 100 : count >= 20 ? 70 : firstSendDelayMs;
}

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resident memory of this process, in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Whether the link's thread was running before the application object existed.
bool linkThreadRanBeforeApplication = true;

// A loopback listener that takes a connection only about a second after it was
// asked for: its accept queue is full when the request comes, so the system
// drops it, and the client's retry a second later gets in. It answers every
// probe that reaches it with the identification.
class SlowListener
{
public:
    explicit SlowListener(int holdMs)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto *generic = reinterpret_cast<sockaddr *>(&address);
        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        valid = listenFd >= 0 && ::bind(listenFd, generic, size) == 0 && ::listen(listenFd, 0) == 0
            && ::getsockname(listenFd, generic, &size) == 0;
        listenPort = ntohs(address.sin_port);
        // One connection not yet taken fills a queue of length 0.
        fillerFd = ::socket(AF_INET, SOCK_STREAM, 0);
        valid = valid && fillerFd >= 0 && ::connect(fillerFd, generic, size) == 0;
        if (valid)
            server = std::thread([this, holdMs] { serve(holdMs); });
    }

    ~SlowListener()
    {
        stopping = true;
        if (server.joinable())
            server.join();
        for (int fd : clientFds)
            ::close(fd);
        for (int fd : {fillerFd, listenFd})
            if (fd >= 0)
                ::close(fd);
    }

    bool isValid() const { return valid; }
    quint16 port() const { return listenPort; }

private:
    void serve(int holdMs)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        while (!stopping) {
            std::vector<pollfd> watched{{listenFd, POLLIN, 0}};
            for (int fd : clientFds)
                watched.push_back({fd, POLLIN, 0});
            if (::poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            if (watched[0].revents & POLLIN) {
                const int client = ::accept(listenFd, nullptr, nullptr);
                if (client >= 0)
                    clientFds.push_back(client);
            }
            for (size_t i = 1; i < watched.size(); ++i) {
                char bytes[64];
                if (!(watched[i].revents & POLLIN) || ::read(watched[i].fd, bytes, sizeof bytes) <= 0)
                    continue;
                if (bytes[0] != Protocol::linkProbeByte)
                    continue;
                const char answer[] = {Protocol::identification[0], Protocol::identification[1], 0x03};
                [[maybe_unused]] const ssize_t written = ::write(watched[i].fd, answer, sizeof answer);
            }
        }
    }

    int listenFd = -1;
    int fillerFd = -1;
    quint16 listenPort = 0;
    bool valid = false;
    std::vector<int> clientFds;
    std::atomic<bool> stopping{false};
    std::thread server;
};

} // namespace

Q_DECLARE_METATYPE(SimulatedProcessor::Transport)

class LinkTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectsOverEitherTransport_data();
    void connectsOverEitherTransport();
    void judgesProbeAnswers_data();
    void judgesProbeAnswers();
    void reportsNoProcessorWithoutPorts();
    void reportsNetworkFailureWithoutListener();
    void waitsForSlowNetworkConnection();
    void scansListedPortsInOrder();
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
    void givesUpOnSilentProcessor_data();
    void givesUpOnSilentProcessor();
    void reportsLostPortOnce();
    void startsNextLinkClean();
    void dropsWritesWhileDown();
    void refusesEmptyCommands();
    void tracesEachStep();
    void traceShowsTheStartOfALongRead();
    void dropsUnaskedBytesWhileIdle_data();
    void dropsUnaskedBytesWhileIdle();
    void keepsPortThroughNoise();
    void startsLinkThreadWithTheApplication();

private:
    bool connectOver(SimulatedProcessor::Transport transport, SimulatedProcessor &processor);
    void addTransportRows(const char *name);
    void addCommandRows(const QList<QPair<const char *, Command>> &commands);
    // Sends the data row's command; its reply comes after a late answer to an
    // earlier edit, in the same read or in an earlier one.
    void checkEarlierAnswerDropped(bool samePoll);

    std::unique_ptr<LinkClient> client;
    std::unique_ptr<QSignalSpy> status;
    std::unique_ptr<QSignalSpy> replies;
};

void LinkTest::initTestCase()
{
    ThreadLog::install();
    qRegisterMetaType<SimulatedProcessor::Transport>();
    initAllData();
    deviceAddress = QStringLiteral("127.0.0.1");
    testHandler = qInstallMessageHandler(keepTrace);
}

void LinkTest::init()
{
    client = std::make_unique<LinkClient>();
    status = std::make_unique<QSignalSpy>(client.get(), SIGNAL(checkout(int)));
    replies = std::make_unique<QSignalSpy>(client.get(), SIGNAL(replied(QByteArray)));
    takeTrace();
}

void LinkTest::cleanup()
{
    client->close();
    client->sync();
    replies.reset();
    status.reset();
    client.reset();
}

bool LinkTest::connectOver(SimulatedProcessor::Transport transport, SimulatedProcessor &processor)
{
    const int before = status->count();
    if (transport == SimulatedProcessor::PseudoTerminal) {
        LinkClient::setSerialPorts(processor.portPath());
        client->start(CommunicationThread::InitSerial);
    } else {
        devicePort = QString::number(processor.tcpPort());
        client->start(CommunicationThread::InitNetwork);
    }
    if (!QTest::qWaitFor([&] { return status->count() > before; }, linkWaitMs))
        return false;
    const int expected = transport == SimulatedProcessor::PseudoTerminal ? CommunicationThread::SerialUp
                                                                         : CommunicationThread::NetworkUp;
    return status->last().first().toInt() == expected;
}

void LinkTest::addTransportRows(const char *name)
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::newRow(qPrintable(QStringLiteral("%1, serial").arg(QLatin1String(name))))
        << SimulatedProcessor::PseudoTerminal;
    QTest::newRow(qPrintable(QStringLiteral("%1, network").arg(QLatin1String(name)))) << SimulatedProcessor::Tcp;
}

// Columns transport, flag and frame: each named command over either transport.
void LinkTest::addCommandRows(const QList<QPair<const char *, Command>> &commands)
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QByteArray>("frame");
    for (const auto &named : commands) {
        QTest::addRow("%s, serial", named.first) << SimulatedProcessor::PseudoTerminal << named.second.flag
                                                 << named.second.frame;
        QTest::addRow("%s, network", named.first) << SimulatedProcessor::Tcp << named.second.flag << named.second.frame;
    }
}

void LinkTest::connectsOverEitherTransport_data()
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::addColumn<int>("expectedLinkType");
    QTest::newRow("serial") << SimulatedProcessor::PseudoTerminal << int(CommunicationThread::SerialLink);
    QTest::newRow("network") << SimulatedProcessor::Tcp << int(CommunicationThread::NetworkLink);
}

void LinkTest::connectsOverEitherTransport()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(int, expectedLinkType);
    SimulatedProcessor processor;
    QVERIFY(processor.isValid());

    QVERIFY(connectOver(transport, processor));
    QCOMPARE(status->count(), 1);
    QCOMPARE(processor.probeCount(), 1);
    QVERIFY(client->link()->connected);
    QCOMPARE(client->link()->linkType.load(), expectedLinkType);

    // On a slow machine the first poll may come before the answer and send the
    // command again; both answers can then arrive in one poll. The reply is the
    // acknowledgement once or more, and the processor heard only this command.
    const Command command = online();
    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(replies->count(), 1);
    const QByteArray reply = replies->first().first().toByteArray();
    QVERIFY2(!reply.isEmpty() && reply == command.flag.repeated(reply.size() / command.flag.size()),
             reply.toHex(' ').constData());
    const QList<QByteArray> frames = processor.receivedFrames();
    QVERIFY(!frames.isEmpty());
    QCOMPARE(frames.count(command.frame), frames.size());
    QCOMPARE(processor.receivedLog().first().transport, transport);
}

void LinkTest::judgesProbeAnswers_data()
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("accepted");

    const QByteArray identity(identification, 2);
    const struct {
        const char *name;
        QByteArray answer;
        bool silent;
        bool accepted;
    } rows[] = {
        {"identification and more", identity + QByteArray(1, 0x07), false, true},
        {"identification alone", identity, false, true},
        {"first byte only", identity.left(1), false, false},
        {"another unit", QByteArray::fromHex("515607"), false, false},
        {"identification after a stray byte", QByteArray(1, 0x00) + identity, false, false},
        {"no answer", QByteArray(), true, false},
    };
    for (const auto &row : rows) {
        QTest::newRow(qPrintable(QStringLiteral("%1, serial").arg(QLatin1String(row.name))))
            << SimulatedProcessor::PseudoTerminal << row.answer << row.silent << row.accepted;
        QTest::newRow(qPrintable(QStringLiteral("%1, network").arg(QLatin1String(row.name))))
            << SimulatedProcessor::Tcp << row.answer << row.silent << row.accepted;
    }
}

void LinkTest::judgesProbeAnswers()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(QByteArray, answer);
    QFETCH(bool, silent);
    QFETCH(bool, accepted);
    SimulatedProcessor processor;
    processor.setProbeReply(answer);
    processor.setSilent(silent);

    const bool up = connectOver(transport, processor);
    QCOMPARE(status->count(), 1);
    QCOMPARE(up, accepted);
    QCOMPARE(client->link()->connected.load(), accepted);
    if (accepted) {
        QCOMPARE(processor.probeCount(), 1);
        return;
    }
    const int failure = transport == SimulatedProcessor::PseudoTerminal ? CommunicationThread::NoSerialProcessor
                                                                        : CommunicationThread::NetworkFailed;
    QCOMPARE(status->first().first().toInt(), failure);
    // Under load the processor may take in the last probes after the status went out.
    QTRY_COMPARE_WITH_TIMEOUT(processor.probeCount(), 5, 2000);
    QTest::qWait(300);
    QCOMPARE(processor.probeCount(), 5);
}

void LinkTest::reportsNoProcessorWithoutPorts()
{
    LinkClient::setSerialPorts(QString());
    client->start(CommunicationThread::InitSerial);
    QVERIFY(status->wait(linkWaitMs));
    QCOMPARE(status->first().first().toInt(), int(CommunicationThread::NoSerialProcessor));
    QVERIFY(!client->link()->connected);
}

void LinkTest::reportsNetworkFailureWithoutListener()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    devicePort = QString::number(closed.serverPort());
    closed.close();

    client->start(CommunicationThread::InitNetwork);
    QVERIFY(status->wait(linkWaitMs));
    QCOMPARE(status->first().first().toInt(), int(CommunicationThread::NetworkFailed));
    QVERIFY(!client->link()->connected);
}

void LinkTest::waitsForSlowNetworkConnection()
{
    // The connection comes about a second after the request, within the three
    // waits of 500 ms the link allows it.
    SlowListener listener(300);
    QVERIFY(listener.isValid());
    devicePort = QString::number(listener.port());

    client->start(CommunicationThread::InitNetwork);
    QVERIFY(status->wait(linkWaitMs));
    QCOMPARE(status->first().first().toInt(), int(CommunicationThread::NetworkUp));
    QCOMPARE(client->link()->linkType.load(), int(CommunicationThread::NetworkLink));
}

void LinkTest::scansListedPortsInOrder()
{
    SimulatedProcessor switchedOff;
    switchedOff.setSilent(true);
    SimulatedProcessor processor;
    LinkClient::setSerialPorts(QStringLiteral("/nonexistent/tty:%1:%2").arg(switchedOff.portPath(), processor.portPath()));

    client->start(CommunicationThread::InitSerial);
    QVERIFY(status->wait(linkWaitMs));
    QCOMPARE(status->first().first().toInt(), int(CommunicationThread::SerialUp));
    QCOMPARE(client->link()->linkType.load(), int(CommunicationThread::SerialLink));
    QCOMPARE(switchedOff.probeCount(), 5);
    QCOMPARE(processor.probeCount(), 1);

    // Commands go to the port that answered.
    const Command command = online();
    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{command.frame});
    QCOMPARE(switchedOff.frameCount(), 0);
}

void LinkTest::acceptsAcknowledgementAmongOtherBytes_data()
{
    addTransportRows("ack after other bytes");
}

void LinkTest::acceptsAcknowledgementAmongOtherBytes()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    const Command command = setting(CmdMicHighPass, 17);
    const QByteArray reply = QByteArray::fromHex("0001358203") + command.flag + QByteArray::fromHex("99");
    processor.scriptReply(command.frame, reply);
    QVERIFY(connectOver(transport, processor));

    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    // Handed on from the acknowledgement; the bytes in front answer nothing asked.
    QCOMPARE(replies->first().first().toByteArray(), command.flag + QByteArray::fromHex("99"));
    QCOMPARE(processor.countOf(command.frame), 1);
}

void LinkTest::acceptsBlockAtItsLength_data()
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

void LinkTest::acceptsBlockAtItsLength()
{
    QFETCH(int, block);
    QFETCH(int, replyLength);
    QFETCH(bool, accepted);
    SimulatedProcessor processor;
    const Command command = blockRead(block);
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

void LinkTest::coalescesWaitingCommands_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("third");
    QTest::addColumn<QList<QByteArray>>("delivered");

    const Command head = setting(CmdMicVolume, 30);
    const Command volume10 = setting(CmdMusicVolume, 10);
    const Command volume20 = setting(CmdMusicVolume, 20);
    const Command input3 = setting(CmdMusicInput, 3);
    const Command band2 = band(0, 2, 1.0f);
    const Command band2Again = band(0, 2, 3.0f);
    const Command band3 = band(0, 3, 1.0f);
    const Command headAgain = setting(CmdMicVolume, 40);

    QTest::newRow("same setting, newer value replaces the waiting one")
        << volume10.frame << volume20.frame << QList<QByteArray>{head.frame, volume20.frame};
    QTest::newRow("different settings both go")
        << volume10.frame << input3.frame << QList<QByteArray>{head.frame, volume10.frame, input3.frame};
    QTest::newRow("same band, newer edit replaces the waiting one")
        << band2.frame << band2Again.frame << QList<QByteArray>{head.frame, band2Again.frame};
    QTest::newRow("bands of one channel both go")
        << band2.frame << band3.frame << QList<QByteArray>{head.frame, band2.frame, band3.frame};
    QTest::newRow("the head in flight is never replaced")
        << headAgain.frame << QByteArray() << QList<QByteArray>{head.frame, headAgain.frame};
}

void LinkTest::coalescesWaitingCommands()
{
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, third);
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
    client->write(flagOf(second), second);
    if (!third.isEmpty())
        client->write(flagOf(third), third);
    client->sync();
    processor.setSilent(false);

    QVERIFY(QTest::qWaitFor([&] { return replies->count() == delivered.size(); }, linkWaitMs));
    QCOMPARE(withoutRepeats(processor.receivedFrames()), delivered);
    // Every write re-sends the head at once on the network.
    QVERIFY(processor.countOf(head) >= (third.isEmpty() ? 2 : 3));
}

void LinkTest::keepsRepliesThatStraddlePolls_data()
{
    addCommandRows({{"acknowledgement", online()},
                    {"block 1", blockRead(1)},
                    {"mode recall", recall(2)},
                    {"effect mode", effectModeCommand(effectModeReverb)}});
}

void LinkTest::keepsRepliesThatStraddlePolls()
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

void LinkTest::dropsEarlierAnswersBeforeTheReply_data()
{
    addCommandRows({{"setting", setting(CmdMicVolume, 11)}, {"preset recall", recall(2)}});
}

void LinkTest::dropsEarlierAnswersBeforeTheReply()
{
    checkEarlierAnswerDropped(false);
}

void LinkTest::dropsEarlierAnswersInTheSamePoll_data()
{
    addCommandRows({{"acknowledgement", online()}, {"preset recall", recall(2)}});
}

void LinkTest::dropsEarlierAnswersInTheSamePoll()
{
    checkEarlierAnswerDropped(true);
}

void LinkTest::checkEarlierAnswerDropped(bool samePoll)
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
        processor.setDropRate(0.999);
    }
    client->write(flag, frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(replies->first().first().toByteArray().toHex(), reply.toHex());
}

void LinkTest::deliversEveryCommandDespiteLostReplies_data()
{
    addTransportRows("half the replies lost, some late");
}

void LinkTest::deliversEveryCommandDespiteLostReplies()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    processor.setDropRate(0.5);
    processor.setReplyDelay(30, 0.5);

    const QList<Command> commands = {setting(CmdMusicVolume, 10), setting(CmdMicVolume, 11),
                                     setting(CmdEffectVolume, 12), band(1, 4, -3.0f), setting(CmdSubVolume, 13)};
    for (const Command &command : commands)
        client->write(command.flag, command.frame);

    QVERIFY(QTest::qWaitFor([&] { return replies->count() == commands.size(); }, giveUpWaitMs));
    for (int i = 0; i < commands.size(); ++i)
        QVERIFY(replies->at(i).first().toByteArray().contains(commands.at(i).flag));
    QList<QByteArray> sent;
    for (const Command &command : commands)
        sent.append(command.frame);
    QCOMPARE(withoutRepeats(processor.receivedFrames()), sent);
}

void LinkTest::givesUpOnSilentProcessor_data()
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("headSends");
    // Queuing a second command re-sends the head: at once on the network, while
    // on the serial port the send already pending covers both.
    QTest::newRow("silent, serial") << SimulatedProcessor::PseudoTerminal << QByteArray()
                                    << int(CommunicationThread::SerialNoResponse) << 51;
    QTest::newRow("silent, network") << SimulatedProcessor::Tcp << QByteArray()
                                     << int(CommunicationThread::NetworkNoResponse) << 52;
    // A byte that cannot begin the reply holds back no re-send.
    QTest::newRow("one stray byte each, serial") << SimulatedProcessor::PseudoTerminal << QByteArray::fromHex("99")
                                                 << int(CommunicationThread::SerialNoResponse) << 51;
}

void LinkTest::givesUpOnSilentProcessor()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(QByteArray, answer);
    QFETCH(int, failure);
    QFETCH(int, headSends);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    const int linkType = client->link()->linkType;

    const Command head = setting(CmdMusicVolume, 10);
    const Command waiting = setting(CmdMicVolume, 11);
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
    QCOMPARE(processor.countOf(head.frame), headSends);
    QCOMPARE(processor.countOf(waiting.frame), 0);

    // Never sooner than the polls and send delays allow: re-send k goes out at
    // the poll that brings the count to 2k, on the serial port after the send
    // delay of that count; the give-up comes with poll 101.
    const bool serial = transport == SimulatedProcessor::PseudoTerminal;
    QList<qint64> sentMs;
    for (const SimulatedProcessor::ReceivedFrame &received : processor.receivedLog())
        if (received.bytes == head.frame)
            sentMs.append((received.arrivalNs - writtenNs) / 1000000);
    const QList<qint64> resentMs = sentMs.mid(sentMs.size() - 50);
    QVERIFY2(!serial || sentMs.first() >= firstSendDelayMs, qPrintable(QString::number(sentMs.first())));
    for (int k = 1; k <= resentMs.size(); ++k) {
        const int count = 2 * k;
        const qint64 earliest = qint64(count - 1) * pollMs + (serial ? sendDelayAt(count) : 0);
        QVERIFY2(resentMs.at(k - 1) >= earliest,
                 qPrintable(QStringLiteral("re-send %1 after %2 ms, not before %3 ms").arg(k).arg(resentMs.at(k - 1)).arg(earliest)));
    }
    QVERIFY2(gaveUpMs >= 101 * pollMs, qPrintable(QString::number(gaveUpMs)));
    QVERIFY(takeTrace().contains(QStringLiteral(
        "error error error error error error error error error error error error error error error !")));

    // The link stays up and sends the next command.
    QVERIFY(client->link()->connected);
    QCOMPARE(client->link()->linkType.load(), linkType);
    processor.setSilent(false);
    processor.clearScriptedReplies();
    const Command next = setting(CmdEffectVolume, 12);
    client->write(next.flag, next.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(replies->first().first().toByteArray(), next.flag);
    QCOMPARE(processor.countOf(waiting.frame), 0);
}

void LinkTest::reportsLostPortOnce()
{
    std::unique_ptr<SimulatedProcessor> processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, *processor));
    // A second request finds the port open and connects its error signal again.
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, *processor));
    QCOMPARE(processor->probeCount(), 1);

    processor->setSilent(true);
    const Command waiting[] = {setting(CmdMusicVolume, 10), setting(CmdMicVolume, 11)};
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
    const Command next = setting(CmdEffectVolume, 12);
    client->write(next.flag, next.frame);
    QVERIFY(replies->wait(linkWaitMs));
    // A slow answer may draw a re-send of the new command, never an old one.
    const QList<QByteArray> received = replacement.receivedFrames();
    QVERIFY(!received.isEmpty());
    for (const QByteArray &frame : received)
        QCOMPARE(frame.toHex(), next.frame.toHex());
}

void LinkTest::startsNextLinkClean()
{
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    processor.setSilent(true);
    const Command command = setting(CmdMusicVolume, 10);
    client->write(command.flag, command.frame);
    // Well into the re-sends: the 26th transmission is the first with the
    // 100 ms send delay. Were it kept, the first send of the next link would
    // merge with its first re-send (50 transmissions, not 51).
    QVERIFY(processor.waitForFrame(command.frame, 26, giveUpWaitMs));
    client->close();
    client->sync();

    processor.setSilent(false);
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    processor.setSilent(true);
    processor.clearReceived();
    client->write(command.flag, command.frame);
    QVERIFY(QTest::qWaitFor([&] { return status->count() == 3; }, giveUpWaitMs));
    QCOMPARE(status->last().first().toInt(), int(CommunicationThread::SerialNoResponse));
    QCOMPARE(processor.countOf(command.frame), 51);
}

void LinkTest::dropsWritesWhileDown()
{
    SimulatedProcessor processor;
    const Command dropped = setting(CmdMusicVolume, 10);
    client->write(dropped.flag, dropped.frame);
    client->sync();
    QCOMPARE(status->count(), 0);
    QCOMPARE(takeTrace().filter(QStringLiteral("发送的数据：")).size(), 1);

    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    const Command sent = setting(CmdMicVolume, 11);
    client->write(sent.flag, sent.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{sent.frame});
}

void LinkTest::refusesEmptyCommands()
{
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));

    const Command withoutPattern = setting(CmdMusicVolume, 10);
    const Command next = setting(CmdMicVolume, 11);
    takeWarnings();
    client->write(QByteArray(), withoutPattern.frame);
    client->write(next.flag, QByteArray());
    client->write(next.flag, next.frame);

    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(replies->first().first().toByteArray(), next.flag);
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{next.frame});
    QCOMPARE(takeWarnings().filter(QStringLiteral("refused")).size(), 2);
}

void LinkTest::tracesEachStep()
{
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    const Command command = setting(CmdMicHighPass, 17);
    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    client->sync();

    const QStringList lines = takeTrace();
    const QString flagHex = QString::fromLatin1(command.flag.toHex());
    const QString frameHex = QString::fromLatin1(command.frame.toHex());
    QVERIFY(lines.contains(QStringLiteral("portName: \"%1\"").arg(processor.portPath())));
    const QRegularExpression queued(QStringLiteral("^【 .*communicationthread\\.cpp 】 【 \\d+ 】 发送的数据： \"%1\" \"%2\"$")
                                        .arg(flagHex, frameHex));
    QCOMPARE(lines.filter(queued).size(), 1);
    QVERIFY(lines.contains(QStringLiteral("read=============== \"%1\" 4").arg(flagHex)));
    QVERIFY(lines.contains(QStringLiteral("checkFlag 1 1 \"%1\" \"%2\"").arg(flagHex, frameHex)));
}

void LinkTest::traceShowsTheStartOfALongRead()
{
    SimulatedProcessor processor;
    const Command command = setting(CmdMicHighPass, 17);
    QByteArray reply = command.flag;
    for (int i = 0; reply.size() < 2 * 1024 * 1024; ++i)
        reply.append(static_cast<char>(i));
    processor.scriptReply(command.frame, reply);
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    takeTrace();

    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    client->sync();

    // Each read shows at most its first 256 bytes, then how many it read.
    const QRegularExpression read(QStringLiteral("^read=============== \"([0-9a-f]*)\" (\\d+)$"));
    int longReads = 0;
    for (const QString &line : takeTrace()) {
        const QRegularExpressionMatch match = read.match(line);
        if (!line.startsWith(QStringLiteral("read=")))
            continue;
        QVERIFY2(match.hasMatch(), qPrintable(line.left(600)));
        const int size = match.captured(2).toInt();
        QCOMPARE(match.captured(1).size(), 2 * qMin(size, 256));
        if (size > 256 && match.captured(1).startsWith(QString::fromLatin1(command.flag.toHex()))) {
            QCOMPARE(match.captured(1), QString::fromLatin1(reply.left(256).toHex()));
            ++longReads;
        }
    }
    QCOMPARE(longReads, 1);
}

void LinkTest::dropsUnaskedBytesWhileIdle_data()
{
    addTransportRows("48 MiB unasked");
}

// Bytes keep arriving while commands are queued and re-sent: the port is as
// alive as ever and must not be reported lost.
void LinkTest::keepsPortThroughNoise()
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
            const Command edit = setting(CmdMusicVolume, ++value % 60);
            client->write(edit.flag, edit.frame);
        }
        QTest::qWait(1);
    }
    client->sync();
    QVERIFY2(!status->contains(QVariantList{CommunicationThread::SerialPortLost}), "reported the live port lost");
    QVERIFY(client->link()->connected);
}

void LinkTest::dropsUnaskedBytesWhileIdle()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer keeps freed memory in quarantine, so resident size says nothing here");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("the address sanitizer keeps freed memory in quarantine, so resident size says nothing here");
#endif
#endif
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    QVERIFY(connectOver(transport, processor));
    client->sync();

    // The processor streams bytes nobody asked for at a link that waits for
    // nothing; they must not pile up in the link.
    const QByteArray chunk(1 << 20, char(0x5A));
    const qint64 before = residentKiB();
    for (int i = 0; i < 48; ++i)
        processor.sendUnasked(chunk, transport);
    client->sync();
    const qint64 grown = residentKiB() - before;
    QVERIFY2(grown < 12 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));

    const Command command = setting(CmdMicVolume, 11);
    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QVERIFY(replies->first().first().toByteArray().endsWith(command.flag));
}

void LinkTest::startsLinkThreadWithTheApplication()
{
    // The link is made before main; its thread waits for the application
    // object, so that its event loop never starts without one.
    QVERIFY(!linkThreadRanBeforeApplication);
    QVERIFY(client->link()->thread()->isRunning());
}

int main(int argc, char *argv[])
{
    linkThreadRanBeforeApplication = CommunicationThread::getInstance()->thread()->isRunning();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    LinkTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_link.moc"
