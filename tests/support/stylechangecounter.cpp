/*
 * Counts StyleChange events for each receiving object, through an application-wide event filter
 * that lives as long as the counter.
 */
#include "support/stylechangecounter.h"

#include <QCoreApplication>
#include <QEvent>

StyleChangeCounter::StyleChangeCounter()
{
    QCoreApplication::instance()->installEventFilter(this);
}

StyleChangeCounter::~StyleChangeCounter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool StyleChangeCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        ++counts[watched];
    // Returning false lets the event still reach its receiver.
    return false;
}
