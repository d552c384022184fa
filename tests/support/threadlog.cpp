/*
 * Wraps the handler that Qt Test installed. Fatal messages, messages sent before an application
 * exists and messages from the application's thread go to that handler. All others are written
 * straight to stderr, tagged with the thread's name.
 */
#include "support/threadlog.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <cstdio>

namespace {

QtMessageHandler testHandler = nullptr;
QMutex stderrMutex;

const char *typeName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return "QDEBUG";
    case QtInfoMsg: return "QINFO";
    case QtWarningMsg: return "QWARN";
    case QtCriticalMsg: return "QCRITICAL";
    case QtFatalMsg: return "QFATAL";
    }
    return "QMESSAGE";
}

void routeByThread(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (type == QtFatalMsg || !application || QThread::currentThread() == application->thread()) {
        testHandler(type, context, message);
        return;
    }
    const QByteArray threadName = QThread::currentThread()->objectName().toUtf8();
    const QByteArray text = message.toUtf8();
    // Holding the mutex keeps lines written by different threads from interleaving.
    QMutexLocker lock(&stderrMutex);
    std::fprintf(stderr, "%-7s: [%s] %s\n", typeName(type),
                 threadName.isEmpty() ? "other thread" : threadName.constData(), text.constData());
    std::fflush(stderr);
}

} // namespace

void ThreadLog::install()
{
    // The guard stops a second call from storing routeByThread as its own previous handler, which
    // would make it call itself.
    if (!testHandler)
        testHandler = qInstallMessageHandler(routeByThread);
}
