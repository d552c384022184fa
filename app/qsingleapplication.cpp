#include "app/qsingleapplication.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
const QString panelOrganisation = QStringLiteral("tovek");
const QString panelApplication = QStringLiteral("Wrenfield_V3.0");
constexpr int connectWaitMs = 1000;
constexpr int connectRetryMs = 20;
constexpr int writeWaitMs = 30000;
constexpr int readWaitMs = 1000;

// A folder that only this user can reach: a folder (a link is followed only
// where the user named it, as $XDG_RUNTIME_DIR), owned by this user, closed to
// everyone else, and one this user can add to. What lies in it is this user's
// own, so a lock or a socket of another user's never comes into it.
bool isPrivateFolder(const QString &path, bool followLink)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if ((followLink ? ::stat(name.constData(), &info) : ::lstat(name.constData(), &info)) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0
        && ::access(name.constData(), W_OK | X_OK) == 0;
}

// The socket's path must fit the system's address, or no later start could
// reach the panel.
bool socketFits(const QString &folder)
{
    return QFile::encodeName(QDir(folder).filePath(QSingleApplication::serverName())).size()
        < int(sizeof(sockaddr_un::sun_path));
}

// wrenfield-<user id> in a shared folder such as /tmp, made private when
// missing. One that is there already must be private and this user's: a
// name taken by someone else (a folder of theirs, a link) is not used.
QString ownFolderIn(const QString &base)
{
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return QString();
    const QString path = QDir(base).filePath(QStringLiteral("wrenfield-%1").arg(::geteuid()));
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return isPrivateFolder(path, false) ? path : QString();
}

QString lockIn(const QString &folder)
{
    return QDir(folder).filePath(QSingleApplication::serverName() + QStringLiteral(".lock"));
}
} // namespace

QSingleApplication::QSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv),
      running(false)
{
    setOrganizationName(panelOrganisation);
    setApplicationName(panelApplication);

    const QString folder = guardFolder();
    if (folder.isEmpty()) {
        std::fputs("wrenfield-panel: no private folder for the single-instance lock ($XDG_RUNTIME_DIR, the "
                   "temporary folder and /tmp were tried); this panel runs without it\n",
                   stderr);
        return;
    }
    socketPath = QDir(folder).filePath(serverName());

    // The panel is whoever holds the lock beside the socket. Taking it is the
    // check and the claim in one step, and the system lets go of it when the
    // process ends, however it ends; a lock left by a panel that is gone is
    // taken over.
    instanceLock.reset(new QLockFile(lockIn(folder)));
    instanceLock->setStaleLockTime(0);
    const bool claimed = instanceLock->tryLock(0);
    if (!claimed && instanceLock->error() == QLockFile::LockFailedError) {
        running = true;
        instanceLock.reset();
        greetRunningPanel();
        return;
    }
    if (!claimed) {
        // No lock can be made in the folder (full, say): only an answer on
        // the socket tells that a panel runs, and a socket that does not
        // answer is left alone, as it may still be a panel's.
        instanceLock.reset();
        if (greetRunningPanel()) {
            running = true;
            return;
        }
        std::fprintf(stderr, "wrenfield-panel: cannot take the single-instance lock in %s; a second panel could "
                             "start beside this one\n",
                     QFile::encodeName(QDir::toNativeSeparators(folder)).constData());
    }

    localServer = new QLocalServer(this);
    connect(localServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    // Holding the lock, this is the only panel: a socket of that name was
    // left by one that did not end cleanly.
    if (claimed)
        QLocalServer::removeServer(socketPath);
    localServer->listen(socketPath);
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

QString QSingleApplication::guardFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, true) && socketFits(runtime))
        return QDir::cleanPath(runtime);
    // QDir::tempPath() is $TMPDIR, which may name a file or a folder that
    // cannot be written; /tmp is tried after it.
    for (const QString &base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString own = ownFolderIn(base);
        if (!own.isEmpty() && socketFits(own))
            return own;
    }
    return QString();
}

bool QSingleApplication::greetRunningPanel()
{
    // The panel holding the lock may not be listening yet, so a refusal is
    // tried again until the wait is over.
    const QDeadlineTimer deadline(connectWaitMs);
    forever {
        QLocalSocket socket;
        socket.connectToServer(socketPath, QIODevice::ReadWrite);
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
