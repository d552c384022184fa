#include "widgets/columnslices.h"

#include <QPainter>
#include <QPen>
#include <QRect>
#include <QVarLengthArray>

#include <cmath>

namespace {

// Wide enough that the cost of a call, and the parts of the curve beyond its
// columns that each slice draws again, stay small; narrow enough that a flat
// run adds few cells to a row and a slice's cells mostly fit the pool.
constexpr int sliceColumns = 96;

// How far beyond its own columns a vertex of a filled outline can put a cell:
// its coordinates are rounded to 1/64 pixel first.
constexpr double fillReach = 2;

bool xNeverDecreases(const QPointF *points, int count)
{
    for (int i = 1; i < count; ++i) {
        if (!(points[i].x() >= points[i - 1].x()))
            return false;
    }
    return true;
}

// Slices are cut in device pixels, and each one sets its own clip.
bool plainPainter(const QPainter *painter)
{
    return !painter->hasClipping() && painter->deviceTransform().isIdentity();
}

QRect columns(const QPainter *painter, int left, int right)
{
    return QRect(left, 0, right - left, painter->device()->height());
}

} // namespace

void strokeInColumnSlices(QPainter *painter, const QVector<QPointF> &points)
{
    const int count = points.size();
    const QPen &pen = painter->pen();
    // Only a solid, widened pen whose joins stay near their vertex: a thin pen
    // goes to another rasteriser, a dash pattern starts over with each part,
    // and a miter can reach far.
    const bool sliceable = count > 2 && plainPainter(painter) && pen.style() == Qt::SolidLine
        && !pen.isCosmetic() && pen.widthF() > 1
        && (pen.joinStyle() == Qt::BevelJoin || pen.joinStyle() == Qt::RoundJoin)
        && points.constLast().x() - points.constFirst().x() > 2 * sliceColumns
        && xNeverDecreases(points.constData(), count);
    if (!sliceable) {
        painter->drawPolyline(points.constData(), count);
        return;
    }
    // Caps and joins reach at most half the width times the square root of
    // two beyond their vertex; the rounding of the outline one cell more.
    const double reach = pen.widthF() + 2;
    const int end = int(std::ceil(points.constLast().x() + reach));
    int left = int(std::floor(points.constFirst().x() - reach));
    int from = 0;
    for (;;) {
        // This slice's part runs from a vertex whose cap lies left of its
        // columns to one whose cap lies right of them; between those the
        // outline is the whole polyline's.
        int right = left + sliceColumns;
        int to = from;
        while (to < count - 1 && points[to].x() < right + reach)
            ++to;
        if (to == count - 1)
            right = end;
        painter->setClipRect(columns(painter, left, right));
        painter->drawPolyline(points.constData() + from, to - from + 1);
        if (right == end)
            break;
        left = right;
        while (from + 1 < count && points[from + 1].x() <= left - reach)
            ++from;
    }
    painter->setClipping(false);
}

void fillInColumnSlices(QPainter *painter, const QVector<QPointF> &outline)
{
    const int count = outline.size();
    const int lastInner = count - 2;
    const QPointF &start = outline.constFirst();
    const QPointF &end = outline.constLast();
    const bool sliceable = count >= 4 && plainPainter(painter) && painter->pen().style() == Qt::NoPen
        && start.y() == end.y() && xNeverDecreases(outline.constData() + 1, count - 2)
        && outline[lastInner].x() - outline[1].x() > 2 * sliceColumns;
    if (!sliceable) {
        painter->drawPolygon(outline.constData(), count, Qt::OddEvenFill);
        return;
    }
    double lowest = std::min(start.x(), end.x());
    double highest = std::max(start.x(), end.x());
    lowest = std::min(lowest, outline[1].x());
    highest = std::max(highest, outline[lastInner].x());
    const int rightmost = int(std::ceil(highest + fillReach));
    int left = int(std::floor(lowest - fillReach));
    QVarLengthArray<QPointF, 256> slice;
    int from = 1;
    for (;;) {
        // Left of the slice the outline's run from start to `from` is replaced
        // by a run with the same ends, right of it the run from `to` to end:
        // along start's horizontal, then straight up or down, which files one
        // cell per row and none along the row.
        int right = left + sliceColumns;
        int to = from;
        while (to < lastInner && outline[to].x() < right + fillReach)
            ++to;
        if (to == lastInner || end.x() < right + fillReach) {
            to = lastInner;
            right = rightmost;
        }
        slice.clear();
        slice.append(start);
        if (from > 1)
            slice.append(QPointF(outline[from].x(), start.y()));
        slice.append(outline.constData() + from, to - from + 1);
        if (to < lastInner)
            slice.append(QPointF(outline[to].x(), end.y()));
        slice.append(end);
        painter->setClipRect(columns(painter, left, right));
        painter->drawPolygon(slice.constData(), slice.size(), Qt::OddEvenFill);
        if (right == rightmost)
            break;
        left = right;
        if (start.x() <= left - fillReach) {
            while (from < lastInner && outline[from + 1].x() <= left - fillReach)
                ++from;
        }
    }
    painter->setClipping(false);
}
