#ifndef WHEELDELTA_H
#define WHEELDELTA_H

#include <QWheelEvent>
#include <QtGlobal>

// The single signed notch value of a wheel event: the larger of the two angle
// deltas, as the deprecated QWheelEvent::delta() gave it.
inline int wheelDelta(const QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    return qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
}

#endif // WHEELDELTA_H
