/*
 * Caches a widget's drawing in a pixmap sized in device pixels. isStale() compares the pixmap with
 * the widget's size times its pixel ratio. redraw() replaces the pixmap and opens the caller's
 * painter on it.
 */
#include "widgets/pixmapcache.h"

#include <QPainter>
#include <QWidget>

void PixmapCache::invalidate()
{
    valid = false;
}

bool PixmapCache::isStale(const QWidget *widget) const
{
    return !valid || pixmap.size() != widget->size() * widget->devicePixelRatioF();
}

bool PixmapCache::redraw(const QWidget *widget, QPainter *painter)
{
    const qreal ratio = widget->devicePixelRatioF();
    pixmap = QPixmap(widget->size() * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    // Valid is set before the null check, so a widget with no area is not redrawn until it is
    // resized or invalidated.
    valid = true;
    if (pixmap.isNull())
        return false;

    painter->begin(&pixmap);
    painter->setFont(widget->font());
    painter->setPen(QPen(widget->palette().brush(widget->foregroundRole()), 1));
    return true;
}

void PixmapCache::paint(QWidget *widget) const
{
    QPainter painter(widget);
    painter.drawPixmap(0, 0, pixmap);
}
