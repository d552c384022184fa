// The device link against the simulated processor: a real link thread, a real
// pseudo-terminal and a real loopback socket. Finding the processor: either
// transport, the probe's answer, no port, no listener, a slow listener, the
// order of the ports, and the link's thread starting with the application.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "support/linkclient.h"
#include "support/linkrig.h"
#include "support/simulatedprocessor.h"

#include <QApplication>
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

class LinkTest : public LinkRig
{
    Q_OBJECT

private slots:
    void connectsOverEitherTransport_data();
    void connectsOverEitherTransport();
    void judgesProbeAnswers_data();
    void judgesProbeAnswers();
    void reportsNoProcessorWithoutPorts();
    void reportsNetworkFailureWithoutListener();
    void waitsForSlowNetworkConnection();
    void scansListedPortsInOrder();
    void startsLinkThreadWithTheApplication();
};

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
    const Command command = Command::online();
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
    const Command command = Command::online();
    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    QCOMPARE(processor.receivedCommands(), QList<QByteArray>{command.frame});
    QCOMPARE(switchedOff.frameCount(), 0);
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
