#ifndef SCROLLPAGE_H
#define SCROLLPAGE_H

// A control on a long page in a scroll area, to see whether the control keeps
// the wheel or lets the page scroll.

#include <QScrollArea>

class QLabel;
class QWidget;

class ScrollPage
{
public:
    explicit ScrollPage(QWidget *control);

    // The page scrolls under a notch on its own rows, so that a notch leaking
    // from a control would show; it is left at the top again.
    bool scrollsUnderWheel();

    // The control takes the notch, and the page stays where it was.
    bool controlKeepsWheel(QWidget *control, int delta);

    QScrollArea area;
    QLabel *label;
};

#endif // SCROLLPAGE_H
