#ifndef CHARTDRAWING_H
#define CHARTDRAWING_H

#include "widgets/chartgeometry.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector>

#include <optional>

class ChartLabels;
class QPainter;

// Shared by every chart.
extern const QColor totalCurveColor;
extern const QColor bandCurveColor;

// How the response chart looks: the grid, the curves, handles, markers and
// texts, each drawn with a painter where a ChartGeometry puts it. What to draw
// (the points, the selection, the texts) is the chart's.
namespace ChartDrawing {

// Starts drawing on layer over a copy of base, antialiased.
void beginLayer(QPainter &painter, QPixmap &layer, const QPixmap &base);

QColor gridBackground();
// Fill of band handle 0..30.
QColor bandColour(int band);
QFont labelFont(const ChartGeometry &geometry);
QFont infoFont(const ChartGeometry &geometry);
QFont bypassFont(const ChartGeometry &geometry);

// The grid lines and their labels, over the background.
void drawGrid(QPainter *painter, const ChartGeometry &geometry, ChartLabels &labels);

// The summed curve, clipped at the plot's top and bottom edges. segment and
// stroked are scratch space, kept by the caller so that their memory is reused.
void drawTotalCurve(QPainter *painter, const ChartGeometry &geometry, const QVector<QPointF> &curve,
                    QVector<QPointF> &segment, QVector<QPointF> &stroked);

// The shaded area between a band's curve and the 0 dB line. outline is
// scratch space, as above.
void drawBandCurve(QPainter *painter, const ChartGeometry &geometry, const QVector<QPointF> &curve,
                   QVector<QPointF> &outline);

// A numbered band handle and a filter marker around their centres; a selected
// one has a ring of ringWidth.
void drawBandHandle(QPainter *painter, ChartLabels &labels, QPointF centre, int number, const QColor &fill,
                    bool selected, int ringWidth);
void drawFilterMarker(QPainter *painter, QPointF centre, const QColor &colour, bool selected, int ringWidth);

// The information line of the selected band (frequency and Q) or marker
// (frequency alone), and the bypass overlay.
void drawInfoText(QPainter *painter, const ChartGeometry &geometry, const QFont &font, float hz,
                  std::optional<float> q);
void drawBypassText(QPainter *painter, const ChartGeometry &geometry, const QFont &font);

} // namespace ChartDrawing

#endif // CHARTDRAWING_H
