#ifndef CHARTGEOMETRY_H
#define CHARTGEOMETRY_H

#include <QPointF>
#include <QRectF>

// Shared by every chart. chartGainMax is also the dB value of the plot's top edge.
constexpr int chartGainMin = -12;
constexpr int chartGainMax = 12;
constexpr int chartGridStepDb = 3;
constexpr int chartLabelStepDb = 6;

// Where the response chart puts things: the plot inside the widget and the maps
// between frequency, gain and pixels. Frequency runs logarithmically from 20 Hz
// at the plot's left edge to 20 kHz at its right edge, gain linearly from
// chartGainMax at the top. A plain value: each widget size has its own, from
// forSize; the default is the chart before its first resize.
struct ChartGeometry
{
    // The layout of a widget of width x height pixels.
    static ChartGeometry forSize(float width, float height);

    // x of a frequency, and the frequency at an x (in single precision, or
    // before it is rounded to it).
    float freqToX(float hz) const;
    float xToFreq(float x) const;
    double freqAtX(float x) const;
    // The frequency that a pointer at x picks: 20 Hz at or left of the plot,
    // 20 kHz at or right of it.
    double pickedFreqAtX(float x) const;
    float dbToY(float db) const;
    float yToDb(float y) const;
    QPointF curvePoint(float hz, float db) const;

    int plotLeft() const;
    int plotRight() const;
    QRectF plotArea() const;
    // From the top grid line to the bottom one, summed line by line in single
    // precision as the grid places them.
    float gridSpan() const;
    // Whole pixels from the plot's left edge to the grid line of a frequency.
    int gridColumnOffset(int hz) const;
    // The box of the dB label of the grid line at y, left of the plot.
    QRectF dbLabelBox(float y) const;
    // Baseline of the frequency labels below the plot.
    int freqLabelBaseline() const;

    // A frequency as a position 0..1000 across the plot, and back (0 and 1000
    // are exactly 20 Hz and 20 kHz).
    int freqToPosition(float hz) const;
    int positionToFreq(int position) const;

    // Centre of a band handle: its frequency in whole hertz, its gain unclamped.
    QPointF handleCentre(float hz, float db) const;
    // Filter markers sit on one line below the 0 dB line.
    float markerY() const;
    // Baselines of the information line's two texts.
    QPointF infoFreqPos() const;
    QPointF infoQPos() const;
    // Pixel sizes of the information line and of the bypass overlay.
    int infoPixelSize() const;
    int bypassPixelSize() const;

    // The Q after a right drag of dx pixels from a press at startQ: 10 px per
    // 1.0 of Q, in steps of 0.1, kept within 0.3..15.
    static float draggedQ(float startQ, int dx);

    float widgetWidth = -1;   // -1: never laid out
    float widgetHeight = -1;
    float marginLeft = 20;
    float marginRight = 10;
    float marginTop = 10;
    float marginBottom = 15;
    float plotX = 0;
    float plotY = 0;
    float plotWidth = 0;
    float plotHeight = 0;
    float pxPerDb = 0;
    float pxPerLogHz = 0;   // per unit of the natural logarithm of frequency
    int axisTopDb = 12;
    int axisBottomDb = -24;
    int labelFontPt = 8;
    int labelBoxWidth = 20;
    float zeroDbY = 0;
    int plotRightEdge = 0;
    int plotBottomEdge = 0;
    QPointF infoPos;
};

#endif // CHARTGEOMETRY_H
