/*
 * Puts the simulated processor on two lines, a pseudo-terminal (its slave path in slavePath) and a
 * TCP server on a free local port, and splits their bytes into frames for the owner to judge. A
 * frame the owner lets through is answered at once or waits in a line that the pace timer answers
 * one frame at a time, in arrival order. Answers go into an outgoing queue, possibly split in two
 * with a pause, or are held until releaseHeldAnswers. shutdown undoes open.
 */
#include "support/processorwire.h"

#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

ProcessorWire::ProcessorWire(SimulatedProcessor *owner)
    : owner(owner)
{
}

ProcessorWire::~ProcessorWire()
{
    shutdown();
}

bool ProcessorWire::open()
{
    char name[128] = {};
    if (openpty(&masterFd, &slaveFd, name, nullptr, nullptr) != 0)
        return false;
    slavePath = QString::fromLocal8Bit(name);
    // Raw mode keeps the terminal line discipline from echoing, translating or buffering bytes, so
    // binary frames pass unchanged.
    termios raw{};
    tcgetattr(slaveFd, &raw);
    cfmakeraw(&raw);
    tcsetattr(slaveFd, TCSANOW, &raw);
    // Non-blocking, so readPty's loop ends when the master is empty instead of blocking.
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    ptyNotifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(ptyNotifier, SIGNAL(activated(int)), this, SLOT(readPty()));

    server = new QTcpServer(this);
    connect(server, SIGNAL(newConnection()), this, SLOT(acceptClient()));
    if (!server->listen(QHostAddress::LocalHost, 0))
        return false;
    port = server->serverPort();

    // Precise: a coarse timer may fire early, and the pace is a least time.
    paceTimer = new QTimer(this);
    paceTimer->setSingleShot(true);
    paceTimer->setTimerType(Qt::PreciseTimer);
    connect(paceTimer, SIGNAL(timeout()), this, SLOT(answerHeadFrame()));
    outgoingTimer = new QTimer(this);
    outgoingTimer->setSingleShot(true);
    outgoingTimer->setTimerType(Qt::PreciseTimer);
    connect(outgoingTimer, SIGNAL(timeout()), this, SLOT(sendDueAnswers()));
    outgoingClock.start();
    return true;
}

void ProcessorWire::shutdown()
{
    if (paceTimer)
        paceTimer->stop();
    if (outgoingTimer)
        outgoingTimer->stop();
    outgoing.clear();
    line.clear();
    // The notifier goes before its descriptor is closed; the descriptors are reset to -1 so a
    // later call, such as the destructor's, closes nothing twice.
    delete ptyNotifier;
    ptyNotifier = nullptr;
    if (masterFd >= 0)
        ::close(masterFd);
    if (slaveFd >= 0)
        ::close(slaveFd);
    masterFd = slaveFd = -1;

    const QList<QTcpSocket *> clients = clientStreams.keys();
    // The map is cleared before abort so that a disconnected signal reaching dropClient finds no
    // entry and queues no second deletion.
    clientStreams.clear();
    for (QTcpSocket *client : clients) {
        client->abort();
        delete client;
    }
    delete server;
    server = nullptr;
}

