// The response chart's layout and its maps between frequency, gain and pixels,
// without a widget. Expected values are worked out from the layout rules: the
// plot starts at (25, 15) and is W - 40 by H - 35; 36 dB span its height and
// three decades its width, so x(f) = 25 + (W - 40) / 3 * log10(f / 20).

#include "widgets/chartgeometry.h"

#include <QtTest>

#include <cmath>

class TestChartGeometry : public QObject
{
    Q_OBJECT

private slots:
    void beforeLayout();
    void layout_data();
    void layout();
    void freqToX_data();
    void freqToX();
    void xToFreq_data();
    void xToFreq();
    void pickedFreqAtX_data();
    void pickedFreqAtX();
    void gain_data();
    void gain();
    void positions_data();
    void positions();
    void grid_data();
    void grid();
    void handlesAndTexts();
    void draggedQ_data();
    void draggedQ();
};

void TestChartGeometry::beforeLayout()
{
    const ChartGeometry g;
    QCOMPARE(g.widgetWidth, -1.f);
    QCOMPARE(g.widgetHeight, -1.f);
    QCOMPARE(g.marginLeft, 20.f);
    QCOMPARE(g.marginRight, 10.f);
    QCOMPARE(g.marginTop, 10.f);
    QCOMPARE(g.marginBottom, 15.f);
    QCOMPARE(g.axisTopDb, 12);
    QCOMPARE(g.axisBottomDb, -24);
    QCOMPARE(g.labelFontPt, 8);
    QCOMPARE(g.labelBoxWidth, 20);
    QCOMPARE(g.plotArea(), QRectF(0, 0, 0, 0));
}

void TestChartGeometry::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("plotWidth");
    QTest::addColumn<float>("plotHeight");
    QTest::addColumn<float>("pxPerDb");
    QTest::addColumn<float>("pxPerLogHz");
    QTest::addColumn<float>("zeroDbY");
    QTest::addColumn<float>("infoY");
    QTest::addColumn<int>("rightEdge");
    QTest::addColumn<int>("bottomEdge");

    // pxPerDb = (H - 35) / 36, pxPerLogHz = (W - 40) / 3 / ln 10, 0 dB at
    // 15 + 12 pxPerDb, the information line at 15 + 33 pxPerDb. The bottom
    // grid line is 12 steps of 3 dB below the top one, summed in single
    // precision: at 800 x 300 the sum falls just short of 265 and the edge
    // is cut to 279, one pixel above y(-24 dB) = 280.
    QTest::newRow("670 x 210") << QSize(670, 210) << 630.f << 175.f << 175.f / 36 << 91.20184f
                               << 15 + 12 * 175.f / 36 << 15 + 33 * 175.f / 36 << 655 << 190;
    QTest::newRow("800 x 300") << QSize(800, 300) << 760.f << 265.f << 265.f / 36 << 110.02127f
                               << 15 + 12 * 265.f / 36 << 15 + 33 * 265.f / 36 << 785 << 279;
    QTest::newRow("1203 x 377") << QSize(1203, 377) << 1163.f << 342.f << 9.5f << 168.36150f
                                << 129.f << 328.5f << 1188 << 357;
}

void TestChartGeometry::layout()
{
    QFETCH(QSize, size);
    QFETCH(float, plotWidth);
    QFETCH(float, plotHeight);
    QFETCH(float, pxPerDb);
    QFETCH(float, pxPerLogHz);
    QFETCH(float, zeroDbY);
    QFETCH(float, infoY);
    QFETCH(int, rightEdge);
    QFETCH(int, bottomEdge);

    const ChartGeometry g = ChartGeometry::forSize(size.width(), size.height());
    QCOMPARE(g.widgetWidth, float(size.width()));
    QCOMPARE(g.widgetHeight, float(size.height()));
    QCOMPARE(g.plotX, 25.f);
    QCOMPARE(g.plotY, 15.f);
    QCOMPARE(g.plotWidth, plotWidth);
    QCOMPARE(g.plotHeight, plotHeight);
    QCOMPARE(g.plotArea(), QRectF(25, 15, plotWidth, plotHeight));
    QCOMPARE(g.pxPerDb, pxPerDb);
    QCOMPARE(g.pxPerLogHz, pxPerLogHz);
    QCOMPARE(g.zeroDbY, zeroDbY);
    QCOMPARE(float(g.infoPos.y()), infoY);
    QCOMPARE(g.plotLeft(), 25);
    QCOMPARE(g.plotRight(), rightEdge);
    QCOMPARE(g.plotRightEdge, rightEdge);
    QCOMPARE(g.plotBottomEdge, bottomEdge);
}

