// Pictures of the running panel for the README and for looking at it: the
// real main window against the simulated processor, connected, each tab in
// Chinese and then in English. Run it on a display (for example Xvfb):
//   wrenfield-shots DIR
// It writes DIR/panel-chinese-<tab>.png and DIR/panel-english-<tab>.png, the
// tab named as below (music, microphone, effect, centre, subwoofer); docs/
// keeps the microphone pair for the README.

#include "app/fontsubstitutes.h"
#include "app/mainwindow.h"
#include "app/promptdialog.h"
#include "data/alldata.h"
#include "support/modalanswerer.h"
#include "support/simulatedprocessor.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <iterator>

namespace {

// A few bands and page values away from the start-up state, so the pictures
// show a processor that has been used.
void shapeProcessor(SimulatedProcessor &processor)
{
    const int musicGains[10] = {0xA0, 0x96, 0x82, 0x78, 0x6E, 0x78, 0x8C, 0x96, 0x8C, 0x78};
    for (int band = 0; band < 10; ++band)
        processor.setImageByte(band, musicGains[band]);
    const int micGains[10] = {0x64, 0x6E, 0x78, 0x82, 0x8C, 0x8C, 0x82, 0x78, 0x6E, 0x64};
    for (int band = 0; band < 10; ++band)
        processor.setImageByte(88 + band, micGains[band]);
    processor.setImageByte(40, 0x03);
    QByteArray system = processor.systemBlock();
    system[0] = 52;   // music volume
    system[3] = 40;   // microphone volume
    system[6] = 35;   // effect volume
    processor.setSystemBlock(system);
}

// The main view's tabs, in order, as the picture files name them.
const char *const tabNames[] = {"music", "microphone", "effect", "centre", "subwoofer"};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: wrenfield-shots DIR\n");
        return 2;
    }
    // Absolute before the working directory changes below; made when missing.
    const QDir out(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "wrenfield-shots: cannot make %s\n", argv[1]);
        return 1;
    }
    // The language choice is written relative to the working directory.
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    QDir().mkpath(QStringLiteral("translations"));
    installFontSubstitutes();

    initAllData();
    SimulatedProcessor processor;
    if (!processor.isValid()) {
        std::fprintf(stderr, "wrenfield-shots: the simulated processor could not open a pseudo-terminal\n");
        return 1;
    }
    shapeProcessor(processor);
    qputenv("WRENFIELD_SERIAL_PORTS", processor.portPath().toLocal8Bit());

    ModalAnswerer answerer;
    MainWindow window;
    QTranslator translator;
    translator.load(QStringLiteral(":/language/ch.qm"));
    app.installTranslator(&translator);
    window.setWindowTitle(QStringLiteral("Morvanet VQM Series Audio Effect Controller"));
    window.setTranslator(&translator);
    window.move(0, 0);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "wrenfield-shots: the window was never shown\n");
        return 1;
    }

    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton_conn")), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !answerer.seen.isEmpty(); }, 15000)) {
        std::fprintf(stderr, "wrenfield-shots: connecting ended in no prompt\n");
        return 1;
    }

    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    if (tabs->count() != int(std::size(tabNames))) {
        std::fprintf(stderr, "wrenfield-shots: the main view has %d tabs, not %d\n", tabs->count(),
                     int(std::size(tabNames)));
        return 1;
    }
    for (const char *language : {"chinese", "english"}) {
        if (QByteArray(language) == "english") {
            QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("pushButton_ChEn")), Qt::LeftButton);
            QTest::qWait(300);
        }
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QTest::qWait(200);
            const QString name =
                QStringLiteral("panel-%1-%2.png").arg(QLatin1String(language), QLatin1String(tabNames[tab]));
            if (!window.grab().save(out.filePath(name))) {
                std::fprintf(stderr, "wrenfield-shots: cannot write %s\n", qPrintable(out.filePath(name)));
                return 1;
            }
        }
    }
    return 0;
}
