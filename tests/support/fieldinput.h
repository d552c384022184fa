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

} // namespace FieldInput

#endif // FIELDINPUT_H
