#ifndef CHARTCURVES_H
#define CHARTCURVES_H

#include "widgets/chartgeometry.h"
#include "widgets/eqcurveparams.h"
#include "widgets/eqresponse.h"

#include <QPointF>
#include <QVector>

// The response curves of the chart in pixels: one band's response and the
// summed response of the bands and both filter sides, sampled at EqResponse's
// frequencies and placed where a ChartGeometry puts them. Keeps the Q of each
// second-order section of either filter side (0 = section absent).
class ChartCurves
{
public:
    static constexpr int sectionsPerSide = EqResponse::sectionsPerSide;

    // The x of every sampling frequency in a new layout.
    void layOut(const ChartGeometry &geometry);

    // Side 0 high-pass, 1 low-pass. A type outside 0..9 leaves the side as it was.
    void setFilterSections(int type, int side);
    void clearFilterSections(int side);
    float filterSectionsDb(const EqCurveParams &p, float f) const;

    // Rebuilds bandCurve for one band.
    void buildBandCurve(const EqCurveParams &p, int band, const ChartGeometry &geometry);
    // Rebuilds totalCurve. movingBand (-1 for none) is the band a drag changes.
    void buildTotalCurve(const EqCurveParams &p, int movingBand, const ChartGeometry &geometry);

    QVector<QPointF> totalCurve;
    QVector<QPointF> bandCurve;
    float highPassSectionQ[sectionsPerSide] = {};
    float lowPassSectionQ[sectionsPerSide] = {};

private:
    EqResponse response;
    QVector<float> totalSampleX;   // x of each sampling frequency in the current layout
    QVector<float> bandSampleX;
};

#endif // CHARTCURVES_H
