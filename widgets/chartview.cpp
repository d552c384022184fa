#include "widgets/chartview.h"

#include "data/codec.h"
#include "widgets/columnslices.h"
#include "widgets/eqresponse.h"

#include <QFont>
#include <QLine>
#include <QMouseEvent>
#include <QPainter>
#include <QPair>
#include <QPen>
#include <QRadialGradient>
#include <QResizeEvent>
#include <QTextLayout>
#include <QTime>
#include <QVarLengthArray>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

const QColor totalCurveColor(0, 255, 0, 255);
const QColor bandCurveColor(255, 0, 0, 80);

int selectedHandle = noHandle;

int millisecondsInHour(const QTime &time)
{
    return time.minute() * 60000 + time.second() * 1000 + time.msec();
}

namespace {

constexpr double ln10 = 2.302585092994046;
constexpr double ln20 = 2.995732273553991;
// The inverse map raises this constant, not e, to the power; ln 20 enters in
// single precision.
constexpr double inverseBase = 2.71828;
constexpr double ln20Single = 2.9957323;
constexpr float markerBelowZeroDbPx = 48;   // marker centres sit this far below the 0 dB line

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

const int gridLineFreqs[] = {30, 40, 50, 60, 70, 80, 90,
                             100, 200, 300, 400, 500, 600, 700, 800, 900, 1000,
                             1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000,
                             10000};
const int labelledFreqs[] = {50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};

QString frequencyLabel(int hz)
{
    if (hz < 2000)
        return QString::number(double(hz), 'g', 6);
    return QString::number(hz / 1000) + QLatin1Char('k');
}

// Clamps without assuming min <= max: the lower bound is tested first.
template <typename T>
T clampTo(T value, T min, T max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

bool isMarkerSelection(int handle)
{
    return handle >= highPassHandle && handle <= lowPassHandle;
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
    QVarLengthArray<bool, 1024> keep(n);
    std::fill(keep.begin(), keep.end(), false);
    keep[0] = true;
    keep[n - 1] = true;
    QVarLengthArray<QPair<int, int>, 64> pending;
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
            const double distance = length > 0 ? std::abs(d.x() * dy - d.y() * dx) / length
                                               : std::hypot(d.x(), d.y());
            if (distance > worst) {
                worst = distance;
                worstIndex = i;
            }
        }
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

} // namespace

Chartview::Chartview(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<GEQ_Param>("GEQ_Param");
    curveParams = EqCurveParams{};
    curveParams.count = -1;
    resize(670, 210);
    initBandPalette();
    setHighPassEnabled(true);
    setLowPassEnabled(true);
}

void Chartview::initBandPalette()
{
    static const int rgb[31][3] = {
        {170, 0, 0}, {0, 85, 0}, {170, 0, 127}, {0, 0, 127}, {85, 0, 0}, {85, 0, 255},
        {170, 85, 0}, {170, 85, 127}, {255, 85, 0}, {0, 170, 127}, {85, 170, 0},
        {85, 170, 127}, {129, 129, 0}, {61, 91, 45}, {94, 62, 94}, {130, 0, 0},
        {0, 115, 0}, {140, 0, 157}, {0, 0, 157}, {115, 0, 0}, {115, 0, 225},
        {140, 35, 0}, {140, 35, 97}, {225, 55, 0}, {0, 140, 97}, {55, 140, 0},
        {55, 140, 97}, {99, 99, 0}, {31, 121, 65}, {114, 32, 94}, {64, 92, 94},
    };
    for (int band = 0; band < maxBands; ++band)
        bandPalette[band] = QColor(rgb[band][0], rgb[band][1], rgb[band][2]);
}

// ---- Layout and coordinate maps ----

void Chartview::updateLayout()
{
    plotX = marginLeft + 5;
    plotY = marginTop + 5;
    plotWidth = widgetWidth - marginLeft - marginRight - 10;
    plotHeight = widgetHeight - marginTop - marginBottom - 10;
    plotRightEdge = cutToInt(plotX + plotWidth);
    pxPerDb = plotHeight / float(std::abs(axisTopDb) + std::abs(axisBottomDb));
    pxPerLogHz = float(plotWidth / 3 / ln10);
    zeroDbY = plotY + chartGainMax * pxPerDb;
    infoPos.setY(plotY + 33 * pxPerDb);
    plotBottomEdge = cutToInt(plotY + gridSpan());
    updateSampleX();
    updateFonts();
    emit RangeChange();
}

// From the top grid line to the bottom one, summed line by line in single
// precision as the grid places them.
float Chartview::gridSpan() const
{
    const float lineStep = chartGridStepDb * pxPerDb;
    float offset = 0;
    for (int db = axisTopDb; db - chartGridStepDb >= axisBottomDb; db -= chartGridStepDb)
        offset += lineStep;
    return offset;
}

float Chartview::freqToX(float hz) const
{
    return float(plotX + (std::log(double(hz)) - ln20) * pxPerLogHz);
}

double Chartview::freqAtX(float x) const
{
    return std::pow(inverseBase, (x - plotX) / pxPerLogHz + ln20Single);
}

float Chartview::xToFreq(float x) const
{
    return float(freqAtX(x));
}

float Chartview::dbToY(float db) const
{
    return plotY + (chartGainMax - db) * pxPerDb;
}

float Chartview::yToDb(float y) const
{
    return chartGainMax - (y - plotY) / pxPerDb;
}

QPointF Chartview::curvePoint(float hz, float db) const
{
    return QPointF(freqToX(hz), dbToY(db));
}

int Chartview::plotLeft() const
{
    return cutToInt(plotX);
}

int Chartview::plotRight() const
{
    return cutToInt(plotX + plotWidth);
}

int Chartview::plotBottom() const
{
    return plotBottomEdge;
}

QRectF Chartview::plotArea() const
{
    return QRectF(plotX, plotY, plotWidth, plotHeight);
}

int Chartview::filterFreqToPosition(int which) const
{
    if (which != 0 && which != 1)
        return 0;
    const float hz = which == 0 ? curveParams.hpfFreq : curveParams.lpfFreq;
    return cutToInt((std::log(double(hz)) - ln20) * pxPerLogHz / (plotWidth / 1000));
}

QRectF Chartview::handleRect(int band) const
{
    const_cast<Chartview *>(this)->drawPendingLayers();
    return band >= 0 && band < maxBands ? handleRects[band] : QRectF();
}

QRectF Chartview::markerRect(int which) const
{
    const_cast<Chartview *>(this)->drawPendingLayers();
    return which == 0 || which == 1 ? markerRects[which] : QRectF();
}

const QPixmap &Chartview::frame() const
{
    // Drawing what a resize left pending fills a cache; nothing the caller
    // can see changes but the frame being there.
    const_cast<Chartview *>(this)->drawPendingLayers();
    return frameLayer;
}

EqCurveParams Chartview::params() const
{
    return curveParams;
}

int Chartview::bandType(int index) const
{
    return index >= 0 && index < maxBands ? curveParams.type[index] : 0;
}

void Chartview::updateFonts()
{
    QFont font = chartFont(QFont::Normal);
    font.setPointSize(labelFontPt);
    if (font != labelFont) {
        labelFont = font;
        labelLayouts.clear();
    }
    infoFont = chartFont(QFont::Normal);
    const int infoPixels = cutToInt(3 * pxPerDb);
    if (infoPixels > 0)
        infoFont.setPixelSize(infoPixels);
    bypassFont = chartFont(QFont::Bold);
    const int bypassPixels = cutToInt(20 * pxPerDb);
    if (bypassPixels > 0)
        bypassFont.setPixelSize(bypassPixels);
}

// ---- Grid ----

void Chartview::drawGrid()
{
    const int width = cutToInt(widgetWidth);
    const int height = cutToInt(widgetHeight);
    const float lineStep = chartGridStepDb * pxPerDb;
    if (width <= 0 || height <= 0) {
        gridLayer = QPixmap();   // nothing to draw on: every redraw waits for a usable size
        return;
    }

    if (gridLayer.size() != QSize(width, height))
        gridLayer = QPixmap(width, height);
    gridLayer.fill(QColor(45, 45, 45));
    QPainter painter(&gridLayer);
    painter.setFont(labelFont);
    const QPen borderPen = chartPen(Qt::white, 0.8);
    const QPen gridPen = chartPen(faintWhite, 0.8);
    const QPen labelPen = chartPen(Qt::white, 0.5);
    const int left = cutToInt(plotX);
    const int right = plotRightEdge;

    // Lines go out in runs of one pen, in their order: one call per run costs
    // far less than one per line. The labels lie left of the plot, clear of
    // every line, so they can go first.
    QVarLengthArray<QLine, 16> rows;
    bool rowsSolid = false;
    const auto drawRows = [&] {
        painter.setPen(rowsSolid ? borderPen : gridPen);
        painter.drawLines(rows.constData(), rows.size());
        rows.clear();
    };
    painter.setPen(labelPen);
    float offset = 0;   // below the top line, summed in single precision
    for (int db = axisTopDb; db >= axisBottomDb; db -= chartGridStepDb) {
        const float y = plotY + offset;
        if (db % chartLabelStepDb == 0) {
            drawLabelInBox(&painter, QRectF(plotX - labelBoxWidth, y - labelFontPt, labelBoxWidth, 2 * labelFontPt),
                           Qt::AlignTop, QString::number(db));
        }
        const bool solid = db == 0 || db == axisTopDb || db == axisBottomDb;
        if (!rows.isEmpty() && solid != rowsSolid)
            drawRows();
        rowsSolid = solid;
        rows.append(QLine(left, cutToInt(y), right, cutToInt(y)));
        if (db - chartGridStepDb >= axisBottomDb)
            offset += lineStep;
    }
    drawRows();

    const int bottom = plotBottomEdge;
    const int labelBaseline = cutToInt(plotY + offset + 2 * labelFontPt + 2);
    painter.setPen(labelPen);
    drawLabelAt(&painter, QPoint(cutToInt(plotX - 5), labelBaseline), QStringLiteral("20"));
    painter.setPen(borderPen);
    painter.drawLine(left, cutToInt(plotY), left, bottom);

    QVarLengthArray<QLine, std::size(gridLineFreqs)> columns;
    for (int hz : gridLineFreqs) {
        const int x = left + cutToInt((std::log(double(hz)) - ln20) * pxPerLogHz);
        columns.append(QLine(x, cutToInt(plotY), x, bottom));
    }
    painter.setPen(gridPen);
    painter.drawLines(columns.constData(), columns.size());
    painter.setPen(borderPen);
    painter.drawLine(right, cutToInt(plotY), right, bottom);

    painter.setPen(labelPen);
    for (int hz : labelledFreqs) {
        const int lineOffset = cutToInt((std::log(double(hz)) - ln20) * pxPerLogHz);
        drawLabelAt(&painter, QPoint(cutToInt(lineOffset + plotX - labelFontPt), labelBaseline), frequencyLabel(hz));
    }
}

// ---- Responses ----

float Chartview::filterSectionsDb(float f) const
{
    return EqResponse::filterSectionsDb(curveParams, highPassSectionQ, lowPassSectionQ, f);
}

void Chartview::setFilterSections(int type, int side)
{
    float *qs = side == 0 ? highPassSectionQ : side == 1 ? lowPassSectionQ : nullptr;
    if (qs)
        EqResponse::sectionQs(type, qs);
}

void Chartview::setHighPassSections(int type)
{
    setFilterSections(type, 0);
}

void Chartview::setLowPassSections(int type)
{
    setFilterSections(type, 1);
}

void Chartview::setHighPassEnabled(bool on)
{
    if (on)
        setFilterSections(curveParams.hpfType, 0);
    else
        std::fill(highPassSectionQ, highPassSectionQ + 4, 0.0f);
}

void Chartview::setLowPassEnabled(bool on)
{
    if (on)
        setFilterSections(curveParams.lpfType, 1);
    else
        std::fill(lowPassSectionQ, lowPassSectionQ + 4, 0.0f);
}

// ---- Curves ----

void Chartview::updateSampleX()
{
    const auto &totalFreqs = EqResponse::totalSampleFreqs();
    totalSampleX.resize(EqResponse::totalSampleCount);
    for (int k = 0; k < EqResponse::totalSampleCount; ++k)
        totalSampleX[k] = freqToX(totalFreqs[k]);
    const auto &bandFreqs = EqResponse::bandSampleFreqs();
    bandSampleX.resize(EqResponse::bandSampleCount);
    for (int k = 0; k < EqResponse::bandSampleCount; ++k)
        bandSampleX[k] = freqToX(bandFreqs[k]);
}

void Chartview::buildBandCurve(int band)
{
    bandCurve.clear();
    if (band < 0 || band >= maxBands || bandSampleX.size() != EqResponse::bandSampleCount)
        return;
    float db[EqResponse::bandSampleCount];
    EqResponse::bandCurveDb(curveParams, band, db);
    for (int k = 0; k < EqResponse::bandSampleCount; ++k) {
        const float y = dbToY(db[k]);
        if (std::isfinite(y))
            bandCurve.append(QPointF(bandSampleX[k], y));
    }
}

void Chartview::buildBandCurveChecked(int band)
{
    if (band < curveParams.count)
        buildBandCurve(band);
}

// While a band is selected it is the one that drags and the wheel change, so
// the response keeps the sum of everything else.
void Chartview::buildTotalCurve()
{
    totalCurve.clear();
    if (totalSampleX.size() != EqResponse::totalSampleCount)
        return;
    const int selection = ownSelection();
    float db[EqResponse::totalSampleCount];
    response.totalCurveDb(curveParams, highPassSectionQ, lowPassSectionQ, isOwnBand(selection) ? selection : -1, db);
    for (int k = 0; k < EqResponse::totalSampleCount; ++k) {
        const float y = dbToY(db[k]);
        if (std::isfinite(y))
            totalCurve.append(QPointF(totalSampleX[k], y));
    }
}

// The summed curve is clipped at the plot's top and bottom edges: each run
// inside is drawn as its own polyline, entering and leaving on the edge at the
// x of the neighbouring point outside.
void Chartview::drawTotalCurve(QPainter *painter)
{
    painter->setPen(chartPen(totalCurveColor, 2));
    painter->setBrush(Qt::NoBrush);
    const double top = plotY;
    const double bottom = plotBottomEdge;
    curveSegment.clear();
    bool started = false;
    bool crossingPending = false;
    double crossingX = 0;
    double crossingEdge = bottom;

    for (const QPointF &point : qAsConst(totalCurve)) {
        const double y = point.y();
        if (!started) {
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
                    curveSegment.append(QPointF(crossingX, crossingEdge));
                crossingPending = false;
                curveSegment.append(point);
                started = true;
            }
            continue;
        }
        if (y > top && y < bottom) {
            if (curveSegment.isEmpty() && crossingPending) {
                curveSegment.append(QPointF(crossingX, crossingEdge));
                crossingPending = false;
            }
            curveSegment.append(point);
            if (point.x() >= plotRightEdge)
                break;
        } else if (y >= bottom || y <= top) {
            const double edge = y >= bottom ? bottom : top;
            crossingPending = true;
            crossingX = point.x();
            crossingEdge = edge;
            if (!curveSegment.isEmpty()) {
                curveSegment.append(QPointF(point.x(), edge));
                drawCurveSegment(painter);
            }
        }
    }
    if (!curveSegment.isEmpty())
        drawCurveSegment(painter);
}

