// Mouse events go through the window system layer so that held buttons are
// carried into move events.
#define QTEST_QPA_MOUSE_HANDLING

#include "widgets/chartview.h"
#include "widgets/eqresponse.h"

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <memory>

namespace {

// One band's centre frequency in Hz, gain in dB and Q, in the order curveOf copies them, so a
// brace list such as {1000, 6, 1} reads as 1 kHz, +6 dB, Q 1.
struct Band {
    float freq;
    float gain;
    float q;
};

// Builds the chart's parameter block from a list of bands. Bands are copied into entries 0 to
// size-1 and count is set to the list size. The filters default to a 20 Hz high-pass and a 20 kHz
// low-pass, both of type 0, which shelfOnlyInItsEntry shows add nothing to the curve.
EqCurveParams curveOf(const QVector<Band> &bands, float hpf = 20, float lpf = 20000,
                      int hpfType = 0, int lpfType = 0)
{
    // Value-initialised, so every entry past the list and every type entry starts at zero.
    // frequencySetters depends on this when it reads freq[2] back as 0.
    EqCurveParams p{};
    for (int i = 0; i < bands.size(); ++i) {
        p.freq[i] = bands[i].freq;
        p.gain[i] = bands[i].gain;
        p.q[i] = bands[i].q;
    }
    // The chart treats count as the number of bands in use. With an empty list,
    // markersNeedBandCount sees the low-pass marker left undrawn.
    p.count = bands.size();
    p.hpfFreq = hpf;
    p.lpfFreq = lpf;
    p.hpfType = hpfType;
    p.lpfType = lpfType;
    return p;
}

// Shows a default-sized chart and waits until its window is exposed, because the chart draws
// nothing until it first gets a size. A hidden chart keeps a null frame, as
// settersBeforeFirstResizeDrawNothing checks. A window that never appears only logs a warning
// here; init's size check then fails.
std::unique_ptr<Chartview> shownChart()
{
    auto chart = std::make_unique<Chartview>();
    chart->show();
    if (!QTest::qWaitForWindowExposed(chart.get()))
        qWarning("chart window not exposed");
    return chart;
}

// Unwraps the first argument of the index-th recorded emission as a GEQ_Param, the way valueChange
// carries a band's or marker's new values.
GEQ_Param paramAt(const QSignalSpy &spy, int index)
{
    return qvariant_cast<GEQ_Param>(spy.at(index).at(0));
}

// Matches the summed curve's colour: green above 150 with red and blue below 120. The grey
// background, the red (170, 0, 0) handle and the reddish shaded area all fail this test.
bool isCurveGreen(QRgb c)
{
    return qGreen(c) > 150 && qRed(c) < 120 && qBlue(c) < 120;
}

// Whether any pixel of the summed curve lies within radius of (x, y).
bool curveNear(const QImage &image, double x, double y, int radius = 1)
{
    // Mapped coordinates are fractional, so they are rounded to the nearest pixel. For example,
    // freqToX(1000) = 381.78 gives column 382.
    const int cx = int(std::lround(x));
    const int cy = int(std::lround(y));
    // Scans a (2r+1) by (2r+1) square, 9 pixels for the default radius 1. This allows a pixel of
    // slack each way for where the line lands.
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(cx + dx, cy + dy);
            // The bounds check keeps pixel() from reading outside the image when a probe near an
            // edge pokes past it.
            if (image.rect().contains(p) && isCurveGreen(image.pixel(p)))
                return true;
        }
    }
    return false;
}

// Counts the pixels of an area that pass the given colour test. Tests assert either zero, to show
// something is absent, or a positive count, to show it is present.
int countPixels(const QImage &image, const QRect &area, bool (*test)(QRgb))
{
    int n = 0;
    // Intersecting with the image lets callers pass rectangles that run past the frame, such as
    // one reaching below plotBottom(). An area wholly outside the image counts 0.
    const QRect clipped = area & image.rect();
    // QRect's bottom() and right() are inclusive, hence <=. QRect(5, 66, 20, 16) covers x 5 to 24
    // and y 66 to 81.
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            if (test(image.pixel(x, y)))
                ++n;
        }
    }
    return n;
}

// Near-black only. The (45, 45, 45) background is well above 25, so a match means the selection
// ring and not empty plot.
bool isBlack(QRgb c)
{
    return qRed(c) < 25 && qGreen(c) < 25 && qBlue(c) < 25;
}

// A selected handle has a black ring between its disc and its green outline,
// 8 to 11 px from its centre.
bool ringAround(const QImage &image, QPointF centre)
{
    // The centre must lie at least 11 px inside the image, because the probes below read pixel()
    // with no bounds check. A 1 kHz, +6 dB handle near (382, 44) leaves room.
    const int x = int(std::lround(centre.x()));
    const int y = int(std::lround(centre.y()));
    bool below = false;
    bool left = false;
    // Radii 8 to 11 straddle the ring, so one black pixel anywhere in that span counts. Both the
    // downward and the leftward probe must find one, and a single dark pixel in one direction is
    // not enough.
    for (int r = 8; r <= 11; ++r) {
        below = below || isBlack(image.pixel(x, y + r));
        left = left || isBlack(image.pixel(x - r, y));
    }
    return below && left;
}

// Whether the summed curve passes through the computed response at f, away
// from any handle.
bool curveThrough(const QImage &image, const Chartview &chart, float f, float db)
{
    // Maps the frequency and level to pixels through the chart's own scales and accepts the curve
    // within one pixel.
    return curveNear(image, chart.freqToX(f), chart.dbToY(db));
}

// Expected dB of a single peaking band. Gain is first turned into an amplitude with
// EqResponse::amplitude, the same two steps responses() takes for kind 0.
float peakDb(float f, float f0, float q, float gain)
{
    return EqResponse::peakingDb(f, f0, q, EqResponse::amplitude(gain));
}

// All three channels above 200: the white grid text, the marker centres, the information line and
// the bypass overlay.
bool isBright(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200;
}

// Red must exceed both green and blue by more than 20. Grey, which has equal channels, and the
// green curve fail this, while the shaded area and band 1's (170, 0, 0) handle pass.
bool isReddish(QRgb c)
{
    return qRed(c) > qGreen(c) + 20 && qRed(c) > qBlue(c) + 20;
}

// One wheel event as the window system delivers it: spontaneous, so that an
// ignored event travels on to the parents (sendEvent() would clear the flag).
void sendWheel(QWidget *widget, QPoint pos, QPoint angle)
{
    // Zero pixel delta and the given angle delta, with no buttons, modifiers or scroll phase, and
    // not inverted. The global position comes from mapping the widget-local point.
    QWheelEvent event(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), angle,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marking the event spontaneous makes an ignored wheel event propagate to parent widgets,
    // which wheelWithoutBandKeepsPageStill relies on.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // qApp here is the QApplication that QTEST_MAIN creates for this widgets test. notify()
    // delivers the event without clearing the spontaneous flag.
    qApp->notify(widget, &event);
}

// Vertical-only shorthand. 120 is one standard notch, 15 degrees in eighths of a degree; per
// wheel_data, it moves a selected band's gain by 0.2 dB.
void sendWheel(QWidget *widget, QPoint pos, int angleY)
{
    sendWheel(widget, pos, QPoint(0, angleY));
}

// A move that carries an arbitrary held-buttons state, such as both buttons held in
// bothButtonsDoNothing. The changing button stays NoButton, as for any move.
void sendMove(QWidget *widget, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton,
                      buttons, Qt::NoModifier);
    // Delivered with sendEvent, so the event is not spontaneous; the chart only needs the buttons
    // field.
    QApplication::sendEvent(widget, &event);
}

// File-scope storage so the plain-function message handler can append to it. Each test that uses
// it clears it before installing the handler.
QStringList capturedWarnings;

// Keeps warnings and worse and drops debug and info output. It does not forward to the previous
// handler, so captured messages are not printed.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings << message;
}

// Handle centre of a band at 1 kHz, +6 dB, and of the high-pass marker at
// 100 Hz (48 px below 0 dB) on the default 670 x 210 chart.
const QPoint band1kHandle(381, 44);
const QPoint highPassAt100(172, 121);

} // namespace

// Each test runs against a fresh 670 x 210 chart that init shows and cleanup destroys. Tests probe
// its pixels, its mapping functions and the signals it emits.
class TestChart : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and before every data row.
    void init();
    void cleanup();

    void geometry_data();
    void geometry();
    void gridLines();
    void responses_data();
    void responses();
    void samplingFrequencies();
    void summedResponse_data();
    void summedResponse();
    void shelfOnlyInItsEntry();
    void peakDrawnAtItsGainAndFrequency();
    void curveLeavingBottomIsSplit();
    void highBandClippedAtTop();
    void markersNeedBandCount();
    void informationLine();
    void bypassOverlay();
    void zeroQDrawsFinite();
    void settersBeforeFirstResizeDrawNothing();
    void redrawMatchesFreshChart_data();
    void redrawMatchesFreshChart();

    void overlappingHandlesCycle();
    void markersWinOverBands();
    void pressOnEmptySpace();
    void hiddenMarkerKeepsHitRect();
    void bandDrag_data();
    void bandDrag();
    void bothButtonsDoNothing();
    void markerDrag_data();
    void markerDrag();
    void markerPastEdgeMovesOnce();
    void markersTogetherStayPastLeftEdge();
    void wheel_data();
    void wheel();
    void wheelWithoutBandDoesNothing();
    void wheelWithoutBandKeepsPageStill();
    void foreignSelectionIsNoSelection();

    void setParamsClampsBandFreqs();
    void frequencySetters();
    void filterRangeSetters();
    void sliderPosition_data();
    void sliderPosition();
    void selectedValueSetters();
    void activeFlag();
    void settersEmitNothing();
    void resizeSignals();
    void pressRightAfterResize();

