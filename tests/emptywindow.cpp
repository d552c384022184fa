// The start-up benchmark's yardstick: the least a Qt program with a main
// window does before its window is on screen. An empty QMainWindow of the
// panel's size (so that both back their window with a store of one size),
// shown, reported at its first paint.

#include "support/firstpaint.h"

#include <QApplication>
#include <QMainWindow>

namespace {
qint64 mainEntered = 0;

QByteArray marks()
{
    return " main=" + QByteArray::number(mainEntered);
}
} // namespace

int main(int argc, char *argv[])
{
    mainEntered = monotonicNs();
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1100, 666);
    FirstPaintReport report(&window, marks);
    window.show();
    return app.exec();
}
