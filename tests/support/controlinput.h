#ifndef CONTROLINPUT_H
#define CONTROLINPUT_H

// Mouse and wheel input for the tests of single controls, delivered as the
// window system delivers it.

#include <QPoint>
#include <Qt>

class QWidget;

namespace ControlInput {

// Shows a top-level window and waits until it is the active one, so that focus,
// key and mouse events behave as they do for a user.
bool activate(QWidget *window);

// One wheel notch at the widget's centre, spontaneous, so an ignored event
// travels on to the parents (sendEvent() would clear the flag). True when the
// widget accepted it.
bool wheel(QWidget *target, int delta);

// A move with buttons held, spontaneous as above.
void mouseMoveWithButton(QWidget *target, const QPoint &pos, Qt::MouseButtons buttons);

} // namespace ControlInput

#endif // CONTROLINPUT_H
