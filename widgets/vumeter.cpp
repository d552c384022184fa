#include "widgets/vumeter.h"

#include "widgets/levelmeterpainter.h"

#include <QPainter>

Vumeter::Vumeter(QWidget *parent)
    : QWidget(parent),
      leftValue(0),
      rightValue(0),
      valueDim(12),
      colorBg(60, 60, 60),
      colorValue(Qt::white),
      colorHigh(255, 0, 0),
      colorLow(80, 255, 0),
      colorText(210, 210, 210),
      cacheStale(true)
{
}

QSize Vumeter::sizeHint() const
{
    return LevelMeterPainter::window.size();
}

QSize Vumeter::minimumSizeHint() const
{
    return LevelMeterPainter::window.size() / 10;
}

void Vumeter::setColorBg(const QColor &color)
{
    colorBg = color;
    invalidate();
}

void Vumeter::setColorValue(const QColor &color)
{
    colorValue = color;
    invalidate();
}

void Vumeter::setColorHigh(const QColor &color)
{
    colorHigh = color;
    invalidate();
}

void Vumeter::setColorLow(const QColor &color)
{
    colorLow = color;
    invalidate();
}

void Vumeter::setValueDim(int dim)
{
    valueDim = dim;
    invalidate();
}

void Vumeter::setLeftValue(double value)
{
    leftValue = scale.clamp(value);
    invalidate();
}

void Vumeter::setRightValue(double value)
{
    rightValue = scale.clamp(value);
    invalidate();
}

void Vumeter::setMinValue(double value)
{
    scale.setMinimum(value);
    invalidate();
}

void Vumeter::setMaxValue(double value)
{
    scale.setMaximum(value);
    invalidate();
}

void Vumeter::invalidate()
{
    cacheStale = true;
    update();
}

void Vumeter::paintEvent(QPaintEvent *)
{
    if (cacheStale || cache.size() != size() * devicePixelRatioF()) {
        cache = QPixmap(size() * devicePixelRatioF());
        cache.setDevicePixelRatio(devicePixelRatioF());
        cache.fill(Qt::transparent);
        const LevelMeterPainter::Look look{colorBg, colorHigh, colorLow, colorText,
                                           palette().color(foregroundRole())};
        const int bar = LevelMeterPainter::barHeight;
        LevelMeterPainter::paint(&cache, size(), look,
                                 {{20, 25, scale.coverHeight(leftValue, bar), QStringLiteral("L")},
                                  {55, 25, scale.coverHeight(rightValue, bar), QStringLiteral("R")}});
        cacheStale = false;
    }
    QPainter(this).drawPixmap(0, 0, cache);
}
