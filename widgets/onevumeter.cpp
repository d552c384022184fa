#include "widgets/onevumeter.h"

#include "widgets/levelmeterpainter.h"

#include <QPainter>

OneVumeter::OneVumeter(QWidget *parent)
    : QWidget(parent),
      leftValue(0),
      rightValue(0),
      valueDim(15),
      colorBg(60, 60, 60),
      colorValue(Qt::white),
      colorHigh(255, 0, 0),
      colorLow(80, 255, 0),
      colorText(210, 210, 210),
      text("Text"),
      cacheStale(true)
{
}

QSize OneVumeter::sizeHint() const
{
    return LevelMeterPainter::window.size();
}

QSize OneVumeter::minimumSizeHint() const
{
    return LevelMeterPainter::window.size() / 10;
}

void OneVumeter::setColorBg(const QColor &color)
{
    colorBg = color;
    invalidate();
}

void OneVumeter::setColorValue(const QColor &color)
{
    colorValue = color;
    invalidate();
}

void OneVumeter::setColorHigh(const QColor &color)
{
    colorHigh = color;
    invalidate();
}

void OneVumeter::setColorLow(const QColor &color)
{
    colorLow = color;
    invalidate();
}

void OneVumeter::setValueDim(int dim)
{
    valueDim = dim;
    invalidate();
}

void OneVumeter::setLeftValue(double value)
{
    leftValue = scale.clamp(value);
    invalidate();
}

void OneVumeter::setRightValue(double value)
{
    rightValue = scale.clamp(value);
    invalidate();
}

void OneVumeter::setMinValue(double value)
{
    scale.setMinimum(value);
    invalidate();
}

void OneVumeter::setMaxValue(double value)
{
    scale.setMaximum(value);
    invalidate();
}

void OneVumeter::setText(const QString &text)
{
    this->text = text;
    cacheStale = true;
}

void OneVumeter::invalidate()
{
    cacheStale = true;
    update();
}

void OneVumeter::paintEvent(QPaintEvent *)
{
    if (cacheStale || cache.size() != size() * devicePixelRatioF()) {
        cache = QPixmap(size() * devicePixelRatioF());
        cache.setDevicePixelRatio(devicePixelRatioF());
        cache.fill(Qt::transparent);
        const LevelMeterPainter::Look look{colorBg, colorHigh, colorLow, colorText,
                                           palette().color(foregroundRole())};
        const double cover = scale.coverHeight(leftValue, LevelMeterPainter::barHeight);
        LevelMeterPainter::paint(&cache, size(), look, {{20, 60, cover, text}});
        cacheStale = false;
    }
    QPainter(this).drawPixmap(0, 0, cache);
}