private:
    std::unique_ptr<Chartview> chart;
};

void TestChart::init()
{
    // The selection lives outside any one chart, and foreignSelectionIsNoSelection shows one chart
    // seeing another's choice. It is reset here so a selection from an earlier test cannot leak
    // into this one.
    selectedHandle = noHandle;
    chart = shownChart();
    // Every fixed pixel position in these tests assumes this default size, including band1kHandle,
    // highPassAt100 and the probe rectangles.
    QCOMPARE(chart->size(), QSize(670, 210));
}

void TestChart::cleanup()
{
    // Leave no button held for the next test.
    const QPoint corner(1, 1);
    // (1, 1) lies left of the plot's x 25 and above its y 15, so releasing there lands on no
    // handle.
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseRelease(chart.get(), Qt::RightButton, Qt::NoModifier, corner);
    // Destroyed here so that the next init builds a new chart with no leftover drag state.
    chart.reset();
}

// ---- Drawing ----

void TestChart::geometry_data()
{
    // Each mapping is computed in the data function and becomes its own row. A failure then names
    // the exact quantity that is off.
    QTest::addColumn<double>("actual");
    QTest::addColumn<double>("expected");

    // Data functions run outside init and cleanup, so this function shows a chart of its own
    // rather than using the member.
    Chartview c;
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    // Inside 670 x 210, the plot leaves 25 px on the left, 15 on the right (670 − 25 − 630) and 15
    // at the top. It leaves 20 at the bottom (210 − 15 − 175) for the frequency labels.
    const QRectF plot = c.plotArea();
    QTest::newRow("plot x") << plot.x() << 25.0;
    QTest::newRow("plot y") << plot.y() << 15.0;
    QTest::newRow("plot width") << plot.width() << 630.0;
    QTest::newRow("plot height") << plot.height() << 175.0;
    QTest::newRow("plot left") << double(c.plotLeft()) << 25.0;
    QTest::newRow("plot right") << double(c.plotRight()) << 655.0;
    QTest::newRow("bottom grid line") << double(c.plotBottom()) << 190.0;
    // The frequency axis is logarithmic over three decades: x = 25 + log10(f / 20) × 630 / 3. For
    // 1 kHz, log10(50) × 210 = 356.78, which gives 381.78.
    QTest::newRow("20 Hz") << double(c.freqToX(20)) << 25.0;
    QTest::newRow("20 kHz") << double(c.freqToX(20000)) << 655.0;
    QTest::newRow("1 kHz") << double(c.freqToX(1000)) << 381.78372;
    // The level axis runs from +12 dB at the top to −24 at the bottom, 36 dB over 175 px, about
    // 4.861 px per dB.
    QTest::newRow("0 dB") << double(c.dbToY(0)) << 15 + 12 * 175.0 / 36;
    QTest::newRow("+12 dB") << double(c.dbToY(12)) << 15.0;
    QTest::newRow("-24 dB") << double(c.dbToY(-24)) << 190.0;
    // The inverse of dbToY: 12 − (50 − 15) × 36 / 175 = 12 − 7.2 = 4.8. bandDrag expects the same
    // 4.8 dB for a drag to y 50.
    QTest::newRow("dB of y 50") << double(c.yToDb(50)) << 4.8;
    // The inverse map raises 2.71828, not e: it lands just below the exact value.
    QTest::newRow("x 340") << double(c.xToFreq(340)) << 632.45268;
    // The same short constant puts x 25 at 19.99996 Hz, not at 20.
    QTest::newRow("x 25") << double(c.xToFreq(25)) << 19.99996;
}

void TestChart::geometry()
{
    QFETCH(double, actual);
    QFETCH(double, expected);
    // Compared with an absolute tolerance of 1e-4. The failure message prints the actual value to
    // 10 significant digits.
    QVERIFY2(std::abs(actual - expected) < 1e-4, qPrintable(QString::number(actual, 'g', 10)));
}

void TestChart::gridLines()
{
    // No parameters yet: the grid alone.
    const QImage image = chart->grab().toImage();
    // The chart's fill colour. Exact comparisons against it prove that a pixel carries no line at
    // all.
    const QColor background(45, 45, 45);
    // Lines of width 0.8, one pixel wide: white at +12, 0 and -24 dB and at the
    // borders, faint white elsewhere.
    const auto solid = [&](int x, int y) { return image.pixelColor(x, y).red() > 200; };
    // Faint lines land between 80 and 160 in red. Solid lines are above 200 and the background is
    // 45, so each probe tells the three kinds apart.
    const auto faint = [&](int x, int y) {
        const int level = image.pixelColor(x, y).red();
        return level > 80 && level < 160;
    };
    // Rows 15, 73 and 190 are +12, 0 (73.33 truncated) and −24 dB. Columns 25 and 655 are the plot
    // borders.
    QVERIFY(solid(300, 15));
    QVERIFY(solid(300, 73));
    QVERIFY(solid(300, 190));
    QVERIFY(solid(25, 100));
    QVERIFY(solid(655, 100));
    // −3 dB lies 3 × 4.861 px below the 0 dB line: 73.33 + 14.58 = 87.9, so row 87.
    QVERIFY(faint(300, 87));   // -3 dB
    // Rows 72 and 74 directly around the 0 dB line are plain background, proving that line is one
    // pixel wide.
    QCOMPARE(image.pixelColor(300, 72), background);
    QCOMPARE(image.pixelColor(300, 74), background);
    // A faint vertical line at 100 Hz, background between grid lines.
    const int x100 = 25 + int((std::log(100.0) - std::log(20.0)) * 630 / 3 / std::log(10.0));
    // x100 truncates 171.78 to 171, where the faint 100 Hz line lies. Three pixels to its right
    // there is background again.
    QVERIFY(faint(x100, 100));
    QCOMPARE(image.pixelColor(x100 + 3, 100), background);
    // Labels left of the plot and below it.
    QVERIFY(countPixels(image, QRect(5, 66, 20, 16), isBright) > 0);   // "0"
    // The 1000 label sits under its grid line near x 382, within the 20 px strip below the plot.
    QVERIFY(countPixels(image, QRect(370, 196, 30, 14), isBright) > 0); // "1000"
}

void TestChart::responses_data()
{
    QTest::addColumn<int>("kind");   // 0 peaking, 1 low shelf, 2 high shelf, 3 high-pass, 4 low-pass
    QTest::addColumn<float>("f");
    QTest::addColumn<float>("f0");
    QTest::addColumn<float>("q");
    QTest::addColumn<float>("gainDb");
    QTest::addColumn<float>("expected");

    // For peaking bands at their centre the response equals the gain. Two decades away, a Q 1 band
    // has fallen to about 0 dB.
    QTest::newRow("peak at centre") << 0 << 1000.f << 1000.f << 1.f << 6.f << 6.f;
    QTest::newRow("cut at centre") << 0 << 250.f << 250.f << 4.f << -12.f << -12.f;
    QTest::newRow("flat band far away") << 0 << 37.f << 5000.f << 2.f << 0.f << 0.f;
    QTest::newRow("peak two decades off") << 0 << 10.f << 1000.f << 1.f << 6.f << 0.f;
    QTest::newRow("low shelf far below") << 1 << 1.f << 1000.f << 0.7f << 6.f << 6.f;
    // A shelf at its corner frequency gives half its gain, 3 of 6 dB. Far on its own side it gives
    // the full gain, and far on the other side nothing.
    QTest::newRow("low shelf at corner") << 1 << 1000.f << 1000.f << 0.7f << 6.f << 3.f;
    QTest::newRow("low shelf far above") << 1 << 1e6f << 1000.f << 0.7f << 6.f << 0.f;
    QTest::newRow("high shelf far above") << 2 << 1e6f << 1000.f << 0.7f << -9.f << -9.f;
    // A filter section at its corner gives 20 log10(Q): −3.01 dB for Q 0.707 and −6.0206 dB for
    // the Q 0.5 low-pass. One octave below, the high-pass is about −12.3 dB.
    QTest::newRow("high-pass at corner") << 3 << 50.f << 50.f << 0.707f << 0.f << float(20 * std::log10(0.707));
    QTest::newRow("high-pass far above") << 3 << 20000.f << 50.f << 0.707f << 0.f << 0.f;
    QTest::newRow("high-pass one octave below") << 3 << 25.f << 50.f << 0.707f << 0.f << -12.3f;
    QTest::newRow("low-pass at corner") << 4 << 8000.f << 8000.f << 0.5f << 0.f << -6.0206f;
    // With Q 0 a peaking band gives its full gain even 1.5 decades off centre, and a shelf gives
    // half its gain. Neither produces an infinite or undefined value.
    QTest::newRow("peak with Q 0") << 0 << 30.f << 1000.f << 0.f << 6.f << 6.f;
    QTest::newRow("low shelf with Q 0") << 1 << 30.f << 1000.f << 0.f << 6.f << 3.f;
}

