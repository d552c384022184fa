/*
 * Builds the folding box: init sets the check state from expanded, and the clicked signal drives
 * onChecked, which switches the frame and the visibility of each registered widget still alive.
 */
#include "widgets/extendedgroupbox.h"

ExtendedGroupBox::ExtendedGroupBox(QWidget *parent, int expanded)
    : QGroupBox(parent)
{
    init(expanded);
}

ExtendedGroupBox::ExtendedGroupBox(const QString &title, QWidget *parent, int expanded)
    : QGroupBox(title, parent)
{
    init(expanded);
}

void ExtendedGroupBox::init(int expanded)
{
    setObjectName("ExtendedGroupBox");
    setCheckable(true);
    this->expanded = expanded;
    // Only 0 starts folded; any other number starts expanded and checked.
    if (expanded == 0) {
        setFlat(true);
        setChecked(false);
    }
    // QGroupBox emits clicked only on user activation, so setChecked from code changes the check
    // mark alone.
    connect(this, SIGNAL(clicked(bool)), this, SLOT(onChecked(bool)));
}

void ExtendedGroupBox::addWidget(QWidget *widget)
{
    if (!widget)
        return;
    if (expanded == 0)
        widget->hide();
    widgets.append(widget);
}

void ExtendedGroupBox::onChecked(bool checked)
{
    setFlat(!checked);
    for (const QPointer<QWidget> &widget : qAsConst(widgets)) {
        if (widget)
            widget->setVisible(checked);
    }
    expanded = checked ? 1 : 0;
}
