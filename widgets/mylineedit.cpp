/*
 * A line edit that turns navigation keys and focused wheel notches into signals, and commits on
 * every loss of focus. The constructor links editingFinished() to a slot that sets
 * finishedDuringFocusOut. focusOutEvent clears the flag and lets the base class emit if the text
 * was edited. It then emits editingFinished() itself only when the flag is still unset, so one
 * loss of focus commits once.
 */
#include "widgets/mylineedit.h"

#include "widgets/wheeldelta.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWheelEvent>

MyLineEdit::MyLineEdit(QWidget *parent)
    : QLineEdit(parent),
      focused(false),
      finishedDuringFocusOut(false)
{
    connect(this, SIGNAL(editingFinished()), this, SLOT(noteEditingFinished()));
}

void MyLineEdit::noteEditingFinished()
{
    finishedDuringFocusOut = true;
}

void MyLineEdit::wheelEvent(QWheelEvent *event)
{
    // The event is consumed even when the field is unfocused, so the wheel does not reach the
    // parent and scroll the page.
    event->accept();
    if (!focused)
        return;
    if (wheelDelta(event) > 0)
        emit IswheelTo();
    else
        emit IswheelDown();
}

void MyLineEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        emit keyPressHome();
        break;
    case Qt::Key_End:
        emit keyPressEnd();
        break;
    case Qt::Key_Left:
        emit keyPressLeft();
        break;
    case Qt::Key_Up:
        emit keyPressTo();
        break;
    case Qt::Key_Right:
        emit keyPressRight();
        break;
    case Qt::Key_Down:
        emit keyPressDown();
        break;
    case Qt::Key_PageUp:
        emit keyPressPgUp();
        break;
    case Qt::Key_PageDown:
        emit keyPressPgDn();
        break;
    default:
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Only the navigation keys are accepted here, and the base class never sees them, so Home,
    // End, Left and Right do not move the text cursor.
    event->accept();
}

void MyLineEdit::focusInEvent(QFocusEvent *event)
{
    focused = true;
    QLineEdit::focusInEvent(event);
    emit InSelected();
}

void MyLineEdit::focusOutEvent(QFocusEvent *event)
{
    focused = false;
    finishedDuringFocusOut = false;
    QLineEdit::focusOutEvent(event);

    // The base line edit finishes only when the text was edited; every loss of
    // focus must commit. Its own context menu is not a loss of focus, and an
    // unacceptable text is never committed.
    const QWidget *popup = QApplication::activePopupWidget();
    const bool ownPopup = event->reason() == Qt::PopupFocusReason
            && popup && popup->parentWidget() == this;
    if (!finishedDuringFocusOut && !ownPopup && hasAcceptableInput())
        emit editingFinished();
    emit OutSelected();
}
