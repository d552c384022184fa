#include "connect/communicationthread.h"

#include "data/alldata.h"
#include "data/codec.h"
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
constexpr int lastProbeGraceMs = 200;
// The most the socket or serial port takes in ahead of the link: the longest
// answer is a few hundred bytes, and a flood of bytes nobody asked for then
// waits in the system's buffers, held back by the connection itself.
constexpr qint64 deviceReadBufferBytes = 64 * 1024;
// The most unread bytes the link holds while a command waits for its poll:
// past this, what arrived is read at once, as at a poll, so that a flood of
// bytes nobody asked for costs the link a bounded amount of memory.
constexpr int unreadBytesLimit = 64 * 1024;

constexpr int pollIntervalMs = 80;
// Polls a copy waits for the rest of an answer that has begun.
constexpr int partialAnswerPolls = 2;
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

// The answer a probe is owed: it begins with the identification.
const QByteArray identificationReply(Protocol::identification, sizeof Protocol::identification);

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
    clock.start();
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
        if (probe(serialPort, serialProbeWaitMs)) {
            linkType = SerialLink;
            return true;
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
        tcpSocket->setReadBufferSize(deviceReadBufferBytes);
        connect(tcpSocket, SIGNAL(readyRead()), this, SLOT(bytesArrived()));
    }
    tcpSocket->abort();
    tcpSocket->connectToHost(deviceAddress, devicePort.toUShort(), QIODevice::ReadWrite,
                             QAbstractSocket::AnyIPProtocol);

    // A wait that times out also drops the connection attempt, so the three
    // waits of 500 ms are taken as one.
    if (!tcpSocket->waitForConnected(connectTries * connectWaitMs))
        return false;

    if (!probe(tcpSocket, networkProbeWaitMs))
        return false;
    linkType = NetworkLink;
    return true;
}

// Writes the probe up to probeTries times, waiting waitMs for an answer after
// each; only what a try read counts. A slow unit may still owe the answers to
// the earlier tries when one comes: they are owed like any others, so that
// they are not taken for the first command's, and their spacing tells how
// long the unit takes.
bool CommunicationThread::probe(QIODevice *device, int waitMs)
{
    owed.reset();
    reader.dropUnread();
    const quint64 probeId = nextCommandId++;
    for (int attempt = 0; attempt < probeTries; ++attempt) {
        device->write(&Protocol::linkProbeByte, 1);
        owed.probeSent(identificationReply, probeId, now(), attempt > 0);
        // The last try waits longer: a unit that works through the tries in
        // line answers the first only once it has taken its time over it,
        // which may be just as the tries run out.
        device->waitForReadyRead(attempt + 1 < probeTries ? waitMs : waitMs + lastProbeGraceMs);
        if (isIdentification(device->readAll())) {
            owed.answered(identificationReply, now());
            return true;
        }
    }
    owed.reset();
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
        serialPort->setReadBufferSize(deviceReadBufferBytes);
        connect(serialPort, SIGNAL(readyRead()), this, SLOT(bytesArrived()));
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

    // A command that has not left yet is replaced like any waiting one; the
    // settling read never is.
    const int firstWaiting = sends == 0 && !headIsSettlingRead() ? 0 : 1;
    QByteArray replaced;
    if (sendQueue.size() > firstWaiting && mayTakePlaceOf(data, sendQueue.mid(firstWaiting))) {
        replaced = sendQueue.takeLast();
        expectedReplies.removeLast();
        queueIds.removeLast();
    }
    expectedReplies.append(flag);
    sendQueue.append(data);
    queueIds.append(nextCommandId++);
    emit CommandQueued(data, replaced);
    // A command already in flight keeps its own cadence: sending it again now
    // would only add answers for a slow processor to work through.
    if (sendQueue.size() == 1)
        sendNext();
}

void CommunicationThread::sendNext()
{
    if (sendQueue.isEmpty() || sendQueue.first().isEmpty())
        return;

    // Slower sending once the count has reached 20, slower still from 50. A
    // re-send held back may skip the call at exactly 20 or 50.
    if (retryCount >= lateRetryCount)
        sendDelay = lateSendDelayMs;
    else if (retryCount >= laterRetryCount)
        sendDelay = laterSendDelayMs;

    if (sendQueue.first() != currentFrame) {
        currentFrame = sendQueue.first();
        sends = 0;
        // A new command: answers overdue by now are not coming.
        forgetOverdue(now());
    }

    // An answer names only its setting: while an answer of the same setting
    // may still come for another command (a copy's, one taken for lost, one
    // given up on), it could be taken for this one's. The settling read goes
    // first and settles that once.
    if (sends == 0 && !headIsSettlingRead() && !owed.settingFree(expectedReplies.first(), queueIds.first()))
        queueSettlingRead();

    // A beginning read before this transmission does not begin its answer:
    // it was held for a poll and did not come whole.
    restartReply();
    if (serialPort && serialPort->isOpen()) {
        if (!sendTimer->isActive())
            sendTimer->start(sendDelay);
    } else if (tcpSocket && tcpSocket->state() == QAbstractSocket::ConnectedState) {
        tcpSocket->write(currentFrame);
        tcpSocket->flush();
        transmitted();
    }
    if (!readTimer->isActive())
        readTimer->start(readInterval);
}