void Chartview::drawCurveSegment(QPainter *painter)
{
    simplifyPolyline(curveSegment, strokedSegment);
    strokeInColumnSlices(painter, strokedSegment);
    curveSegment.clear();
}

// The area between the band's curve and the 0 dB line, clipped to the plot,
// closed along the 0 dB line. Its outline keeps the points a painter path
// would: a point on top of the one before adds nothing.
void Chartview::drawBandCurve(QPainter *painter)
{
    const double top = plotY;
    const double bottom = plotBottomEdge;
    const auto clipped = [&](const QPointF &point) {
        return QPointF(point.x(), std::min(std::max(point.y(), top), bottom));
    };
    QVector<QPointF> &outline = bandOutline;
    const auto lineTo = [&](const QPointF &point) {
        if (!(point == outline.constLast()))
            outline.append(point);
    };
    bool taken = false;
    QPointF last;
    for (const QPointF &point : qAsConst(bandCurve)) {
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
        if (point.x() <= last.x())
            continue;
        lineTo(clipped(point));
        last = point;
    }
    if (!taken)
        return;
    if (last.y() != zeroDbY)
        lineTo(QPointF(plotRightEdge, zeroDbY));
    painter->setPen(Qt::NoPen);
    painter->setBrush(bandAreaBrush());
    fillInColumnSlices(painter, outline);
}

