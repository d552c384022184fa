/*
 * Draws a meter in a fixed logical window. The painter's window is set to 100 by 540 and its
 * viewport to the target size, so every coordinate below is in logical units stretched to fit.
 * paint() saves the painter, draws the frame and captions first and the bars over them, then
 * restores it, so the caller's painter state comes back unchanged.
 */
#include "widgets/levelmeterpainter.h"

#include <QPainter>

const QRect LevelMeterPainter::window(0, 0, 100, 540);

namespace {

constexpr int segmentCount = 50;
const QColor coverColor(50, 50, 50);
const QColor segmentColor(70, 70, 70);

void beginLogical(QPainter *painter, const QSize &size)
{
    painter->setWindow(LevelMeterPainter::window);
    // A target of 200 by 270 pixels therefore doubles every x and halves every y.
    painter->setViewport(QRect(QPoint(0, 0), size));
    painter->setRenderHint(QPainter::Antialiasing);
}

} // namespace

void LevelMeterPainter::paint(QPainter *painter, const QSize &size, const Look &look, const QVector<Bar> &bars)
{
    // Each layer sets every pen, brush and font it uses; nothing is taken from
    // the painter it is given.
    painter->save();
    beginLogical(painter, size);
    paintBackground(painter, look, bars);
    paintBars(painter, look, bars);
    painter->restore();
}

void LevelMeterPainter::paintBackground(QPainter *painter, const Look &look, const QVector<Bar> &bars)
{
    painter->setPen(QPen(look.background, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The gradient pads beyond its ends, so everything left of x 85 gets the darker shade
    // (lighter(60) darkens) and everything right of x 95 gets the background colour.
    QLinearGradient shade(85, 250, 95, 250);
    shade.setColorAt(0, look.background.lighter(60));
    shade.setColorAt(1, look.background);
    painter->setBrush(shade);
    // With Qt::RelativeSize the radius 3 is a percentage of half the rectangle's width and height,
    // not a number of pixels.
    painter->drawRoundedRect(QRectF(10, 5, 80, 530), 3, 3, Qt::RelativeSize);

    painter->setPen(QPen(look.caption, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QFont font("Microsoft Yahei", 16);
    font.setWeight(QFont::Bold);
    painter->setFont(font);
    for (const Bar &bar : bars)
        painter->drawText(QRect(bar.x, 505, bar.width, 20), Qt::AlignCenter, bar.caption);
}

void LevelMeterPainter::paintBars(QPainter *painter, const Look &look, const QVector<Bar> &bars)
{
    // One vertical gradient runs from the high colour at y 0 to the low colour at the bars'
    // bottom, y 500, and every bar shares it.
    QLinearGradient level(50, 0, 50, barTop + barHeight);
    level.setColorAt(0, look.high);
    level.setColorAt(1, look.low);
    painter->setBrush(level);
    painter->setPen(look.outline);
    for (const Bar &bar : bars)
        painter->drawRect(bar.x, barTop, bar.width, barHeight);

    painter->setBrush(coverColor);
    // The cover grows down from the bar's top: a cover of 120 leaves the lower 360 of the 480
    // units showing the gradient.
    for (const Bar &bar : bars)
        painter->drawRect(QRectF(bar.x, barTop, bar.width, bar.cover));

    painter->setPen(QPen(segmentColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    for (int k = 0; k <= segmentCount; ++k) {
        // Makes 51 lines from the bottom, y 500, up to the top, y 20. Integer division truncates
        // toward zero: for k 1, -480 / 50 is -9, so the line is at y 491.
        const int y = barTop + barHeight + (-barHeight * k) / segmentCount;
        for (const Bar &bar : bars)
            painter->drawLine(bar.x + 1, y, bar.x + bar.width - 1, y);
    }
}
