// The panel's window as it first comes up: the response charts of the tabs
// that are not shown are left undrawn until their tab is shown.

#include "app/mainwindow.h"
#include "data/alldata.h"
#include "support/threadlog.h"
#include "widgets/chartview.h"

#include <QTabWidget>
#include <QtTest>

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThreadLog::install(); }
    void hiddenChartsWaitForTheirTab();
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

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
