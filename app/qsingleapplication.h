#ifndef QSINGLEAPPLICATION_H
#define QSINGLEAPPLICATION_H

#include <QApplication>

class QLocalServer;

// The application object, which also keeps the panel to one instance: while
// it is built it looks for a running panel on a local socket. A later start
// hands the running one its last argument and reports isRunning(); the first
// one listens for such messages.
class QSingleApplication : public QApplication
{
    Q_OBJECT

public:
    QSingleApplication(int &argc, char **argv);

    bool isRunning() const;

    // The local socket name the instances meet under.
    static QString serverName();

signals:
    // Once for each message from a later start. Nothing acts on it: the
    // running window is left as it is.
    void activateWindow();

private slots:
    void newLocalConnection();

private:
    bool running;
    QLocalServer *localServer = nullptr;
};

#endif // QSINGLEAPPLICATION_H