void TestChartGeometry::freqToX_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("hz");
    QTest::addColumn<float>("x");

    // 670 wide: 210 px per decade from x = 25.
    QTest::newRow("20 Hz at the left edge") << QSize(670, 210) << 20.f << 25.f;
    QTest::newRow("200 Hz one decade on") << QSize(670, 210) << 200.f << 235.f;
    QTest::newRow("1 kHz") << QSize(670, 210) << 1000.f << 25 + 210 * 1.69897f;   // log10(50)
    QTest::newRow("2 kHz two decades on") << QSize(670, 210) << 2000.f << 445.f;
    QTest::newRow("20 kHz at the right edge") << QSize(670, 210) << 20000.f << 655.f;
    QTest::newRow("10 Hz left of the plot") << QSize(670, 210) << 10.f << 25 - 210 * 0.30103f;
    // 800 wide: 760 / 3 px per decade.
    QTest::newRow("800: 200 Hz") << QSize(800, 300) << 200.f << 25 + 760.f / 3;
    QTest::newRow("800: 20 kHz") << QSize(800, 300) << 20000.f << 785.f;
}

void TestChartGeometry::freqToX()
{
    QFETCH(QSize, size);
    QFETCH(float, hz);
    QFETCH(float, x);

    const ChartGeometry g = ChartGeometry::forSize(size.width(), size.height());
    QCOMPARE(g.freqToX(hz), x);
    QCOMPARE(float(g.curvePoint(hz, 0).x()), x);
}

void TestChartGeometry::xToFreq_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<double>("hz");

    // f(x) = 2.71828^((x - 25) / pxPerLogHz + 2.9957323): the constant is a
    // little below e, so each value lands a little below the round frequency,
    // the more the further right: 200 Hz comes out as 199.9993.
    QTest::newRow("left edge") << 25.f << 19.99996;
    QTest::newRow("one decade") << 235.f << 199.9993;
    QTest::newRow("two decades") << 445.f << 1999.990;
    QTest::newRow("right edge") << 655.f << 19999.86;
}

void TestChartGeometry::xToFreq()
{
    QFETCH(float, x);
    QFETCH(double, hz);

    const ChartGeometry g = ChartGeometry::forSize(670, 210);
    QVERIFY2(std::abs(g.freqAtX(x) - hz) < hz * 1e-6, qPrintable(QString::number(g.freqAtX(x), 'g', 10)));
    QCOMPARE(g.xToFreq(x), float(hz));
    QVERIFY(g.freqAtX(x) < std::round(hz));
}

void TestChartGeometry::pickedFreqAtX_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<int>("wholeHz");

    // At or past an edge the pointer picks the end of the range exactly;
    // inside, the frequency cut to whole hertz (one decade on: 199).
    QTest::newRow("left of the plot") << 3.f << 20;
    QTest::newRow("on the left edge") << 25.f << 20;
    QTest::newRow("just inside") << 26.f << 20;
    QTest::newRow("one decade") << 235.f << 199;
    QTest::newRow("two decades") << 445.f << 1999;
    QTest::newRow("just inside the right edge") << 654.f << 19781;
    QTest::newRow("on the right edge") << 655.f << 20000;
    QTest::newRow("right of the plot") << 669.f << 20000;
}

void TestChartGeometry::pickedFreqAtX()
{
    QFETCH(float, x);
    QFETCH(int, wholeHz);

    const ChartGeometry g = ChartGeometry::forSize(670, 210);
    QCOMPARE(int(g.pickedFreqAtX(x)), wholeHz);
}

void TestChartGeometry::gain_data()
{
    QTest::addColumn<float>("db");
    QTest::addColumn<float>("y");

    // 175 / 36 px per dB from +12 dB at y = 15.
    QTest::newRow("+12 dB at the top") << 12.f << 15.f;
    QTest::newRow("+6 dB") << 6.f << 15 + 6 * 175.f / 36;
    QTest::newRow("0 dB") << 0.f << 15 + 12 * 175.f / 36;
    QTest::newRow("-12 dB") << -12.f << 15 + 24 * 175.f / 36;
    QTest::newRow("-24 dB at the bottom") << -24.f << 190.f;
    QTest::newRow("+15 dB above the plot") << 15.f << 15 - 3 * 175.f / 36;
}

void TestChartGeometry::gain()
{
    QFETCH(float, db);
    QFETCH(float, y);

    const ChartGeometry g = ChartGeometry::forSize(670, 210);
    QCOMPARE(g.dbToY(db), y);
    QCOMPARE(float(g.curvePoint(1000, db).y()), y);
    QCOMPARE(g.yToDb(y) + 100, db + 100);   // compared away from 0, where fuzzy comparison fails
}

void TestChartGeometry::positions_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("hz");
    QTest::addColumn<int>("position");

    // Position = trunc(1000 / 3 * log10(f / 20)), whatever the width.
    QTest::newRow("20 Hz") << QSize(670, 210) << 20.f << 0;
    QTest::newRow("200 Hz") << QSize(670, 210) << 200.f << 333;
    QTest::newRow("1 kHz") << QSize(670, 210) << 1000.f << 566;
    QTest::newRow("2 kHz") << QSize(670, 210) << 2000.f << 666;
    QTest::newRow("20 kHz") << QSize(670, 210) << 20000.f << 1000;
    QTest::newRow("800: 200 Hz") << QSize(800, 300) << 200.f << 333;
    QTest::newRow("1203: 2 kHz") << QSize(1203, 377) << 2000.f << 666;
}

