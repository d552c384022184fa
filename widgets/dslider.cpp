/*
 * A QSlider whose wheel, handle drags and upward groove clicks stop at an adjustable limit that
 * can sit below the maximum. An upward groove click sets a target and steps toward it by pageStep,
 * at once and then every 100 ms until release; downward clicks use QSlider's own behaviour. With
 * ticks on both sides, the tick marks come from a cached layer that is rebuilt when the groove
 * rectangle changes. Focus changes are reported with InSelected and OutSelected.
 */
#include "widgets/dslider.h"

#include "widgets/rowkeys.h"
#include "widgets/wheeldelta.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

namespace {
const int stepIntervalMs = 100;
const QColor longTickColor(150, 150, 150);
const QColor shortTickColor(100, 100, 100);
}

DSlider::DSlider(QWidget *parent)
    : QSlider(parent),
      step(1),
      maxLimitValue(QSlider::maximum()),
      dragOffset(0),
      targetValue(0),
      stepTimer(new QTimer(this)),
      pressedControl(QStyle::SC_None)
{
    connect(stepTimer, SIGNAL(timeout()), this, SLOT(timerRead()));
}

void DSlider::setMaximum(int max)
{
    // Resetting the limit here means setMaxLimit must be called after setMaximum or setRange, or
    // it is overwritten.
    maxLimitValue = max;
    QAbstractSlider::setMaximum(max);
}

void DSlider::setRange(int min, int max)
{
    maxLimitValue = max;
    QAbstractSlider::setRange(min, max);
}

void DSlider::setMaxLimit(int limit)
{
    // The current value is not clamped, so it can stay above a newly lowered limit until the next
    // move.
    maxLimitValue = limit;
}

int DSlider::maxLimit() const
{
    return maxLimitValue;
}

void DSlider::setStep(int s)
{
    // Zero and negative steps are ignored, keeping the last positive step.
    if (s != step && s > 0)
        step = s;
}

QRect DSlider::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

QRect DSlider::grooveRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

int DSlider::alongOrientation(const QPoint &point) const
{
    return orientation() == Qt::Horizontal ? point.x() : point.y();
}

int DSlider::pixelPosToRangeValue(int pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);

    // The handle's own length is taken off the groove, so the span covers only where its leading
    // edge can be. Example: a horizontal groove from x 0 to 99 with a 20-pixel handle gives a span
    // of 80, and pos 40 maps to the middle of the range.
    int spanStart;
    int spanEnd;
    if (orientation() == Qt::Horizontal) {
        spanStart = groove.x();
        spanEnd = groove.right() - handle.width() + 1;
    } else {
        spanStart = groove.y();
        spanEnd = groove.bottom() - handle.height() + 1;
    }
    return QStyle::sliderValueFromPosition(minimum(), maximum(), pos - spanStart,
                                           spanEnd - spanStart, option.upsideDown);
}

void DSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint pos = event->localPos().toPoint();
    pressedControl = style()->hitTestComplexControl(QStyle::CC_Slider, &option, pos, this);
    const QRect handle = handleRect();

    if (pressedControl == QStyle::SC_SliderHandle) {
        dragOffset = alongOrientation(pos - handle.topLeft());
        QSlider::mousePressEvent(event);
    } else if (pressedControl == QStyle::SC_SliderGroove) {
        // Shifting by the handle's half size makes the value the one whose handle would be centred
        // on the click.
        targetValue = pixelPosToRangeValue(alongOrientation(pos - handle.center() + handle.topLeft()));
        // This comparison uses the uncapped target, so a click above the limit still counts as
        // upward.
        if (targetValue <= value()) {
            // Downward clicks keep the base slider's own page-step repeat.
            QSlider::mousePressEvent(event);
            return;
        }
        // Example: value 50, pageStep 10, limit 70, click at 80 gives target 70, an immediate move
        // to 60, and 70 on the first tick.
        targetValue = qMin(targetValue, maxLimitValue);
        setValue(qMin(targetValue, value() + pageStep()));
        stepTimer->start(stepIntervalMs);
        event->accept();
    } else {
        QSlider::mousePressEvent(event);
    }
}

void DSlider::timerRead()
{
    // Keeps ticking after the target is reached; only the release stops it.
    setValue(qMin(targetValue, value() + pageStep()));
}

void DSlider::mouseReleaseEvent(QMouseEvent *event)
{
    stepTimer->stop();
    QSlider::mouseReleaseEvent(event);
}

void DSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag that began on the handle moves it; QSlider's own drag handling is replaced.
    if (pressedControl != QStyle::SC_SliderHandle) {
        event->ignore();
        return;
    }
    event->accept();
    // Subtracting the press offset keeps the handle from jumping so its edge meets the cursor.
    const int pos = alongOrientation(event->localPos().toPoint()) - dragOffset;
    setSliderPosition(qMin(pixelPosToRangeValue(pos), maxLimitValue));
}

void DSlider::wheelEvent(QWheelEvent *event)
{
    if (wheelDelta(event) > 0) {
        // Wheel-up clamps to the limit; wheel-down relies on setValue clamping to the minimum.
        if (value() + step > maxLimitValue)
            setValue(maxLimitValue);
        else
            setValue(value() + step);
    } else {
        setValue(value() - step);
    }
    event->accept();
}

void DSlider::keyPressEvent(QKeyEvent *event)
{
    if (!handOverRowKey(this, event, Qt::Key_Left, Qt::Key_Right))
        QSlider::keyPressEvent(event);
}

void DSlider::focusInEvent(QFocusEvent *event)
{
    emit InSelected();
    QSlider::focusInEvent(event);
}

void DSlider::focusOutEvent(QFocusEvent *event)
{
    emit OutSelected();
    QSlider::focusOutEvent(event);
}

void DSlider::rebuildTicks()
{
    QPainter painter;
    // Drawing goes ahead only when tickCache.redraw returns true for this painter.
    if (!tickCache.redraw(this, &painter))
        return;

    const int w = width();
    const int gx1 = tickCacheGroove.left();
    const int gx2 = tickCacheGroove.right();
    // Eight intervals between y 5 and height − 5: with height 90 the long ticks fall at 5, 25, 45,
    // 65, 85 and the short ones between them at 15, 35, 55, 75.
    const float interval = (height() - 10) * 0.125f;

    painter.setPen(QPen(longTickColor, 1, Qt::SolidLine));
    for (int i = 0; i <= 8; i += 2) {
        const int y = int(i * interval + 5);
        painter.drawLine(1, y, gx1 - 5, y);
        painter.drawLine(gx1 + 10, y, gx1 + w, y);
    }
    painter.setPen(QPen(shortTickColor, 1, Qt::SolidLine));
    for (int i = 0; i <= 6; i += 2) {
        const int y = int(i * interval + 5 + interval);
        painter.drawLine(1, y, gx1 - 10, y);
        painter.drawLine(gx2 + 11, y, w - 1, y);
    }
}

void DSlider::paintEvent(QPaintEvent *event)
{
    if (tickPosition() == TicksBothSides) {
        const QRect groove = grooveRect();
        // A moved or resized groove invalidates the cache, since tick ends are placed relative to
        // it.
        if (groove != tickCacheGroove) {
            tickCacheGroove = groove;
            tickCache.invalidate();
        }
        if (tickCache.isStale(this))
            rebuildTicks();
        tickCache.paint(this);
    }
    QSlider::paintEvent(event);
}