void Chartview::drawBandHandle(QPainter *painter, int band, bool selected, int ringWidth)
{
    const double x = plotX + (std::log(double(cutToInt(curveParams.freq[band]))) - ln20) * pxPerLogHz;
    const double y = dbToY(curveParams.gain[band]);
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    handleRects[band] = QRectF(cutToInt(x) - 10, cutToInt(y) - 10, 20, 20);
    if (selected) {
        painter->setPen(chartPen(Qt::green, ringWidth));
        painter->setBrush(Qt::black);
        painter->drawEllipse(QRectF(x - 11, y - 11, 22, 22));
    }
    const QRectF disc(x - 8, y - 8, 16, 16);
    painter->setPen(chartPen(Qt::white, 1));
    painter->setBrush(bandPalette[band]);
    painter->drawEllipse(disc);
    drawLabelInBox(painter, disc, Qt::AlignVCenter, QString::number(band + 1));
}

// The text as one line in the label font, laid out the first time it is
// asked for: the grid labels and handle numbers are drawn again and again, and
// laying text out costs several times more than drawing it.
QTextLine Chartview::labelLine(const QString &text)
{
    QSharedPointer<QTextLayout> &layout = labelLayouts[text];
    if (!layout) {
        layout.reset(new QTextLayout(text, labelFont));
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(0x01000000);   // no wrapping
        line.setPosition(QPointF(0, 0));
        layout->endLayout();
    }
    return layout->lineAt(0);
}

