/*
 * Counts the paint events that reach the watched widgets and lets every event go on unfiltered.
 */
#include "support/paintcounter.h"

#include <QEvent>

bool PaintCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint)
        ++paints;
    return QObject::eventFilter(watched, event);
}
