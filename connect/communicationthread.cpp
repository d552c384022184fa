#include "connect/communicationthread.h"

#include "data/alldata.h"
#include "data/commandfields.h"
#include "data/protocol.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <QSerialPortInfo>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <iterator>

namespace {

constexpr int serialBaudRate = 115200;
constexpr int probeTries = 5;
constexpr int serialProbeWaitMs = 200;
constexpr int connectTries = 3;
constexpr int connectWaitMs = 500;
constexpr int networkProbeWaitMs = 300;

constexpr int pollIntervalMs = 80;
constexpr int longPatternPollIntervalMs = 200;
constexpr int longPatternSize = 200;
constexpr int firstSendDelayMs = 50;
constexpr int laterSendDelayMs = 70;
constexpr int lateSendDelayMs = 100;
constexpr int laterRetryCount = 20;
constexpr int lateRetryCount = 50;
constexpr int giveUpRetryCount = 100;
// The read trace shows this much of a read: every real reply fits whole, and a
// flood does not fill the log.
constexpr int tracedReadBytes = 256;

// Lists the serial ports to try. WRENFIELD_SERIAL_PORTS (device paths separated
// by ':') replaces the system's list, which never holds pseudo-terminals.
QStringList serialPortCandidates()
{
    if (qEnvironmentVariableIsSet("WRENFIELD_SERIAL_PORTS"))
        return qEnvironmentVariable("WRENFIELD_SERIAL_PORTS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList names;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &port : ports)
        names.append(port.portName());
    return names;
}

bool isIdentification(const QByteArray &answer)
{
    return answer.size() > 1 && answer.at(0) == Protocol::identification[0]
        && answer.at(1) == Protocol::identification[1];
}

// How many bytes, from the start of the acknowledgement, a complete reply to
// this pattern holds: the mode recall and the effect mode answer with data.
int completeReplySize(const QByteArray &flag)
{
    if (flag.size() != 4 || flag.at(0) != Protocol::ackByte0 || flag.at(1) != Protocol::ackByte1)
        return flag.size();
    const int group = static_cast<unsigned char>(flag.at(2));
    const int param = static_cast<unsigned char>(flag.at(3));
    if (group == Protocol::groupModes)
        return Protocol::modeReplySize;
    if (group == CmdEffectMode.group && param == CmdEffectMode.param)
        return Protocol::effectModeReplySize;
    return flag.size();
}

// The full length of a parameter block reply when the pattern asks for one
// (10 n padded to that length), else 0.
int blockReplyLength(const QByteArray &flag)
{
    if (flag.size() < 2 || flag.at(0) != Protocol::blockMarker)
        return 0;
    const int length = Protocol::blockLength(static_cast<unsigned char>(flag.at(1)));
    return flag.size() == length ? length : 0;
}

// Linux reports a hung-up terminal (adapter unplugged, pseudo-terminal master
// closed) as a read error, and keeps reporting it; the device node is gone then.
bool deviceGone(const QString &portName)
{
#ifdef Q_OS_UNIX
    const QString location = portName.startsWith(QLatin1Char('/')) ? portName : QStringLiteral("/dev/") + portName;
    return !QFileInfo::exists(location);
#else
    Q_UNUSED(portName)
    return false;
#endif
}

QByteArray bytesOf(const unsigned char *first, const unsigned char *last)
{
    return QByteArray(reinterpret_cast<const char *>(first), static_cast<int>(last - first));
}

} // namespace

CommunicationThread *CommunicationThread::instance = nullptr;

// The link exists before main runs and lives for the whole process.
[[maybe_unused]] static CommunicationThread *const startupLink = CommunicationThread::getInstance();

// Its thread starts with the application object: an event loop entered before
// that object exists runs without it, and whether it did would depend on how
// quickly the thread got going.
static void startLinkThread()
{
    CommunicationThread::getInstance()->thread()->start();
}
Q_COREAPP_STARTUP_FUNCTION(startLinkThread)

CommunicationThread::CommunicationThread()
    : QObject(nullptr),
      rpFrame(bytesOf(std::begin(Protocol::storedFrameBytes), std::end(Protocol::storedFrameBytes))),
      rpFlag(bytesOf(std::begin(Protocol::storedFlagBytes), std::end(Protocol::storedFlagBytes)))
{
}

CommunicationThread::~CommunicationThread()
{
    if (serialPort && serialPort->isOpen())
        serialPort->close();
}

CommunicationThread *CommunicationThread::getInstance()
{
    if (!instance) {
        auto *link = new CommunicationThread;
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("CommunicationThread"));
        link->moveToThread(thread);
        instance = link;
        if (QCoreApplication::instance())
            thread->start();
    }
    return instance;
}

