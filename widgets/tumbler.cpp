/*
 * A drum selector that shows the current item between two guide lines, with its neighbours on
 * either side. A drag moves a pixel offset along the chosen axis. renderCache() settles that
 * offset into a new current item before drawing, and the release snaps to a neighbour or back. A
 * click in an outer third steps one item, and the wheel steps by notches. setCurrentIndex() and
 * setCurrentValue() keep currentIndex and currentValue in step and emit both change signals. Each
 * change invalidates the PixmapCache of the drawing.
 */
#include "widgets/tumbler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

// Static, so all instances share one value: the last position a drag reported. A drag emits the
// change signals only when its position differs from this value.
int Tumbler::tumblerLastIndex = -1;

Tumbler::Tumbler(QWidget *parent)
    : QWidget(parent),
      currentIndex(0),
      currentValue("1"),
      horizontal(false),
      clickEnable(true),
      foreground(140, 140, 140),
      background(40, 40, 40),
      lineColor(46, 142, 180, 200),
      textColor(255, 255, 255),
      rowCount(3),
      offset(0),
      pressed(false),
      pressPosition(0),
      releasePosition(0),
      currentTextPosition(0)
{
    // The default list 1..12 starts with "1", which matches the initial currentValue and index 0.
    for (int i = 1; i <= 12; ++i)
        listValue << QString::number(i);
    setFont(QFont("Arial", 8));
}

QSize Tumbler::sizeHint() const
{
    return QSize(50, 150);
}

QSize Tumbler::minimumSizeHint() const
{
    return QSize(10, 10);
}

void Tumbler::setListValue(const QStringList &listValue)
{
    // An empty list is refused, so once a list is set it always holds at least one item.
    if (listValue.isEmpty())
        return;
    this->listValue = listValue;
    // When the index is already 0 this does nothing, and setCurrentValue() then moves the value
    // and emits if the first item differs. When both already match, no signal is emitted.
    setCurrentIndex(0);
    setCurrentValue(listValue.first());
    invalidate();
}

void Tumbler::setCurrentIndex(int currentIndex)
{
    // An index that is out of range or unchanged is ignored, and no signal is emitted for it.
    if (currentIndex < 0 || currentIndex >= listValue.count() || currentIndex == this->currentIndex)
        return;
    this->currentIndex = currentIndex;
    currentValue = listValue.at(currentIndex);
    emit currentIndexChanged(currentIndex);
    emit currentValueChanged(currentValue);
    invalidate();
}

void Tumbler::setCurrentValue(const QString &currentValue)
{
    if (!listValue.contains(currentValue) || currentValue == this->currentValue)
        return;
    this->currentValue = currentValue;
    // With duplicate texts, indexOf() picks the first occurrence.
    currentIndex = listValue.indexOf(currentValue);
    emit currentIndexChanged(currentIndex);
    emit currentValueChanged(currentValue);
    invalidate();
}

void Tumbler::setHorizontal(bool horizontal)
{
    if (horizontal == this->horizontal)
        return;
    this->horizontal = horizontal;
    invalidate();
}

void Tumbler::setClickEnable(bool clickEnable)
{
    if (clickEnable == this->clickEnable)
        return;
    this->clickEnable = clickEnable;
    invalidate();
}

void Tumbler::setForeground(const QColor &foreground)
{
    if (foreground == this->foreground)
        return;
    this->foreground = foreground;
    invalidate();
}

void Tumbler::setBackground(const QColor &background)
{
    if (background == this->background)
        return;
    this->background = background;
    invalidate();
}

void Tumbler::setLineColor(const QColor &lineColor)
{
    if (lineColor == this->lineColor)
        return;
    this->lineColor = lineColor;
    invalidate();
}

void Tumbler::setTextColor(const QColor &textColor)
{
    if (textColor == this->textColor)
        return;
    this->textColor = textColor;
    invalidate();
}

int Tumbler::axisCoordinate(const QMouseEvent *event) const
{
    // Uses x for a horizontal drum and y for a vertical one, rounded to whole pixels.
    return qRound(horizontal ? event->localPos().x() : event->localPos().y());
}

int Tumbler::valuePosition() const
{
    // The setters keep the value in the list; fall back on the index if not.
    const int position = listValue.indexOf(currentValue);
    return position >= 0 ? position : qBound(0, currentIndex, listValue.count() - 1);
}

void Tumbler::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    pressPosition = axisCoordinate(event);
}

void Tumbler::mouseMoveEvent(QMouseEvent *event)
{
    const int count = listValue.count();
    // Fewer than two items leave nothing to scroll to.
    if (count < 2 || !pressed)
        return;

    const int coordinate = axisCoordinate(event);
    const int i = valuePosition();
    // The drum stops at both ends of the list.
    if (i == 0 && coordinate >= pressPosition)
        return;
    if (i == count - 1 && coordinate <= pressPosition)
        return;

    // The offset lies between minus a third of drumSize() and rowSpan(). With drumSize() 150 and
    // rowSpan() 60, it stays within -50..60.
    offset = qBound(-drumSize() / 3, coordinate - pressPosition, rowSpan());
    // The position is the one the last repaint settled on, so these signals announce each new item
    // as the drag crosses rows. They bypass setCurrentIndex().
    if (i != tumblerLastIndex) {
        emit currentIndexChanged(i);
        emit currentValueChanged(listValue.at(i));
        tumblerLastIndex = i;
    }
    invalidate();
}

