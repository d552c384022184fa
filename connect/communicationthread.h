#ifndef COMMUNICATIONTHREAD_H
#define COMMUNICATIONTHREAD_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <atomic>

class QTcpSocket;
class QTimer;

// The single link to the processor. It lives on a thread of its own: it finds
// the processor on a serial port (or opens the network link), queues command
// pairs (expected reply, frame), sends the head, polls for its reply, re-sends
// unanswered commands and reports link status through CommunicationCheckout.
// Every slot runs on the link thread; other threads reach it only through
// queued connections.
class CommunicationThread : public QObject
{
    Q_OBJECT
public:
    // CommunicationCheckout codes.
    enum LinkStatus {
        SerialUp = 2,
        NetworkUp = 1,
        NoSerialProcessor = -2,
        NetworkFailed = -3,
        SerialNoResponse = -1,
        NetworkNoResponse = -11,
        SerialPortLost = 404,
    };

    // Values of linkType.
    enum LinkType { NoLink = 0, SerialLink = 1, NetworkLink = 2 };

    // init requests; the forced kinds scan again even when a port is open.
    enum InitRequest { InitSerial = 1, InitNetwork = 2, InitSerialRescan = 100, InitNetworkForced = 200 };

    static CommunicationThread *getInstance();
    ~CommunicationThread() override;

    // Written on the link thread, read by the GUI thread.
    std::atomic<bool> connected{false};
    std::atomic<int> linkType{NoLink};

public slots:
    void init(int tyle);
    bool SerialPortInit();
    bool NetworkInit();
    void Write(QByteArray flag, QByteArray data);
    void Close();
    void timerRead();
    void timeSend();
    void SerialError(QSerialPort::SerialPortError error);
    void timer_RP_slot();

signals:
    void CommunicationCheckout(int status);
    void ReadyRead(QByteArray data);
    // A frame has left for the port or socket (handed to the system, not
    // merely queued), so a closing panel knows its last word went out.
    void FrameSent(QByteArray data);
    // What became of each command given to Write, in the order given, so that
    // the panel knows which of its commands are still on their way: queued
    // (replacing the waiting command `replaced`, when it is not empty), or
    // refused (the link is down or the pair is empty).
    void CommandQueued(QByteArray frame, QByteArray replaced);
    void CommandRefused(QByteArray frame);
    // The head's reply was accepted. Emitted just before ReadyRead carries
    // the reply. Not certain: a command given up on had the same expected
    // reply and may be answered yet, so the reply may be its answer.
    void CommandAnswered(QByteArray frame, bool certain);
    // Every queued command was dropped: the link gave up (gaveUp) or closed.
    void QueueDropped(bool gaveUp);

private slots:
    void bytesArrived();

private:
    // One transmission of a command, not yet answered. The processor answers
    // what it receives in order, one frame after the other, every copy of a
    // re-sent command included.
    struct Transmission {
        QByteArray reply;     // the answer it waits for
        quint64 command = 0;  // the queued command it carries
        qint64 wireAt = 0;    // when it left, on the link's clock
        bool first = false;   // the command's first transmission
    };
    // An answer found in the bytes read.
    struct Answer {
        int transmission = -1; // index into unanswered
        int at = 0;            // where it begins in the bytes
        int size = 0;
    };

    CommunicationThread();

    void refreshPortNames();
    bool openNextPort();
    void sendNext();
    void transmitted();
    QByteArray readAvailable();
    Answer firstAnswer(const QByteArray &bytes) const;
    bool holdsOtherAnswer(const QByteArray &bytes, int at, const QByteArray &blockFlag) const;
    bool takeAnswers(QByteArray &bytes, qint64 arrival, QByteArray *headReply);
    void attribute(int transmission, qint64 arrival);
    int partialAnswerAt(const QByteArray &bytes) const;
    qint64 answerDeadline(int transmission) const;
    bool processorMayBeBusy(qint64 now) const;
    void forgetOverdue(qint64 at);
    void takeForLost(int count);
    void acceptHead(const QByteArray &reply);
    void restartReply();
    qint64 now() const;

    QSerialPort *serialPort = nullptr;
    QTcpSocket *tcpSocket = nullptr;
    int retryCount = 1;
    int readInterval = 80;
    int sendDelay = 50;
    bool forceRescan = false;
    QByteArray currentFrame;
    // How often currentFrame has gone out since it became the head.
    int sends = 0;
    QList<QByteArray> expectedReplies;
    QTimer *readTimer = nullptr;
    QTimer *sendTimer = nullptr;
    QList<QByteArray> sendQueue;
    // An id for each queued command, alongside sendQueue.
    QList<quint64> queueIds;
    quint64 nextCommandId = 1;
    QStringList portNames;
    QByteArray rpFrame;
    QByteArray rpFlag;
    QString currentPortName;

    // Bytes read in an earlier poll that may begin an answer still to come;
    // an answer may straddle polls.
    QByteArray replyBytes;
    // An answer still arriving holds back one re-send of the same transmission.
    bool resendHeld = false;
    // A port scan or network probe is reading the answers itself.
    bool probing = false;

    // Every transmission whose answer has not come, oldest first. A copy goes
    // out only once the processor can no longer be working through any of
    // them; one owed for an earlier command is taken for lost once overdue.
    QList<Transmission> unanswered;
    // How long the processor took over the last frame whose answer told it:
    // from when it could start on the frame to the answer's arrival.
    qint64 answerTimeMs = 0;
    bool answerTimeKnown = false;
    // When the last answer arrived: the processor then starts on the next frame.
    qint64 lastAnswerAt = 0;
    // When bytes last arrived from the processor.
    qint64 lastArrivalAt = 0;
    qint64 lastPollAt = 0;
    // Answers taken for lost (or given up on) that may still come: an answer
    // like theirs is not certain to be the one waited for, until an answer of
    // another kind has come after them.
    QList<QByteArray> doubtfulReplies;
    QElapsedTimer clock;

    static CommunicationThread *instance;
};

#endif // COMMUNICATIONTHREAD_H
