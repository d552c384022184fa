/*
 * Holds the state every meter shares: two levels clamped into a LevelScale range, the colours, and
 * a PixmapCache of the drawing. Each setter stores its value, marks the cache stale and schedules
 * a repaint. paintEvent draws anew only when the cache is stale: it asks the subclass for bars()
 * and hands them to LevelMeterPainter, then copies the cached pixmap onto the widget.
 */
#include "widgets/levelmeter.h"

#include <QPainter>

LevelMeter::LevelMeter(int valueDim, QWidget *parent)
    : QWidget(parent),
      leftValue(0),
      rightValue(0),
      valueDim(valueDim),
      colorBg(60, 60, 60),
      colorValue(Qt::white),
      colorHigh(255, 0, 0),
      colorLow(80, 255, 0),
      colorText(210, 210, 210)
{
}

QSize LevelMeter::sizeHint() const
{
    return LevelMeterPainter::window.size();
}

QSize LevelMeter::minimumSizeHint() const
{
    // The logical window of 100 by 540 is the natural size, and a tenth of it, 10 by 54, is the
    // smallest.
    return LevelMeterPainter::window.size() / 10;
}

void LevelMeter::setColorBg(const QColor &color)
{
    colorBg = color;
    invalidate();
}

void LevelMeter::setColorValue(const QColor &color)
{
    colorValue = color;
    invalidate();
}

void LevelMeter::setColorHigh(const QColor &color)
{
    colorHigh = color;
    invalidate();
}

void LevelMeter::setColorLow(const QColor &color)
{
    colorLow = color;
    invalidate();
}

void LevelMeter::setValueDim(int dim)
{
    valueDim = dim;
    invalidate();
}

void LevelMeter::setLeftValue(double value)
{
    leftValue = scale.clamp(value);
    invalidate();
}

void LevelMeter::setRightValue(double value)
{
    rightValue = scale.clamp(value);
    invalidate();
}

void LevelMeter::setMinValue(double value)
{
    scale.setMinimum(value);
    invalidate();
}

void LevelMeter::setMaxValue(double value)
{
    scale.setMaximum(value);
    invalidate();
}

double LevelMeter::coverHeight(double level) const
{
    return scale.coverHeight(level, LevelMeterPainter::barHeight);
}

void LevelMeter::invalidate()
{
    cache.invalidate();
    update();
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    if (cache.isStale(this)) {
        QPainter painter;
        // False for a widget with no area; nothing is drawn then, and the empty pixmap is still
        // copied below.
        if (cache.redraw(this, &painter)) {
            // The bar outline uses the palette's foreground colour.
            const LevelMeterPainter::Look look{colorBg, colorHigh, colorLow, colorText,
                                               palette().color(foregroundRole())};
            LevelMeterPainter::paint(&painter, size(), look, bars());
        }
    }
    cache.paint(this);
}
