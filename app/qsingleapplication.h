#ifndef QSINGLEAPPLICATION_H
#define QSINGLEAPPLICATION_H

#include <QApplication>
#include <QScopedPointer>

class QLocalServer;
class QLockFile;

// The application object, which also keeps the panel to one instance per
// user: while it is built it takes a lock file beside the instances' local
// socket, both in a folder of this user's own (guardFolder). A later start
// finds the lock held, hands the running panel its last argument and reports
// isRunning(); the first one keeps the lock for its whole life and listens
// for such messages.
class QSingleApplication : public QApplication
{
    Q_OBJECT

public:
    QSingleApplication(int &argc, char **argv);
    ~QSingleApplication() override;

    bool isRunning() const;

    // The name of the lock and the local socket the instances meet under.
    static QString serverName();
    // The folder that holds them: one that only this user can reach, made
    // when missing. $XDG_RUNTIME_DIR when it is such a folder; otherwise
    // wrenfield-<user id> in the temporary folder, or in /tmp when the
    // temporary folder is unusable. Empty when there is none: the panel then
    // runs without the guard and says so on its error stream.
    static QString guardFolder();

signals:
    // Once for each message from a later start. Nothing acts on it: the
    // running window is left as it is.
    void activateWindow();

private slots:
    void newLocalConnection();

private:
    // Sends the last argument to the panel that listens; false when none
    // answered within the wait.
    bool greetRunningPanel();

    bool running;
    QString socketPath;
    QLocalServer *localServer = nullptr;
    QScopedPointer<QLockFile> instanceLock;
};

#endif // QSINGLEAPPLICATION_H