void TestChartGeometry::positions()
{
    QFETCH(QSize, size);
    QFETCH(float, hz);
    QFETCH(int, position);

    const ChartGeometry g = ChartGeometry::forSize(size.width(), size.height());
    QCOMPARE(g.freqToPosition(hz), position);

    // Back: the ends are exact; between them the constant below e cuts
    // 20 * 10^(p * 3 / 1000) to the whole hertz below it.
    QCOMPARE(g.positionToFreq(0), 20);
    QCOMPARE(g.positionToFreq(1000), 20000);
    QCOMPARE(g.positionToFreq(1), 20);
    QCOMPARE(g.positionToFreq(333), 199);
    QCOMPARE(g.positionToFreq(500), 632);
    QCOMPARE(g.positionToFreq(999), 19862);
}

void TestChartGeometry::grid_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("columns");   // 30, 100, 1000, 10000 Hz
    QTest::addColumn<int>("baseline");

    // Columns at trunc((W - 40) / 3 * log10(f / 20)) right of the left edge;
    // the frequency labels' baseline at trunc(15 + span + 2 * 8 + 2).
    QTest::newRow("670 x 210") << QSize(670, 210) << QList<int>{36, 146, 356, 566} << 208;
    QTest::newRow("800 x 300") << QSize(800, 300) << QList<int>{44, 177, 430, 683} << 297;
    QTest::newRow("1203 x 377") << QSize(1203, 377) << QList<int>{68, 270, 658, 1046} << 375;
}

void TestChartGeometry::grid()
{
    QFETCH(QSize, size);
    QFETCH(QList<int>, columns);
    QFETCH(int, baseline);

    const ChartGeometry g = ChartGeometry::forSize(size.width(), size.height());
    const int freqs[] = {30, 100, 1000, 10000};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(g.gridColumnOffset(freqs[i]), columns.at(i));
    QCOMPARE(g.freqLabelBaseline(), baseline);
    // A dB label box: 20 wide left of the plot, 16 high centred on its line.
    QCOMPARE(g.dbLabelBox(15), QRectF(5, 7, 20, 16));
    QCOMPARE(g.dbLabelBox(100.5f), QRectF(5, 92.5, 20, 16));
}

void TestChartGeometry::handlesAndTexts()
{
    const ChartGeometry g = ChartGeometry::forSize(670, 210);
    const float pxPerDb = 175.f / 36;
    const double pxPerLogHz = 210 / std::log(10.0);

    // A handle sits at its whole-hertz frequency: 1000.9 Hz is drawn at 1000.
    const QPointF handle = g.handleCentre(1000.9f, 6);
    QCOMPARE(float(handle.x()), float(25 + 210 * std::log10(50.0)));
    QCOMPARE(float(handle.y()), 15 + 6 * pxPerDb);
    // Unclamped: +15 dB lies above the plot.
    QVERIFY(g.handleCentre(1000, 15).y() < 15);

    // Markers 48 px below the 0 dB line.
    QCOMPARE(g.markerY(), 15 + 12 * pxPerDb + 48);

    // The information line: frequency at ln 1.25, Q at ln 6 along the axis.
    QCOMPARE(float(g.infoFreqPos().x()), float(25 + std::log(1.25) * pxPerLogHz));
    QCOMPARE(float(g.infoQPos().x()), float(25 + std::log(6.0) * pxPerLogHz));
    QCOMPARE(float(g.infoFreqPos().y()), 15 + 33 * pxPerDb);
    QCOMPARE(float(g.infoQPos().y()), 15 + 33 * pxPerDb);
    QCOMPARE(g.infoPixelSize(), 14);     // trunc(3 * 4.861)
    QCOMPARE(g.bypassPixelSize(), 97);   // trunc(20 * 4.861)
}

void TestChartGeometry::draggedQ_data()
{
    QTest::addColumn<float>("startQ");
    QTest::addColumn<int>("dx");
    QTest::addColumn<float>("q");

    // 10 px per 1.0 of Q, cut to tenths toward zero, kept within 0.3..15.
    QTest::newRow("25 px right from 1.0") << 1.f << 25 << 3.5f;
    QTest::newRow("2 px right") << 1.f << 2 << 1.2f;
    QTest::newRow("2 px left") << 1.f << -2 << 0.8f;
    QTest::newRow("far left stops at 0.3") << 1.f << -200 << 0.3f;
    QTest::newRow("below 0.3 from 0.5") << 0.5f << -3 << 0.3f;
    QTest::newRow("far right stops at 15") << 14.f << 30 << 15.f;
}

void TestChartGeometry::draggedQ()
{
    QFETCH(float, startQ);
    QFETCH(int, dx);
    QFETCH(float, q);

    QCOMPARE(ChartGeometry::draggedQ(startQ, dx), q);
}

QTEST_MAIN(TestChartGeometry)
#include "tst_chartgeometry.moc"