void TestChart::responses()
{
    QFETCH(int, kind);
    QFETCH(float, f);
    QFETCH(float, f0);
    QFETCH(float, q);
    QFETCH(float, gainDb);
    QFETCH(float, expected);
    // The gain is converted to an amplitude once. Only the band kinds use it; the filter kinds
    // take a corner and Q alone.
    const float A = EqResponse::amplitude(gainDb);
    float db = 0;
    switch (kind) {
    case 0: db = EqResponse::peakingDb(f, f0, q, A); break;
    case 1: db = EqResponse::lowShelfDb(f, f0, q, A); break;
    case 2: db = EqResponse::highShelfDb(f, f0, q, A); break;
    case 3: db = EqResponse::highPassDb(f, f0, q); break;
    case 4: db = EqResponse::lowPassDb(f, f0, q); break;
    }
    // 0.05 dB tolerance, enough for float evaluation of the response formulas. The computed value
    // is printed on failure.
    QVERIFY2(std::abs(db - expected) < 0.05f, qPrintable(QString::number(db)));
}

void TestChart::samplingFrequencies()
{
    // The summed curve: 72 points per octave from about 20.26 Hz to 19966 Hz.
    const auto &total = EqResponse::totalSampleFreqs();
    // The summed curve's grid is geometric: sample 72 is exactly twice sample 0, so there are 72
    // points per octave. It starts near 20.263 Hz and ends near 19965.6 Hz, just inside the plot.
    QVERIFY(std::abs(total.front() - 20.263f) < 0.001f);
    QVERIFY(std::abs(total.back() - 19965.6f) < 0.1f);
    QVERIFY(std::abs(total[72] / total[0] - 2) < 1e-5f);
    // A band's curve: 24 per octave from about 19.69 Hz; the last five sit at 20 kHz.
    const auto &band = EqResponse::bandSampleFreqs();
    // A band's grid is coarser at 24 per octave and starts just below 20 Hz.
    QVERIFY(std::abs(band.front() - 19.686f) < 0.001f);
    QVERIFY(std::abs(band[24] / band[0] - 2) < 1e-5f);
    // Exactly the last five band samples are pinned to 20 kHz: the sixth from the end is still
    // below it.
    QVERIFY(band[EqResponse::bandSampleCount - 6] < 20000);
    QCOMPARE(band[EqResponse::bandSampleCount - 5], 20000.f);
    QCOMPARE(band.back(), 20000.f);
}

void TestChart::summedResponse_data()
{
    // Rows cover −1 for no band moving, the first band, the shelf band, and 5, which is past the
    // four bands in use.
    QTest::addColumn<int>("movingBand");
    QTest::newRow("no band moving") << -1;
    QTest::newRow("first band moving") << 0;
    QTest::newRow("shelf band moving") << 3;
    QTest::newRow("moving band beyond the count") << 5;
}

// The sum is every band plus the filter sections, whichever band is moving, and
// it follows a change of the moving band as well as of anything else.
void TestChart::summedResponse()
{
    QFETCH(int, movingBand);
    // Four bands plus a 50 Hz type-4 high-pass and a 12 kHz type-6 low-pass, so both filter sides
    // contribute sections.
    EqCurveParams p = curveOf({{80, 5, 0.7f}, {1000, -6, 2}, {4000, 3, 1}, {9000, 4, 0.7f}}, 50, 12000, 4, 6);
    p.type[3] = 127;   // band 3 a high shelf
    EqResponse response;
    // totalCurveDb fills one value per point of the summed-curve frequency grid.
    float db[EqResponse::totalSampleCount];
    // Three passes: the initial state, then a change to the moving band, then a change elsewhere.
    // The same response object is reused, so whatever it keeps between calls must follow every
    // change.
    for (int change = 0; change < 3; ++change) {
        if (change == 1) {   // the moving band (or, with none, band 1)
            // Rows −1 and 5 name no band in use, so band 1 is changed instead. Band 1 then goes
            // from −6 dB at 1 kHz Q 2 to −3.5 dB at 1.5 kHz Q 3.
            const int band = movingBand >= 0 && movingBand < 4 ? movingBand : 1;
            p.gain[band] += 2.5f;
            p.freq[band] *= 1.5f;
            p.q[band] = 3;
        } else if (change == 2) {   // another band and a filter
            // Band 2 moves to 2.5 kHz and the high-pass switches to type 7 while the moving band
            // stays put.
            p.freq[2] = 2500;
            p.hpfType = 7;
        }
        float highPass[EqResponse::sectionsPerSide];
        float lowPass[EqResponse::sectionsPerSide];
        // Each type must be in the section table. sectionQs fills one Q per section, and a zero Q
        // marks a section that adds nothing, as the loop below treats it.
        QVERIFY(EqResponse::sectionQs(p.hpfType, highPass));
        QVERIFY(EqResponse::sectionQs(p.lpfType, lowPass));
        // The moving band is passed through as the row gives it, even 5. The result must match the
        // full sum every time.
        response.totalCurveDb(p, highPass, lowPass, movingBand, db);
        // Every 23rd point is checked, spread across the whole grid from the first sample up.
        for (int k = 0; k < EqResponse::totalSampleCount; k += 23) {
            const float f = EqResponse::totalSampleFreqs()[k];
            float expected = 0;
            for (int section = 0; section < EqResponse::sectionsPerSide; ++section) {
                if (highPass[section] != 0)
                    expected += EqResponse::highPassDb(f, p.hpfFreq, highPass[section]);
                if (lowPass[section] != 0)
                    expected += EqResponse::lowPassDb(f, p.lpfFreq, lowPass[section]);
            }
            // The expected sum is built independently from the single-band functions: three
            // peaking bands and a high shelf for band 3.
            for (int band = 0; band < 3; ++band)
                expected += peakDb(f, p.freq[band], p.q[band], p.gain[band]);
            expected += EqResponse::highShelfDb(f, p.freq[3], p.q[3], EqResponse::amplitude(p.gain[3]));
            // Agreement within 1e-3 dB. The message names the pass, the frequency and both values.
            QVERIFY2(std::abs(db[k] - expected) < 1e-3f,
                     qPrintable(QStringLiteral("change %1 at %2 Hz: %3 dB, expected %4")
                                    .arg(change).arg(f).arg(db[k]).arg(expected)));
        }
    }
}

void TestChart::shelfOnlyInItsEntry()
{
    // 127 in entry 0 makes band 0 a low shelf: +6 dB far below its corner.
    EqCurveParams p = curveOf({{1000, 6, 0.7f}});
    // At 40 Hz, far below the 1 kHz corner, the low shelf is at its full +6 dB.
    p.type[0] = 127;
    chart->setParams(p);
    QImage image = chart->grab().toImage();
    QVERIFY(curveNear(image, chart->freqToX(40), chart->dbToY(6)));

    // 127 in entry 1 leaves band 1 peaking: nothing far below it.
    p = curveOf({{1000, 0, 1}, {1000, 6, 0.7f}});
    // Band 0 has 0 dB gain and band 1 peaks at 1 kHz, so at 40 Hz the curve sits near 0 dB.
    p.type[1] = 127;
    chart->setParams(p);
    image = chart->grab().toImage();
    QVERIFY(!curveNear(image, chart->freqToX(40), chart->dbToY(6)));
    QVERIFY(curveNear(image, chart->freqToX(40), chart->dbToY(0)));

    // Type 0 on both sides adds nothing; a type-1 high-pass is -3 dB at its corner.
    chart->setParams(curveOf({}, 200, 20000, 0, 0));
    // Type 0 has no sections, so the filter contribution is exactly zero, not merely small.
    QCOMPARE(chart->filterSectionsDb(200), 0.0f);
    chart->setHighPassType(1);
    // Type 1 is a single section of Q 0.707, so it is about −3.01 dB at its 200 Hz corner.
    QVERIFY(std::abs(chart->filterSectionsDb(200) - 20 * std::log10(0.707f)) < 1e-3f);
    // A type outside the table leaves the sections as they were.
    chart->setHighPassType(10);
    // Still the type-1 value, so the rejected type 10 neither cleared nor replaced the sections.
    QVERIFY(std::abs(chart->filterSectionsDb(200) - 20 * std::log10(0.707f)) < 1e-3f);
}

