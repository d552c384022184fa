#ifndef COMMUNICATIONTHREAD_H
#define COMMUNICATIONTHREAD_H

#include "connect/answerreader.h"
#include "connect/owedanswers.h"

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
    // the reply. No answer of the head's setting was owed to another command
    // when it went out, so the reply is its own. (The settling reads, which
    // settle which answer is whose, are told to no one.)
    void CommandAnswered(QByteArray frame);
    // Every queued command was dropped: the link gave up (gaveUp) or closed.
    void QueueDropped(bool gaveUp);
    // After a give-up, the processor answered a command that is not in
    // flight: one given up on, or an earlier one. Emitted once a give-up.
    void AnsweredAfterGiveUp();

private slots:
    void bytesArrived();

private:
    CommunicationThread();

    void refreshPortNames();
    bool openNextPort();
    void sendNext();
    void transmitted();
    QByteArray readAvailable();
    QList<QByteArray> owedReplies() const;
    bool takeAnswers(QByteArray *headReply = nullptr, int *heard = nullptr);
    bool readAnswers();
    bool probe(QIODevice *device, int waitMs);
    void forgetOverdue(qint64 at);
    bool headIsSettlingRead() const;
    void queueSettlingRead();
    bool giveUpDue(qint64 at) const;
    qint64 giveUpAt(qint64 at) const;
    void giveUp();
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
    // The id of the settling read at the queue's head, 0 when there is none:
    // a parameter block read of the link's own, put before a command whose
    // setting may still be owed another command's answer. Once it is
    // answered, every transmission sent before it has been answered or lost.
    quint64 settlingRead = 0;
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

    // Bytes read as they arrived, for the next poll, and an answer begun in
    // an earlier poll: an answer may straddle polls.
    AnswerReader reader;
    // Polls for which an answer still arriving has held back a copy of the
    // same transmission.
    int resendHolds = 0;
    // A port scan or network probe is reading the answers itself.
    bool probing = false;

    // Every transmission whose answer has not come, and how long the
    // processor takes over a frame.
    OwedAnswers owed;
    // Cleared by a give-up, set again by the next answer of any kind.
    bool heardSinceGiveUp = true;
    QElapsedTimer clock;

    static CommunicationThread *instance;
};

#endif // COMMUNICATIONTHREAD_H
