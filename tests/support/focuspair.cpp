/*
 * Reparents the control into the window, above a new MyLineEdit; the window owns both.
 */
#include "support/focuspair.h"

#include "widgets/mylineedit.h"

#include <QVBoxLayout>

FocusPair::FocusPair(QWidget *control)
{
    QVBoxLayout *layout = new QVBoxLayout(&window);
    control->setParent(&window);
    other = new MyLineEdit(&window);
    layout->addWidget(control);
    layout->addWidget(other);
}