void TestChart::peakDrawnAtItsGainAndFrequency()
{
    chart->setParams(curveOf({{1000, 6, 1}}));
    const QImage image = chart->grab().toImage();
    const double x = chart->freqToX(1000);
    // The handle covers the peak itself; the curve shows just beside it.
    for (float dx : {-12.f, 12.f, -25.f, 40.f}) {
        // Offsets of 12 px and more lie outside the 20 px handle, whose half-width is 10. The
        // curve must sit at the computed response there.
        const float f = chart->xToFreq(float(x) + dx);
        QVERIFY2(curveThrough(image, *chart, f, peakDb(f, 1000, 1, 6)), qPrintable(QString::number(f)));
    }
    // No curve within 2 px of +9 dB (y ≈ 29.6) above the peak. The curve does not overshoot its +6
    // dB gain.
    QVERIFY(!curveNear(image, x, chart->dbToY(9), 2));
    QVERIFY(curveThrough(image, *chart, 30, 0));
    QVERIFY(curveThrough(image, *chart, 15000, 0));
    // The shaded area lies between the curve and 0 dB, nowhere above the peak.
    const int left = int(chart->freqToX(700));
    const int right = int(chart->freqToX(1400));
    // Between 700 Hz and 1.4 kHz, the 10 rows down from the +4 dB line lie between the curve and 0
    // dB. More than 20 of those pixels must be shaded.
    QVERIFY(countPixels(image, QRect(left, int(chart->dbToY(4)), right - left, 10), isReddish) > 20);
    // From row 16 down to the +8.5 dB row (about 32) there must be no shading at all, above a +6
    // dB peak.
    QCOMPARE(countPixels(image, QRect(left, 16, right - left, int(chart->dbToY(8.5)) - 16), isReddish), 0);
    // Numbered handle, in band 1's colour, with its hit rectangle around it.
    QCOMPARE(chart->handleRect(0), QRectF(371, 34, 20, 20));
    // A pixel 6 px left of the handle centre has band 1's colour. That pixel is inside the disc
    // and clear of the ring and the number.
    QCOMPARE(image.pixelColor(375, 44), QColor(170, 0, 0));
}

void TestChart::curveLeavingBottomIsSplit()
{
    // Three -12 dB cuts at 1 kHz sum to -36 dB, below the plot.
    chart->setParams(curveOf({{1000, -12, 2}, {1000, -12, 2}, {1000, -12, 2}}));
    // Three −12 dB cuts at 1 kHz Q 2 sum to −36 dB, 12 dB under the plot's −24 dB floor.
    const QImage image = chart->grab().toImage();
    const int x = int(chart->freqToX(1000));
    const int bottom = chart->plotBottom();
    // No curve runs along the bottom edge where the response is out of range...
    QCOMPARE(countPixels(image, QRect(x - 5, 15, 11, bottom - 15 + 3), isCurveGreen), 0);
    // ...while both runs reach the edge.
    QVERIFY(countPixels(image, QRect(x - 60, bottom - 2, 55, 3), isCurveGreen) > 0);
    // On both sides of the gap, the three rows at the bottom edge hold curve pixels. The curve is
    // split where it leaves the plot instead of being clamped along the floor.
    QVERIFY(countPixels(image, QRect(x + 6, bottom - 2, 55, 3), isCurveGreen) > 0);
}

void TestChart::highBandClippedAtTop()
{
    // +15 dB lies 3 dB above the +12 dB top: dbToY(15) ≈ 0.4, so the 20 px handle extends above
    // row 15.
    chart->setParams(curveOf({{1000, 15, 1}}));
    const QImage image = chart->grab().toImage();
    // The handle sits above the plot; curve and area stay inside it.
    QVERIFY(chart->handleRect(0).top() < 15);
    // No curve pixels in rows 0 to 13 across the plot's inner columns. The curve stays inside the
    // plot.
    QCOMPARE(countPixels(image, QRect(26, 0, 628, 14), isCurveGreen), 0);
    // The shading check stops at x 365, left of the red handle near x 381, which would otherwise
    // count as reddish.
    QCOMPARE(countPixels(image, QRect(26, 0, 340, 14), isReddish), 0);
    QVERIFY(countPixels(image, QRect(int(chart->freqToX(700)), 15, 100, 3), isCurveGreen) > 0);
}

void TestChart::markersNeedBandCount()
{
    chart->setParams(curveOf({}, 100, 15000));
    QImage image = chart->grab().toImage();
    // Markers sit on this row, 48 px below 0 dB.
    const int y = 121;
    // With no band in use the high-pass marker is drawn (white at its centre)...
    QVERIFY(isBright(image.pixel(int(std::lround(chart->freqToX(100))), y)));
    // ...and the low-pass marker is not.
    QCOMPARE(image.pixelColor(int(std::lround(chart->freqToX(15000))), y), QColor(45, 45, 45));
    // An undrawn marker reports a null hit rectangle.
    QCOMPARE(chart->markerRect(1), QRectF());

    chart->setParams(curveOf({{1000, 0, 1}}, 100, 15000));
    image = chart->grab().toImage();
    QVERIFY(isBright(image.pixel(int(std::lround(chart->freqToX(15000))), y)));
    const double x = chart->freqToX(15000);
    // A 20 px square centred on the marker. The y centre is 73.333 + 48 held as a float, hence
    // 121.33333587646484.
    QCOMPARE(chart->markerRect(1), QRectF(x - 10, 121.33333587646484 - 10, 20, 20));
}

void TestChart::informationLine()
{
    chart->setParams(curveOf({{1000, 6, 1.5f}}, 100, 5000));
    const QRect infoArea(40, 160, 200, 20);
    // The information line is drawn in the plot's lower left. This counts its bright text pixels
    // on a fresh grab each time.
    const auto infoPixels = [&] { return countPixels(chart->grab().toImage(), infoArea, isBright); };
    QCOMPARE(infoPixels(), 0);
    chart->setSelected(0);
    const int bandInfo = infoPixels();
    QVERIFY(bandInfo > 0);
    chart->setSelected(highPassHandle);
    const int markerInfo = infoPixels();
    QVERIFY(markerInfo > 0);
    QVERIFY(markerInfo < bandInfo);   // "F:100" alone, no "Q:"
    // 150 is not a handle, so the chart draws no text for it.
    chart->setSelected(150);          // no such handle: no text
    QCOMPARE(infoPixels(), 0);
}

void TestChart::bypassOverlay()
{
    chart->setParams(curveOf({{100, 0, 1}}));
    // A band at 100 Hz, 0 dB leaves this stretch of the plot below 0 dB empty, so any bright
    // pixels there come from the overlay.
    const QRect middle(200, 76, 270, 60);   // below the 0 dB line
    QCOMPARE(countPixels(chart->grab().toImage(), middle, isBright), 0);
    chart->setBypass(true);
    QVERIFY(countPixels(chart->grab().toImage(), middle, isBright) > 1000);
    chart->setBypass(false);
    QCOMPARE(countPixels(chart->grab().toImage(), middle, isBright), 0);
}

void TestChart::zeroQDrawsFinite()
{
    // Q 0 (a loaded file may hold it) widens the band to its gain everywhere.
    chart->setParams(curveOf({{1000, 6, 0}}));
    // Selecting the band triggers another redraw, so the Q 0 band is drawn both unselected and
    // selected with finite values.
    chart->setSelected(0);
    const QImage image = chart->grab().toImage();
    QVERIFY(curveNear(image, chart->freqToX(30), chart->dbToY(6)));
    QVERIFY(curveNear(image, chart->freqToX(15000), chart->dbToY(6)));
}

void TestChart::settersBeforeFirstResizeDrawNothing()
{
    Chartview hidden;
    capturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarnings);
    // The chart is never shown, so these setters run before the chart has any size. Each has to
    // cope without a drawing surface.
    hidden.setParams(curveOf({{1000, 6, 1}}, 100, 5000, 6, 6));
    hidden.setSelected(0);
    hidden.setSelectedGain(3);
    hidden.setBypass(true);
    hidden.setHighPassType(4);
    hidden.setSelected(highPassHandle);
    hidden.setFilterFreqAndRedraw(0, 80);
    hidden.setActive(true);
    // The previous handler is restored before any check. A failing QVERIFY returns at once and
    // would otherwise leave the capture installed.
    qInstallMessageHandler(previous);
    QVERIFY2(capturedWarnings.isEmpty(), qPrintable(capturedWarnings.join('\n')));
    // A null frame means nothing was drawn while hidden.
    QVERIFY(hidden.frame().isNull());

    hidden.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hidden));
    QVERIFY(!hidden.frame().isNull());
    // The last setters must still show once the chart is shown. Band 0 is at +3 dB, set while it
    // was selected, and the 80 Hz high-pass was applied while that marker was selected. The type-4
    // high-pass and type-6 low-pass are added as sections.
    const float db = peakDb(2000, 1000, 1, 3) + hidden.filterSectionsDb(2000);
    QVERIFY(curveThrough(hidden.grab().toImage(), hidden, 2000, db));
}

// Each change redraws only what it must, into kept buffers; the frame must
// still be the one that a chart drawn afresh in the resulting state shows.
void TestChart::redrawMatchesFreshChart_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("drag step") << 0;
    QTest::newRow("wheel step") << 1;
    QTest::newRow("new parameters, then a selection") << 2;
    QTest::newRow("selection moved to a marker") << 3;
    QTest::newRow("resized") << 4;
    QTest::newRow("bypass and filter type") << 5;
    QTest::newRow("band set through the setters") << 6;
    QTest::newRow("press on empty space") << 7;
}

