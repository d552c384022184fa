#ifndef STYLECHANGECOUNTER_H
#define STYLECHANGECOUNTER_H

#include <QHash>
#include <QObject>

// While it lives, counts the style changes that reach each widget of the
// application: one each time a widget is given a style or styled again.
class StyleChangeCounter : public QObject
{
public:
    StyleChangeCounter();
    ~StyleChangeCounter() override;

    int count(const QObject *widget) const { return counts.value(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHash<const QObject *, int> counts;
};

#endif // STYLECHANGECOUNTER_H