// Where drawText(box, flags, text) puts a line that fits the box, for a
// horizontally centred text at the top or in the middle of the box.
void Chartview::drawLabelInBox(QPainter *painter, const QRectF &box, Qt::Alignment vertical, const QString &text)
{
    const QTextLine line = labelLine(text);
    const qreal y = vertical == Qt::AlignVCenter ? box.y() + (box.height() - line.height()) / 2 : box.y();
    line.draw(painter, QPointF(box.x() + (box.width() - line.horizontalAdvance()) / 2, y));
}

// Where drawText(baseline, text) puts it.
void Chartview::drawLabelAt(QPainter *painter, QPoint baseline, const QString &text)
{
    const QTextLine line = labelLine(text);
    line.draw(painter, QPointF(baseline.x(), baseline.y() - line.ascent()));
}

void Chartview::drawFilterMarker(QPainter *painter, int which, bool selected, int ringWidth)
{
    if (which < 0 || which > 1 || curveParams.count < which)
        return;
    if (!(which == 0 ? highPassMarkerShown : lowPassMarkerShown))
        return;
    const double x = freqToX(which == 0 ? curveParams.hpfFreq : curveParams.lpfFreq);
    const double y = axisTopDb * pxPerDb + plotY + markerBelowZeroDbPx;
    if (!std::isfinite(x))
        return;
    const QPointF centre(x, y);
    QRadialGradient gradient(centre, 8);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(0.895735, which == 0 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 0));
    if (selected) {
        painter->setPen(chartPen(Qt::green, ringWidth));
        painter->setBrush(Qt::black);
        painter->drawEllipse(QRectF(x - 11, y - 11, 22, 22));
    }
    painter->setPen(chartPen(Qt::white, 1));
    painter->setBrush(gradient);
    painter->drawEllipse(QRectF(x - 8, y - 8, 16, 16));
    markerRects[which] = QRectF(x - 10, y - 10, 20, 20);
}

