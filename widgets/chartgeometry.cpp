/*
 * Lays out the response chart once per widget size and maps between frequency, gain and pixels on
 * that layout. forSize fixes the plot rectangle from the widget size and margins, then the two
 * scales, pxPerDb and pxPerLogHz, that the other methods read; none of those methods changes the
 * geometry. For a 670 x 210 widget the plot starts at (25, 15) and is 630 x 175 px, so pxPerDb is
 * 175 / 36 = 4.86 and pxPerLogHz is 210 / ln 10 = 91.2.
 */
#include "widgets/chartgeometry.h"

#include "data/codec.h"

#include <cmath>

namespace {

constexpr double ln10 = 2.302585092994046;
constexpr double ln20 = 2.995732273553991;
// The inverse map raises this constant, not e, to the power; ln 20 enters in
// single precision.
constexpr double inverseBase = 2.71828;
constexpr double ln20Single = 2.9957323;
constexpr float markerBelowZeroDbPx = 48;   // marker centres sit this far below the 0 dB line

} // namespace

ChartGeometry ChartGeometry::forSize(float width, float height)
{
    ChartGeometry g;
    g.widgetWidth = width;
    g.widgetHeight = height;
    g.plotX = g.marginLeft + 5;
    g.plotY = g.marginTop + 5;
    // The margins plus 5 px of padding on each side: 670 - 20 - 10 - 10 = 630 for the example
    // width.
    g.plotWidth = width - g.marginLeft - g.marginRight - 10;
    g.plotHeight = height - g.marginTop - g.marginBottom - 10;
    g.plotRightEdge = cutToInt(g.plotX + g.plotWidth);
    // The axis runs from axisTopDb to axisBottomDb, 12 to -24 by default, so 36 dB fill the plot
    // height.
    g.pxPerDb = g.plotHeight / float(std::abs(g.axisTopDb) + std::abs(g.axisBottomDb));
    g.pxPerLogHz = float(g.plotWidth / 3 / ln10);   // three decades across the plot
    // 0 dB lies chartGainMax dB below the top edge: 15 + 12 x 4.86 = 73.3 for the example size.
    g.zeroDbY = g.plotY + chartGainMax * g.pxPerDb;
    // The same y that dbToY gives for -21 dB, since 12 - 33 = -21.
    g.infoPos.setY(g.plotY + 33 * g.pxPerDb);
    // Uses the summed grid span, not plotHeight, so this edge matches the bottom grid line as
    // drawn.
    g.plotBottomEdge = cutToInt(g.plotY + g.gridSpan());
    return g;
}

float ChartGeometry::freqToX(float hz) const
{
    // Subtracting ln 20 puts 20 Hz on plotX; 20 kHz is three decades further, 3 ln 10 x pxPerLogHz
    // = plotWidth, which is the right edge.
    return float(plotX + (std::log(double(hz)) - ln20) * pxPerLogHz);
}

double ChartGeometry::freqAtX(float x) const
{
    // The inverse of freqToX; pickedFreqAtX and positionToFreq pin their end values themselves
    // instead of relying on this map.
    return std::pow(inverseBase, (x - plotX) / pxPerLogHz + ln20Single);
}

float ChartGeometry::xToFreq(float x) const
{
    return float(freqAtX(x));
}

double ChartGeometry::pickedFreqAtX(float x) const
{
    // Exact bounds at and beyond the plot edges, where the map would give frequencies outside 20
    // Hz..20 kHz.
    if (x <= plotX)
        return 20;
    if (x >= plotX + plotWidth)
        return 20000;
    return freqAtX(x);
}

float ChartGeometry::dbToY(float db) const
{
    return plotY + (chartGainMax - db) * pxPerDb;
}

float ChartGeometry::yToDb(float y) const
{
    return chartGainMax - (y - plotY) / pxPerDb;
}

