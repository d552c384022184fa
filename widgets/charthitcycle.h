#ifndef CHARTHITCYCLE_H
#define CHARTHITCYCLE_H

#include <QList>
#include <QPointF>
#include <QRectF>

// Which of several overlapping handles a click takes. A hit test collects
// every handle under the pointer, in the order they are offered, and the last
// one wins; further clicks inside the area they cover take the others in turn,
// the last remaining first, until a new hit test starts again.
class ChartHitCycle
{
public:
    // Forgets the last hit test.
    void begin();
    // Offers one handle: when rect contains pos, code joins the hits.
    void offer(int code, const QRectF &rect, QPointF pos);
    // Whether a click at pos takes the next remaining hit.
    bool continuesAt(QPointF pos) const;
    // The next hit, which leaves the list; -1 when none remains.
    int takeNext();

    // area grown by rect, one side at most: the first side of rect that lies
    // outside wins. An empty area becomes rect.
    static QRectF unite(const QRectF &area, const QRectF &rect);

private:
    QList<int> hitList;
    QRectF hitArea;
};

#endif // CHARTHITCYCLE_H
