#include "app/qsingleapplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTextStream>
#include <QThread>

namespace {
const QString panelOrganisation = QStringLiteral("tovek");
const QString panelApplication = QStringLiteral("Wrenfield_V3.0");
constexpr int connectWaitMs = 1000;
constexpr int connectRetryMs = 20;
constexpr int writeWaitMs = 30000;
constexpr int readWaitMs = 1000;
} // namespace

QSingleApplication::QSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv),
      running(false)
{
    setOrganizationName(panelOrganisation);
    setApplicationName(panelApplication);

    // The panel is whoever holds the lock beside the socket. Taking it is the
    // check and the claim in one step, and the system lets go of it when the
    // process ends, however it ends; a lock left by a panel that is gone is
    // taken over.
    instanceLock.reset(new QLockFile(lockFileName()));
    instanceLock->setStaleLockTime(0);
    const bool claimed = instanceLock->tryLock(0);
    if (!claimed && instanceLock->error() == QLockFile::LockFailedError) {
        running = true;
        instanceLock.reset();
        greetRunningPanel();
        return;
    }
    if (!claimed) {
        // No lock can be made here (a folder that cannot be written): only
        // an answer on the socket tells that a panel runs, and a socket that
        // does not answer is left alone, as it may still be a panel's.
        instanceLock.reset();
        if (greetRunningPanel()) {
            running = true;
            return;
        }
    }

    localServer = new QLocalServer(this);
    connect(localServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    // Holding the lock, this is the only panel: a socket of that name was
    // left by one that did not end cleanly. removeServer clears it where the
    // system keeps local sockets, never a file of that name elsewhere.
    if (claimed)
        QLocalServer::removeServer(serverName());
    localServer->listen(serverName());
}

QSingleApplication::~QSingleApplication() = default;

bool QSingleApplication::isRunning() const
{
    return running;
}

QString QSingleApplication::serverName()
{
    return panelOrganisation + panelApplication;
}

QString QSingleApplication::lockFileName()
{
    // Where the local server puts its socket.
    return QDir(QDir::tempPath()).filePath(serverName() + QStringLiteral(".lock"));
}

bool QSingleApplication::greetRunningPanel()
{
    // The panel holding the lock may not be listening yet, so a refusal is
    // tried again until the wait is over.
    const QDeadlineTimer deadline(connectWaitMs);
    forever {
        QLocalSocket socket;
        socket.connectToServer(serverName(), QIODevice::ReadWrite);
        if (socket.waitForConnected(int(qMax<qint64>(0, deadline.remainingTime())))) {
            const QStringList args = arguments();
            QTextStream stream(&socket);
            stream << (args.size() >= 2 ? args.last() : QString());
            stream.flush();
            socket.waitForBytesWritten(writeWaitMs);
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(connectRetryMs);
    }
}

void QSingleApplication::newLocalConnection()
{
    QScopedPointer<QLocalSocket> connection(localServer->nextPendingConnection());
    if (!connection)
        return;
    connection->waitForReadyRead(readWaitMs);
    QTextStream stream(connection.data());
    QString word;
    stream >> word;
    emit activateWindow();
}
