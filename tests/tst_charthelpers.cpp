/*
 * Drives the helpers that move a channel's record into its chart. The band setters select a band
 * on the Chartview registered in charts[] and may write one value to it. pushChannelToChart copies
 * the record's bands, filters and bypass across, and it rewrites the record's marker flags. Each
 * test starts from initAllData() with a fresh, shown chart that sits in charts[2] and is already
 * filled from channel 2. Results are read back through the chart's params(), its frame's cache
 * key, grabbed pixels and simulated clicks. QTEST_QPA_MOUSE_HANDLING is defined before QtTest is
 * included, so those clicks go through the platform layer.
 */
#define QTEST_QPA_MOUSE_HANDLING

#include "data/alldata.h"
#include "data/charthelpers.h"
#include "widgets/chartview.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

bool isBright(QRgb c)
{
    // A pixel counts as bright only if red, green and blue all exceed 200, so a strong colour with
    // one low channel does not count.
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

int brightPixels(const QImage &image, const QRect &area)
{
    // Both ends are counted, because QRect's right() and bottom() are the last column and row:
    // QRect(200, 84, 270, 56) covers x 200..469 and y 84..139.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            n += isBright(image.pixel(x, y)) ? 1 : 0;
    }
    return n;
}

// Marker centres sit 48 px below the 0 dB line.
QPoint markerCentre(const Chartview &chart, float hz)
{
    // The x comes from the chart's own frequency mapping, rounded to the nearest pixel; 121 is the
    // fixed marker row that these tests click and sample.
    return QPoint(int(std::lround(chart.freqToX(hz))), 121);
}

} // namespace

class TestChartHelpers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bandSetters_data();
    void bandSetters();
    void selectedBandIsNotSelectedAgain();
    void missingChartIsPassedOver();
    void pushCopiesBandsInUse();
    void pushRewritesMarkerFlags_data();
    void pushRewritesMarkerFlags();
    void pushShowsBypass();
    void pushWithTooManyBands();

private:
    // The chart under test, owned by the fixture: created in init() and deleted in cleanup().
    Chartview *chart = nullptr;
};

// Runs before every test. The global data is reset and the selection cleared, so one test's edits
// to channelRecords or selectedHandle cannot leak into the next. The chart must be exposed before
// pixels are grabbed or clicks sent, and it is placed in charts[2] before the first push so that
// the push finds it.
void TestChartHelpers::init()
{
    initAllData();
    selectedHandle = noHandle;
    chart = new Chartview;
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    charts[2] = chart;
    pushChannelToChart(2);
}

void TestChartHelpers::cleanup()
{
    // The chart is unregistered before it is deleted, so no helper called later can reach a
    // deleted Chartview through charts[2].
    charts[2] = nullptr;
    delete chart;
    chart = nullptr;
}

void TestChartHelpers::bandSetters_data()
{
    // which picks the setter, apply says whether the value is written or the band only selected,
    // selectedBefore is the handle selected before the call, and expected is the value the chart
    // then holds.
    QTest::addColumn<int>("which");   // 0 frequency, 1 Q, 2 gain
    QTest::addColumn<int>("band");
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<int>("selectedBefore");
    QTest::addColumn<float>("expected");

    // Channel 2 starts with bands 100, 1001, 6300 Hz, gain 0, Q 1.
    QTest::newRow("frequency") << 0 << 1 << 2500.f << true << noHandle << 2500.f;
    // The frequency is kept within the chart's range, so 30000 Hz lands on 20000.
    QTest::newRow("frequency beyond the range") << 0 << 1 << 30000.f << true << noHandle << 20000.f;
    QTest::newRow("Q") << 1 << 2 << 4.5f << true << noHandle << 4.5f;
    QTest::newRow("gain") << 2 << 0 << -7.5f << true << noHandle << -7.5f;
    QTest::newRow("gain of the band already selected") << 2 << 0 << 3.f << true << 0 << 3.f;
    // With apply false the band is selected but keeps its value: band 0 stays at gain 0 although 3
    // was passed.
    QTest::newRow("gain, select only") << 2 << 0 << 3.f << false << 1 << 0.f;
    QTest::newRow("Q, select only") << 1 << 2 << 9.f << false << highPassHandle << 1.f;
}

