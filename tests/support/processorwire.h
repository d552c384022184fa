#ifndef PROCESSORWIRE_H
#define PROCESSORWIRE_H

#include "support/framestream.h"
#include "support/simulatedprocessor.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QTimer;

// The simulated processor's input and output, on the simulator's own thread:
// the master side of a raw pseudo-terminal and a TCP server on 127.0.0.1. It
// cuts what arrives into probes and frames, asks its owner for the reply and
// writes it, later or in two parts when the owner says so. Under a serial pace
// the frames (and the probes, when the owner says so) wait in one line and are
// worked through one at a time.
class ProcessorWire : public QObject
{
    Q_OBJECT
public:
    explicit ProcessorWire(SimulatedProcessor *owner);
    ~ProcessorWire() override;

    // Run on the wire's thread.
    bool open();
    void shutdown();
    // Writes to the pseudo-terminal or to every client, waiting until written.
    void sendUnasked(const QByteArray &bytes, bool toPty);
    // Writes the answers the owner kept back, in order: those to the
    // pseudo-terminal in one write when apartMs is 0, else each apartMs
    // after the one before.
    void releaseHeldAnswers(int apartMs);

    QString ptyPath() const { return slavePath; }
    quint16 serverPort() const { return port; }

signals:
    void frameArrived(const QByteArray &frame);

private slots:
    void readPty();
    void acceptClient();
    void readClient();
    void dropClient();
    void answerHeadFrame();
    void sendDueAnswers();

private:
    // A null socket stands for the pseudo-terminal.
    void take(FrameStream *stream, const QByteArray &bytes, QTcpSocket *socket);
    void answer(const SimulatedProcessor::ReplyPlan &plan, const QPointer<QTcpSocket> &target, bool toPty);
    // Starts on the item at the head of the line, for the time the owner
    // gives it: a change of pace holds from the next item on.
    void startHeadFrame();
    void send(const QByteArray &bytes, const QPointer<QTcpSocket> &socket, bool toPty);
    void writePty(const QByteArray &bytes);

    SimulatedProcessor *owner;
    int masterFd = -1;
    int slaveFd = -1;   // kept open so the master never sees a hang-up while the panel's port is closed
    QString slavePath;
    QSocketNotifier *ptyNotifier = nullptr;
    FrameStream ptyStream;
    QTcpServer *server = nullptr;
    quint16 port = 0;
    QHash<QTcpSocket *, FrameStream> clientStreams;

    // A frame or probe waiting under the serial pace, with where its answer goes.
    struct Waiting {
        QByteArray frame;   // a probe: its one byte
        bool probe;
        QPointer<QTcpSocket> socket;
        bool toPty;
    };
    QList<Waiting> line;    // the head is the frame being worked on
    // Answers the owner keeps back, in order, with where each goes.
    struct HeldAnswer {
        QByteArray bytes;
        QPointer<QTcpSocket> socket;
        bool toPty;
    };
    QList<HeldAnswer> heldAnswers;
    QTimer *paceTimer = nullptr;
    // Answers on their way, in the order they were given: a processor sends
    // its answers in turn, so an answer that comes late, or in two parts,
    // holds back the ones after it. A part due a pause after the one before
    // is timed from when that one went.
    struct Outgoing {
        QByteArray bytes;
        QPointer<QTcpSocket> socket;
        bool toPty;
        qint64 dueAt;          // on outgoingClock; for a second part, set when the first goes
        int pauseAfterPrevious; // >= 0: a second part
    };
    QList<Outgoing> outgoing;
    QTimer *outgoingTimer = nullptr;
    QElapsedTimer outgoingClock;
};

#endif // PROCESSORWIRE_H
