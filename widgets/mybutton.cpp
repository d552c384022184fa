/*
 * A push button that reports a double click as execClose() and consumes mouse moves.
 */
#include "widgets/mybutton.h"

#include <QMouseEvent>

MyButton::MyButton(QWidget *parent)
    : QPushButton(parent)
{
}

void MyButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void MyButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit execClose();
}