void ProcessorWire::readPty()
{
    char chunk[4096];
    for (;;) {
        const ssize_t count = ::read(masterFd, chunk, sizeof chunk);
        if (count > 0) {
            take(&ptyStream, QByteArray(chunk, static_cast<int>(count)), nullptr);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return;
    }
}

void ProcessorWire::acceptClient()
{
    while (QTcpSocket *client = server->nextPendingConnection()) {
        // The server no longer owns the socket; shutdown deletes the sockets itself, after the map
        // is cleared.
        client->setParent(nullptr);
        clientStreams.insert(client, FrameStream());
        connect(client, SIGNAL(readyRead()), this, SLOT(readClient()));
        connect(client, SIGNAL(disconnected()), this, SLOT(dropClient()));
    }
}

void ProcessorWire::dropClient()
{
    auto *client = qobject_cast<QTcpSocket *>(sender());
    if (clientStreams.remove(client) > 0)
        client->deleteLater();
}

void ProcessorWire::readClient()
{
    auto *client = qobject_cast<QTcpSocket *>(sender());
    auto stream = clientStreams.find(client);
    if (stream != clientStreams.end())
        take(&stream.value(), client->readAll(), client);
}

// Lost frames vanish without trace; frameArrived is emitted only for non-probe frames, after the
// owner has taken or queued them.
void ProcessorWire::take(FrameStream *stream, const QByteArray &bytes, QTcpSocket *socket)
{
    stream->append(bytes);
    FrameStream::Item item;
    while (stream->next(&item)) {
        const auto transport = socket ? SimulatedProcessor::Tcp : SimulatedProcessor::PseudoTerminal;
        if (!item.probe && owner->loseOnTheWayIn(item.frame, transport))
            continue;
        if (owner->waitsInLine(item.probe, !line.isEmpty())) {
            owner->queueItem(item.frame, item.probe, transport);
            if (!item.probe)
                emit frameArrived(item.frame);
            line.append({item.frame, item.probe, QPointer<QTcpSocket>(socket), socket == nullptr});
            // Only an empty line starts the pace timer; otherwise answerHeadFrame starts the next
            // frame when the current one is done.
            if (line.size() == 1)
                startHeadFrame();
            continue;
        }
        const SimulatedProcessor::ReplyPlan plan = owner->takeItem(item.frame, item.probe, transport);
        if (!item.probe)
            emit frameArrived(item.frame);
        answer(plan, socket, socket == nullptr);
    }
}

void ProcessorWire::startHeadFrame()
{
    if (!line.isEmpty())
        paceTimer->start(owner->startFrame(line.first().frame));
}

void ProcessorWire::answerHeadFrame()
{
    if (line.isEmpty())
        return;
    // Taken off before answering, so startHeadFrame then paces the frame behind it.
    const Waiting head = line.takeFirst();
    answer(owner->workThrough(head.frame, head.probe), head.socket, head.toPty);
    startHeadFrame();
}

void ProcessorWire::answer(const SimulatedProcessor::ReplyPlan &plan, const QPointer<QTcpSocket> &target, bool toPty)
{
    if (plan.bytes.isEmpty())
        return;
    if (owner->keepsAnswerBack()) {
        heldAnswers.append({plan.bytes, target, toPty});
        return;
    }
    const qint64 dueAt = outgoingClock.elapsed() + qMax(0, plan.delayMs);
    // A split keeps the second part's due time unset until the first is sent; for example, a
    // 10-byte reply with delay 20, no splitAt and pause 50 sends 5 bytes at 20 ms and the rest 50
    // ms after them.
    if (plan.splitPauseMs < 0) {
        outgoing.append({plan.bytes, target, toPty, dueAt, -1});
    } else {
        const int first = plan.splitAt >= 0 ? plan.splitAt : plan.bytes.size() / 2;
        outgoing.append({plan.bytes.left(first), target, toPty, dueAt, -1});
        outgoing.append({plan.bytes.mid(first), target, toPty, 0, plan.splitPauseMs});
    }
    sendDueAnswers();
}

void ProcessorWire::sendDueAnswers()
{
    // Only the head is checked, so answers leave in queue order even when a later one is due
    // sooner.
    while (!outgoing.isEmpty() && outgoing.first().dueAt <= outgoingClock.elapsed()) {
        const Outgoing next = outgoing.takeFirst();
        send(next.bytes, next.socket, next.toPty);
        if (!outgoing.isEmpty() && outgoing.first().pauseAfterPrevious >= 0)
            outgoing.first().dueAt = outgoingClock.elapsed() + outgoing.first().pauseAfterPrevious;
    }
    if (!outgoing.isEmpty())
        outgoingTimer->start(int(qMax<qint64>(0, outgoing.first().dueAt - outgoingClock.elapsed())));
}

void ProcessorWire::releaseHeldAnswers(int apartMs)
{
    const QList<HeldAnswer> answers = heldAnswers;
    heldAnswers.clear();
    if (apartMs > 0) {
        for (int index = 0; index < answers.size(); ++index) {
            const HeldAnswer answer = answers.at(index);
            QTimer::singleShot(index * apartMs, this,
                               [this, answer] { send(answer.bytes, answer.socket, answer.toPty); });
        }
        return;
    }
    // Without spacing, the pseudo-terminal's answers go out as one write; with apartMs 30, three
    // answers leave at 0, 30 and 60 ms.
    QByteArray toPty;
    for (const HeldAnswer &answer : answers) {
        if (answer.toPty)
            toPty.append(answer.bytes);
        else
            send(answer.bytes, answer.socket, false);
    }
    writePty(toPty);
}

void ProcessorWire::sendUnasked(const QByteArray &bytes, bool toPty)
{
    if (toPty) {
        writePty(bytes);
        return;
    }
    const QList<QTcpSocket *> clients = clientStreams.keys();
    for (QTcpSocket *client : clients) {
        client->write(bytes);
        // Waits up to a second per try until the bytes have left, so they are written before this
        // returns.
        while (client->bytesToWrite() > 0 && client->waitForBytesWritten(1000)) {
        }
    }
}

void ProcessorWire::send(const QByteArray &bytes, const QPointer<QTcpSocket> &socket, bool toPty)
{
    if (toPty)
        writePty(bytes);
    else if (socket && clientStreams.contains(socket.data()))
        socket->write(bytes);
}

void ProcessorWire::writePty(const QByteArray &bytes)
{
    int written = 0;
    // Loops over partial writes; when the master is full it waits up to 100 ms for room, and it
    // gives up on any other error or a zero count.
    while (masterFd >= 0 && written < bytes.size()) {
        const ssize_t count = ::write(masterFd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count > 0) {
            written += static_cast<int>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd ready{masterFd, POLLOUT, 0};
            ::poll(&ready, 1, 100);
        } else {
            return;
        }
    }
}