void TestChart::redrawMatchesFreshChart()
{
    QFETCH(int, change);
    // Four bands and both filters, with band 2 selected, so most rows change something already
    // drawn.
    const EqCurveParams start = curveOf({{100, 4, 1}, {1000, 6, 1}, {4000, -5, 0.7f}, {12000, 8, 3}},
                                        60, 15000, 4, 6);
    chart->setParams(start);
    chart->setSelected(2);
    // Taken before the change so the test can prove the change altered the frame.
    const QImage before = chart->frame().toImage();
    bool bypass = false;
    switch (change) {
    case 0:
        // A press on the 1 kHz handle selects band 1, and the move then drags it.
        QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, band1kHandle);
        QTest::mouseMove(chart.get(), QPoint(340, 60));
        break;
    case 1:
        // Band 2 is still selected, so one notch raises its gain by 0.2 dB.
        sendWheel(chart.get(), QPoint(300, 100), 120);
        break;
    case 2: {
        EqCurveParams next = start;
        next.gain[0] = -9;
        next.lpfFreq = 9000;
        chart->setParams(next);
        chart->setSelected(3);
        break;
    }
    case 3:
        chart->setSelected(highPassHandle);
        break;
    case 4:
        chart->resize(720, 260);
        // The resize is applied through the event loop, so the test waits until the frame has the
        // new size.
        QTRY_COMPARE(chart->frame().size(), QSize(720, 260));
        break;
    case 5:
        chart->setBypass(true);
        chart->setHighPassType(8);
        // Bypass is not part of params(), so the state is noted here and replayed on the second
        // chart.
        bypass = true;
        break;
    case 6:
        chart->setSelectedGain(-3);
        chart->setSelectedQ(2.5f);
        chart->setSelectedFreq(3000);
        break;
    case 7:
        QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 150));
        break;
    }
    const QImage after = chart->frame().toImage();
    // Guards against a row whose change draws nothing new and would pass trivially.
    QVERIFY(after != before);

    // Read before the second chart exists, because the selection is shared between charts.
    const int selection = chart->selectedHandle();
    Chartview fresh;
    fresh.resize(chart->size());
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    // The resulting state, including any clamping the changes caused, is copied so both charts
    // draw the same inputs.
    fresh.setParams(chart->params());
    fresh.setBypass(bypass);
    fresh.setSelected(selection);
    QCOMPARE(fresh.frame().size(), after.size());
    // Pixel-exact: the partial redraws must match a full draw.
    QVERIFY(fresh.frame().toImage() == after);
}

// ---- Selection ----

void TestChart::overlappingHandlesCycle()
{
    // Bands 0 and 2 share 1 kHz and +6 dB, so their handles coincide, and band 1 sits elsewhere at
    // 2 kHz, 0 dB.
    const EqCurveParams p = curveOf({{1000, 6, 1}, {2000, 0, 1}, {1000, 6, 2}});
    chart->setParams(p);
    QSignalSpy spy(chart.get(), &Chartview::selectChang);
    for (int i = 0; i < 3; ++i) {
        QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, band1kHandle);
        QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, band1kHandle);
        // The strip pushes the parameters after each change; the cycle goes on.
        chart->setParams(p);
    }
    // Repeated clicks alternate between the two coinciding handles: band 2, band 0, band 2.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).toInt(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
    QCOMPARE(spy.at(2).at(0).toInt(), 2);
    QCOMPARE(chart->selectedHandle(), 2);
}

void TestChart::markersWinOverBands()
{
    // Band, high-pass and low-pass marker all on one spot: the low-pass marker first.
    const float gainAtMarker = chart->yToDb(121.33333f);
    // The band's gain is about −9.87 dB, which is 12 − 106.33 × 36 / 175, putting its handle on
    // the marker row. Both filters sit at 1 kHz, so the band handle and both markers stack on one
    // spot.
    chart->setParams(curveOf({{1000, gainAtMarker, 1}}, 1000, 1000));
    chart->setMarkersMovable(true, true);
    const QPoint spot(382, 121);
    QSignalSpy spy(chart.get(), &Chartview::selectChang);
    // Four clicks walk the stack: low-pass, high-pass, the band, then back to low-pass.
    for (int i = 0; i < 4; ++i) {
        QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, spot);
        QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, spot);
    }
    QCOMPARE(spy.count(), 4);
    QCOMPARE(spy.at(0).at(0).toInt(), lowPassHandle);
    QCOMPARE(spy.at(1).at(0).toInt(), highPassHandle);
    QCOMPARE(spy.at(2).at(0).toInt(), 0);
    QCOMPARE(spy.at(3).at(0).toInt(), lowPassHandle);

    // Markers that are not movable cannot be hit.
    chart->setMarkersMovable(false, false);
    // A press on empty space first clears the selection. With the markers unhittable, the next
    // press on the spot can only take band 0.
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, spot);
    QCOMPARE(spy.last().at(0).toInt(), 0);
}

void TestChart::pressOnEmptySpace()
{
    chart->setParams(curveOf({{1000, 6, 1}}));
    chart->setSelected(0);
    // A selected handle shows its black ring before the press.
    QVERIFY(ringAround(chart->grab().toImage(), chart->curvePoint(1000, 6)));
    QApplication::setActiveWindow(chart.get());
    QVERIFY(QTest::qWaitForWindowActive(chart.get()));
    // Focus is removed so the focus check below proves the press gave the chart focus.
    chart->clearFocus();
    QSignalSpy selections(chart.get(), &Chartview::selectChang);
    QSignalSpy values(chart.get(), &Chartview::valueChange);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 150));
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0).at(0).toInt(), noHandle);
    QCOMPARE(chart->selectedHandle(), noHandle);
    QVERIFY(chart->hasFocus());
    // A drag begun on empty space moves nothing.
    QTest::mouseMove(chart.get(), QPoint(520, 100));
    QCOMPARE(values.count(), 0);
    // Redrawn unselected: no ring and no information line.
    const QImage image = chart->grab().toImage();
    // Both selection cues are gone: the information line and the ring.
    QCOMPARE(countPixels(image, QRect(40, 160, 200, 20), isBright), 0);
    QVERIFY(!ringAround(image, chart->curvePoint(1000, 6)));
}

void TestChart::hiddenMarkerKeepsHitRect()
{
    chart->setParams(curveOf({{1000, 6, 1}}, 100, 5000));
    chart->setMarkersMovable(true, true);
    const QRectF rect = chart->markerRect(0);
    // The marker is hidden, then moved to 300 Hz, yet the rectangle it reports stays where it was
    // drawn at 100 Hz.
    chart->setHighPassMarkerShown(false);
    chart->setParams(curveOf({{1000, 6, 1}}, 300, 5000));
    QCOMPARE(chart->markerRect(0), rect);
    QSignalSpy spy(chart.get(), &Chartview::selectChang);
    // A press on the old spot still selects the hidden high-pass marker.
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, highPassAt100);
    QCOMPARE(spy.last().at(0).toInt(), highPassHandle);
}

// ---- Dragging ----

void TestChart::bandDrag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<float>("gain");
    QTest::addColumn<int>("freq");
    QTest::addColumn<float>("q");

    // Every drag starts at the 1 kHz, +6 dB, Q 1 handle at (381, 44).
    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    // A left drag sets gain from y and frequency from x. (340, 50) gives 632 Hz and 4.8 dB. The
    // gain stays within ±12 dB even at y 209. Past either edge, the frequency holds at 20 Hz or 20
    // kHz, including at x 25, which maps to 19.99996 Hz.
    QTest::newRow("left inside") << left << false << QPoint(340, 50) << true << 4.8f << 632 << 1.f;
    QTest::newRow("left above the top") << left << false << QPoint(340, 0) << true << 12.f << 632 << 1.f;
    QTest::newRow("left below -12 dB") << left << false << QPoint(340, 209) << true << -12.f << 632 << 1.f;
    QTest::newRow("left on the left edge") << left << false << QPoint(25, 50) << true << 4.8f << 20 << 1.f;
    QTest::newRow("left past the left edge") << left << false << QPoint(3, 50) << true << 4.8f << 20 << 1.f;
    QTest::newRow("left past the right edge") << left << false << QPoint(669, 50) << true << 4.8f << 20000 << 1.f;
    QTest::newRow("left locked: gain only") << left << true << QPoint(340, 50) << true << 4.8f << 1000 << 1.f;
    // A right drag changes only Q, by horizontal distance: 1 px to the right leaves 1, 2 px gives
    // 1.2, 25 px gives 3.5, and 2 px left gives 0.8. Q stays between 0.3 and 15, and vertical
    // movement leaves the gain at 6.
    QTest::newRow("right 1 px keeps Q") << right << false << QPoint(382, 44) << true << 6.f << 1000 << 1.f;
    QTest::newRow("right 2 px") << right << false << QPoint(383, 30) << true << 6.f << 1000 << 1.2f;
    QTest::newRow("right 25 px") << right << false << QPoint(406, 44) << true << 6.f << 1000 << 3.5f;
    QTest::newRow("right 2 px left") << right << false << QPoint(379, 44) << true << 6.f << 1000 << 0.8f;
    QTest::newRow("right far left") << right << false << QPoint(100, 44) << true << 6.f << 1000 << 0.3f;
    QTest::newRow("right far right") << right << false << QPoint(669, 44) << true << 6.f << 1000 << 15.f;
    QTest::newRow("right locked does nothing") << right << true << QPoint(406, 44) << false << 6.f << 1000 << 1.f;
}