void Chartview::drawInfoText(QPainter *painter)
{
    const int selection = ownSelection();
    const int pixels = cutToInt(3 * pxPerDb);
    if (selection < 0 || pixels <= 0)
        return;
    QString freqText;
    QString qText;
    if (selection < highPassHandle) {
        freqText = QStringLiteral("F:") + QString::number(cutToInt(curveParams.freq[selection]));
        qText = QStringLiteral("Q:") + QString::number(double(curveParams.q[selection]), 'f', 1);
    } else if (selection == highPassHandle) {
        freqText = QStringLiteral("F:") + QString::number(cutToInt(curveParams.hpfFreq));
    } else if (selection == lowPassHandle) {
        freqText = QStringLiteral("F:") + QString::number(cutToInt(curveParams.lpfFreq));
    } else {
        return;
    }
    painter->setFont(infoFont);
    painter->setPen(Qt::white);
    painter->drawText(QPointF(plotX + 0.2231435513142097 * pxPerLogHz, infoPos.y()), freqText);
    if (!qText.isEmpty())
        painter->drawText(QPointF(plotX + 1.791759469228055 * pxPerLogHz, infoPos.y()), qText);
}

void Chartview::drawBypassText(QPainter *painter)
{
    const int pixels = cutToInt(20 * pxPerDb);
    if (pixels <= 0)
        return;
    painter->setFont(bypassFont);
    painter->setPen(Qt::white);
    painter->drawText(plotArea(), Qt::AlignCenter, QStringLiteral("EQ BYPASS"));
}

// ---- Redraw paths ----

int Chartview::bandsInUse() const
{
    return std::min(std::max(curveParams.count, 0), maxBands);
}

bool Chartview::isOwnBand(int handle) const
{
    return handle >= 0 && handle < bandsInUse();
}

// The shared selection as this chart sees it: a band this chart does not have
// (selected on another chart with more bands) counts as no selection here.
int Chartview::ownSelection() const
{
    const int handle = ::selectedHandle;
    if (isOwnBand(handle) || handle >= highPassHandle)
        return handle;
    return noHandle;
}

// Starts drawing a layer on top of a copy of base. The layer keeps its buffer
// while the size stays the same, so that a redraw allocates nothing; the copy
// replaces every pixel, as the base is opaque.
void Chartview::beginLayer(QPainter &painter, QPixmap &layer, const QPixmap &base)
{
    if (layer.size() != base.size())
        layer = QPixmap(base.size());
    painter.begin(&layer);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawPixmap(0, 0, base);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
}

void Chartview::buildUnselectedLayer(int selection)
{
    drawPendingLayers();
    if (gridLayer.isNull()) {
        unselectedLayerHandle = staleLayer;
        return;
    }
    QPainter painter;
    beginLayer(painter, unselectedLayer, gridLayer);
    const int bands = bandsInUse();
    for (int band = 0; band < bands; ++band) {
        if (band == selection)
            continue;
        buildBandCurve(band);
        drawBandCurve(&painter);
    }
    unselectedLayerHandle = selection;
}

void Chartview::rebuildLayers()
{
    buildUnselectedLayer(ownSelection());
    redrawSelection();
}

void Chartview::applyFilterTypes()
{
    setFilterSections(curveParams.hpfType, 0);
    setFilterSections(curveParams.lpfType, 1);
}

void Chartview::redrawAll()
{
    drawPendingLayers();
    if (!active)
        return;
    applyFilterTypes();
    if (gridLayer.isNull())
        return;
    QPainter painter;
    beginLayer(painter, frameLayer, gridLayer);
    if (curveParams.count != -1) {
        const int bands = bandsInUse();
        for (int band = 0; band < bands; ++band) {
            buildBandCurve(band);
            drawBandCurve(&painter);
        }
        buildTotalCurve();
        drawTotalCurve(&painter);
        for (int band = 0; band < bands; ++band)
            drawBandHandle(&painter, band, false, 2);
        drawFilterMarker(&painter, 0, false, 2);
        drawFilterMarker(&painter, 1, false, 2);
        if (bypass)
            drawBypassText(&painter);
    }
    painter.end();
    frameChanged();
}

