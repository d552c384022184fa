#include "fieldinput.h"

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
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

} // namespace FieldInput