void TestChart::bandDrag()
{
    QFETCH(int, button);
    QFETCH(bool, locked);
    QFETCH(QPoint, to);
    QFETCH(bool, emitted);
    QFETCH(float, gain);
    QFETCH(int, freq);
    QFETCH(float, q);

    chart->setParams(curveOf({{1000, 6, 1}}));
    // Set directly. With the lock on, a left drag changes gain only and a right drag changes
    // nothing.
    chart->frequencyLocked = locked;
    QSignalSpy spy(chart.get(), &Chartview::valueChange);
    const auto mouseButton = Qt::MouseButton(button);
    QTest::mousePress(chart.get(), mouseButton, Qt::NoModifier, band1kHandle);
    // The press lands on band 0's handle and selects it.
    QCOMPARE(chart->selectedHandle(), 0);
    QTest::mouseMove(chart.get(), to);
    QTest::mouseRelease(chart.get(), mouseButton, Qt::NoModifier, to);

    // One move yields at most one valueChange. A locked right drag yields none.
    QCOMPARE(spy.count(), emitted ? 1 : 0);
    const EqCurveParams p = chart->params();
    QCOMPARE(p.gain[0], gain);
    QCOMPARE(int(p.freq[0]), freq);
    QCOMPARE(p.q[0], q);
    if (emitted) {
        const GEQ_Param param = paramAt(spy, 0);
        QCOMPARE(param.gain, gain);
        QCOMPARE(param.q, q);
        QCOMPARE(int(param.freq), freq);
        QCOMPARE(int(param.handle), 0);
    }
}

void TestChart::bothButtonsDoNothing()
{
    chart->setParams(curveOf({{1000, 6, 1}}));
    QSignalSpy spy(chart.get(), &Chartview::valueChange);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, band1kHandle);
    // A move with both buttons held is ignored.
    sendMove(chart.get(), QPoint(340, 50), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(chart->params().gain[0], 6.f);
    // Moves without a press do nothing either.
    QTest::mouseRelease(chart.get(), Qt::LeftButton, Qt::NoModifier, band1kHandle);
    // A move that claims the left button but follows no press on a handle is ignored too.
    sendMove(chart.get(), QPoint(340, 50), Qt::LeftButton);
    QCOMPARE(spy.count(), 0);
}

void TestChart::markerDrag_data()
{
    // dragMin and dragMax are one marker's own frequency limits. expected is the whole-Hz
    // frequency the marker ends at.
    QTest::addColumn<int>("handle");
    QTest::addColumn<int>("dragMin");
    QTest::addColumn<int>("dragMax");
    QTest::addColumn<float>("lowPass");
    QTest::addColumn<int>("toX");
    QTest::addColumn<int>("expected");

    // High-pass at 100 Hz; low-pass at 5 kHz unless given.
    QTest::newRow("high-pass inside") << highPassHandle << 20 << 20000 << 5000.f << 100 << 45;
    QTest::newRow("high-pass beyond low-pass") << highPassHandle << 20 << 20000 << 5000.f << 600 << 5000;
    QTest::newRow("high-pass below its limit") << highPassHandle << 60 << 20000 << 5000.f << 100 << 60;
    QTest::newRow("high-pass past left edge") << highPassHandle << 20 << 20000 << 5000.f << 3 << 20;
    QTest::newRow("high-pass past left edge, limit 30") << highPassHandle << 30 << 20000 << 5000.f << 3 << 30;
    QTest::newRow("microphone high-pass past right edge") << highPassHandle << 20 << 200 << 20000.f << 669 << 200;
    QTest::newRow("high-pass past right edge below low-pass") << highPassHandle << 20 << 20000 << 5000.f << 669 << 5000;
    // x 600 gives 20 × 10^(575 / 210) ≈ 10942 Hz. The low-pass stays at or above the 100 Hz
    // high-pass, at 100 even past the left edge, and within its own maximum.
    QTest::newRow("low-pass inside") << lowPassHandle << 20 << 20000 << 5000.f << 600 << 10942;
    QTest::newRow("low-pass below high-pass") << lowPassHandle << 20 << 20000 << 5000.f << 100 << 100;
    QTest::newRow("low-pass past left edge") << lowPassHandle << 20 << 20000 << 5000.f << 3 << 100;
    QTest::newRow("low-pass past right edge") << lowPassHandle << 20 << 20000 << 5000.f << 669 << 20000;
    QTest::newRow("subwoofer low-pass past right edge") << lowPassHandle << 20 << 400 << 300.f << 669 << 400;
}

void TestChart::markerDrag()
{
    QFETCH(int, handle);
    QFETCH(int, dragMin);
    QFETCH(int, dragMax);
    QFETCH(float, lowPass);
    QFETCH(int, toX);
    QFETCH(int, expected);

    chart->setParams(curveOf({{1000, 6, 1}}, 100, lowPass));
    chart->setMarkersMovable(true, true);
    // markerDragMin and markerDragMax hold index 0 for the high-pass and 1 for the low-pass.
    const int which = handle == lowPassHandle ? 1 : 0;
    chart->markerDragMin[which] = dragMin;
    chart->markerDragMax[which] = dragMax;
    // The low-pass marker is pressed at its rounded x on the marker row. The high-pass marker is
    // always at 100 Hz in these rows.
    const QPoint start = handle == lowPassHandle ? QPoint(int(std::lround(chart->freqToX(lowPass))), 121)
                                                 : highPassAt100;
    QSignalSpy spy(chart.get(), &Chartview::valueChange);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, start);
    QCOMPARE(chart->selectedHandle(), handle);
    // The move ends at y 100, off the marker row. Only x matters for a marker.
    QTest::mouseMove(chart.get(), QPoint(toX, 100));

    QCOMPARE(spy.count(), 1);
    const GEQ_Param param = paramAt(spy, 0);
    QCOMPARE(int(param.freq), expected);
    QCOMPARE(int(param.handle), handle);
    QCOMPARE(param.gain, 0.f);
    // A marker's emission carries gain and Q as 0.
    QCOMPARE(param.q, 0.f);
    const EqCurveParams p = chart->params();
    QCOMPARE(int(which == 0 ? p.hpfFreq : p.lpfFreq), expected);
    // Whatever the row, the high-pass never ends above the low-pass.
    QVERIFY(p.hpfFreq <= p.lpfFreq);
}

void TestChart::markerPastEdgeMovesOnce()
{
    chart->setParams(curveOf({{1000, 6, 1}}, 100, 5000));
    chart->setMarkersMovable(true, true);
    QSignalSpy spy(chart.get(), &Chartview::valueChange);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, highPassAt100);
    QTest::mouseMove(chart.get(), QPoint(10, 100));
    QTest::mouseMove(chart.get(), QPoint(5, 120));
    QTest::mouseMove(chart.get(), QPoint(25, 80));
    // The first move past the edge emits 20 Hz. Further moves past or onto the edge emit nothing,
    // since x 25 also lands on 20 Hz.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(paramAt(spy, 0).freq), 20);
    // Back inside it follows the pointer again.
    QTest::mouseMove(chart.get(), QPoint(100, 80));
    QCOMPARE(spy.count(), 2);
    // Back at x 100, the marker emits 45 Hz again.
    QCOMPARE(int(paramAt(spy, 1).freq), 45);
}

void TestChart::markersTogetherStayPastLeftEdge()
{
    chart->setParams(curveOf({{1000, 6, 1}}, 1000, 1000));
    chart->setMarkersMovable(true, true);
    // Both markers on one spot: the first click takes the low-pass marker, the
    // second the high-pass marker below it.
    const QPoint spot(382, 121);
    // The click takes the low-pass marker, and the following press on the same spot takes the
    // high-pass marker.
    QTest::mouseClick(chart.get(), Qt::LeftButton, Qt::NoModifier, spot);
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, spot);
    QCOMPARE(chart->selectedHandle(), highPassHandle);
    QSignalSpy spy(chart.get(), &Chartview::valueChange);
    QTest::mouseMove(chart.get(), QPoint(3, 100));
    QCOMPARE(spy.count(), 0);
    // A move past the left edge here emits nothing and leaves the high-pass at 1 kHz. markerDrag's
    // lone marker, by contrast, lands on its 20 Hz limit.
    QCOMPARE(chart->params().hpfFreq, 1000.f);
    // Inside the plot it follows the pointer.
    QTest::mouseMove(chart.get(), QPoint(100, 100));
    // Inside the plot the marker follows the pointer to 45 Hz.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(paramAt(spy, 0).freq), 45);
}

// ---- Wheel ----

