/*
 * Relays a test's requests to the singleton link object through signal-slot connections and passes
 * the link's status codes and replies back out as this object's own signals. sync and writeAtOnce
 * instead post functors into the link object's thread. sync blocks until the link has handled
 * everything queued before it. writeAtOnce runs several Write calls inside one posted call.
 */
#include "support/linkclient.h"

#include "connect/communicationthread.h"

#include <QCoreApplication>

LinkClient::LinkClient(QObject *parent)
    : QObject(parent),
      communication(CommunicationThread::getInstance())
{
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), communication, SLOT(Write(QByteArray,QByteArray)));
    connect(this, SIGNAL(CommunicationStart(int)), communication, SLOT(init(int)));
    connect(this, SIGNAL(CommunicationClose()), communication, SLOT(Close()));
    connect(communication, SIGNAL(CommunicationCheckout(int)), this, SIGNAL(checkout(int)));
    connect(communication, SIGNAL(ReadyRead(QByteArray)), this, SIGNAL(replied(QByteArray)));
}

void LinkClient::sync()
{
    // The empty functor runs on the link's thread only after everything queued to it earlier, and
    // this call blocks until it has run; a blocking queued call would deadlock if the link object
    // lived on this same thread.
    QMetaObject::invokeMethod(communication, [] {}, Qt::BlockingQueuedConnection);
    // Delivers here the queued signals the link emitted meanwhile, so the spies hold them when
    // sync returns.
    QCoreApplication::processEvents();
}

void LinkClient::writeAtOnce(const QList<QPair<QByteArray, QByteArray>> &pairs)
{
    // The pointer and the list are captured by value, so the functor stays valid after this call
    // returns.
    CommunicationThread *target = communication;
    QMetaObject::invokeMethod(
        communication,
        [target, pairs] {
            for (const auto &pair : pairs)
                target->Write(pair.first, pair.second);
        },
        Qt::QueuedConnection);
}

void LinkClient::setSerialPorts(const QString &paths)
{
    qputenv("WRENFIELD_SERIAL_PORTS", paths.toLocal8Bit());
}
