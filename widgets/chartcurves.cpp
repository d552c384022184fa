/*
 * Turns EqResponse's sampled dB values into pixel polylines for the chart. layOut has to run for a
 * geometry first: it caches the x of every sampling frequency, and both build methods leave their
 * curve empty while the cached count differs from EqResponse's. Each build fills a stack array of
 * dB values, maps them through dbToY and drops samples whose y is not finite, so a curve may hold
 * fewer points than samples. The per-section Q arrays of the two filter sides are set or zeroed
 * here and handed to EqResponse for the filter and total responses.
 */
#include "widgets/chartcurves.h"

#include <algorithm>
#include <cmath>

void ChartCurves::layOut(const ChartGeometry &geometry)
{
    const auto &totalFreqs = EqResponse::totalSampleFreqs();
    totalSampleX.resize(EqResponse::totalSampleCount);
    for (int k = 0; k < EqResponse::totalSampleCount; ++k)
        totalSampleX[k] = geometry.freqToX(totalFreqs[k]);
    const auto &bandFreqs = EqResponse::bandSampleFreqs();
    bandSampleX.resize(EqResponse::bandSampleCount);
    for (int k = 0; k < EqResponse::bandSampleCount; ++k)
        bandSampleX[k] = geometry.freqToX(bandFreqs[k]);
}

void ChartCurves::setFilterSections(int type, int side)
{
    // Any side other than 0 or 1 gives no array, and the call does nothing.
    float *qs = side == 0 ? highPassSectionQ : side == 1 ? lowPassSectionQ : nullptr;
    if (qs)
        EqResponse::sectionQs(type, qs);
}

void ChartCurves::clearFilterSections(int side)
{
    float *qs = side == 0 ? highPassSectionQ : side == 1 ? lowPassSectionQ : nullptr;
    // Zero marks a section as absent, so this removes the side from every later response.
    if (qs)
        std::fill(qs, qs + sectionsPerSide, 0.0f);
}

float ChartCurves::filterSectionsDb(const EqCurveParams &p, float f) const
{
    return EqResponse::filterSectionsDb(p, highPassSectionQ, lowPassSectionQ, f);
}

void ChartCurves::buildBandCurve(const EqCurveParams &p, int band, const ChartGeometry &geometry)
{
    bandCurve.clear();
    // An unknown band or a missing layout leaves the curve empty.
    if (band < 0 || band >= curveBandSlots || bandSampleX.size() != EqResponse::bandSampleCount)
        return;
    float db[EqResponse::bandSampleCount];
    EqResponse::bandCurveDb(p, band, db);
    for (int k = 0; k < EqResponse::bandSampleCount; ++k) {
        const float y = geometry.dbToY(db[k]);
        // A non-finite y is skipped rather than drawn, leaving a gap the polyline bridges.
        if (std::isfinite(y))
            bandCurve.append(QPointF(bandSampleX[k], y));
    }
}

// While a band is being dragged, the sum of everything else is kept.
void ChartCurves::buildTotalCurve(const EqCurveParams &p, int movingBand, const ChartGeometry &geometry)
{
    totalCurve.clear();
    if (totalSampleX.size() != EqResponse::totalSampleCount)
        return;
    float db[EqResponse::totalSampleCount];
    // The total goes through the response object, unlike the per-band curve, which uses
    // EqResponse's static functions.
    response.totalCurveDb(p, highPassSectionQ, lowPassSectionQ, movingBand, db);
    for (int k = 0; k < EqResponse::totalSampleCount; ++k) {
        const float y = geometry.dbToY(db[k]);
        if (std::isfinite(y))
            totalCurve.append(QPointF(totalSampleX[k], y));
    }
}
