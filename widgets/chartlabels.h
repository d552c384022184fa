#ifndef CHARTLABELS_H
#define CHARTLABELS_H

#include <QFont>
#include <QHash>
#include <QPoint>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QTextLayout>

class QPainter;

// The chart's short texts (grid labels, handle numbers) in one font, each laid
// out the first time it is drawn: they are drawn again and again, and laying
// text out costs several times more than drawing it. Each goes where
// QPainter::drawText would put it.
class ChartLabels
{
public:
    // A different font drops the texts laid out in the old one.
    void setFont(const QFont &font);
    const QFont &font() const;

    // Horizontally centred in the box, at its top or in its middle.
    void drawInBox(QPainter *painter, const QRectF &box, Qt::Alignment vertical, const QString &text);
    void drawAt(QPainter *painter, QPoint baseline, const QString &text);

private:
    QTextLine line(const QString &text);

    QFont labelFont;
    QHash<QString, QSharedPointer<QTextLayout>> layouts;
};

#endif // CHARTLABELS_H