void TestChartHelpers::bandSetters()
{
    QFETCH(int, which);
    QFETCH(int, band);
    QFETCH(float, value);
    QFETCH(bool, apply);
    QFETCH(int, selectedBefore);
    QFETCH(float, expected);

    // The spies start after the preselection, so only signals from the helper call are counted;
    // the helpers must emit neither valueChange nor selectChang.
    chart->setSelected(selectedBefore);
    QSignalSpy values(chart, &Chartview::valueChange);
    QSignalSpy selections(chart, &Chartview::selectChang);
    switch (which) {
    // The frequency setter takes whole hertz, so the float column is cut to int here.
    case 0: setChartBandFreq(band, int(value), 2, apply); break;
    case 1: setChartBandQ(band, value, 2, apply); break;
    case 2: setChartBandGain(band, value, 2, apply); break;
    }
    QCOMPARE(chart->selectedHandle(), band);
    const EqCurveParams p = chart->params();
    const float actual = which == 0 ? p.freq[band] : which == 1 ? p.q[band] : p.gain[band];
    QCOMPARE(actual, expected);
    QCOMPARE(values.count() + selections.count(), 0);
    // The store is not the helpers' business.
    QCOMPARE(channelRecords[2].gain[0], 0.f);
}

void TestChartHelpers::selectedBandIsNotSelectedAgain()
{
    // Selecting again would rebuild the chart's layers into a new frame.
    chart->setSelected(1);
    // The frame's cacheKey changes whenever the chart rebuilds its frame, so an equal key
    // afterwards shows that nothing was redrawn.
    const qint64 frame = chart->frame().cacheKey();
    // Band 1 is already selected and apply is false, so none of these three calls changes a value
    // or the frame.
    setChartBandFreq(1, 2500, 2, false);
    setChartBandQ(1, 4.5f, 2, false);
    setChartBandGain(1, 6, 2, false);
    QCOMPARE(chart->frame().cacheKey(), frame);
    const EqCurveParams p = chart->params();
    QCOMPARE(p.freq[1], 1001.f);
    QCOMPARE(p.q[1], 1.f);
    QCOMPARE(p.gain[1], 0.f);
    // Another band is selected, and the frame follows.
    setChartBandGain(2, 6, 2, false);
    QCOMPARE(chart->selectedHandle(), 2);
    QVERIFY(chart->frame().cacheKey() != frame);
}

void TestChartHelpers::missingChartIsPassedOver()
{
    // Channel 3 loses its chart, and channels 7, -1 and 5 are passed as well; none of these calls
    // may select a handle.
    charts[3] = nullptr;
    setChartBandGain(0, 5, 3);
    setChartBandQ(0, 5, 7);
    setChartBandFreq(0, 500, -1);
    pushChannelToChart(3);
    pushChannelToChart(5);
    QCOMPARE(selectedHandle, noHandle);
    // The record's marker flags are still rewritten for a channel without a chart.
    QCOMPARE(int(channelRecords[3].markerFlags[3]), 0);
}

void TestChartHelpers::pushCopiesBandsInUse()
{
    // Only the first bandCount bands are copied: band 3's gain of 9 lies past the count of 3 and
    // must not reach the chart.
    EqChannelData &record = channelRecords[2];
    record.gain[1] = 4.5f;
    record.q[2] = 2.5f;
    record.gain[3] = 9;   // beyond the band count
    record.hpfFreq = 80;
    record.lpfFreq = 12000;
    pushChannelToChart(2);

    const EqCurveParams p = chart->params();
    QCOMPARE(p.count, 3);
    QCOMPARE(p.freq[1], 1001.f);
    QCOMPARE(p.gain[1], 4.5f);
    QCOMPARE(p.q[2], 2.5f);
    QCOMPARE(p.freq[3], 0.f);
    QCOMPARE(p.gain[3], 0.f);
    // Every band type pushed is 0, while both filters get type 1.
    QVERIFY(std::all_of(std::begin(p.type), std::end(p.type), [](int t) { return t == 0; }));
    QCOMPARE(p.hpfFreq, 80.f);
    QCOMPARE(p.lpfFreq, 12000.f);
    QCOMPARE(p.hpfType, 1);
    QCOMPARE(p.lpfType, 1);
    // Type 1 on both sides: -3 dB at each corner.
    QVERIFY(std::abs(chart->filterSectionsDb(80) - 20 * std::log10(0.707f)) < 0.05f);
}