void Tumbler::mouseReleaseEvent(QMouseEvent *event)
{
    if (!pressed)
        return;
    pressed = false;
    releasePosition = axisCoordinate(event);
    const int count = listValue.count();
    if (count < 2)
        return;

    const int size = drumSize();
    // A click is a release at exactly the press coordinate. The leading third steps back one item
    // and the trailing third steps forward. With drumSize() 150, a release at 50 or less goes
    // back, one at 100 or more goes forward, and one in between does nothing.
    if (clickEnable && releasePosition == pressPosition) {
        if (releasePosition <= size / 3 && currentIndex > 0) {
            setCurrentIndex(currentIndex - 1);
            emit clicked();
        } else if (releasePosition >= (2 * size) / 3 && currentIndex < count - 1) {
            setCurrentIndex(currentIndex + 1);
            emit clicked();
        }
    }

    // Snap to a neighbour once the current text has crossed the middle.
    if (offset < 0 && currentTextPosition <= size / 2) {
        // currentTextPosition comes from the last drawing, so the snap follows where the current
        // text was painted. The offset is reset before setCurrentIndex(), so the redraw centres
        // the new item.
        offset = 0;
        setCurrentIndex(qMin(currentIndex + 1, count - 1));
        // Needed because setCurrentIndex() does nothing at the end of the list, yet the reset
        // offset must still be drawn.
        invalidate();
    } else if (offset >= 0 && currentTextPosition >= size / 2) {
        offset = 0;
        setCurrentIndex(qMax(currentIndex - 1, 0));
        invalidate();
    }
}

void Tumbler::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // A mostly sideways scroll is ignored, so the parent can take it.
    if (qAbs(angle.x()) > qAbs(angle.y())) {
        event->ignore();
        return;
    }
    // One step per 120 units; a smaller delta gives 0 steps and does not move. Scrolling up moves
    // to lower indices. With 12 items at index 10, two notches down give a target of 12, which is
    // held at 11.
    const int steps = angle.y() / 120;
    int target = currentIndex - steps;
    if (steps > 0) {
        if (target < 1)
            target = 0;
    } else if (target >= listValue.count() - 1) {
        target = listValue.count() - 1;
    }
    setCurrentIndex(target);
}

void Tumbler::invalidate()
{
    cache.invalidate();
    update();
}

void Tumbler::paintEvent(QPaintEvent *)
{
    // With fewer than two items nothing is painted, not even the background.
    if (listValue.count() < 2)
        return;
    if (cache.isStale(this))
        renderCache();
    cache.paint(this);
}

void Tumbler::settleOffset()
{
    // A drag past a whole row makes the neighbour current; the press position
    // follows so that the drag goes on from there.
    const int span = rowSpan();
    const int count = listValue.count();
    int i = valuePosition();
    // With rowSpan() 50 and an offset of 55, the previous item becomes current, the offset drops
    // to 5 and pressPosition moves 50 ahead. The mouse then still measures the same offset.
    if (offset >= span && i > 0) {
        pressPosition += span;
        offset -= span;
        --i;
    }
    // Moving forward triggers at a third of drumSize(), the same bound mouseMoveEvent holds the
    // offset to.
    if (offset <= -drumSize() / 3 && i < count - 1) {
        pressPosition -= span;
        offset += span;
        ++i;
    }
    // Both fields change here without signals; the drag handler announces the new position.
    currentIndex = i;
    currentValue = listValue.at(i);
}

void Tumbler::renderCache()
{
    // The drag's offset settles before the items are placed by it.
    settleOffset();

    QPainter painter;
    if (!cache.redraw(this, &painter))
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRect(rect());

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(lineColor, 3, Qt::SolidLine, Qt::RoundCap));
    const int w = width();
    const int h = height();
    if (horizontal) {
        // The guide lines at a third and two thirds of the axis mark the current item's slot. A
        // height of 150 puts them at y 50 and y 100.
        painter.drawLine(w / 3, 10, w / 3, h - 10);
        painter.drawLine(2 * (w / 3), 10, 2 * (w / 3), h - 10);
    } else {
        painter.drawLine(10, h / 3, w - 10, h / 3);
        painter.drawLine(10, 2 * (h / 3), w - 10, 2 * (h / 3));
    }

    const int span = rowSpan();
    // The current item is drawn first, which sets currentTextPosition. Its neighbours sit one
    // rowSpan() before and after it, and are left out at the ends of the list.
    drawItem(painter, currentValue, offset, true);
    if (currentIndex > 0)
        drawItem(painter, listValue.at(currentIndex - 1), offset - span, false);
    if (currentIndex < listValue.count() - 1)
        drawItem(painter, listValue.at(currentIndex + 1), offset + span, false);
}

void Tumbler::drawItem(QPainter &painter, const QString &text, int itemOffset, bool current)
{
    // Items shrink away from the centre; one with no room left is not drawn.
    const int pixelSize = (drumSize() - qAbs(itemOffset)) / 8;
    if (pixelSize < 1)
        return;
    QFont font;
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    painter.setPen(current ? textColor : foreground);

    const QFontMetrics metrics(font);
    QRect box;
    if (horizontal) {
        const int textWidth = metrics.horizontalAdvance(text);
        // The box is centred on the widget's middle, shifted by the item's offset along the axis.
        box = QRect(width() / 2 + itemOffset - textWidth / 2, 0, textWidth, height());
    } else {
        const int textHeight = metrics.height();
        box = QRect(0, height() / 2 + itemOffset - textHeight / 2, width(), textHeight);
    }
    painter.drawText(box, Qt::AlignCenter, text);
    // The box's leading edge, not its centre, is what mouseReleaseEvent compares with half the
    // drum.
    if (current)
        currentTextPosition = horizontal ? box.x() : box.y();
}
