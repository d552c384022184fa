/*
 * Painting helpers for the EQ chart: the grid and its dB and frequency labels, the total response
 * as a stroked line, one band's response as a hatched area against 0 dB, band handles, filter
 * markers, and info and bypass text. Positions come from a ChartGeometry and text goes through
 * ChartLabels. The total curve is split into runs inside the plot, each thinned by
 * simplifyPolyline before strokeInColumnSlices draws it, while the band area is built as one
 * outline for fillInColumnSlices. beginLayer sets a painter on a reused pixmap holding a copy of a
 * base image, for the other helpers to draw over.
 */
#include "widgets/chartdrawing.h"

#include "data/codec.h"
#include "widgets/chartlabels.h"
#include "widgets/columnslices.h"

#include <QLine>
#include <QPainter>
#include <QPair>
#include <QPen>
#include <QRadialGradient>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <iterator>

const QColor totalCurveColor(0, 255, 0, 255);
// Alpha 80 keeps the hatched band area translucent over the grid.
const QColor bandCurveColor(255, 0, 0, 80);

namespace {

const QColor faintWhite(255, 255, 255, 100);

QPen chartPen(const QColor &color, qreal width)
{
    return QPen(QBrush(color, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// One brush object for every band area: the paint engine prepares a pattern
// brush again only when it is handed a different one.
const QBrush &bandAreaBrush()
{
    static const QBrush brush(bandCurveColor, Qt::Dense3Pattern);
    return brush;
}

QFont chartFont(int weight)
{
    QFont font(QStringLiteral("Norasi"));
    font.setWeight(weight);
    return font;
}

// Sized in pixels when the layout gives a size; a chart too small for one
// keeps the font's own.
QFont chartFontOfPixels(int weight, int pixels)
{
    QFont font = chartFont(weight);
    // A non-positive size keeps the default, matching the early returns of the info and bypass
    // text.
    if (pixels > 0)
        font.setPixelSize(pixels);
    return font;
}

const int gridLineFreqs[] = {30, 40, 50, 60, 70, 80, 90,
                             100, 200, 300, 400, 500, 600, 700, 800, 900, 1000,
                             1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000,
                             10000};
const int labelledFreqs[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};

QString frequencyLabel(int hz)
{
    // Below 2000 the plain number, so 1000 reads "1000"; from 2000 whole kilohertz by integer
    // division, so 5000 gives "5k" and 2500 gives "2k".
    if (hz < 2000)
        return QString::number(double(hz), 'g', 6);
    return QString::number(hz / 1000) + QLatin1Char('k');
}

// A run of a polyline that bends by less than this many pixels between two
// kept points is drawn as one segment: the stroker's cost grows with the vertex
// count, the look does not change.
constexpr double strokeTolerancePx = 0.05;

void simplifyPolyline(const QVector<QPointF> &in, QVector<QPointF> &out)
{
    const int n = in.size();
    out.clear();
    if (n < 3) {
        out = in;
        return;
    }
    // Both ends are always kept; every interior point starts dropped and is kept only when some
    // run finds it farthest from its chord.
    QVarLengthArray<bool, 1024> keep(n);
    std::fill(keep.begin(), keep.end(), false);
    keep[0] = true;
    keep[n - 1] = true;
    QVarLengthArray<QPair<int, int>, 64> pending;
    // Runs wait on an explicit stack instead of recursing, so a long curve cannot deepen the call
    // stack.
    pending.append(qMakePair(0, n - 1));
    while (!pending.isEmpty()) {
        const QPair<int, int> run = pending.last();
        pending.removeLast();
        const QPointF a = in[run.first];
        const QPointF b = in[run.second];
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        const double length = std::hypot(dx, dy);
        double worst = -1;
        int worstIndex = -1;
        for (int i = run.first + 1; i < run.second; ++i) {
            const QPointF d = in[i] - a;
            // The cross product over the chord length is the perpendicular distance to the line
            // through a and b; when they coincide, the plain distance to a is used.
            const double distance = length > 0 ? std::abs(d.x() * dy - d.y() * dx) / length
                                               : std::hypot(d.x(), d.y());
            if (distance > worst) {
                worst = distance;
                worstIndex = i;
            }
        }
        // A run is split at its worst point only beyond the tolerance, so a straight run, where
        // every distance is 0, keeps just its two ends.
        if (worstIndex >= 0 && worst > strokeTolerancePx) {
            keep[worstIndex] = true;
            pending.append(qMakePair(run.first, worstIndex));
            pending.append(qMakePair(worstIndex, run.second));
        }
    }
    for (int i = 0; i < n; ++i) {
        if (keep[i])
            out.append(in[i]);
    }
}

void drawCurveSegment(QPainter *painter, QVector<QPointF> &segment, QVector<QPointF> &stroked)
{
    simplifyPolyline(segment, stroked);
    strokeInColumnSlices(painter, stroked);
    // Cleared so the caller can collect the next run into the same buffer.
    segment.clear();
}

void drawSelectionRing(QPainter *painter, QPointF centre, int ringWidth)
{
    painter->setPen(chartPen(Qt::green, ringWidth));
    painter->setBrush(Qt::black);
    // A 22-pixel ring with a black fill, drawn before the 16-pixel handle so the handle covers its
    // centre.
    painter->drawEllipse(QRectF(centre.x() - 11, centre.y() - 11, 22, 22));
}

} // namespace

namespace ChartDrawing {

// The layer keeps its buffer while the size stays the same, so that a redraw
// allocates nothing; the copy replaces every pixel, as the base is opaque.
void beginLayer(QPainter &painter, QPixmap &layer, const QPixmap &base)
{
    if (layer.size() != base.size())
        layer = QPixmap(base.size());
    painter.begin(&layer);
    // Source mode copies the base's pixels without blending; SourceOver is then restored for
    // everything drawn on top.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, base);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
}

QColor gridBackground()
{
    return QColor(45, 45, 45);
}

QColor bandColour(int band)
{
    static const int rgb[31][3] = {
        {170, 0, 0}, {0, 85, 0}, {170, 0, 127}, {0, 0, 127}, {85, 0, 0}, {85, 0, 255},
        {170, 85, 0}, {170, 85, 127}, {255, 85, 0}, {0, 170, 127}, {85, 170, 0},
        {85, 170, 127}, {129, 129, 0}, {61, 91, 45}, {94, 62, 94}, {130, 0, 0},
        {0, 115, 0}, {140, 0, 157}, {0, 0, 157}, {115, 0, 0}, {115, 0, 225},
        {140, 35, 0}, {140, 35, 97}, {225, 55, 0}, {0, 140, 97}, {55, 140, 0},
        {55, 140, 97}, {99, 99, 0}, {31, 121, 65}, {114, 32, 94}, {64, 92, 94},
    };
    // Only 31 bands have a colour; any other index gives an invalid QColor.
    if (band < 0 || band >= int(std::size(rgb)))
        return QColor();
    return QColor(rgb[band][0], rgb[band][1], rgb[band][2]);
}

QFont labelFont(const ChartGeometry &geometry)
{
    QFont font = chartFont(QFont::Normal);
    // Set in points, while the info and bypass fonts are set in pixels.
    font.setPointSize(geometry.labelFontPt);
    return font;
}

QFont infoFont(const ChartGeometry &geometry)
{
    return chartFontOfPixels(QFont::Normal, geometry.infoPixelSize());
}

QFont bypassFont(const ChartGeometry &geometry)
{
    return chartFontOfPixels(QFont::Bold, geometry.bypassPixelSize());
}

void drawGrid(QPainter *painter, const ChartGeometry &geometry, ChartLabels &labels)
{
    const ChartGeometry &g = geometry;
    painter->setFont(labels.font());
    const QPen borderPen = chartPen(Qt::white, 0.8);
    const QPen gridPen = chartPen(faintWhite, 0.8);
    const QPen labelPen = chartPen(Qt::white, 0.5);
    // The pixel distance between two grid rows.
    const float lineStep = chartGridStepDb * g.pxPerDb;
    const int left = cutToInt(g.plotX);
    const int right = g.plotRightEdge;

    // Lines go out in runs of one pen, in their order: one call per run costs
    // far less than one per line. The labels lie left of the plot, clear of
    // every line, so they can go first.
    QVarLengthArray<QLine, 16> rows;
    bool rowsSolid = false;
    const auto drawRows = [&] {
        painter->setPen(rowsSolid ? borderPen : gridPen);
        painter->drawLines(rows.constData(), rows.size());
        rows.clear();
    };
    painter->setPen(labelPen);
    float offset = 0;   // below the top line, summed in single precision
    for (int db = g.axisTopDb; db >= g.axisBottomDb; db -= chartGridStepDb) {
        const float y = g.plotY + offset;
        // Every row gets a line, but only multiples of chartLabelStepDb get a label.
        if (db % chartLabelStepDb == 0)
            labels.drawInBox(painter, g.dbLabelBox(y), Qt::AlignTop, QString::number(db));
        // 0 dB and the top and bottom rows are drawn solid, the rest faint.
        const bool solid = db == 0 || db == g.axisTopDb || db == g.axisBottomDb;
        // A change of pen flushes the run gathered so far, so rows keep their order.
        if (!rows.isEmpty() && solid != rowsSolid)
            drawRows();
        rowsSolid = solid;
        rows.append(QLine(left, cutToInt(y), right, cutToInt(y)));
        if (db - chartGridStepDb >= g.axisBottomDb)
            offset += lineStep;
    }
    // Flushes the last run, which the loop leaves pending.
    drawRows();

    const int bottom = g.plotBottomEdge;
    const int labelBaseline = g.freqLabelBaseline();
    painter->setPen(labelPen);
    // The lowest frequency label is placed 5 pixels left of the plot edge, not from the frequency
    // list.
    labels.drawAt(painter, QPoint(cutToInt(g.plotX - 5), labelBaseline), QStringLiteral("20"));
    painter->setPen(borderPen);
    painter->drawLine(left, cutToInt(g.plotY), left, bottom);

    QVarLengthArray<QLine, std::size(gridLineFreqs)> columns;
    for (int hz : gridLineFreqs) {
        const int x = left + g.gridColumnOffset(hz);
        columns.append(QLine(x, cutToInt(g.plotY), x, bottom));
    }
    painter->setPen(gridPen);
    painter->drawLines(columns.constData(), columns.size());
    painter->setPen(borderPen);
    painter->drawLine(right, cutToInt(g.plotY), right, bottom);

    painter->setPen(labelPen);
    for (int hz : labelledFreqs) {
        const int lineOffset = g.gridColumnOffset(hz);
        // Each label starts labelFontPt pixels left of its grid line so the text sits roughly
        // across it.
        labels.drawAt(painter, QPoint(cutToInt(lineOffset + g.plotX - g.labelFontPt), labelBaseline),
                      frequencyLabel(hz));
    }
}

// Each run inside the plot is drawn as its own polyline, entering and leaving
// on the edge at the x of the neighbouring point outside.
void drawTotalCurve(QPainter *painter, const ChartGeometry &geometry, const QVector<QPointF> &curve,
                    QVector<QPointF> &segment, QVector<QPointF> &stroked)
{
    painter->setPen(chartPen(totalCurveColor, 2));
    painter->setBrush(Qt::NoBrush);
    const double top = geometry.plotY;
    const double bottom = geometry.plotBottomEdge;
    segment.clear();
    bool started = false;
    bool crossingPending = false;
    double crossingX = 0;
    double crossingEdge = bottom;

    for (const QPointF &point : curve) {
        const double y = point.y();
        if (!started) {
            // Before the curve has entered the plot, only the latest outside point is remembered,
            // with the edge it lies beyond, to become the entry point.
            if (y > bottom) {
                crossingPending = true;
                crossingX = point.x();
                crossingEdge = bottom;
            } else if (y < top) {
                crossingPending = true;
                crossingX = point.x();
                crossingEdge = top;
            } else if (y >= top && y <= bottom) {
                if (crossingPending)
                    segment.append(QPointF(crossingX, crossingEdge));
                crossingPending = false;
                segment.append(point);
                started = true;
            }
            continue;
        }
        // Once started, points strictly inside extend the run; a run begun after an exit first
        // gets the remembered edge point. With top 10 and bottom 100, points (0,120), (5,50),
        // (10,5), (15,40) give runs (0,100), (5,50), (10,10), then (10,10), (15,40).
        if (y > top && y < bottom) {
            if (segment.isEmpty() && crossingPending) {
                segment.append(QPointF(crossingX, crossingEdge));
                crossingPending = false;
            }
            segment.append(point);
            // Drawing stops at the first inside point at or past the right edge.
            if (point.x() >= geometry.plotRightEdge)
                break;
        } else if (y >= bottom || y <= top) {
            const double edge = y >= bottom ? bottom : top;
            crossingPending = true;
            crossingX = point.x();
            crossingEdge = edge;
            // A point on or beyond an edge closes the current run at that edge, at the point's x,
            // and draws it.
            if (!segment.isEmpty()) {
                segment.append(QPointF(point.x(), edge));
                drawCurveSegment(painter, segment, stroked);
            }
        }
    }
    if (!segment.isEmpty())
        drawCurveSegment(painter, segment, stroked);
}

// Clipped to the plot and closed along the 0 dB line. The outline keeps the
// points a painter path would: a point on top of the one before adds nothing.
void drawBandCurve(QPainter *painter, const ChartGeometry &geometry, const QVector<QPointF> &curve,
                   QVector<QPointF> &outline)
{
    const double top = geometry.plotY;
    const double bottom = geometry.plotBottomEdge;
    const float plotX = geometry.plotX;
    const float zeroDbY = geometry.zeroDbY;
    const auto clipped = [&](const QPointF &point) {
        // Each y is held between the plot's top and bottom; x is left as it is.
        return QPointF(point.x(), std::min(std::max(point.y(), top), bottom));
    };
    const auto lineTo = [&](const QPointF &point) {
        if (!(point == outline.constLast()))
            outline.append(point);
    };
    bool taken = false;
    QPointF last;
    for (const QPointF &point : curve) {
        // While the latest point is at or left of the plot's left edge, the outline is started
        // afresh, so only the last such point begins it, from 0 dB at the left edge unless the
        // point lies exactly on 0 dB.
        if (!taken || last.x() <= plotX) {
            outline.clear();
            if (point.y() == zeroDbY) {
                outline.append(point);
            } else {
                outline.append(QPointF(plotX, zeroDbY));
                lineTo(clipped(point));
            }
            taken = true;
            last = point;
            continue;
        }
        // A point whose x does not move right is skipped, so the outline only ever advances.
        if (point.x() <= last.x())
            continue;
        lineTo(clipped(point));
        last = point;
    }
    // An empty curve draws nothing and leaves the caller's outline untouched.
    if (!taken)
        return;
    // Closing back to 0 dB at the right edge turns the outline into the area between the curve and
    // the 0 dB line.
    if (last.y() != zeroDbY)
        lineTo(QPointF(geometry.plotRightEdge, zeroDbY));
    painter->setPen(Qt::NoPen);
    painter->setBrush(bandAreaBrush());
    fillInColumnSlices(painter, outline);
}

void drawBandHandle(QPainter *painter, ChartLabels &labels, QPointF centre, int number, const QColor &fill,
                    bool selected, int ringWidth)
{
    // The ring goes first so the disc is drawn over its centre.
    if (selected)
        drawSelectionRing(painter, centre, ringWidth);
    const QRectF disc(centre.x() - 8, centre.y() - 8, 16, 16);
    painter->setPen(chartPen(Qt::white, 1));
    painter->setBrush(fill);
    painter->drawEllipse(disc);
    // The number is centred in the same 16-pixel disc.
    labels.drawInBox(painter, disc, Qt::AlignVCenter, QString::number(number));
}

void drawFilterMarker(QPainter *painter, QPointF centre, const QColor &colour, bool selected, int ringWidth)
{
    QRadialGradient gradient(centre, 8);
    gradient.setColorAt(0, Qt::white);
    // A white centre shades to the colour near the rim, then fades to transparent at radius 8.
    gradient.setColorAt(0.895735, colour);
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    if (selected)
        drawSelectionRing(painter, centre, ringWidth);
    painter->setPen(chartPen(Qt::white, 1));
    painter->setBrush(gradient);
    painter->drawEllipse(QRectF(centre.x() - 8, centre.y() - 8, 16, 16));
}

void drawInfoText(QPainter *painter, const ChartGeometry &geometry, const QFont &font, float hz,
                  std::optional<float> q)
{
    // No info pixel size means no room for the text, so nothing is drawn.
    if (geometry.infoPixelSize() <= 0)
        return;
    painter->setFont(font);
    painter->setPen(Qt::white);
    // The frequency is cut to an integer; Q, when present, is shown with one decimal.
    painter->drawText(geometry.infoFreqPos(), QStringLiteral("F:") + QString::number(cutToInt(hz)));
    if (q)
        painter->drawText(geometry.infoQPos(), QStringLiteral("Q:") + QString::number(double(*q), 'f', 1));
}

void drawBypassText(QPainter *painter, const ChartGeometry &geometry, const QFont &font)
{
    if (geometry.bypassPixelSize() <= 0)
        return;
    painter->setFont(font);
    painter->setPen(Qt::white);
    // Centred in the plot area, over whatever was drawn there.
    painter->drawText(geometry.plotArea(), Qt::AlignCenter, QStringLiteral("EQ BYPASS"));
}

} // namespace ChartDrawing
