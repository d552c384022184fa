#ifndef LINKCLIENT_H
#define LINKCLIENT_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>

class CommunicationThread;

// Stands where the panel's windows stand towards the link: its requests reach
// the link's slots through queued connections, and the link's status codes and
// replies come back as this object's signals on the thread that made it, where
// a QSignalSpy can watch them.
class LinkClient : public QObject
{
    Q_OBJECT
public:
    explicit LinkClient(QObject *parent = nullptr);

    CommunicationThread *link() const { return communication; }

    void write(const QByteArray &flag, const QByteArray &frame) { emit CommunicationWrite(flag, frame); }
    void start(int kind) { emit CommunicationStart(kind); }
    void close() { emit CommunicationClose(); }
    // Queues the pairs in one turn of the link thread, so that none of the
    // link's timers fires between them.
    void writeAtOnce(const QList<QPair<QByteArray, QByteArray>> &pairs);

    // Returns once the link thread has handled everything asked of it so far
    // and what it emitted meanwhile has been delivered here.
    void sync();

    // Points the serial scan at these device paths (':'-separated).
    static void setSerialPorts(const QString &paths);

signals:
    void CommunicationWrite(QByteArray flag, QByteArray data);
    void CommunicationStart(int kind);
    void CommunicationClose();

    void checkout(int status);
    void replied(QByteArray data);

private:
    CommunicationThread *communication;
};

#endif // LINKCLIENT_H
