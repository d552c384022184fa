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
      colorText(210, 210, 210),
      cacheStale(true)
{
}

QSize LevelMeter::sizeHint() const
{
    return LevelMeterPainter::window.size();
}

QSize LevelMeter::minimumSizeHint() const
{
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
    cacheStale = true;
    update();
}

void LevelMeter::paintEvent(QPaintEvent *)
{
    if (cacheStale || cache.size() != size() * devicePixelRatioF()) {
        cache = QPixmap(size() * devicePixelRatioF());
        cache.setDevicePixelRatio(devicePixelRatioF());
        cache.fill(Qt::transparent);
        const LevelMeterPainter::Look look{colorBg, colorHigh, colorLow, colorText,
                                           palette().color(foregroundRole())};
        LevelMeterPainter::paint(&cache, size(), look, bars());
        cacheStale = false;
    }
    QPainter(this).drawPixmap(0, 0, cache);
}
