// Saves what the display shows as a PNG: wrenfield-grab FILE.png. For looking
// at the running panel under Xvfb, where no screenshot program is installed.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wrenfield-grab FILE.png\n");
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "wrenfield-grab: could not grab or save the screen\n");
        return 1;
    }
    return 0;
}