void CommunicationThread::timeSend()
{
    sendTimer->stop();
    if (!serialPort || !serialPort->isOpen() || currentFrame.isEmpty())
        return;
    serialPort->write(currentFrame);
    // Hand the bytes to the device now rather than at the next turn of the
    // event loop: the panel may be about to quit.
    serialPort->flush();
    transmitted();
}

// currentFrame has just left: its answer is owed from now on.
void CommunicationThread::transmitted()
{
    emit FrameSent(currentFrame);
    if (expectedReplies.isEmpty())
        return;
    const qint64 at = now();
    owed.sent(expectedReplies.first(), queueIds.first(), at, sends++ > 0);
    // The wait printed is the one this transmission is given before a copy,
    // counting the doubling it drew itself.
    qDebug() << "wire" << currentFrame.toHex() << sends - 1 << "wait"
             << owed.copyWaitMs(queueIds.first(), giveUpAt(at))
             << (headIsSettlingRead() ? "settling read" : "");
}

QByteArray CommunicationThread::readAvailable()
{
    if (serialPort && serialPort->isOpen() && linkType == SerialLink)
        return serialPort->readAll();
    if (tcpSocket && linkType == NetworkLink && tcpSocket->state() == QAbstractSocket::ConnectedState)
        return tcpSocket->readAll();
    return QByteArray();
}

qint64 CommunicationThread::now() const
{
    return clock.elapsed();
}

// The kinds of answer owed, oldest first.
QList<QByteArray> CommunicationThread::owedReplies() const
{
    QList<QByteArray> replies;
    for (const OwedAnswers::Transmission &transmission : owed.owed())
        replies.append(transmission.reply);
    return replies;
}

// Takes every complete answer out of the read, in order, each at the time
// its last byte arrived. True when one answered the command in flight;
// headReply, when given, then holds the bytes from that answer on. heard,
// when given, counts the answers that some transmission was owed.
bool CommunicationThread::takeAnswers(QByteArray *headReply, int *heard)
{
    bool headAnswered = false;
    for (;;) {
        const AnswerReader::Answer answer = reader.nextAnswer(owedReplies());
        if (!answer.found())
            break;
        const quint64 command = owed.answered(answer.reply, answer.arrivedAt);
        const bool forHead = !queueIds.isEmpty() && command == queueIds.first() && !currentFrame.isEmpty();
        if (heard && command != 0)
            ++*heard;
        if (command != 0 && !heardSinceGiveUp) {
            heardSinceGiveUp = true;
            // The reply to a command in flight tells the panel itself; the
            // settling read tells it nothing.
            if (!forHead || headIsSettlingRead())
                emit AnsweredAfterGiveUp();
        }
        if (!headAnswered && forHead) {
            headAnswered = true;
            // The answers to its other copies may follow; they were read
            // with this reply and go with it.
            if (headReply)
                *headReply = reader.from(answer);
        }
        reader.take(answer);
    }
    return headAnswered;
}

// Overdue answers owed for commands before the one in flight are not coming.
void CommunicationThread::forgetOverdue(qint64 at)
{
    owed.forgetOverdue(at, queueIds.value(0));
}

bool CommunicationThread::headIsSettlingRead() const
{
    return settlingRead != 0 && !queueIds.isEmpty() && queueIds.first() == settlingRead;
}

// Puts the settling read, a read of a parameter block, before the head: the
// processor answers in order, so that answer can only come once every
// transmission before it has been answered or lost, and whatever was owed
// before it is owed no more. The shortest block whose answer nothing owed
// shares is read, so that the answer is the read's own.
void CommunicationThread::queueSettlingRead()
{
    // Every block owed: an answer goes to the oldest transmission of its
    // kind, so the shortest read still settles what was sent before that one.
    int shortest = 0;
    int shortestFree = 0;
    const auto shorter = [](int block, int than) {
        return than == 0 || Protocol::blockLength(block) < Protocol::blockLength(than);
    };
    for (int block = 1; block <= Protocol::blockCount; ++block) {
        if (shorter(block, shortest))
            shortest = block;
        if (shorter(block, shortestFree) && owed.settingFree(makeFlag(block, Protocol::FlagBlock, -1, -1), 0))
            shortestFree = block;
    }
    const int block = shortestFree != 0 ? shortestFree : shortest;
    settlingRead = nextCommandId++;
    sendQueue.prepend(makeBlockReadFrame(block));
    expectedReplies.prepend(makeFlag(block, Protocol::FlagBlock, -1, -1));
    queueIds.prepend(settlingRead);
    currentFrame = sendQueue.first();
    sends = 0;
}