void CommunicationThread::init(int tyle)
{
    if (tyle == InitSerialRescan) {
        forceRescan = true;
        tyle = InitSerial;
    } else if (tyle == InitNetworkForced) {
        forceRescan = true;
        tyle = InitNetwork;
    }

    // Precise: a coarse timer may fire up to 5 % early, and the processor is
    // given its full poll and send delay.
    if (!readTimer) {
        readTimer = new QTimer;
        readTimer->setTimerType(Qt::PreciseTimer);
        connect(readTimer, SIGNAL(timeout()), this, SLOT(timerRead()));
    }
    if (!sendTimer) {
        sendTimer = new QTimer;
        sendTimer->setTimerType(Qt::PreciseTimer);
        connect(sendTimer, SIGNAL(timeout()), this, SLOT(timeSend()));
    }

    // The flag is set before the status goes out, so that whoever acts on the
    // status finds the link up.
    if (tyle == InitSerial) {
        if (SerialPortInit()) {
            connect(serialPort, SIGNAL(error(QSerialPort::SerialPortError)), this,
                    SLOT(SerialError(QSerialPort::SerialPortError)), Qt::UniqueConnection);
            connected = true;
            emit CommunicationCheckout(SerialUp);
        } else {
            emit CommunicationCheckout(NoSerialProcessor);
        }
    } else if (tyle == InitNetwork) {
        if (NetworkInit()) {
            connected = true;
            emit CommunicationCheckout(NetworkUp);
        } else {
            emit CommunicationCheckout(NetworkFailed);
        }
    }
}

bool CommunicationThread::SerialPortInit()
{
    if (serialPort && serialPort->isOpen() && !forceRescan) {
        linkType = SerialLink;
        return true;
    }
    const QScopedValueRollback<bool> readingProbeAnswers(probing, true);
    forceRescan = false;
    refreshPortNames();

    while (!portNames.isEmpty()) {
        if (!openNextPort())
            continue;
        for (int attempt = 0; attempt < probeTries; ++attempt) {
            serialPort->write(&Protocol::linkProbeByte, 1);
            serialPort->waitForReadyRead(serialProbeWaitMs);
            if (isIdentification(serialPort->readAll())) {
                linkType = SerialLink;
                return true;
            }
        }
    }

    if (serialPort && serialPort->isOpen())
        serialPort->close();
    return false;
}

bool CommunicationThread::NetworkInit()
{
    const QScopedValueRollback<bool> readingProbeAnswers(probing, true);
    if (!tcpSocket) {
        tcpSocket = new QTcpSocket;
        connect(tcpSocket, SIGNAL(readyRead()), this, SLOT(discardUnasked()));
    }
    tcpSocket->abort();
    tcpSocket->connectToHost(deviceAddress, devicePort.toUShort(), QIODevice::ReadWrite,
                             QAbstractSocket::AnyIPProtocol);

    // A wait that times out also drops the connection attempt, so the three
    // waits of 500 ms are taken as one.
    if (!tcpSocket->waitForConnected(connectTries * connectWaitMs))
        return false;

    for (int attempt = 0; attempt < probeTries; ++attempt) {
        tcpSocket->write(&Protocol::linkProbeByte, 1);
        tcpSocket->waitForReadyRead(networkProbeWaitMs);
        if (isIdentification(tcpSocket->readAll())) {
            linkType = NetworkLink;
            return true;
        }
    }
    return false;
}

void CommunicationThread::refreshPortNames()
{
    portNames.clear();
    const QStringList names = serialPortCandidates();
    for (const QString &name : names) {
        qDebug() << "portName:" << name;
        portNames.append(name);
    }
}

bool CommunicationThread::openNextPort()
{
    if (portNames.isEmpty())
        return false;
    if (!serialPort) {
        serialPort = new QSerialPort;
        connect(serialPort, SIGNAL(readyRead()), this, SLOT(discardUnasked()));
    }
    if (serialPort->isOpen())
        serialPort->close();

    currentPortName = portNames.takeFirst();
    serialPort->setPortName(currentPortName);
    if (!serialPort->open(QIODevice::ReadWrite))
        return false;

    serialPort->setBaudRate(serialBaudRate, QSerialPort::AllDirections);
    serialPort->setDataBits(QSerialPort::Data8);
    serialPort->setParity(QSerialPort::NoParity);
    serialPort->setStopBits(QSerialPort::OneStop);
    serialPort->setFlowControl(QSerialPort::NoFlowControl);
    return true;
}

