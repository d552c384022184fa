#ifndef FIRSTPAINT_H
#define FIRSTPAINT_H

// Shared by the start-up benchmark's two programs (the panel and an empty
// window), so that both report the same moment in the same way: once the
// window's first paint has been flushed, the program prints one line of
// key=value pairs (monotonic clock in ns, processor time in ns, peak resident
// memory in KiB, and any marks of its own) and ends at once, without tearing
// anything down. Header only: the empty window's program links nothing else.

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>

inline qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class FirstPaintReport : public QObject
{
public:
    // marks: further " key=value" pairs the program adds to its line.
    explicit FirstPaintReport(QWidget *window, QByteArray (*marks)() = nullptr)
        : marks(marks)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The paint event reaches the window before its children are painted
        // and the backing store is flushed; the report waits for the event
        // loop, by which time all of that is done.
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            QTimer::singleShot(0, [this] { report(); });
        }
        return false;
    }

private:
    void report() const
    {
        const qint64 paintNs = monotonicNs();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const qint64 cpuNs = (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000000000
                           + (qint64(usage.ru_utime.tv_usec) + usage.ru_stime.tv_usec) * 1000;
        const QByteArray extra = marks ? marks() : QByteArray();
        std::printf("paint=%lld cpu=%lld maxrss=%ld%s\n", static_cast<long long>(paintNs),
                    static_cast<long long>(cpuNs), usage.ru_maxrss, extra.constData());
        std::fflush(stdout);
        _exit(0);
    }

    QByteArray (*marks)();
    bool painted = false;
};

#endif // FIRSTPAINT_H
