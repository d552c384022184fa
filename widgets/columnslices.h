#ifndef COLUMNSLICES_H
#define COLUMNSLICES_H

#include <QPointF>
#include <QVector>

class QPainter;

// Antialiased drawing of curves that run across a wide plot, in slices of pixel
// columns, with the same pixels as one drawPolyline or drawPolygon call.
//
// Qt's antialiasing rasteriser files the cells of each pixel row in a list that
// it searches from the row's left end for every cell it adds, and retries a band
// of rows at half height whenever its small pool of cells runs out. A long flat
// stretch puts hundreds of cells into one row: its cost grows with the square of
// its length, and the whole outline is walked again on every retry. A slice
// draws only the part of the curve near its columns, clipped to them, so each
// row holds few cells.
//
// The pixels stay the same because a pixel's coverage is the sum of what the
// outline's edges contribute in its row at and left of it. The edges near the
// slice are the same ones, and edges wholly to its left add only the height
// they climb within the row, which depends on where their chain starts and ends,
// not on the path it takes. Edges wholly to the right add nothing.
//
// A painter with a transformation or a clip draws the whole curve in one call;
// otherwise it is left without clipping.

// drawPolyline with the painter's pen, for a polyline whose x never decreases.
void strokeInColumnSlices(QPainter *painter, const QVector<QPointF> &points);

// drawPolygon (odd-even fill) with the painter's brush, for an outline whose
// first and last point share their y (so that the edge closing it is
// horizontal and adds nothing), with the points between them at increasing x.
void fillInColumnSlices(QPainter *painter, const QVector<QPointF> &outline);

#endif // COLUMNSLICES_H