void Chartview::redrawSelection()
{
    drawPendingLayers();
    if (!active || gridLayer.isNull())
        return;
    QPainter painter;
    if (curveParams.count == -1) {
        beginLayer(painter, frameLayer, gridLayer);
        painter.end();
        frameChanged();
        return;
    }
    const int selection = ownSelection();
    if (unselectedLayerHandle != selection)
        buildUnselectedLayer(selection);
    beginLayer(painter, frameLayer, unselectedLayer);
    const bool bandSelected = isOwnBand(selection);
    if (bandSelected) {
        buildBandCurve(selection);
        drawBandCurve(&painter);
    }
    buildTotalCurve();
    drawTotalCurve(&painter);
    const int bands = bandsInUse();
    for (int band = 0; band < bands; ++band) {
        if (band != selection)
            drawBandHandle(&painter, band, false, 2);
    }
    if (selection == highPassHandle) {
        drawFilterMarker(&painter, 1, false, 2);
        drawFilterMarker(&painter, 0, true, 2);
    } else if (selection == lowPassHandle) {
        drawFilterMarker(&painter, 0, false, 2);
        drawFilterMarker(&painter, 1, true, 2);
    } else {
        drawFilterMarker(&painter, 0, false, 2);
        drawFilterMarker(&painter, 1, false, 2);
    }
    if (bandSelected)
        drawBandHandle(&painter, selection, true, 2);
    drawInfoText(&painter);
    if (bypass)
        drawBypassText(&painter);
    painter.end();
    frameChanged();
}

// ---- Setters ----

void Chartview::setParams(EqCurveParams p)
{
    curveParams = p;
    const int bands = bandsInUse();
    for (int band = 0; band < bands; ++band) {
        float &hz = curveParams.freq[band];
        if (!(hz <= bandFreqMax))
            hz = float(bandFreqMax);
        if (!(hz >= bandFreqMin))
            hz = float(bandFreqMin);
    }
    // The band areas of the old parameters no longer apply. The hit cycle
    // stays: a click on the same spot still takes the next handle there.
    unselectedLayerHandle = staleLayer;
    redrawAll();
}

void Chartview::setActive(bool on)
{
    if (!on) {
        active = false;
        return;
    }
    active = true;
    ::selectedHandle = noHandle;
    if (widgetWidth != -1)
        redrawAll();
}

void Chartview::setSelected(int handle)
{
    ::selectedHandle = handle;
    if (!active)
        return;
    if (handle == noHandle)
        redrawAll();
    else
        rebuildLayers();
}

void Chartview::setBypass(bool on)
{
    bypass = on;
    if (::selectedHandle != noHandle)
        redrawSelection();
    else
        redrawAll();
}

void Chartview::setSelectedGain(float db)
{
    const int band = ownSelection();
    if (!isOwnBand(band))
        return;
    curveParams.gain[band] = db;
    redrawSelection();
}

void Chartview::setSelectedQ(float q)
{
    const int band = ownSelection();
    if (!isOwnBand(band))
        return;
    curveParams.q[band] = q;
    redrawSelection();
}

void Chartview::setSelectedFreq(float hz)
{
    const int band = ownSelection();
    if (!isOwnBand(band))
        return;
    if (!frequencyLocked)
        setBandFreq(band, cutToInt(hz));
    redrawSelection();
}

void Chartview::setBandFreq(int index, int hz)
{
    if (index < 0 || index >= curveParams.count || index >= maxBands)
        return;
    curveParams.freq[index] = float(clampTo(hz, bandFreqMin, bandFreqMax));
}

void Chartview::setBandFreqUnlessLocked(int index, int hz)
{
    if (!frequencyLocked)
        setBandFreq(index, hz);
}

void Chartview::setFilterFreq(int which, int hz)
{
    if (which == 0)
        curveParams.hpfFreq = float(clampTo(hz, highPassMin, highPassMax));
    else if (which == 1)
        curveParams.lpfFreq = float(clampTo(hz, lowPassMin, lowPassMax));
}

void Chartview::setHighPassType(int type)
{
    curveParams.hpfType = type;
    setFilterSections(type, 0);
    if (::selectedHandle != noHandle)
        redrawSelection();
    else
        redrawAll();
}

void Chartview::setLowPassType(int type)
{
    curveParams.lpfType = type;
    setFilterSections(type, 1);
    if (::selectedHandle != noHandle)
        redrawSelection();
    else
        redrawAll();
}

void Chartview::setBandType(int index, int type)
{
    if (index < 0 || index > 4)
        return;
    curveParams.type[index] = type;
    unselectedLayerHandle = staleLayer;
    if (::selectedHandle == noHandle)
        redrawAll();
    else
        redrawSelection();
}

void Chartview::setMarkersMovable(bool highPass, bool lowPass)
{
    highPassMarkerHittable = highPass;
    lowPassMarkerHittable = lowPass;
}

void Chartview::setHighPassMarkerShown(bool on)
{
    highPassMarkerShown = on;
}

void Chartview::setLowPassMarkerShown(bool on)
{
    lowPassMarkerShown = on;
}

void Chartview::setBandFreqRange(int min, int max)
{
    if (min < 20) {
        bandFreqMin = 20;
    } else if (max > 20000) {
        bandFreqMax = 20000;
    } else {
        bandFreqMin = min;
        bandFreqMax = max;
    }
}

void Chartview::setHighPassRange(int min, int max)
{
    if (min < bandFreqMin) {
        highPassMin = bandFreqMin;
    } else if (max > bandFreqMax) {
        highPassMax = bandFreqMax;
    } else {
        highPassMin = min;
        highPassMax = max;
    }
}