QPointF ChartGeometry::curvePoint(float hz, float db) const
{
    return QPointF(freqToX(hz), dbToY(db));
}

int ChartGeometry::plotLeft() const
{
    return cutToInt(plotX);
}

int ChartGeometry::plotRight() const
{
    return cutToInt(plotX + plotWidth);
}

QRectF ChartGeometry::plotArea() const
{
    return QRectF(plotX, plotY, plotWidth, plotHeight);
}

float ChartGeometry::gridSpan() const
{
    const float lineStep = chartGridStepDb * pxPerDb;
    float offset = 0;
    // Counts steps while the next line stays at or above axisBottomDb: by default from 12 down to
    // -21, twelve steps of 3 dB, 36 dB in all.
    for (int db = axisTopDb; db - chartGridStepDb >= axisBottomDb; db -= chartGridStepDb)
        offset += lineStep;
    return offset;
}

int ChartGeometry::gridColumnOffset(int hz) const
{
    return cutToInt((std::log(double(hz)) - ln20) * pxPerLogHz);
}

QRectF ChartGeometry::dbLabelBox(float y) const
{
    // The box is centred vertically on y and is two font sizes tall.
    return QRectF(plotX - labelBoxWidth, y - labelFontPt, labelBoxWidth, 2 * labelFontPt);
}

int ChartGeometry::freqLabelBaseline() const
{
    return cutToInt(plotY + gridSpan() + 2 * labelFontPt + 2);
}

int ChartGeometry::freqToPosition(float hz) const
{
    // Divides by one thousandth of the plot width: 200 Hz is one decade in, so it gives 1000 / 3 =
    // 333.3 before cutToInt.
    return cutToInt((std::log(double(hz)) - ln20) * pxPerLogHz / (plotWidth / 1000));
}

int ChartGeometry::positionToFreq(int position) const
{
    // The ends are returned exactly, so the extremes of the position range give 20 Hz and 20 kHz.
    if (position == 0)
        return 20;
    if (position == 1000)
        return 20000;
    return cutToInt(std::pow(inverseBase, position * (plotWidth / 1000) / pxPerLogHz + ln20Single));
}

QPointF ChartGeometry::handleCentre(float hz, float db) const
{
    // The frequency is cut to whole hertz before the log, so the handle sits on the integer
    // frequency.
    const double x = plotX + (std::log(double(cutToInt(hz))) - ln20) * pxPerLogHz;
    const double y = dbToY(db);
    return QPointF(x, y);
}

float ChartGeometry::markerY() const
{
    // axisTopDb x pxPerDb + plotY is the 0 dB line while axisTopDb equals chartGainMax, as it does
    // by default.
    return axisTopDb * pxPerDb + plotY + markerBelowZeroDbPx;
}

QPointF ChartGeometry::infoFreqPos() const
{
    // The x of 25 Hz, which is 20 x 1.25.
    return QPointF(plotX + 0.2231435513142097 * pxPerLogHz, infoPos.y());   // ln 1.25
}

QPointF ChartGeometry::infoQPos() const
{
    // The x of 120 Hz, which is 20 x 6.
    return QPointF(plotX + 1.791759469228055 * pxPerLogHz, infoPos.y());   // ln 6
}

int ChartGeometry::infoPixelSize() const
{
    return cutToInt(3 * pxPerDb);
}

int ChartGeometry::bypassPixelSize() const
{
    return cutToInt(20 * pxPerDb);
}

float ChartGeometry::draggedQ(float startQ, int dx)
{
    // Cut toward zero in single precision.
    float q = std::trunc((dx / 10.0f + startQ) * 10.0f) / 10.0f;
    // Worked: startQ 1.0 with dx 23 gives trunc(33) / 10 = 3.3; with dx -15 it gives -0.5, which
    // is raised here to 0.3.
    if (q < 0.3f)
        q = 0.3f;
    if (q > 15.0f)
        q = 15.0f;
    return q;
}
