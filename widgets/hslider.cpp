/*
 * A horizontal slider that steps one unit per wheel notch, but only while it has keyboard focus.
 * It reports focus changes through InSelected() and OutSelected(). Up and Down go through
 * handOverRowKey() to the row's owner as keyPressLeft() and keyPressRight(). The focused flag is
 * set and cleared by the focus handlers, and it gates the wheel.
 */
#include "widgets/hslider.h"

#include "widgets/rowkeys.h"
#include "widgets/wheeldelta.h"

#include <QKeyEvent>
#include <QWheelEvent>

HSlider::HSlider(QWidget *parent)
    : QSlider(parent),
      focused(false)
{
}

void HSlider::wheelEvent(QWheelEvent *event)
{
    // Consumed either way: an unfocused slider must not scroll the page around it.
    event->accept();
    if (!focused)
        return;

    // Each notch moves exactly one unit whatever singleStep is, and the value is held at the ends:
    // at a maximum of 10, an up notch leaves 10.
    if (wheelDelta(event) > 0) {
        if (value() >= maximum())
            setValue(maximum());
        else
            setValue(value() + 1);
    } else {
        if (value() <= minimum())
            setValue(minimum());
        else
            setValue(value() - 1);
    }
}

void HSlider::keyPressEvent(QKeyEvent *event)
{
    if (!handOverRowKey(this, event, Qt::Key_Up, Qt::Key_Down))
        QSlider::keyPressEvent(event);
}

void HSlider::focusInEvent(QFocusEvent *event)
{
    focused = true;
    emit InSelected();
    QSlider::focusInEvent(event);
}

void HSlider::focusOutEvent(QFocusEvent *event)
{
    focused = false;
    emit OutSelected();
    QSlider::focusOutEvent(event);
}
