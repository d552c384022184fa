// The frequency ranges of the chart's bands and filters: how a new range is
// taken and how values are kept within it.

#include "widgets/chartranges.h"

#include <QtTest>

#include <limits>

class TestChartRanges : public QObject
{
    Q_OBJECT

private slots:
    void bandRange_data();
    void bandRange();
    void filterRanges_data();
    void filterRanges();
    void values();
};

void TestChartRanges::bandRange_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("bandMin");
    QTest::addColumn<int>("bandMax");

    // Reaching below 20 Hz only raises the lower end to 20; reaching above
    // 20 kHz only lowers the upper end to 20 kHz; the other end stays.
    QTest::newRow("inside") << 100 << 5000 << 100 << 5000;
    QTest::newRow("below 20 Hz") << 10 << 500 << 20 << 3000;
    QTest::newRow("above 20 kHz") << 200 << 30000 << 50 << 20000;
    QTest::newRow("both outside: the lower end wins") << 10 << 30000 << 20 << 3000;
    QTest::newRow("the ends themselves") << 20 << 20000 << 20 << 20000;
}

void TestChartRanges::bandRange()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, bandMin);
    QFETCH(int, bandMax);

    ChartRanges ranges;
    ranges.setBandFreqRange(50, 3000);
    ranges.setBandFreqRange(min, max);
    QCOMPARE(ranges.bandFreqMin, bandMin);
    QCOMPARE(ranges.bandFreqMax, bandMax);
}

void TestChartRanges::filterRanges_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("sideMin");
    QTest::addColumn<int>("sideMax");

    // Within the band range 100..5000, starting from 20..20000.
    QTest::newRow("high-pass inside") << 0 << 200 << 1000 << 200 << 1000;
    QTest::newRow("high-pass below the bands") << 0 << 50 << 1000 << 100 << 20000;
    QTest::newRow("high-pass above the bands") << 0 << 200 << 9000 << 20 << 5000;
    QTest::newRow("low-pass inside") << 1 << 300 << 4000 << 300 << 4000;
    QTest::newRow("low-pass below the bands") << 1 << 99 << 4000 << 100 << 20000;
    QTest::newRow("low-pass above the bands") << 1 << 300 << 5001 << 20 << 5000;
}

void TestChartRanges::filterRanges()
{
    QFETCH(int, side);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, sideMin);
    QFETCH(int, sideMax);

    ChartRanges ranges;
    ranges.setBandFreqRange(100, 5000);
    if (side == 0)
        ranges.setHighPassRange(min, max);
    else
        ranges.setLowPassRange(min, max);
    QCOMPARE(side == 0 ? ranges.highPassMin : ranges.lowPassMin, sideMin);
    QCOMPARE(side == 0 ? ranges.highPassMax : ranges.lowPassMax, sideMax);
    // The other side keeps its range.
    QCOMPARE(side == 0 ? ranges.lowPassMin : ranges.highPassMin, 20);
    QCOMPARE(side == 0 ? ranges.lowPassMax : ranges.highPassMax, 20000);
}

void TestChartRanges::values()
{
    ChartRanges ranges;
    QCOMPARE(ranges.bandFreq(25000.f), 20000.f);
    QCOMPARE(ranges.bandFreq(10.f), 20.f);
    QCOMPARE(ranges.bandFreq(440.5f), 440.5f);
    QCOMPARE(ranges.bandFreq(std::numeric_limits<float>::quiet_NaN()), 20000.f);
    QCOMPARE(ranges.bandFreq(25000), 20000);
    QCOMPARE(ranges.bandFreq(10), 20);

    ranges.setHighPassRange(60, 200);
    ranges.setLowPassRange(100, 400);
    QCOMPARE(ranges.filterFreq(0, 30), 60);
    QCOMPARE(ranges.filterFreq(0, 300), 200);
    QCOMPARE(ranges.filterFreq(1, 30), 100);
    QCOMPARE(ranges.filterFreq(1, 300), 300);
    QCOMPARE(ranges.filterFreq(1, 500), 400);

    // A lower end above the upper one: the lower end is tested first, so
    // values below it take it, and only values above it the upper end.
    ranges.setBandFreqRange(300, 200);
    QCOMPARE(ranges.bandFreq(250), 300);
    QCOMPARE(ranges.bandFreq(5000), 200);
}

QTEST_MAIN(TestChartRanges)
#include "tst_chartranges.moc"
