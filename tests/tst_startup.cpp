// The panel's window as it first comes up: the response charts of the tabs
// that are not shown are left undrawn until their tab is shown, and the
// channel strips are styled where they stand, not once more when their tab
// page joins the tab widget.

#include "app/mainwindow.h"
#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "equaliser/form1.h"
#include "equaliser/mainform.h"
#include "widgets/dslider.h"
#include "widgets/mylineedit.h"
#include "support/stylechangecounter.h"
#include "support/threadlog.h"
#include "widgets/chartview.h"

#include <QLabel>
#include <QTabWidget>
#include <QtTest>


class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThreadLog::install(); }
    void hiddenChartsWaitForTheirTab();
    void stripsAreStyledOnce();
};

void TestStartup::hiddenChartsWaitForTheirTab()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QCOMPARE(tabs->currentIndex(), 0);
    QTRY_VERIFY(!charts[0]->frame().isNull());
    for (int channel = 1; channel < 5; ++channel)
        QVERIFY2(charts[channel]->frame().isNull(), qPrintable(QString::number(channel)));

    tabs->setCurrentIndex(3);
    QTRY_VERIFY(!charts[3]->frame().isNull());
    QCOMPARE(charts[3]->frame().size(), charts[3]->size());
    for (int channel : {1, 2, 4})
        QVERIFY(charts[channel]->frame().isNull());
}

// Each of these widgets takes its style once, when it is made inside its strip;
// a change of parent after that would style the whole strip again, twice over.
void TestStartup::stripsAreStyledOnce()
{
    mainFormCount = 0;   // the strips of this window take channels 0..4 again
    const StyleChangeCounter counter;
    MainWindow window;

    for (int channel = 0; channel < 5; ++channel) {
        auto *strip = window.findChild<MainForm *>(QStringLiteral("widget_%1").arg(channel));
        QVERIFY(strip);
        auto *table = strip->findChild<Form1 *>();
        QVERIFY(table);
        const QList<QWidget *> widgets = {
            strip,
            strip->findChild<QWidget *>(QStringLiteral("widget_A")),
            strip->findChild<QWidget *>(QStringLiteral("pushButton")),
            strip->findChild<QWidget *>(QStringLiteral("widget_chart")),
            bandWidgets.bandLabel(0, table->form()),
            bandWidgets.bandGainEdit(0, table->form()),
            bandWidgets.bandGainSlider(0, table->form()),
        };
        for (QWidget *widget : widgets) {
            QVERIFY(widget);
            QVERIFY2(counter.count(widget) == 1,
                     qPrintable(QStringLiteral("channel %1, %2: %3 style changes")
                                    .arg(channel)
                                    .arg(widget->objectName())
                                    .arg(counter.count(widget))));
        }
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