void TestChartHelpers::pushRewritesMarkerFlags_data()
{
    // Traced from the rows: flag [0] is set when either filter is on, [1] keeps the value written
    // before the push, [2] follows hpfOn and [3] follows lpfOn. Any non-zero value counts as on,
    // as lpfOn 5 shows.
    QTest::addColumn<int>("hpfOn");
    QTest::addColumn<int>("lpfOn");
    QTest::addColumn<int>("lowPassMovable");   // flag [1], kept as it was
    QTest::addColumn<QByteArray>("flags");

    QTest::newRow("high-pass only") << 1 << 0 << 1 << QByteArray::fromHex("01010100");
    QTest::newRow("both") << 1 << 1 << 0 << QByteArray::fromHex("01000101");
    QTest::newRow("low-pass only") << 0 << 5 << 1 << QByteArray::fromHex("01010001");
    QTest::newRow("neither") << 0 << 0 << 1 << QByteArray::fromHex("00010000");
}

void TestChartHelpers::pushRewritesMarkerFlags()
{
    QFETCH(int, hpfOn);
    QFETCH(int, lpfOn);
    QFETCH(int, lowPassMovable);
    QFETCH(QByteArray, flags);

    EqChannelData &record = channelRecords[2];
    record.hpfOn = hpfOn;
    record.lpfOn = lpfOn;
    // Flag [1] is written before the push to show that the push leaves it as it is.
    record.markerFlags[1] = uint8_t(lowPassMovable);
    record.hpfFreq = 100;
    record.lpfFreq = 15000;
    pushChannelToChart(2);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.markerFlags), 4), flags);

    // The chart shows the high-pass marker by flag [2] and the low-pass marker always.
    const QImage image = chart->grab().toImage();
    // The high-pass marker's centre pixel is bright exactly when flag [2] is set; the low-pass
    // marker's is bright in every row.
    QCOMPARE(isBright(image.pixel(markerCentre(*chart, 100))), flags.at(2) != 0);
    QVERIFY(isBright(image.pixel(markerCentre(*chart, 15000))));

    // Flag [0] makes the high-pass marker movable.
    QSignalSpy selections(chart, &Chartview::selectChang);
    // A press and release on the high-pass marker emits one selectChang, carrying highPassHandle
    // if flag [0] is set and noHandle otherwise.
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, markerCentre(*chart, 100));
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, markerCentre(*chart, 100));
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0).at(0).toInt(), flags.at(0) != 0 ? highPassHandle : noHandle);
    // The same check for the low-pass marker, gated by flag [1]; this click's signal is the spy's
    // second entry.
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, markerCentre(*chart, 15000));
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, markerCentre(*chart, 15000));
    QCOMPARE(selections.at(1).at(0).toInt(), flags.at(1) != 0 ? lowPassHandle : noHandle);
}

void TestChartHelpers::pushShowsBypass()
{
    // With bypass 255 more than 1000 of the strip's 270 * 56 = 15120 pixels are bright; with
    // bypass 0 not one is.
    const QRect middle(200, 84, 270, 56);   // below the handles on 0 dB
    channelRecords[2].bypass = 255;
    pushChannelToChart(2);
    QVERIFY(brightPixels(chart->grab().toImage(), middle) > 1000);
    channelRecords[2].bypass = 0;
    pushChannelToChart(2);
    QCOMPARE(brightPixels(chart->grab().toImage(), middle), 0);
}

void TestChartHelpers::pushWithTooManyBands()
{
    // A damaged record must not take the chart past its 31 bands.
    channelRecords[2].bandCount = 40;
    // The count of 40 is passed through as it stands, and band 30, the last of the 31, still takes
    // a gain.
    pushChannelToChart(2);
    QCOMPARE(chart->params().count, 40);
    chart->setSelected(30);
    chart->setSelectedGain(6);
    QCOMPARE(chart->params().gain[30], 6.f);
    // Selecting band 35, past the 31, and setting its gain must still leave the chart with a frame
    // to draw.
    chart->setSelected(35);
    chart->setSelectedGain(6);
    QVERIFY(!chart->frame().isNull());
}

QTEST_MAIN(TestChartHelpers)
#include "tst_charthelpers.moc"
