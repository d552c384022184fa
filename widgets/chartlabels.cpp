/*
 * Caches one QTextLayout per text in the current font and draws its single line where
 * QPainter::drawText would put it. line builds a text's layout on first use; setFont empties the
 * cache, so texts are laid out again in the new font.
 */
#include "widgets/chartlabels.h"

#include <QPainter>
#include <QTextOption>

void ChartLabels::setFont(const QFont &font)
{
    if (font != labelFont) {
        labelFont = font;
        layouts.clear();
    }
}

const QFont &ChartLabels::font() const
{
    return labelFont;
}

QTextLine ChartLabels::line(const QString &text)
{
    // operator[] inserts a null pointer for a new text; it is filled once below and reused on
    // later calls.
    QSharedPointer<QTextLayout> &layout = layouts[text];
    if (!layout) {
        layout.reset(new QTextLayout(text, labelFont));
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(0x01000000);   // no wrapping
        // The line sits at the layout's origin, so the point passed to draw is its top-left
        // corner.
        line.setPosition(QPointF(0, 0));
        layout->endLayout();
    }
    return layout->lineAt(0);
}

// Where drawText(box, flags, text) puts a line that fits the box.
void ChartLabels::drawInBox(QPainter *painter, const QRectF &box, Qt::Alignment vertical, const QString &text)
{
    const QTextLine textLine = line(text);
    // Any vertical alignment other than AlignVCenter puts the line at the top of the box.
    const qreal y = vertical == Qt::AlignVCenter ? box.y() + (box.height() - textLine.height()) / 2 : box.y();
    textLine.draw(painter, QPointF(box.x() + (box.width() - textLine.horizontalAdvance()) / 2, y));
}

// Where drawText(baseline, text) puts it.
void ChartLabels::drawAt(QPainter *painter, QPoint baseline, const QString &text)
{
    const QTextLine textLine = line(text);
    // Moves up by the ascent, from the baseline to the top of the line.
    textLine.draw(painter, QPointF(baseline.x(), baseline.y() - textLine.ascent()));
}