void CommunicationThread::Write(QByteArray flag, QByteArray data)
{
    qDebug() << "【" << __FILE__ << "】" << "【" << __LINE__ << "】" << "发送的数据：" << flag.toHex()
             << data.toHex();
    readInterval = flag.size() > longPatternSize ? longPatternPollIntervalMs : pollIntervalMs;
    if (!connected) {
        emit CommandRefused(data);
        return;
    }
    // An empty frame would stall the queue and an empty pattern would match anything.
    if (flag.isEmpty() || data.isEmpty()) {
        qWarning() << "CommunicationThread: refused a command without frame or expected reply";
        emit CommandRefused(data);
        return;
    }

    QByteArray replaced;
    if (sendQueue.size() > 1 && setsSameSetting(data, sendQueue.last())) {
        replaced = sendQueue.takeLast();
        expectedReplies.removeLast();
    }
    expectedReplies.append(flag);
    sendQueue.append(data);
    emit CommandQueued(data, replaced);
    // A command already in flight keeps its own cadence: sending it again now
    // would only add answers for a slow processor to work through, and the
    // input it would discard may hold the answer on its way.
    if (sendQueue.size() == 1)
        sendNext();
}

void CommunicationThread::sendNext()
{
    if (sendQueue.isEmpty() || sendQueue.first().isEmpty())
        return;

    // Slower sending once the count has reached 20, slower still from 50. A
    // re-send held back for a partial reply may skip the call at exactly 20 or 50.
    if (retryCount >= lateRetryCount)
        sendDelay = lateSendDelayMs;
    else if (retryCount >= laterRetryCount)
        sendDelay = laterSendDelayMs;

    if (sendQueue.first() != currentFrame) {
        currentFrame = sendQueue.first();
        sends = 0;
    } else if (retryCount > giveUpRetryCount) {
        readTimer->stop();
        sendTimer->stop();
        currentFrame.clear();
        sends = 0;
        retryCount = 1;
        if (blockReplyLength(expectedReplies.first()) == 0)
            doubtfulReply = expectedReplies.first();
        owedAnswers = 0;
        expectedReplies.clear();
        sendQueue.clear();
        restartReply();
        emit QueueDropped(true);
        if (linkType == SerialLink)
            emit CommunicationCheckout(SerialNoResponse);
        else if (linkType == NetworkLink)
            emit CommunicationCheckout(NetworkNoResponse);
        qDebug() << "error error error error error error error error error error error error error error error !";
        return;
    }

    // Whatever arrived before this transmission belongs to an answer not waited for.
    restartReply();
    if (serialPort && serialPort->isOpen()) {
        // Read and drop rather than flush the driver's queue: a flush between
        // the port's read notification and its read leaves that read with
        // nothing, which the serial port reports as a resource error, and the
        // live port would be taken for lost.
        discardInput(serialPort);
        if (!sendTimer->isActive())
            sendTimer->start(sendDelay);
    } else if (tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState) {
        tcpSocket->write(currentFrame);
        tcpSocket->flush();
        ++sends;
        emit FrameSent(currentFrame);
    }
    if (!readTimer->isActive())
        readTimer->start(readInterval);
}

void CommunicationThread::timeSend()
{
    sendTimer->stop();
    if (!serialPort || !serialPort->isOpen())
        return;
    serialPort->write(currentFrame);
    // Hand the bytes to the device now rather than at the next turn of the
    // event loop: the panel may be about to quit.
    serialPort->flush();
    ++sends;
    emit FrameSent(currentFrame);
}

QByteArray CommunicationThread::readAvailable()
{
    if (serialPort && serialPort->isOpen() && linkType == SerialLink)
        return serialPort->readAll();
    if (tcpSocket && linkType == NetworkLink && tcpSocket->state() == QAbstractSocket::ConnectedState)
        return tcpSocket->readAll();
    return QByteArray();
}

bool CommunicationThread::replyAccepted(const QByteArray &bytes) const
{
    const QByteArray &flag = expectedReplies.first();
    const int at = bytes.indexOf(flag);
    if (at >= 0)
        return bytes.size() - at >= completeReplySize(flag);
    const int length = blockReplyLength(flag);
    return length > 0 && bytes.size() >= length && bytes.startsWith(flag.left(2));
}

// What of these bytes can begin the head's reply and is kept for the next poll:
// a block from its first byte; an acknowledgement from its first byte once it
// came whole (its data is still arriving), else a trailing part of it. Bytes in
// front belong to an answer to an earlier transmission and are dropped.
QByteArray CommunicationThread::replyBeginning(const QByteArray &bytes) const
{
    const QByteArray &flag = expectedReplies.first();
    if (blockReplyLength(flag) > 0)
        return !bytes.isEmpty() && flag.startsWith(bytes.left(2)) ? bytes : QByteArray();
    const int at = bytes.indexOf(flag);
    if (at >= 0)
        return bytes.mid(at);
    for (int length = qMin(flag.size() - 1, bytes.size()); length > 0; --length) {
        if (bytes.endsWith(flag.left(length)))
            return bytes.right(length);
    }
    return QByteArray();
}

