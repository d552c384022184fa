#ifndef CHARTVIEW_H
#define CHARTVIEW_H

#include "widgets/chartcurves.h"
#include "widgets/chartdrawing.h"
#include "widgets/chartgeometry.h"
#include "widgets/charthitcycle.h"
#include "widgets/chartlabels.h"
#include "widgets/chartranges.h"
#include "widgets/eqcurveparams.h"
#include "widgets/geqparam.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <QWidget>

class QPainter;
class QTime;

// Selection codes besides the band numbers 0..30.
constexpr int noHandle = -1;
constexpr int highPassHandle = 100;
constexpr int lowPassHandle = 200;

// The one selection shared by the five charts.
extern int selectedHandle;

// Milliseconds within the hour of a time of day.
int millisecondsInHour(const QTime &time);

// The equaliser response chart of one channel: the summed response of its bands
// and filter sections on a log-frequency / dB plot, a shaded area and a numbered
// handle per band, two filter markers. Bands and markers are dragged with the
// mouse and a band's gain is stepped with the wheel; every change is reported
// with valueChange. Drawing goes into cached layers; painting copies the frame.
// Where things go is a ChartGeometry, how they look is ChartDrawing's.
class Chartview : public QWidget
{
    Q_OBJECT

public:
    explicit Chartview(QWidget *parent = nullptr);

    // Setters; none of them emits a signal.
    void setParams(EqCurveParams p);
    void setActive(bool on);
    void setSelected(int handle);
    void setBypass(bool on);
    void setSelectedGain(float db);
    void setSelectedQ(float q);
    void setSelectedFreq(float hz);
    void setBandFreq(int index, int hz);
    void setBandFreqUnlessLocked(int index, int hz)
    {
        if (!frequencyLocked)
            setBandFreq(index, hz);
    }
    void setFilterFreq(int which, int hz);
    void setHighPassType(int type);
    void setLowPassType(int type);
    void setBandType(int index, int type);
    void setMarkersMovable(bool highPass, bool lowPass)
    {
        highPassMarkerHittable = highPass;
        lowPassMarkerHittable = lowPass;
    }
    void setHighPassMarkerShown(bool on) { highPassMarkerShown = on; }
    void setLowPassMarkerShown(bool on) { lowPassMarkerShown = on; }
    void setBandFreqRange(int min, int max) { ranges.setBandFreqRange(min, max); }
    void setHighPassRange(int min, int max) { ranges.setHighPassRange(min, max); }
    void setLowPassRange(int min, int max) { ranges.setLowPassRange(min, max); }
    int selectedHandle() const { return ::selectedHandle; }
    void setFilterFreqAndRedraw(int which, int hz);
    int setFilterFreqFromSlider(int which, int position);
    void setFilterFreqFromX(int which, int x);

    // Filter sections: side 0 high-pass, 1 low-pass.
    void setFilterSections(int type, int side) { curves.setFilterSections(type, side); }
    void setHighPassSections(int type) { setFilterSections(type, 0); }
    void setLowPassSections(int type) { setFilterSections(type, 1); }
    void setHighPassEnabled(bool on);
    void setLowPassEnabled(bool on);

    EqCurveParams params() const { return curveParams; }
    int bandType(int index) const;

    // Coordinate maps of the last layout.
    float freqToX(float hz) const { return geometry.freqToX(hz); }
    float xToFreq(float x) const { return geometry.xToFreq(x); }
    float dbToY(float db) const { return geometry.dbToY(db); }
    float yToDb(float y) const { return geometry.yToDb(y); }
    QPointF curvePoint(float hz, float db) const { return geometry.curvePoint(hz, db); }
    int plotLeft() const { return geometry.plotLeft(); }
    int plotRight() const { return geometry.plotRight(); }
    int plotBottom() const { return geometry.plotBottomEdge; }
    QRectF plotArea() const { return geometry.plotArea(); }
    int filterFreqToPosition(int which) const;

    // Where each handle and marker was last drawn (and can be hit).
    QRectF handleRect(int band) const;
    QRectF markerRect(int which) const;
    // The finished frame that painting copies.
    const QPixmap &frame() const;

    // Both filter sides at f in dB, as the summed curve includes them.
    float filterSectionsDb(float f) const { return curves.filterSectionsDb(curveParams, f); }

    // Written directly by the channel strip.
    bool frequencyLocked = false;            // graphic equaliser: drags change gain only
    int markerDragMin[2] = {20, 20};         // high-pass, low-pass
    int markerDragMax[2] = {20000, 20000};

signals:
    void valueChange(GEQ_Param param);
    void RangeChange();
    void selectChang(int handle);
    void sizeChange();

public slots:
    void timerPaintIcon() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    static constexpr int maxBands = curveBandSlots;
    static constexpr int staleLayer = -2;   // unselectedLayer must be rebuilt before use

    void initBandPalette();
    void updateLayout();
    void drawGrid();
    void drawPendingLayers();
    void frameChanged();
    int bandsInUse() const;
    bool isOwnBand(int handle) const;
    int ownSelection() const;
    void updateFonts();
    void buildBandCurve(int band) { curves.buildBandCurve(curveParams, band, geometry); }
    void buildBandCurveChecked(int band);
    void buildTotalCurve();
    void drawBandCurve(QPainter *painter);
    void drawInfoText(QPainter *painter);
    void drawBandHandle(QPainter *painter, int band, bool selected, int ringWidth);
    void drawFilterMarker(QPainter *painter, int which, bool selected, int ringWidth);
    void buildUnselectedLayer(int selection);
    void applyFilterTypes();
    void rebuildLayers();
    void redraw();
    void redrawAll();
    void redrawSelection();
    int hitTest(QPointF pos);
    void emitBandValue(int band);
    void dragBand(int band, QPoint pos);
    void dragMarker(int selection, QPoint pos);
    void dragQ(int band, QPoint pos);

    EqCurveParams curveParams;
    QPixmap gridLayer;
    QPixmap unselectedLayer;
    QPixmap frameLayer;
    int unselectedLayerHandle = staleLayer;  // the selection unselectedLayer was built for
    bool layersPending = false;              // resized; no layer drawn at the new size yet
    bool painting = false;                   // inside paintEvent
    ChartGeometry geometry;                  // of the last resize
    ChartCurves curves;
    // Scratch space of the drawing, kept so that its memory is reused.
    QVector<QPointF> bandOutline;
    QVector<QPointF> curveSegment;
    QVector<QPointF> strokedSegment;
    ChartLabels labels;
    QFont infoFont;
    QFont bypassFont;
    QRectF handleRects[maxBands];
    QRectF markerRects[2];
    QColor bandPalette[maxBands];
    bool active = true;
    bool bypass = false;
    bool highPassMarkerShown = true;
    bool lowPassMarkerShown = true;

    bool pressed = false;
    bool dragging = false;
    QPoint pressPos;
    float pressQ = 0;
    ChartHitCycle hits;   // the handles under the last press, for cycling through them
    bool highPassMarkerHittable = false;
    bool lowPassMarkerHittable = false;
    ChartRanges ranges;
};

#endif // CHARTVIEW_H
