/*
 * Builds one wheel event at the widget's centre, with no pixel delta and no buttons, and delivers
 * it at once with sendEvent.
 */
#include "wheelinput.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace WheelInput {

void turnAtCentre(QWidget *widget, QPoint angle)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent event(at, widget->mapToGlobal(at.toPoint()), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

} // namespace WheelInput
