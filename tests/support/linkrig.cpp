/*
 * Sets up link tests. Once per run it loads the data, registers the transport type and routes Qt
 * messages through keepTrace. Each test gets a new LinkClient with spies on its status and reply
 * signals. keepTrace keeps debug lines instead of passing them on, and copies warnings before
 * handing them on, under one mutex shared with the take functions. connectOver starts the link on
 * the chosen transport and judges the result by the next status the spy records.
 */
#include "support/linkrig.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "support/linkclient.h"
#include "support/threadlog.h"

#include <QMutex>
#include <QtTest>

namespace {

// One mutex guards both lists, since messages may come from the link's thread while a test is
// taking them.
QMutex traceMutex;
QStringList traceLines;
QStringList warningLines;
QtMessageHandler testHandler = nullptr;

void keepTrace(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Debug lines are stored and go no further, so they stay out of the test log.
    if (type == QtDebugMsg) {
        QMutexLocker lock(&traceMutex);
        traceLines.append(message);
        return;
    }
    if (type == QtWarningMsg) {
        QMutexLocker lock(&traceMutex);
        warningLines.append(message);
    }
    // Warnings and every other message type go on to the handler that was in place when
    // initTestCase installed keepTrace.
    testHandler(type, context, message);
}

} // namespace

LinkRig::LinkRig() = default;
LinkRig::~LinkRig() = default;

void LinkRig::initTestCase()
{
    ThreadLog::install();
    // Registers the transport with Qt's meta-type system; the header declares it, so it can fill
    // test-data columns.
    qRegisterMetaType<SimulatedProcessor::Transport>();
    initAllData();
    deviceAddress = QStringLiteral("127.0.0.1");
    testHandler = qInstallMessageHandler(keepTrace);
}

void LinkRig::init()
{
    client = std::make_unique<LinkClient>();
    status = std::make_unique<QSignalSpy>(client.get(), SIGNAL(checkout(int)));
    replies = std::make_unique<QSignalSpy>(client.get(), SIGNAL(replied(QByteArray)));
    // Drops the lines left from earlier tests, so each test's takeTrace starts from its own init.
    takeTrace();
}

void LinkRig::cleanup()
{
    // The link is closed, and sync waits for the link thread to handle that, before the spies and
    // the client go, so the next test starts with the link closed.
    client->close();
    client->sync();
    replies.reset();
    status.reset();
    client.reset();
}

bool LinkRig::connectOver(SimulatedProcessor::Transport transport, SimulatedProcessor &processor)
{
    // Counting from the spy's current length keeps an earlier status from passing as this
    // connect's answer.
    const int before = status->count();
    if (transport == SimulatedProcessor::PseudoTerminal) {
        LinkClient::setSerialPorts(processor.portPath());
        client->start(CommunicationThread::InitSerial);
    } else {
        // The network start takes the processor's TCP port through devicePort, beside the
        // deviceAddress set in initTestCase.
        devicePort = QString::number(processor.tcpPort());
        client->start(CommunicationThread::InitNetwork);
    }
    // Waits up to linkWaitMs for any new status; returns false on timeout.
    if (!QTest::qWaitFor([&] { return status->count() > before; }, linkWaitMs))
        return false;
    const int expected = transport == SimulatedProcessor::PseudoTerminal ? CommunicationThread::SerialUp
                                                                         : CommunicationThread::NetworkUp;
    // Only the latest status counts: a serial connect succeeds when it equals SerialUp, whatever
    // came before it.
    return status->last().first().toInt() == expected;
}

void LinkRig::addTransportRows(const char *name)
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    // Each name gives two rows, for example "reset" becomes "reset, serial" and "reset, network".
    QTest::newRow(qPrintable(QStringLiteral("%1, serial").arg(QLatin1String(name))))
        << SimulatedProcessor::PseudoTerminal;
    QTest::newRow(qPrintable(QStringLiteral("%1, network").arg(QLatin1String(name)))) << SimulatedProcessor::Tcp;
}

void LinkRig::addCommandRows(const QList<QPair<const char *, Command>> &commands)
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

QStringList LinkRig::takeTrace()
{
    QMutexLocker lock(&traceMutex);
    QStringList lines;
    // Swapping with an empty list takes the lines and empties the store in one locked step.
    lines.swap(traceLines);
    return lines;
}

QStringList LinkRig::takeWarnings()
{
    QMutexLocker lock(&traceMutex);
    QStringList lines;
    lines.swap(warningLines);
    return lines;
}