void Chartview::setLowPassRange(int min, int max)
{
    if (min < bandFreqMin) {
        lowPassMin = bandFreqMin;
    } else if (max > bandFreqMax) {
        lowPassMax = bandFreqMax;
    } else {
        lowPassMin = min;
        lowPassMax = max;
    }
}

int Chartview::selectedHandle() const
{
    return ::selectedHandle;
}

void Chartview::setFilterFreqAndRedraw(int which, int hz)
{
    if (!isMarkerSelection(::selectedHandle))
        return;
    setFilterFreq(which, hz);
    redrawSelection();
}

int Chartview::setFilterFreqFromSlider(int which, int position)
{
    if (!isMarkerSelection(::selectedHandle))
        return 0;
    int hz;
    if (position == 0)
        hz = 20;
    else if (position == 1000)
        hz = 20000;
    else
        hz = cutToInt(std::pow(inverseBase, position * (plotWidth / 1000) / pxPerLogHz + ln20Single));
    setFilterFreq(which, hz);
    redrawSelection();
    if (which == 0)
        return cutToInt(curveParams.hpfFreq);
    if (which == 1)
        return cutToInt(curveParams.lpfFreq);
    return 0;
}

void Chartview::setFilterFreqFromX(int which, int x)
{
    if (!isMarkerSelection(::selectedHandle))
        return;
    const float *current = which == 0 ? &curveParams.hpfFreq : which == 1 ? &curveParams.lpfFreq : nullptr;
    int hz;
    if (x <= plotX || x >= plotX + plotWidth) {
        hz = x <= plotX ? 20 : 20000;
        if (current && *current == hz)
            return;
    } else {
        hz = cutToInt(freqAtX(x));
    }
    setFilterFreq(which, hz);
    redrawSelection();
}

void Chartview::timerPaintIcon()
{
}

// ---- Events ----

void Chartview::paintEvent(QPaintEvent *)
{
    painting = true;
    drawPendingLayers();
    painting = false;
    if (frameLayer.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, frameLayer);
}

// Layers drawn from the paint event are painted by that same event; asking
// for a further paint would only copy the frame again.
void Chartview::frameChanged()
{
    if (!painting)
        update();
}

void Chartview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    widgetWidth = event->size().width();
    widgetHeight = event->size().height();
    unselectedLayerHandle = staleLayer;
    updateLayout();
    // The layers wait for the first paint or change at this size: a chart is
    // resized again while its window is laid out, and one in a tab that is
    // not shown gets its size only when the tab is shown.
    layersPending = true;
    update();
    emit sizeChange();
}

// Drawn once per size: with a selection the layers are rebuilt as selecting
// it again would, which replaces the whole frame; without, the whole frame.
void Chartview::drawPendingLayers()
{
    if (!layersPending)
        return;
    layersPending = false;
    drawGrid();
    if (active && ownSelection() != noHandle) {
        applyFilterTypes();
        rebuildLayers();
    } else {
        redrawAll();
    }
}

// Grows hitArea by one side per call; the first side that lies outside wins.
void Chartview::uniteRect(const QRectF &rect)
{
    if (hitArea.width() <= 0 || hitArea.height() <= 0) {
        hitArea = rect;
    } else if (rect.left() < hitArea.left()) {
        hitArea.setLeft(rect.left());
    } else if (rect.top() < hitArea.top()) {
        hitArea.setTop(rect.top());
    } else if (rect.right() > hitArea.right()) {
        hitArea.setWidth(rect.right() - hitArea.left());
    } else if (rect.bottom() > hitArea.bottom()) {
        hitArea.setHeight(rect.bottom() - hitArea.top());
    }
}

// Collects every handle and marker under pos in hit order and returns the last
// one: the low-pass marker before the high-pass marker before the bands, the
// highest band first.
int Chartview::hitTest(QPointF pos)
{
    hitList.clear();
    if (hitArea.width() > 0 && hitArea.height() > 0)
        hitArea.setWidth(0);
    const int bands = bandsInUse();
    for (int band = 0; band < bands; ++band) {
        if (handleRects[band].contains(pos)) {
            hitList.append(band);
            uniteRect(handleRects[band]);
        }
    }
    if (highPassMarkerHittable && markerRects[0].contains(pos)) {
        hitList.append(highPassHandle);
        uniteRect(markerRects[0]);
    }
    if (lowPassMarkerHittable && markerRects[1].contains(pos)) {
        hitList.append(lowPassHandle);
        uniteRect(markerRects[1]);
    }
    if (hitList.isEmpty())
        return noHandle;
    return hitList.takeLast();
}

void Chartview::mousePressEvent(QMouseEvent *event)
{
    drawPendingLayers();   // a handle can be hit only where it was drawn
    pressed = true;
    pressPos = QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
    const QPointF pos(pressPos);
    // A further click inside the last hit area takes the next overlapping handle.
    if (!hitList.isEmpty() && hitArea.contains(pos))
        ::selectedHandle = hitList.takeLast();
    else
        ::selectedHandle = hitTest(pos);
    buildUnselectedLayer(ownSelection());
    emit selectChang(::selectedHandle);
    if (::selectedHandle == noHandle) {
        redrawAll();
        dragging = false;
        setFocus(Qt::OtherFocusReason);
        return;
    }
    dragging = true;
    if (isOwnBand(::selectedHandle))
        pressQ = curveParams.q[::selectedHandle];
    redrawSelection();
}