void TestChart::wheel_data()
{
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<float>("expected");

    // One notch moves the gain 0.2 dB up or down, limited to ±12 dB. From 11.9, a notch stops at
    // 12 rather than going to 12.1.
    QTest::newRow("up") << 0.f << 120 << 0.2f;
    QTest::newRow("down") << 0.f << -120 << -0.2f;
    QTest::newRow("up at +12") << 12.f << 120 << 12.f;
    QTest::newRow("up from 11.9 stops at 12") << 11.9f << 120 << 12.f;
    QTest::newRow("down from -11.9 stops at -12") << -11.9f << -120 << -12.f;
    QTest::newRow("down at -12") << -12.f << -120 << -12.f;
    QTest::newRow("down at +12") << 12.f << -120 << 11.8f;
}

void TestChart::wheel()
{
    QFETCH(float, start);
    QFETCH(int, delta);
    QFETCH(float, expected);

    // Band 1 has Q 2 at 1 kHz, and band 0 is there so the selected band is not the first one.
    chart->setParams(curveOf({{300, 0, 1}, {1000, start, 2}}));
    chart->setSelected(1);
    QSignalSpy values(chart.get(), &Chartview::valueChange);
    QSignalSpy selections(chart.get(), &Chartview::selectChang);
    sendWheel(chart.get(), QPoint(300, 100), delta);

    QCOMPARE(chart->params().gain[1], expected);
    // The wheel also emits selectChang for the band that was already selected, once.
    QCOMPARE(selections.count(), 1);
    QCOMPARE(selections.at(0).at(0).toInt(), 1);
    QCOMPARE(values.count(), 1);
    const GEQ_Param param = paramAt(values, 0);
    QCOMPARE(param.gain, expected);
    // The emission carries the band's unchanged Q and frequency alongside the new gain.
    QCOMPARE(param.q, 2.f);
    QCOMPARE(int(param.freq), 1000);
    QCOMPARE(int(param.handle), 1);
}

void TestChart::wheelWithoutBandDoesNothing()
{
    chart->setParams(curveOf({{1000, 0, 1}}, 100, 5000));
    QSignalSpy values(chart.get(), &Chartview::valueChange);
    QSignalSpy selections(chart.get(), &Chartview::selectChang);
    sendWheel(chart.get(), QPoint(300, 100), 120);   // nothing selected
    chart->setSelected(highPassHandle);
    sendWheel(chart.get(), QPoint(300, 100), 120);   // a marker
    chart->setSelected(0);
    // A zero-delta step and a purely horizontal step each leave the selected band alone.
    sendWheel(chart.get(), QPoint(300, 100), 0);     // a touchpad's empty step
    sendWheel(chart.get(), QPoint(300, 100), QPoint(120, 0));   // a horizontal swipe
    QCOMPARE(values.count(), 0);
    QCOMPARE(selections.count(), 0);
    QCOMPARE(chart->params().gain[0], 0.f);
}

// A notch on the chart with no band selected changes nothing and does not
// reach the page around it.
void TestChart::wheelWithoutBandKeepsPageStill()
{
    // A 40 px row above the chart and 1000 px of spacing below make the content taller than the
    // 400 px view, so the page can scroll.
    QScrollArea area;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *row = new QWidget(content);
    row->setFixedHeight(40);
    auto *inner = new Chartview(content);
    inner->setFixedSize(670, 210);
    layout->addWidget(row);
    layout->addWidget(inner);
    layout->addSpacing(1000);
    area.setWidget(content);
    area.resize(720, 400);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    inner->setParams(curveOf({{1000, 0, 1}}, 100, 5000));
    QScrollBar *bar = area.verticalScrollBar();
    // The page scrolls under a notch on its own rows.
    sendWheel(row, row->rect().center(), -120);
    // Baseline: a notch on the row scrolls the page. The bar staying at 0 below therefore means
    // the chart kept the event.
    QVERIFY(bar->value() > 0);
    bar->setValue(0);

    QSignalSpy values(inner, &Chartview::valueChange);
    // With nothing selected, and then with a marker selected, the chart changes nothing and still
    // keeps the notch from the page.
    sendWheel(inner, QPoint(300, 100), -120);   // nothing selected
    QCOMPARE(bar->value(), 0);
    inner->setSelected(highPassHandle);
    sendWheel(inner, QPoint(300, 100), -120);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(values.count(), 0);
}

void TestChart::foreignSelectionIsNoSelection()
{
    // Band 7 selected on a ten-band chart is nothing on a three-band chart.
    chart->setParams(curveOf({{100, 0, 1}, {1000, 6, 1}, {5000, 0, 1}}));
    // A second chart with ten bands at 50 to 500 Hz, where index 7 is a real band.
    Chartview other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVector<Band> ten;
    for (int i = 0; i < 10; ++i)
        ten.append({float(50 * (i + 1)), 3, 1});
    other.setParams(curveOf(ten));

    // A drag begun on the three-band chart stops when the selection moves away.
    QSignalSpy values(chart.get(), &Chartview::valueChange);
    QSignalSpy selections(chart.get(), &Chartview::selectChang);
    // The 1 kHz handle is band 1 on the three-band chart, and the press selects it without
    // emitting a value.
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, band1kHandle);
    QCOMPARE(values.count(), 0);
    other.setSelected(7);
    // The other chart's choice of 7 is now this chart's selection too. Index 7 is past its three
    // bands, so it counts as none.
    QCOMPARE(chart->selectedHandle(), 7);
    QTest::mouseMove(chart.get(), QPoint(340, 50));
    sendWheel(chart.get(), QPoint(300, 100), 120);
    chart->setSelectedGain(5);
    chart->setSelectedQ(4);
    chart->setSelectedFreq(800);
    chart->setSelected(7);
    chart->setBypass(false);
    QCOMPARE(values.count(), 0);
    // Only the press emitted a selection. The other chart's setSelected, and this chart's own
    // setSelected(7), emit nothing here.
    QCOMPARE(selections.count(), 1);   // the press only
    const EqCurveParams p = chart->params();
    QCOMPARE(p.gain[1], 6.f);
    QCOMPARE(p.freq[1], 1000.f);
    QCOMPARE(p.q[1], 1.f);

    // Drawn as no selection: no information line, no ring.
    const QImage image = chart->grab().toImage();
    QCOMPARE(countPixels(image, QRect(40, 160, 200, 20), isBright), 0);
    QVERIFY(!ringAround(image, chart->curvePoint(1000, 6)));
    // The same band is selected on the chart that has it.
    other.setSelected(7);
    // The other chart, which has a band 7, draws its information line.
    QVERIFY(countPixels(other.grab().toImage(), QRect(40, 160, 200, 20), isBright) > 0);
}

// ---- Setters ----

void TestChart::setParamsClampsBandFreqs()
{
    EqCurveParams p = curveOf({{25000, 0, 1}, {10, 0, 1}, {1000, 0, 1}});
    // Entry 3 is past the count of three bands, so setParams leaves its out-of-range value alone.
    p.freq[3] = 99999;   // beyond the count: untouched
    chart->setParams(p);
    const EqCurveParams shown = chart->params();
    // Bands in use are held between 20 Hz and 20 kHz: 25 kHz becomes 20000 and 10 Hz becomes 20.
    QCOMPARE(shown.freq[0], 20000.f);
    QCOMPARE(shown.freq[1], 20.f);
    QCOMPARE(shown.freq[2], 1000.f);
    QCOMPARE(shown.freq[3], 99999.f);
}

void TestChart::frequencySetters()
{
    chart->setParams(curveOf({{1000, 0, 1}, {2000, 0, 1}}));
    // With two bands, index 2 is ignored and its frequency stays the 0 that curveOf left.
    chart->setBandFreq(2, 500);   // index = count
    QCOMPARE(chart->params().freq[2], 0.f);
    // A negative index is ignored. 30 kHz is held at 20 kHz.
    chart->setBandFreq(-1, 500);
    chart->setBandFreq(1, 30000);
    QCOMPARE(chart->params().freq[1], 20000.f);

    // Here only the minimum is set, to 20, so 30 kHz afterwards still reaches 20000 and the 500
    // maximum has no effect.
    chart->setBandFreqRange(10, 500);   // min below 20: only the minimum, set to 20
    chart->setBandFreq(0, 5);
    QCOMPARE(chart->params().freq[0], 20.f);
    chart->setBandFreq(0, 30000);
    QCOMPARE(chart->params().freq[0], 20000.f);
    // Here only the maximum is set, so the minimum stays 20 and 50 Hz is kept.
    chart->setBandFreqRange(100, 30000);   // max above 20000: only the maximum
    chart->setBandFreq(0, 50);
    QCOMPARE(chart->params().freq[0], 50.f);
    // With both limits valid, 50 rises to 100 and 800 falls to 500.
    chart->setBandFreqRange(100, 500);
    chart->setBandFreq(0, 50);
    QCOMPARE(chart->params().freq[0], 100.f);
    chart->setBandFreq(0, 800);
    QCOMPARE(chart->params().freq[0], 500.f);

    chart->frequencyLocked = true;
    // The locked variant leaves the 500 Hz from before.
    chart->setBandFreqUnlessLocked(0, 200);
    QCOMPARE(chart->params().freq[0], 500.f);
    chart->frequencyLocked = false;
    chart->setBandFreqUnlessLocked(0, 200);
    QCOMPARE(chart->params().freq[0], 200.f);
}