void CommunicationThread::acceptHead(const QByteArray &reply)
{
    qDebug() << "checkFlag" << expectedReplies.size() << sendQueue.size() << expectedReplies.first().toHex()
             << sendQueue.first().toHex();
    const bool settled = headIsSettlingRead();
    if (settled)
        settlingRead = 0;
    currentFrame.clear();
    retryCount = 1;
    expectedReplies.removeFirst();
    queueIds.removeFirst();
    const QByteArray answered = sendQueue.takeFirst();
    restartReply();
    readTimer->stop();
    sendDelay = firstSendDelayMs;
    sendNext();
    if (settled)
        return;
    emit CommandAnswered(answered);
    emit ReadyRead(reply);
}

void CommunicationThread::restartReply()
{
    reader.dropPartialAnswer();
    resendHolds = 0;
}

// The one rule of the give-up: the link has polled giveUpRetryCount times
// since the processor last answered anything, and the last transmission has
// had the processor's own time over a frame to be answered (a copy sent into
// the silence is not cut short). It is decided at every second poll only, so
// that the silence is never counted a poll short.
bool CommunicationThread::giveUpDue(qint64 at) const
{
    return retryCount > giveUpRetryCount && retryCount % 2 == 0 && owed.lastHadItsTime(at);
}

// When the link would give up at the earliest, were the processor to stay
// silent from a poll at `at`: at the first even poll past the count.
qint64 CommunicationThread::giveUpAt(qint64 at) const
{
    int pollsToGo = qMax(0, giveUpRetryCount + 1 - retryCount);
    if ((retryCount + pollsToGo) % 2 != 0)
        ++pollsToGo;
    return at + qint64(pollsToGo) * readInterval;
}

void CommunicationThread::giveUp()
{
    readTimer->stop();
    sendTimer->stop();
    currentFrame.clear();
    settlingRead = 0;
    retryCount = 1;
    expectedReplies.clear();
    sendQueue.clear();
    queueIds.clear();
    restartReply();
    owed.giveUp();
    heardSinceGiveUp = false;
    emit QueueDropped(true);
    if (linkType == SerialLink)
        emit CommunicationCheckout(SerialNoResponse);
    else if (linkType == NetworkLink)
        emit CommunicationCheckout(NetworkNoResponse);
    qDebug() << "error error error error error error error error error error error error error error error !";
}

// Reads what arrived since the last read and takes every owed answer in it:
// true when the command in flight was answered (and is then accepted). An
// answer to anything owed shows the processor answering, however far behind:
// the count to the give-up restarts.
bool CommunicationThread::readAnswers()
{
    const QByteArray fresh = reader.startRead();
    qDebug() << "read===============" << fresh.left(tracedReadBytes).toHex() << fresh.size();
    QByteArray headReply;
    int heard = 0;
    const bool headAnswered = !fresh.isEmpty() && takeAnswers(&headReply, &heard);
    if (headAnswered) {
        acceptHead(headReply);
        return true;
    }
    reader.keepPartialAnswer(owedReplies());
    if (heard > 0 && !currentFrame.isEmpty())
        retryCount = 1;
    return false;
}

void CommunicationThread::timerRead()
{
    const qint64 pollAt = now();
    reader.arrive(readAvailable(), pollAt);
    if (!currentFrame.isEmpty())
        ++retryCount;
    if (readAnswers() || expectedReplies.isEmpty())
        return;
    forgetOverdue(pollAt);
    if (giveUpDue(pollAt)) {
        giveUp();
        return;
    }
    if (retryCount > giveUpRetryCount)
        return;
    // Whether a copy may go is judged for when it leaves (on the serial line,
    // after the send delay) and against when the link would give up: a copy
    // that cannot be answered by then only puts that off.
    const qint64 leavesAt = pollAt + (serialPort && serialPort->isOpen() ? sendDelay : 0);
    if (!owed.copyMayGo(leavesAt, queueIds.first(), giveUpAt(pollAt)))
        return;
    // The reply has begun: wait up to two more polls for the rest before asking again.
    if (reader.holdsPartialAnswer() && resendHolds < partialAnswerPolls) {
        ++resendHolds;
        return;
    }
    sendNext();
}

// Bytes from the processor, read as they arrive so that each answer has its
// time. While a command is in flight the polls take them, unless more have
// piled up than the link holds; otherwise they answer copies sent earlier, or
// nothing, and are taken now: kept, they would pile up without bound.
void CommunicationThread::bytesArrived()
{
    auto *device = qobject_cast<QIODevice *>(sender());
    if (!device || probing)
        return;
    reader.arrive(device->readAll(), now());
    if (expectedReplies.isEmpty()) {
        reader.startRead();
        takeAnswers();
        reader.keepPartialAnswer(owedReplies());
    } else if (reader.unreadBytes() > unreadBytesLimit) {
        readAnswers();
    }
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
    queueIds.clear();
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

    // The next link starts clean: no frame in flight, no count, no slowed
    // sending, nothing owed.
    currentFrame.clear();
    settlingRead = 0;
    retryCount = 1;
    sendDelay = firstSendDelayMs;
    restartReply();
    reader.dropUnread();
    owed.reset();
    heardSinceGiveUp = true;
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
