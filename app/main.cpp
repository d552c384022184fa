#include "app/fontsubstitutes.h"
#include "app/mainwindow.h"
#include "app/qsingleapplication.h"
#include "data/alldata.h"
#include "data/settingsfile.h"

#include <QDebug>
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

    QString language;
    if (readConfig(userSettingsFile, languageKey, &language))
        AllData::Language = language.toInt();

    auto *translator = new QTranslator(&app);
    qDebug() << "AllData::Language" << AllData::Language;
    if (AllData::Language == 0)
        translator->load(QStringLiteral(":/language/ch.qm"));
    else if (AllData::Language == 1)
        translator->load(QStringLiteral(":/language/en.qm"));
    app.installTranslator(translator);

    window.setWindowTitle(QStringLiteral("Morvanet VQM Series Audio Effect Controller"));
    window.setTranslator(translator);
    window.show();
    return app.exec();
}