void TestChart::filterRangeSetters()
{
    chart->setParams(curveOf({{1000, 0, 1}}, 100, 5000));
    // Without ranges, filter frequencies are held to 20 Hz to 20 kHz. Index 2 names neither side
    // and is ignored.
    chart->setFilterFreq(0, 5);
    QCOMPARE(chart->params().hpfFreq, 20.f);
    chart->setFilterFreq(1, 25000);
    QCOMPARE(chart->params().lpfFreq, 20000.f);
    chart->setFilterFreq(2, 300);   // neither side
    QCOMPARE(chart->params().hpfFreq, 20.f);

    // Only the minimum is taken, so the 300 maximum does not apply and 1 kHz is kept.
    chart->setHighPassRange(10, 300);   // below the band minimum: only the minimum
    chart->setFilterFreq(0, 1000);
    QCOMPARE(chart->params().hpfFreq, 1000.f);
    // With 30 to 300, 1 kHz falls to 300 and 5 Hz rises to 30.
    chart->setHighPassRange(30, 300);
    chart->setFilterFreq(0, 1000);
    QCOMPARE(chart->params().hpfFreq, 300.f);
    chart->setFilterFreq(0, 5);
    QCOMPARE(chart->params().hpfFreq, 30.f);
    // Only the maximum is taken, so 500 Hz is kept below the 1 kHz minimum.
    chart->setLowPassRange(1000, 25000);   // above the band maximum: only the maximum
    chart->setFilterFreq(1, 500);
    QCOMPARE(chart->params().lpfFreq, 500.f);
    // With 1000 to 8000, 500 rises to 1000.
    chart->setLowPassRange(1000, 8000);
    chart->setFilterFreq(1, 500);
    QCOMPARE(chart->params().lpfFreq, 1000.f);

    // The redrawing variants act only while a marker is selected.
    chart->setFilterFreqAndRedraw(1, 4000);
    // Nothing is selected yet, so the redrawing variant ignores the 4 kHz request.
    QCOMPARE(chart->params().lpfFreq, 1000.f);
    chart->setSelected(lowPassHandle);
    chart->setFilterFreqAndRedraw(1, 4000);
    QCOMPARE(chart->params().lpfFreq, 4000.f);
    chart->setFilterFreqFromX(1, 600);
    // x 600 maps to 10942 Hz, which the 8 kHz maximum caps.
    QCOMPARE(chart->params().lpfFreq, 8000.f);   // 10942 Hz, within the low-pass range
    chart->setFilterFreqFromX(0, 3);
    // x 3 is past the left edge, and the high-pass is held at its 30 Hz minimum.
    QCOMPARE(chart->params().hpfFreq, 30.f);
}

void TestChart::sliderPosition_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");
    // Slider positions 0 to 1000 span 20 Hz to 20 kHz logarithmically: 500 gives 20 × 10^1.5 ≈
    // 632.
    QTest::newRow("start") << 0 << 20;
    QTest::newRow("middle") << 500 << 632;
    QTest::newRow("end") << 1000 << 20000;
}

void TestChart::sliderPosition()
{
    QFETCH(int, position);
    QFETCH(int, expected);
    chart->setParams(curveOf({{1000, 0, 1}}, 100, 20000));
    // With no marker selected, the call returns 0 and leaves the 100 Hz high-pass alone.
    QCOMPARE(chart->setFilterFreqFromSlider(0, position), 0);   // no marker selected
    QCOMPARE(chart->params().hpfFreq, 100.f);
    chart->setSelected(highPassHandle);
    QCOMPARE(chart->setFilterFreqFromSlider(0, position), expected);
    QCOMPARE(int(chart->params().hpfFreq), expected);
    // Mapping the frequency back to a position lands within one step of where it started.
    QVERIFY(std::abs(chart->filterFreqToPosition(0) - position) <= 1);
}

void TestChart::selectedValueSetters()
{
    chart->setParams(curveOf({{1000, 0, 1}, {2000, 0, 1}}));
    // Nothing is selected, so the gain stays 0.
    chart->setSelectedGain(5);   // nothing selected
    QCOMPARE(chart->params().gain[0], 0.f);
    chart->setSelected(1);
    chart->setSelectedGain(15);   // not clamped
    chart->setSelectedQ(0.1f);
    // The frequency is stored in whole Hz: 3000.9 becomes 3000.
    chart->setSelectedFreq(3000.9f);
    EqCurveParams p = chart->params();
    QCOMPARE(p.gain[1], 15.f);
    QCOMPARE(p.q[1], 0.1f);
    QCOMPARE(p.freq[1], 3000.f);
    chart->frequencyLocked = true;
    // The lock stops setSelectedFreq too, and band 0 is never touched by changes to band 1.
    chart->setSelectedFreq(4000);
    QCOMPARE(chart->params().freq[1], 3000.f);
    QCOMPARE(chart->params().gain[0], 0.f);

    chart->setBandType(0, 127);
    QCOMPARE(chart->bandType(0), 127);
    // Index 5 is past the two bands, and it reads back 0 after the attempt.
    chart->setBandType(5, 127);
    QCOMPARE(chart->bandType(5), 0);
}

void TestChart::activeFlag()
{
    chart->setParams(curveOf({{1000, 6, 1}}));
    chart->setSelected(0);
    // An inactive chart keeps its last frame. The frame's cacheKey shows whether anything was
    // redrawn.
    chart->setActive(false);
    const qint64 frozen = chart->frame().cacheKey();
    chart->setParams(curveOf({{1000, -6, 1}}));
    // The selection still changes while the chart is inactive.
    chart->setSelected(highPassHandle);   // still changes the shared selection
    QCOMPARE(chart->selectedHandle(), highPassHandle);
    QCOMPARE(chart->frame().cacheKey(), frozen);
    // Reactivating clears the selection and redraws.
    chart->setActive(true);   // clears the selection and draws again
    QCOMPARE(chart->selectedHandle(), noHandle);
    QVERIFY(chart->frame().cacheKey() != frozen);
    // The redraw shows the −6 dB band set while the chart was inactive.
    QVERIFY(curveThrough(chart->grab().toImage(), *chart, 2000, peakDb(2000, 1000, 1, -6)));
}

void TestChart::settersEmitNothing()
{
    QSignalSpy values(chart.get(), &Chartview::valueChange);
    QSignalSpy selections(chart.get(), &Chartview::selectChang);
    QSignalSpy ranges(chart.get(), &Chartview::RangeChange);
    QSignalSpy sizes(chart.get(), &Chartview::sizeChange);
    chart->setParams(curveOf({{1000, 6, 1}}, 100, 5000));
    chart->setSelected(0);
    chart->setSelectedGain(3);
    chart->setSelectedQ(2);
    chart->setSelectedFreq(500);
    chart->setBypass(true);
    chart->setHighPassType(6);
    chart->setLowPassType(9);
    chart->setActive(true);
    // None of these setters emits any of the four signals.
    QCOMPARE(values.count() + selections.count() + ranges.count() + sizes.count(), 0);
}

void TestChart::resizeSignals()
{
    QSignalSpy ranges(chart.get(), &Chartview::RangeChange);
    QSignalSpy sizes(chart.get(), &Chartview::sizeChange);
    chart->setParams(curveOf({{1000, 6, 1}}));
    chart->setSelected(0);
    chart->resize(800, 300);
    // The resize is delivered through the event loop, so the test waits for the size signal.
    QTRY_VERIFY(sizes.count() >= 1);
    // Each size signal comes with a range signal.
    QCOMPARE(ranges.count(), sizes.count());
    // The margins stay fixed: 800 − 40 = 760 wide and 300 − 35 = 265 high.
    QCOMPARE(chart->plotArea(), QRectF(25, 15, 760, 265));
    // The frame is rebuilt at the new size, and the information line is drawn near the new plot
    // bottom.
    QCOMPARE(chart->frame().size(), QSize(800, 300));
    // The selection is drawn again at the new size.
    QVERIFY(countPixels(chart->grab().toImage(), QRect(40, 240, 250, 30), isBright) > 0);
}

// A resize leaves the drawing to the next paint; a press that comes before it
// must still find the handle where the new size puts it.
void TestChart::pressRightAfterResize()
{
    chart->setParams(curveOf({{1000, 6, 1}}));
    chart->resize(900, 320);
    // The plot width is 900 − 40, already correct before any paint.
    QCOMPARE(chart->plotArea().width(), 860.0);
    const QPoint handle = chart->curvePoint(1000, 6).toPoint();
    // The band's handle has moved out of its old 20 px hit square. A successful press can
    // therefore only use the new geometry.
    QVERIFY(!QRect(band1kHandle - QPoint(10, 10), QSize(20, 20)).contains(handle));
    QSignalSpy spy(chart.get(), &Chartview::selectChang);
    // The press lands where the new size puts band 0's handle and selects it.
    QTest::mousePress(chart.get(), Qt::LeftButton, Qt::NoModifier, handle);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 0);
}

// Creates the application object that the widgets and sendWheel's qApp need, then runs every slot
// in order.
QTEST_MAIN(TestChart)
#include "tst_chart.moc"