void CommunicationThread::restartReply()
{
    replyBytes.clear();
    resendHeld = false;
}

// Takes the answers owed to earlier copies out of these bytes; true when one
// came.
bool CommunicationThread::skipOwedAnswers(QByteArray &bytes)
{
    bool skipped = false;
    while (owedAnswers > 0) {
        const int at = bytes.indexOf(owedReply);
        if (at < 0)
            break;
        bytes = bytes.mid(at + completeReplySize(owedReply));
        --owedAnswers;
        skipped = true;
    }
    return skipped;
}

void CommunicationThread::discardInput(QIODevice *device)
{
    QByteArray dropped = device->read(device->bytesAvailable());
    skipOwedAnswers(dropped);
}

void CommunicationThread::timerRead()
{
    const QByteArray bytes = readAvailable();
    if (!currentFrame.isEmpty())
        ++retryCount;
    qDebug() << "read===============" << bytes.left(tracedReadBytes).toHex() << bytes.size();

    QByteArray collected = replyBytes + bytes;
    const bool earlierAnswerCame = skipOwedAnswers(collected);
    if (expectedReplies.isEmpty())
        return;

    if (!bytes.isEmpty() && replyAccepted(collected)) {
        qDebug() << "checkFlag" << expectedReplies.size() << sendQueue.size() << expectedReplies.first().toHex()
                 << sendQueue.first().toHex();
        // Bytes in front of the expected pattern, read in the same poll,
        // belong to an earlier answer; handed on with them, the reply would
        // not begin with its acknowledgement and nobody would act on it.
        const int at = collected.indexOf(expectedReplies.first());
        const QByteArray reply = at > 0 ? collected.mid(at) : collected;
        const QByteArray flag = expectedReplies.first();
        // An answer comes after every answer to what went out before the
        // command: only the copies of this one are owed now.
        const bool certain = flag != doubtfulReply;
        if (certain)
            doubtfulReply.clear();
        owedReply = flag;
        owedAnswers = blockReplyLength(flag) == 0 ? qMax(0, sends - 1) : 0;
        currentFrame.clear();
        sends = 0;
        retryCount = 1;
        expectedReplies.removeFirst();
        const QByteArray answered = sendQueue.takeFirst();
        restartReply();
        readTimer->stop();
        sendDelay = firstSendDelayMs;
        sendNext();
        emit CommandAnswered(answered, certain);
        emit ReadyRead(reply);
        return;
    }
    replyBytes = replyBeginning(collected);

    if (retryCount % 2 != 0)
        return;
    if (retryCount <= giveUpRetryCount) {
        // The processor is still answering earlier copies; this command's
        // answer comes after them.
        if (earlierAnswerCame)
            return;
        // The reply has begun: wait one more poll for the rest before asking again.
        if (!replyBytes.isEmpty() && !resendHeld) {
            resendHeld = true;
            return;
        }
    }
    sendNext();
}

// Bytes that come while no reply is expected answer nothing still waited for
// (a command given up or answered already) or were never asked for. The polls
// only read while a command is in flight; left in the port, these would pile up
// without bound.
void CommunicationThread::discardUnasked()
{
    auto *device = qobject_cast<QIODevice *>(sender());
    if (!device || probing || !expectedReplies.isEmpty())
        return;
    discardInput(device);
}

void CommunicationThread::Close()
{
    if (readTimer)
        readTimer->stop();
    if (sendTimer)
        sendTimer->stop();
    const bool dropping = !sendQueue.isEmpty();
    expectedReplies.clear();
    sendQueue.clear();
    if (dropping)
        emit QueueDropped(false);

    if (serialPort) {
        if (serialPort->isOpen())
            serialPort->close();
        linkType = NoLink;
    } else if (tcpSocket && tcpSocket->state() != QAbstractSocket::UnconnectedState) {
        tcpSocket->abort();
        linkType = NoLink;
    }
    connected = false;

    // The next link starts clean: no frame in flight, no count, no slowed sending.
    currentFrame.clear();
    sends = 0;
    retryCount = 1;
    sendDelay = firstSendDelayMs;
    restartReply();
    owedAnswers = 0;
    doubtfulReply.clear();
}

void CommunicationThread::SerialError(QSerialPort::SerialPortError error)
{
    if (error != QSerialPort::ResourceError && !(error == QSerialPort::ReadError && deviceGone(currentPortName)))
        return;
    Close();
    emit CommunicationCheckout(SerialPortLost);
}

void CommunicationThread::timer_RP_slot()
{
    Write(rpFlag, rpFrame);
}
