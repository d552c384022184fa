/*
 * Drives widgets with QTest key, mouse and wheel input; helpers that need focus first wait for it
 * and return false if it never arrives, rather than sending input to whichever widget holds focus.
 */
#include "fieldinput.h"
#include "wheelinput.h"

#include <QApplication>
#include <QtTest>

namespace FieldInput {

bool showActive(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // Activation focuses the first field; start with nothing focused.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    return true;
}

bool focus(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    return QTest::qWaitFor([widget] { return widget->hasFocus(); });
}

bool retype(QWidget *edit, const QString &text)
{
    if (!focus(edit))
        return false;
    // Ctrl+A selects the whole text so the typed text replaces it; Return then commits the edit.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

bool act(QWidget *widget, Action action, const QString &input)
{
    switch (action) {
    case Retype:
        return retype(widget, input);
    case Key:
        if (!focus(widget))
            return false;
        // Only the first key of the parsed sequence is pressed: "Right" becomes Qt::Key_Right.
        QTest::keyClick(widget, Qt::Key(QKeySequence::fromString(input)[0]));
        return true;
    case FocusedWheel:
        if (!focus(widget))
            return false;
        WheelInput::turnAtCentre(widget, QPoint(0, 120));
        return true;
    case UnfocusedWheel:
        WheelInput::turnAtCentre(widget, QPoint(0, 120));
        return true;
    case ClickTwice:
        QTest::mouseClick(widget, Qt::LeftButton);
        // Falls through, so ClickTwice gives two separate left clicks.
        Q_FALLTHROUGH();
    case Click:
        QTest::mouseClick(widget, Qt::LeftButton);
        return true;
    }
    // Reached only for a value outside Action.
    return false;
}

} // namespace FieldInput
