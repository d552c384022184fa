#include "app/fontsubstitutes.h"
#include "app/mainwindow.h"
#include "app/qsingleapplication.h"

#include <QTranslator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QSingleApplication app(argc, argv);
    if (app.isRunning()) {
        std::fputs("wrenfield-panel: a panel is already running; this start ends here\n", stderr);
        // At once: the link's thread has just started, and an orderly end
        // would take the application object away under its event loop.
        std::fflush(stderr);
        std::_Exit(0);
    }

    // Before any form is built, so that every font it names resolves.
    installFontSubstitutes();

    MainWindow window;

    window.startInStoredLanguage(new QTranslator(&app));
    window.setWindowTitle(QStringLiteral("Morvanet VQM Series Audio Effect Controller"));
    window.show();
    return app.exec();
}
