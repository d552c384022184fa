#ifndef FIELDINPUT_H
#define FIELDINPUT_H

// Puts a window up as the active one and drives its fields as a user would.

class QString;
class QWidget;

namespace FieldInput {

// Shows the window, makes it active and leaves nothing focused.
bool showActive(QWidget *window);
// Gives the widget keyboard focus and waits until it has it.
bool focus(QWidget *widget);
// Focuses a line edit, selects all its text, types the new text and presses Return.
bool retype(QWidget *edit, const QString &text);

enum Action { Retype, Key, FocusedWheel, UnfocusedWheel, Click, ClickTwice };

// One user action on the widget: Retype the text in `input`; Key the key named
// in `input` ("Right", "End") with focus; one wheel notch up with or without
// focus; one or two left clicks.
bool act(QWidget *widget, Action action, const QString &input);

} // namespace FieldInput

#endif // FIELDINPUT_H
