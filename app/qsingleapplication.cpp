#include "app/qsingleapplication.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QScopedPointer>
#include <QTextStream>

namespace {
const QString panelOrganisation = QStringLiteral("tovek");
const QString panelApplication = QStringLiteral("Wrenfield_V3.0");
constexpr int connectWaitMs = 1000;
constexpr int writeWaitMs = 30000;
constexpr int readWaitMs = 1000;
} // namespace

QSingleApplication::QSingleApplication(int &argc, char **argv)
    : QApplication(argc, argv),
      running(false)
{
    setOrganizationName(panelOrganisation);
    setApplicationName(panelApplication);

    QScopedPointer<QLocalSocket> socket(new QLocalSocket);
    socket->connectToServer(serverName(), QIODevice::ReadWrite);
    if (socket->waitForConnected(connectWaitMs)) {
        const QStringList args = arguments();
        QTextStream stream(socket.data());
        stream << (args.size() >= 2 ? args.last() : QString());
        stream.flush();
        socket->waitForBytesWritten(writeWaitMs);
        running = true;
        return;
    }

    localServer = new QLocalServer(this);
    connect(localServer, SIGNAL(newConnection()), this, SLOT(newLocalConnection()));
    if (!localServer->listen(serverName()) && localServer->serverError() == QAbstractSocket::AddressInUseError) {
        // Nobody answered, so the name is left over from a panel that did not
        // end cleanly. removeServer clears it where the system keeps local
        // sockets, never a file of that name elsewhere.
        QLocalServer::removeServer(serverName());
        localServer->listen(serverName());
    }
}

bool QSingleApplication::isRunning() const
{
    return running;
}

QString QSingleApplication::serverName()
{
    return panelOrganisation + panelApplication;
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