void Chartview::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
}

void Chartview::mouseMoveEvent(QMouseEvent *event)
{
    const int selection = ownSelection();
    if (!pressed || !dragging || selection == noHandle)
        return;
    const QPoint pos(qRound(event->localPos().x()), qRound(event->localPos().y()));
    if (event->buttons() == Qt::LeftButton) {
        if (selection >= highPassHandle)
            dragMarker(selection, pos);
        else
            dragBand(selection, pos);
    } else if (event->buttons() == Qt::RightButton) {
        dragQ(selection, pos);
    }
}

void Chartview::emitBandValue(int band)
{
    GEQ_Param param;
    param.gain = curveParams.gain[band];
    param.q = curveParams.q[band];
    param.freq = int16_t(cutToInt(curveParams.freq[band]));
    param.handle = int16_t(::selectedHandle);
    emit valueChange(param);
}

void Chartview::dragBand(int band, QPoint pos)
{
    const float gain = chartGainMax - (pos.y() - plotY) / pxPerDb;
    int hz;
    if (pos.x() <= plotX)
        hz = 20;
    else if (pos.x() >= plotX + plotWidth)
        hz = 20000;
    else
        hz = cutToInt(freqAtX(pos.x()));
    if (!frequencyLocked)
        setBandFreq(band, hz);
    curveParams.gain[band] = clampTo(gain, float(chartGainMin), float(chartGainMax));
    if (std::isnan(curveParams.gain[band]))
        curveParams.gain[band] = 0;
    redrawSelection();
    emitBandValue(band);
}

// A marker follows the pointer along the frequency axis, also past the plot's
// edges, within its drag limits; the high-pass marker stays at or below the
// low-pass marker.
void Chartview::dragMarker(int selection, QPoint pos)
{
    const int which = selection == lowPassHandle ? 1 : 0;
    // Markers on one frequency stay together past the left edge: neither
    // moves to 20 Hz.
    if (pos.x() <= plotX && curveParams.hpfFreq == curveParams.lpfFreq)
        return;
    float &current = which == 0 ? curveParams.hpfFreq : curveParams.lpfFreq;
    const bool pastEdge = pos.x() <= plotX || pos.x() >= plotX + plotWidth;
    double hz;
    if (pos.x() <= plotX)
        hz = 20;
    else if (pos.x() >= plotX + plotWidth)
        hz = 20000;
    else
        hz = freqAtX(pos.x());
    // Drag limits first, then the other marker, so that neither rule can
    // undo the other.
    hz = clampTo(hz, double(markerDragMin[which]), double(markerDragMax[which]));
    if (which == 0 && hz > curveParams.lpfFreq)
        hz = curveParams.lpfFreq;
    if (which == 1 && hz < curveParams.hpfFreq)
        hz = curveParams.hpfFreq;
    const float before = current;
    setFilterFreq(which, cutToInt(hz));
    // Past the edge the marker moves once; further moves there change nothing.
    if (pastEdge && current == before)
        return;
    redrawSelection();
    GEQ_Param param;
    param.gain = 0;
    param.q = 0;
    param.freq = int16_t(cutToInt(current));
    param.handle = int16_t(selection);
    emit valueChange(param);
}

void Chartview::dragQ(int band, QPoint pos)
{
    if (frequencyLocked || !isOwnBand(band))
        return;
    const int dx = pos.x() - pressPos.x();
    if (std::abs(dx) > 1) {
        // 10 px per 1.0 of Q, in steps of 0.1.
        float q = std::trunc((dx / 10.0f + pressQ) * 10.0f) / 10.0f;
        if (q < 0.3f)
            q = 0.3f;
        if (q > 15.0f)
            q = 15.0f;
        curveParams.q[band] = q;
    }
    redrawSelection();
    emitBandValue(band);
}

void Chartview::wheelEvent(QWheelEvent *event)
{
    const int band = ownSelection();
    // With no band to step the chart still keeps the wheel: in a scroll area
    // the page must not move under the pointer.
    if (!isOwnBand(band)) {
        event->accept();
        return;
    }
    // Only a vertical turn steps the gain. A horizontal touchpad swipe, and a
    // touchpad at the start and end of a scroll, bring none.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    float &gain = curveParams.gain[band];
    const float before = gain;
    if (delta > 0 && gain < chartGainMax)
        gain = std::min(gain + 0.2f, float(chartGainMax));
    else if (delta < 0 && gain > chartGainMin)
        gain = std::max(gain - 0.2f, float(chartGainMin));
    if (gain != before)
        redrawSelection();
    emit selectChang(::selectedHandle);
    emitBandValue(band);
    event->accept();
}
