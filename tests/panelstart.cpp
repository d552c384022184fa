// The panel as its program starts it (app/main.cpp, in the same order), for
// the start-up benchmark: it notes the moment each step ends and the time the
// response charts spend in their events, and reports them with its first
// paint. Linked like the panel itself, with nothing of the tests.

#include "app/fontsubstitutes.h"
#include "app/mainwindow.h"
#include "app/qsingleapplication.h"
#include "support/firstpaint.h"
#include "widgets/chartview.h"

#include <QByteArray>
#include <QTranslator>

#include <cstdio>

namespace {

// Moments of the start-up (monotonic ns), in the order they happen.
qint64 mainEntered = 0;
qint64 appBuilt = 0;
qint64 substitutesInstalled = 0;
qint64 windowBuilt = 0;
qint64 catalogueInstalled = 0;
qint64 windowShown = 0;

// Time spent in events delivered to the response charts (size, show, paint),
// where every chart draws its layers, and in the events through which widgets
// take on their style sheets (polish, style, font and palette changes); a
// style sheet set on a widget that is already polished polishes it again
// outside any event, so the second figure is a lower bound.
qint64 chartEventNs = 0;
int chartResizeEvents = 0;
qint64 styleEventNs = 0;

bool isStyleEvent(QEvent::Type type)
{
    return type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::FontChange
        || type == QEvent::PaletteChange;
}

class TimedApplication : public QSingleApplication
{
public:
    using QSingleApplication::QSingleApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool chart = !insideChart && qobject_cast<Chartview *>(receiver);
        const bool style = !chart && !insideStyle && !insideChart && isStyleEvent(event->type());
        if (!chart && !style)
            return QSingleApplication::notify(receiver, event);
        (chart ? insideChart : insideStyle) = true;
        if (chart && event->type() == QEvent::Resize)
            ++chartResizeEvents;
        const qint64 start = monotonicNs();
        const bool result = QSingleApplication::notify(receiver, event);
        (chart ? chartEventNs : styleEventNs) += monotonicNs() - start;
        (chart ? insideChart : insideStyle) = false;
        return result;
    }

private:
    bool insideChart = false;
    bool insideStyle = false;
};

QByteArray marks()
{
    const auto mark = [](const char *key, qint64 value) { return ' ' + QByteArray(key) + '=' + QByteArray::number(value); };
    return mark("main", mainEntered) + mark("app", appBuilt) + mark("substitutes", substitutesInstalled)
         + mark("window", windowBuilt) + mark("catalogue", catalogueInstalled) + mark("shown", windowShown)
         + mark("charts", chartEventNs) + mark("chartresizes", chartResizeEvents) + mark("style", styleEventNs);
}

} // namespace

int main(int argc, char *argv[])
{
    mainEntered = monotonicNs();
    TimedApplication app(argc, argv);
    if (app.isRunning()) {
        std::fprintf(stderr, "wrenfield-panelstart: another panel answered on the single-instance socket\n");
        return 1;
    }
    appBuilt = monotonicNs();
    installFontSubstitutes();
    substitutesInstalled = monotonicNs();

    MainWindow window;
    windowBuilt = monotonicNs();

    window.startInStoredLanguage(new QTranslator(&app));
    window.setWindowTitle(QStringLiteral("Morvanet VQM Series Audio Effect Controller"));
    catalogueInstalled = monotonicNs();

    FirstPaintReport report(&window, marks);
    window.show();
    windowShown = monotonicNs();
    return app.exec();
}
