/*
 * Stacks a label, the control and 1000 pixels of spacing in a 300 by 200 scroll area, so the
 * content is taller than the view and a wheel notch has room to move it.
 */
#include "support/scrollpage.h"

#include "support/controlinput.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

ScrollPage::ScrollPage(QWidget *control)
{
    QWidget *content = new QWidget;
    QVBoxLayout *layout = new QVBoxLayout(content);
    label = new QLabel(QStringLiteral("row"), content);
    layout->addWidget(label);
    layout->addWidget(control);
    layout->addSpacing(1000);
    area.setWidget(content);
    area.resize(300, 200);
}

bool ScrollPage::scrollsUnderWheel()
{
    // The notch goes to the label, not the control, so only the page can take it; the bar is set
    // back to 0 so the next check starts at the top.
    ControlInput::wheel(label, -120);
    const bool scrolled = area.verticalScrollBar()->value() > 0;
    area.verticalScrollBar()->setValue(0);
    return scrolled;
}

bool ScrollPage::controlKeepsWheel(QWidget *control, int delta)
{
    // Both must hold: the wheel call reports the notch taken, and the bar still at 0 shows none
    // reached the page.
    return ControlInput::wheel(control, delta) && area.verticalScrollBar()->value() == 0;
}
