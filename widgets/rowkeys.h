#ifndef ROWKEYS_H
#define ROWKEYS_H

#include <QKeyEvent>

// A slider in a row of fields hands two keys to the row's owner instead of
// moving: `previous` as keyPressLeft(), `next` as keyPressRight(). Returns false
// for every other key, which the caller passes on to the base slider.
template <typename Slider>
bool handOverRowKey(Slider *slider, QKeyEvent *event, int previous, int next)
{
    if (event->key() == previous) {
        event->accept();
        emit slider->keyPressLeft();
    } else if (event->key() == next) {
        event->accept();
        emit slider->keyPressRight();
    } else {
        return false;
    }
    return true;
}

#endif // ROWKEYS_H
