// Which of several overlapping chart handles a click takes, and the one-sided
// growth of the area the hits cover.

#include "widgets/charthitcycle.h"

#include <QtTest>

class TestChartHitCycle : public QObject
{
    Q_OBJECT

private slots:
    void unite_data();
    void unite();
    void clicksCycleThroughOverlaps();
    void newHitTestForgetsTheOldArea();
};

void TestChartHitCycle::unite_data()
{
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRectF>("united");

    const QRectF area(10, 10, 20, 20);   // right and bottom at 30
    QTest::newRow("empty area becomes the rect") << QRectF(10, 10, 0, 20) << QRectF(40, 40, 5, 5)
                                                 << QRectF(40, 40, 5, 5);
    QTest::newRow("flat area becomes the rect") << QRectF(10, 10, 20, 0) << QRectF(40, 40, 5, 5)
                                                << QRectF(40, 40, 5, 5);
    // Only the first side that lies outside moves, in the order left, top,
    // right, bottom.
    QTest::newRow("left, not bottom") << area << QRectF(5, 12, 20, 20) << QRectF(5, 10, 25, 20);
    QTest::newRow("top, not right") << area << QRectF(12, 4, 20, 20) << QRectF(10, 4, 20, 26);
    QTest::newRow("right, not bottom") << area << QRectF(15, 12, 20, 20) << QRectF(10, 10, 25, 20);
    QTest::newRow("bottom") << area << QRectF(12, 15, 10, 20) << QRectF(10, 10, 20, 25);
    QTest::newRow("around it: left only") << area << QRectF(0, 0, 50, 50) << QRectF(0, 10, 30, 20);
    QTest::newRow("inside it") << area << QRectF(12, 12, 5, 5) << area;
}

void TestChartHitCycle::unite()
{
    QFETCH(QRectF, area);
    QFETCH(QRectF, rect);
    QFETCH(QRectF, united);

    QCOMPARE(ChartHitCycle::unite(area, rect), united);
}

void TestChartHitCycle::clicksCycleThroughOverlaps()
{
    ChartHitCycle hits;
    const QPointF spot(20, 20);
    hits.begin();
    hits.offer(0, QRectF(10, 10, 20, 20), spot);
    hits.offer(1, QRectF(12, 12, 20, 20), spot);
    hits.offer(2, QRectF(40, 40, 20, 20), spot);    // not under the pointer
    hits.offer(100, QRectF(14, 8, 20, 20), spot);

    // The last one offered wins, then the others in turn, last first.
    QCOMPARE(hits.takeNext(), 100);
    QVERIFY(hits.continuesAt(spot));
    QVERIFY(hits.continuesAt(QPointF(11, 11)));     // inside the area of the hits, not at the spot
    QVERIFY(!hits.continuesAt(QPointF(45, 45)));    // the missed handle is no part of it
    QCOMPARE(hits.takeNext(), 1);
    QCOMPARE(hits.takeNext(), 0);
    QVERIFY(!hits.continuesAt(spot));
    QCOMPARE(hits.takeNext(), -1);
}

void TestChartHitCycle::newHitTestForgetsTheOldArea()
{
    ChartHitCycle hits;
    hits.begin();
    hits.offer(0, QRectF(0, 0, 20, 20), QPointF(5, 5));
    hits.offer(1, QRectF(0, 0, 20, 20), QPointF(5, 5));
    QCOMPARE(hits.takeNext(), 1);

    hits.begin();
    QVERIFY(!hits.continuesAt(QPointF(5, 5)));
    hits.offer(3, QRectF(50, 50, 20, 20), QPointF(55, 55));
    hits.offer(4, QRectF(50, 50, 20, 20), QPointF(55, 55));
    QCOMPARE(hits.takeNext(), 4);
    QVERIFY(hits.continuesAt(QPointF(55, 55)));
    QVERIFY(!hits.continuesAt(QPointF(5, 5)));
}

QTEST_MAIN(TestChartHitCycle)
#include "tst_charthitcycle.moc"
