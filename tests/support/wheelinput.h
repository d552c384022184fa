#ifndef WHEELINPUT_H
#define WHEELINPUT_H

// Wheel turns delivered to a widget as a mouse wheel sends them.

#include <QPoint>

class QWidget;

namespace WheelInput {

// One wheel event at the widget's centre; `angle` in eighths of a degree
// (120 is one notch; y up is away from the user).
void turnAtCentre(QWidget *widget, QPoint angle);

} // namespace WheelInput

#endif // WHEELINPUT_H
