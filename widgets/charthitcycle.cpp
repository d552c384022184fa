/*
 * Keeps the handles found under the last click so that repeated clicks cycle through overlapping
 * ones. offer collects codes and grows hitArea with unite; takeNext pops from the end of the list.
 */
#include "widgets/charthitcycle.h"

void ChartHitCycle::begin()
{
    hitList.clear();
    // A zero width marks the area as empty, so the next offer starts it from that handle's own
    // rect.
    if (hitArea.width() > 0 && hitArea.height() > 0)
        hitArea.setWidth(0);
}

void ChartHitCycle::offer(int code, const QRectF &rect, QPointF pos)
{
    if (!rect.contains(pos))
        return;
    hitList.append(code);
    hitArea = unite(hitArea, rect);
}

bool ChartHitCycle::continuesAt(QPointF pos) const
{
    return !hitList.isEmpty() && hitArea.contains(pos);
}

int ChartHitCycle::takeNext()
{
    return hitList.isEmpty() ? -1 : hitList.takeLast();
}

QRectF ChartHitCycle::unite(const QRectF &area, const QRectF &rect)
{
    QRectF united = area;
    if (area.width() <= 0 || area.height() <= 0) {
        united = rect;
    } else if (rect.left() < area.left()) {
        united.setLeft(rect.left());
    } else if (rect.top() < area.top()) {
        united.setTop(rect.top());
    } else if (rect.right() > area.right()) {
        // Keeps the left edge and moves the right edge out to the right edge of rect.
        united.setWidth(rect.right() - area.left());
    } else if (rect.bottom() > area.bottom()) {
        united.setHeight(rect.bottom() - area.top());
    }
    return united;
}
