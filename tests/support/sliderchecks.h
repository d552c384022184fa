#ifndef SLIDERCHECKS_H
#define SLIDERCHECKS_H

// Checks that the band and the page slider share: which arrow keys they turn
// into signals, and the focus signals around a value field taking the focus.
// Each reports through Qt Test; the caller returns when one has failed.

class QSlider;
class QWidget;

namespace SliderChecks {

// Presses `key` on `slider` (focused, in the shown `window`): `lefts` and
// `rights` keyPressLeft/keyPressRight signals, then `expected` as the value.
void checkKey(QSlider *slider, QWidget *window, int key, int lefts, int rights, int expected);

// Moves the focus in and out of a parentless `slider` by click, Tab and
// Backtab; a wheel notch moves it by one with focus and by `unfocusedNotch`
// without.
void checkFocusSignals(QSlider *slider, int unfocusedNotch);

} // namespace SliderChecks

#endif // SLIDERCHECKS_H
