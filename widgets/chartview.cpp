#include "widgets/chartview.h"

#include "data/codec.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTime>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

int selectedHandle = noHandle;

int millisecondsInHour(const QTime &time)
{
    return time.minute() * 60000 + time.second() * 1000 + time.msec();
}

namespace {

bool isMarkerSelection(int handle)
{
    return handle >= highPassHandle && handle <= lowPassHandle;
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
    for (int band = 0; band < maxBands; ++band)
        bandPalette[band] = ChartDrawing::bandColour(band);
}

// ---- Layout and coordinate maps ----

void Chartview::updateLayout()
{
    geometry = ChartGeometry::forSize(geometry.widgetWidth, geometry.widgetHeight);
    curves.layOut(geometry);
    updateFonts();
    emit RangeChange();
}

int Chartview::filterFreqToPosition(int which) const
{
    if (which != 0 && which != 1)
        return 0;
    return geometry.freqToPosition(which == 0 ? curveParams.hpfFreq : curveParams.lpfFreq);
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

int Chartview::bandType(int index) const
{
    return index >= 0 && index < maxBands ? curveParams.type[index] : 0;
}

void Chartview::updateFonts()
{
    labels.setFont(ChartDrawing::labelFont(geometry));
    infoFont = ChartDrawing::infoFont(geometry);
    bypassFont = ChartDrawing::bypassFont(geometry);
}

void Chartview::drawGrid()
{
    const int width = cutToInt(geometry.widgetWidth);
    const int height = cutToInt(geometry.widgetHeight);
    if (width <= 0 || height <= 0) {
        gridLayer = QPixmap();   // nothing to draw on: every redraw waits for a usable size
        return;
    }
    if (gridLayer.size() != QSize(width, height))
        gridLayer = QPixmap(width, height);
    gridLayer.fill(ChartDrawing::gridBackground());
    QPainter painter(&gridLayer);
    ChartDrawing::drawGrid(&painter, geometry, labels);
}

// ---- Responses ----

void Chartview::setHighPassEnabled(bool on)
{
    if (on)
        setFilterSections(curveParams.hpfType, 0);
    else
        curves.clearFilterSections(0);
}

void Chartview::setLowPassEnabled(bool on)
{
    if (on)
        setFilterSections(curveParams.lpfType, 1);
    else
        curves.clearFilterSections(1);
}

void Chartview::applyFilterTypes()
{
    setFilterSections(curveParams.hpfType, 0);
    setFilterSections(curveParams.lpfType, 1);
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
    const int selection = ownSelection();
    curves.buildTotalCurve(curveParams, isOwnBand(selection) ? selection : -1, geometry);
}

// ---- Drawing onto a layer ----

void Chartview::drawBandHandle(QPainter *painter, int band, bool selected, int ringWidth)
{
    const QPointF centre = geometry.handleCentre(curveParams.freq[band], curveParams.gain[band]);
    if (!std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return;
    handleRects[band] = QRectF(cutToInt(centre.x()) - 10, cutToInt(centre.y()) - 10, 20, 20);
    ChartDrawing::drawBandHandle(painter, labels, centre, band + 1, bandPalette[band], selected, ringWidth);
}

void Chartview::drawFilterMarker(QPainter *painter, int which, bool selected, int ringWidth)
{
    if (which < 0 || which > 1 || curveParams.count < which)
        return;
    if (!(which == 0 ? highPassMarkerShown : lowPassMarkerShown))
        return;
    const double x = geometry.freqToX(which == 0 ? curveParams.hpfFreq : curveParams.lpfFreq);
    const double y = geometry.markerY();
    if (!std::isfinite(x))
        return;
    ChartDrawing::drawFilterMarker(painter, QPointF(x, y), which == 0 ? QColor(255, 0, 0) : QColor(0, 255, 0),
                                   selected, ringWidth);
    markerRects[which] = QRectF(x - 10, y - 10, 20, 20);
}

void Chartview::drawInfoText(QPainter *painter)
{
    const int selection = ownSelection();
    if (selection >= 0 && selection < highPassHandle)
        ChartDrawing::drawInfoText(painter, geometry, infoFont, curveParams.freq[selection], curveParams.q[selection]);
    else if (selection == highPassHandle)
        ChartDrawing::drawInfoText(painter, geometry, infoFont, curveParams.hpfFreq, std::nullopt);
    else if (selection == lowPassHandle)
        ChartDrawing::drawInfoText(painter, geometry, infoFont, curveParams.lpfFreq, std::nullopt);
}

void Chartview::drawBandCurve(QPainter *painter)
{
    ChartDrawing::drawBandCurve(painter, geometry, curves.bandCurve, bandOutline);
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

void Chartview::buildUnselectedLayer(int selection)
{
    drawPendingLayers();
    if (gridLayer.isNull()) {
        unselectedLayerHandle = staleLayer;
        return;
    }
    QPainter painter;
    ChartDrawing::beginLayer(painter, unselectedLayer, gridLayer);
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

// The path that a change of input takes: with a selection only the frame is
// drawn again, on the layer of the unselected bands.
void Chartview::redraw()
{
    if (::selectedHandle != noHandle)
        redrawSelection();
    else
        redrawAll();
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
    ChartDrawing::beginLayer(painter, frameLayer, gridLayer);
    if (curveParams.count != -1) {
        const int bands = bandsInUse();
        for (int band = 0; band < bands; ++band) {
            buildBandCurve(band);
            drawBandCurve(&painter);
        }
        buildTotalCurve();
        ChartDrawing::drawTotalCurve(&painter, geometry, curves.totalCurve, curveSegment, strokedSegment);
        for (int band = 0; band < bands; ++band)
            drawBandHandle(&painter, band, false, 2);
        drawFilterMarker(&painter, 0, false, 2);
        drawFilterMarker(&painter, 1, false, 2);
        if (bypass)
            ChartDrawing::drawBypassText(&painter, geometry, bypassFont);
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
        ChartDrawing::beginLayer(painter, frameLayer, gridLayer);
        painter.end();
        frameChanged();
        return;
    }
    const int selection = ownSelection();
    if (unselectedLayerHandle != selection)
        buildUnselectedLayer(selection);
    ChartDrawing::beginLayer(painter, frameLayer, unselectedLayer);
    const bool bandSelected = isOwnBand(selection);
    if (bandSelected) {
        buildBandCurve(selection);
        drawBandCurve(&painter);
    }
    buildTotalCurve();
    ChartDrawing::drawTotalCurve(&painter, geometry, curves.totalCurve, curveSegment, strokedSegment);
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
        ChartDrawing::drawBypassText(&painter, geometry, bypassFont);
    painter.end();
    frameChanged();
}

// ---- Setters ----

void Chartview::setParams(EqCurveParams p)
{
    curveParams = p;
    const int bands = bandsInUse();
    for (int band = 0; band < bands; ++band)
        curveParams.freq[band] = ranges.bandFreq(curveParams.freq[band]);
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
    if (geometry.widgetWidth != -1)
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
    redraw();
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
    curveParams.freq[index] = float(ranges.bandFreq(hz));
}

void Chartview::setFilterFreq(int which, int hz)
{
    if (which == 0)
        curveParams.hpfFreq = float(ranges.filterFreq(0, hz));
    else if (which == 1)
        curveParams.lpfFreq = float(ranges.filterFreq(1, hz));
}

void Chartview::setHighPassType(int type)
{
    curveParams.hpfType = type;
    setFilterSections(type, 0);
    redraw();
}

void Chartview::setLowPassType(int type)
{
    curveParams.lpfType = type;
    setFilterSections(type, 1);
    redraw();
}

void Chartview::setBandType(int index, int type)
{
    if (index < 0 || index > 4)
        return;
    curveParams.type[index] = type;
    unselectedLayerHandle = staleLayer;
    redraw();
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
    setFilterFreq(which, geometry.positionToFreq(position));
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
    const int hz = cutToInt(geometry.pickedFreqAtX(x));
    // Past an edge the filter moves there once.
    const bool pastEdge = x <= geometry.plotX || x >= geometry.plotX + geometry.plotWidth;
    if (pastEdge && current && *current == hz)
        return;
    setFilterFreq(which, hz);
    redrawSelection();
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
    geometry.widgetWidth = event->size().width();
    geometry.widgetHeight = event->size().height();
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

// Offers every handle and marker under pos in hit order and returns the last
// one: the low-pass marker before the high-pass marker before the bands, the
// highest band first.
int Chartview::hitTest(QPointF pos)
{
    hits.begin();
    const int bands = bandsInUse();
    for (int band = 0; band < bands; ++band)
        hits.offer(band, handleRects[band], pos);
    if (highPassMarkerHittable)
        hits.offer(highPassHandle, markerRects[0], pos);
    if (lowPassMarkerHittable)
        hits.offer(lowPassHandle, markerRects[1], pos);
    return hits.takeNext();
}

void Chartview::mousePressEvent(QMouseEvent *event)
{
    drawPendingLayers();   // a handle can be hit only where it was drawn
    pressed = true;
    pressPos = QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
    const QPointF pos(pressPos);
    // A further click inside the last hit area takes the next overlapping handle.
    if (hits.continuesAt(pos))
        ::selectedHandle = hits.takeNext();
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
    const float gain = geometry.yToDb(pos.y());
    const int hz = cutToInt(geometry.pickedFreqAtX(pos.x()));
    if (!frequencyLocked)
        setBandFreq(band, hz);
    curveParams.gain[band] = ChartRanges::clamp(gain, float(chartGainMin), float(chartGainMax));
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
    const float left = geometry.plotX;
    if (pos.x() <= left && curveParams.hpfFreq == curveParams.lpfFreq)
        return;
    float &current = which == 0 ? curveParams.hpfFreq : curveParams.lpfFreq;
    const bool pastEdge = pos.x() <= left || pos.x() >= left + geometry.plotWidth;
    double hz = geometry.pickedFreqAtX(pos.x());
    // Drag limits first, then the other marker, so that neither rule can
    // undo the other.
    hz = ChartRanges::clamp(hz, double(markerDragMin[which]), double(markerDragMax[which]));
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
    if (std::abs(dx) > 1)
        curveParams.q[band] = ChartGeometry::draggedQ(pressQ, dx);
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
