#ifndef LINKLOG_H
#define LINKLOG_H

// What the panel's link did and when: each frame it sent, each command it
// took an answer to, and each give-up on an unanswered command. Each is timed
// where the link acts, on its own thread, so that a busy test thread does not
// move the times; the clock is the steady one the simulated processor times
// the frames it receives on.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>

class LinkLog : public QObject
{
public:
    struct Event {
        QByteArray frame;
        qint64 ns;
    };

    // Listens to the link from now on, until it is destroyed.
    explicit LinkLog(QObject *parent = nullptr);

    // Now, on the log's clock; and the whole milliseconds between two times.
    static qint64 nowNs();
    static qint64 msBetween(qint64 fromNs, qint64 toNs);

    // Forgets all it recorded.
    void forget();
    QList<Event> sent() const;
    QList<Event> answered() const;
    // Each give-up, timed.
    QList<qint64> giveUps() const;

private:
    mutable QMutex mutex;
    QList<Event> sentLog;
    QList<Event> answeredLog;
    QList<qint64> giveUpLog;
};

#endif // LINKLOG_H
