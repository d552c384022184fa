#ifndef PAINTCOUNTER_H
#define PAINTCOUNTER_H

#include <QObject>

// Counts the paint events of the widgets it is installed on as an event filter.
// Only a shown window whose platform window is exposed gets them; a grab()
// paints without them.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // PAINTCOUNTER_H
