/*
 * Records, with their times, the frames the link sends, the commands it takes answers to and its
 * give-ups, using handlers attached to the singleton link's signals. The handlers run on the
 * emitting thread, so all three lists are guarded by one mutex that the readers also take. Readers
 * receive copies of the lists. forget empties all three between phases of a test.
 */
#include "support/linklog.h"

#include "connect/communicationthread.h"

#include <QMutexLocker>

#include <chrono>

LinkLog::LinkLog(QObject *parent)
    : QObject(parent)
{
    CommunicationThread *link = CommunicationThread::getInstance();
    // With DirectConnection the lambda runs on the link's thread at the moment of emission, so the
    // time is taken there rather than when this object's thread next reaches its queue.
    connect(link, &CommunicationThread::FrameSent, this, [this](const QByteArray &frame) {
        QMutexLocker lock(&mutex);
        sentLog.append({frame, nowNs()});
    }, Qt::DirectConnection);
    connect(link, &CommunicationThread::CommandAnswered, this, [this](const QByteArray &frame) {
        QMutexLocker lock(&mutex);
        answeredLog.append({frame, nowNs()});
    }, Qt::DirectConnection);
    connect(link, &CommunicationThread::QueueDropped, this, [this](bool gaveUp) {
        QMutexLocker lock(&mutex);
        // Only drops that are give-ups are kept; a QueueDropped carrying false leaves no record.
        if (gaveUp)
            giveUpLog.append(nowNs());
    }, Qt::DirectConnection);
}

qint64 LinkLog::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 LinkLog::msBetween(qint64 fromNs, qint64 toNs)
{
    // Integer division truncates: 2,999,999 ns gives 2 ms.
    return (toNs - fromNs) / 1000000;
}

void LinkLog::forget()
{
    QMutexLocker lock(&mutex);
    sentLog.clear();
    answeredLog.clear();
    giveUpLog.clear();
}

QList<LinkLog::Event> LinkLog::sent() const
{
    QMutexLocker lock(&mutex);
    return sentLog;
}

QList<LinkLog::Event> LinkLog::answered() const
{
    QMutexLocker lock(&mutex);
    return answeredLog;
}

QList<qint64> LinkLog::giveUps() const
{
    QMutexLocker lock(&mutex);
    return giveUpLog;
}
