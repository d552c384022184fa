#ifndef FOCUSPAIR_H
#define FOCUSPAIR_H

// A window with a control above a value field that can take the focus from it.

#include <QWidget>

class MyLineEdit;

class FocusPair
{
public:
    explicit FocusPair(QWidget *control);

    QWidget window;
    MyLineEdit *other;
};

#endif // FOCUSPAIR_H
