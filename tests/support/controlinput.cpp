/*
 * Builds mouse and wheel events by hand and delivers them through QApplication::notify marked
 * spontaneous, so they take the path window-system input takes, including propagation of ignored
 * events to the parents.
 */
#include "support/controlinput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace ControlInput {

bool activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

bool wheel(QWidget *target, int delta)
{
    const QPoint pos = target->rect().center();
    // Angle delta (0, delta), where 120 is one notch up; the pixel delta stays empty, so the
    // widget sees only notch steps.
    QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
    return event.isAccepted();
}

void mouseMoveWithButton(QWidget *target, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(target->mapToGlobal(pos)),
                      Qt::NoButton, buttons, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

} // namespace ControlInput
