/*
 * Draws the gauge into a cached pixmap and copies it out on each paint, rendering again only after
 * invalidate. All range and value rules live in setRange and setValue, which every input path goes
 * through: a press or drag maps the pointer's angle to a value, and the wheel steps by one or
 * along the frequency grid. Entering and leaving restart one 0..10 animation, whose steps
 * updateRadius turns into a dial face that shrinks or grows.
 */
#include "widgets/gaugeprogressbar.h"

#include "data/codec.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTime>
#include <QWheelEvent>
#include <QtMath>

namespace {

// The wheel walks the frequency grid only on exactly this range.
constexpr int lowestFrequency = 20;
constexpr int highestFrequency = 20000;

// Radii in dial units at rest; hovering takes ten off both.
constexpr int restingCoverRadius = 85;
// The 5-unit gap between the two shows bgColor as a thin ring around the inner disc.
constexpr int restingInnerRadius = 80;

// Milliseconds since the start of the current minute, 0..59999, used as the generator's seed.
quint32 timeSeed()
{
    const QTime now = QTime::currentTime();
    return static_cast<quint32>(now.msec() + now.second() * 1000);
}

// QPainter pie angles are in sixteenths of a degree, and cutToInt gives the int they take.
int sixteenths(double degrees)
{
    return cutToInt(degrees * 16);
}

} // namespace

GaugeProgressBar::GaugeProgressBar(QWidget *parent)
    : QWidget(parent),
      maxValue(100),
      minValue(0),
      value(0),
      precision(0),
      startAngle(0),
      endAngle(0),
      bgColor(30, 30, 30),
      progressColor(100, 184, 255),
      progressBgColor(50, 50, 50),
      circleColorStart(80, 80, 80),
      circleColorEnd(50, 50, 50),
      textColor(200, 200, 200),
      showPointer(true),
      showValue(false),
      pointerStyle(PointerStyle_Circle),
      hover(false),
      coverRadius(restingCoverRadius),
      innerRadius(restingInnerRadius),
      animation(new QPropertyAnimation(this, "", this)),
      pressed(false),
      random(timeSeed())
{
    // The animation only supplies a number: each step from 0 to 10 over 300 ms reaches
    // updateRadius, which sets both radii.
    animation->setStartValue(0);
    animation->setEndValue(10);
    animation->setDuration(300);
    connect(animation, SIGNAL(valueChanged(QVariant)), this, SLOT(updateRadius(QVariant)));

    setFont(QFont("Arial", 9));
}

QString GaugeProgressBar::valueText() const
{
    return QString("%1").arg(value, 0, 'f', precision, QLatin1Char(' '));
}

QSize GaugeProgressBar::sizeHint() const
{
    return QSize(200, 200);
}

QSize GaugeProgressBar::minimumSizeHint() const
{
    return QSize(20, 20);
}

void GaugeProgressBar::setRange(double minValue, double maxValue)
{
    // An empty or reversed range is dropped whole, and both bounds stay as they were.
    if (minValue >= maxValue)
        return;
    // Both bounds are stored before setValue so that its range check uses the new ones. Example:
    // value 80 and setRange(0, 50) moves the value to 50 and emits valueChanged(50); the repaint
    // runs even when the value did not move.
    this->minValue = minValue;
    this->maxValue = maxValue;
    // A value left outside the new range would be drawn past the dial's ends;
    // it moves to the nearer bound instead.
    setValue(qBound(minValue, value, maxValue));
    invalidate();
}

void GaugeProgressBar::setRange(int minValue, int maxValue)
{
    setRange(static_cast<double>(minValue), static_cast<double>(maxValue));
}

// This goes through setRange, so a minimum at or above the current maximum is ignored, and raising
// both bounds needs setMaxValue first.
void GaugeProgressBar::setMinValue(double minValue)
{
    setRange(minValue, maxValue);
}

void GaugeProgressBar::setMaxValue(double maxValue)
{
    setRange(minValue, maxValue);
}

void GaugeProgressBar::setValue(double value)
{
    // A value that is not a number would poison every later step; keep the last.
    if (!qIsFinite(value) || value < minValue || value > maxValue || value == this->value)
        return;
    // Only an accepted change reaches here, so valueChanged fires once per real move, even when
    // its int from cutToInt stays the same.
    this->value = value;
    emit valueChanged(cutToInt(value));
    invalidate();
}

void GaugeProgressBar::setValue(int value)
{
    setValue(static_cast<double>(value));
}

void GaugeProgressBar::setPrecision(int precision)
{
    if (precision > 3 || precision == this->precision)
        return;
    this->precision = precision;
    invalidate();
}

void GaugeProgressBar::setStartAngle(int startAngle)
{
    if (startAngle == this->startAngle)
        return;
    this->startAngle = startAngle;
    invalidate();
}

void GaugeProgressBar::setEndAngle(int endAngle)
{
    if (endAngle == this->endAngle)
        return;
    this->endAngle = endAngle;
    invalidate();
}

void GaugeProgressBar::setBgColor(const QColor &bgColor)
{
    if (bgColor == this->bgColor)
        return;
    this->bgColor = bgColor;
    invalidate();
}

void GaugeProgressBar::setProgressColor(const QColor &progressColor)
{
    if (progressColor == this->progressColor)
        return;
    this->progressColor = progressColor;
    invalidate();
}

void GaugeProgressBar::setProgressBgColor(const QColor &progressBgColor)
{
    if (progressBgColor == this->progressBgColor)
        return;
    this->progressBgColor = progressBgColor;
    invalidate();
}

void GaugeProgressBar::setCircleColorStart(const QColor &circleColorStart)
{
    if (circleColorStart == this->circleColorStart)
        return;
    this->circleColorStart = circleColorStart;
    invalidate();
}

void GaugeProgressBar::setCircleColorEnd(const QColor &circleColorEnd)
{
    if (circleColorEnd == this->circleColorEnd)
        return;
    this->circleColorEnd = circleColorEnd;
    invalidate();
}

void GaugeProgressBar::setTextColor(const QColor &textColor)
{
    if (textColor == this->textColor)
        return;
    this->textColor = textColor;
    invalidate();
}

void GaugeProgressBar::setShowPointer(bool showPointer)
{
    if (showPointer == this->showPointer)
        return;
    this->showPointer = showPointer;
    invalidate();
}

void GaugeProgressBar::setShowValue(bool showValue)
{
    if (showValue == this->showValue)
        return;
    this->showValue = showValue;
    invalidate();
}

void GaugeProgressBar::setPointerStyle(PointerStyle pointerStyle)
{
    if (pointerStyle == this->pointerStyle)
        return;
    this->pointerStyle = pointerStyle;
    invalidate();
}

void GaugeProgressBar::mousePressEvent(QMouseEvent *event)
{
    pressed = true;
    setValueFromPosition(event->localPos());
}

void GaugeProgressBar::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
}

void GaugeProgressBar::mouseMoveEvent(QMouseEvent *event)
{
    // Moves change the value only between press and release.
    if (pressed)
        setValueFromPosition(event->localPos());
}

void GaugeProgressBar::setValueFromPosition(const QPointF &position)
{
    // Without an arc no position maps to a value; the last value stays.
    const int span = arcSpan();
    if (span <= 0)
        return;
    const int px = qRound(position.x());
    const int py = qRound(position.y());
    const int cx = (width() - 1) / 2;
    const int cy = (height() - 1) / 2;
    // 0 straight above the centre, negative to the left, +-180 below.
    const double degrees = -qRadiansToDegrees(qAtan2(cx - px, cy - py));
    // Example with startAngle and endAngle 45 (span 270) on 0..100: straight above gives 0 degrees
    // and the value 50, and straight left gives -90 and about 16.7. A point below, in the gap,
    // gives a result past a bound, which setValue refuses, so a drag through the gap keeps the
    // last value.
    setValue(minValue + (maxValue - minValue) * (degrees + span / 2.0) / span);
}

void GaugeProgressBar::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    // The larger axis decides: a positive delta counts as up, and zero or negative as down.
    const bool up = (qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y()) > 0;

    if (minValue == lowestFrequency && maxValue == highestFrequency) {
        // The current value, cut to int, picks its grid index, and stepping that index by one
        // picks a neighbouring grid frequency; once the index reaches that of either end, the
        // value goes to the bound instead.
        const int index = freqToIndex(cutToInt(value));
        if (up)
            setValue(index < freqToIndex(highestFrequency) ? indexToFreq(index + 1) : highestFrequency);
        else
            setValue(index > freqToIndex(lowestFrequency) ? indexToFreq(index - 1) : lowestFrequency);
        return;
    }
    setValue(up ? qMin(value + 1, maxValue) : qMax(value - 1, minValue));
}

void GaugeProgressBar::enterEvent(QEvent *)
{
    hover = true;
    // Stopping and starting restarts at step 0 every time, so leaving halfway through a shrink
    // jumps to the hovered radii and grows from there.
    animation->stop();
    animation->start();
}

void GaugeProgressBar::leaveEvent(QEvent *)
{
    hover = false;
    animation->stop();
    animation->start();
}

void GaugeProgressBar::updateRadius(QVariant radius)
{
    const int step = radius.toInt();
    // Hovered, steps 0..10 take the radii from 85/80 down to 75/70; otherwise the same steps take
    // them from 75/70 back up to 85/80.
    if (hover) {
        coverRadius = restingCoverRadius - step;
        innerRadius = restingInnerRadius - step;
    } else {
        innerRadius = restingInnerRadius - 10 + step;
        coverRadius = restingCoverRadius - 10 + step;
    }
    invalidate();
}

void GaugeProgressBar::setEasingCurve()
{
    // Picks one of the first 40 easing curve type values at random for later runs of the radius
    // animation.
    animation->setEasingCurve(static_cast<QEasingCurve::Type>(random.generate() % 40));
}

void GaugeProgressBar::invalidate()
{
    // Every visible change goes through here: the cached picture is dropped and a repaint queued,
    // which rebuilds it.
    cache.invalidate();
    update();
}

void GaugeProgressBar::paintEvent(QPaintEvent *)
{
    // Rendering runs only when the cache reports itself stale for this widget, and otherwise the
    // kept picture is copied.
    if (cache.isStale(this))
        renderCache();
    cache.paint(this);
}

void GaugeProgressBar::renderCache()
{
    QPainter painter;
    if (!cache.redraw(this, &painter))
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Drawing uses a 200 by 200 unit square centred on the widget and scaled to its shorter side:
    // a 300 by 150 widget draws at 0.75 pixels per unit.
    const int side = qMin(width(), height());
    painter.translate(width() / 2, height() / 2);
    painter.scale(side / 200.0, side / 200.0);
    painter.setPen(Qt::NoPen);

    // Layers go back to front: a disc of radius 99, the arcs at 95, a bgColor cover of coverRadius
    // that leaves only the arcs' outer ring, then the gradient disc, the pointer and the text.
    painter.setBrush(bgColor);
    painter.drawEllipse(-99, -99, 198, 198);

    drawArcs(painter);

    painter.setBrush(bgColor);
    painter.drawEllipse(-coverRadius, -coverRadius, coverRadius * 2, coverRadius * 2);

    const int r = innerRadius;
    QLinearGradient disc(0, -r, 0, r);
    disc.setColorAt(0, circleColorStart);
    disc.setColorAt(1, circleColorEnd);
    painter.setBrush(disc);
    painter.drawEllipse(-r, -r, r * 2, r * 2);

    if (showPointer)
        drawPointer(painter);

    if (showValue) {
        QFont font;
        font.setPixelSize(showPointer ? 50 : 85);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(textColor);
        painter.drawText(QRectF(-100, -100, 200, 200), Qt::AlignCenter, valueText());
    }
}

void GaugeProgressBar::drawArcs(QPainter &painter) const
{
    // Ends that overlap (a negative span) run the dial backwards through the overlap.
    const int span = arcSpan();
    const QRectF ring(-95, -95, 190, 190);
    // Example: span 270 and value 25 on 0..100 give progress 67.5 degrees.
    const double progress = span * (value - minValue) / (maxValue - minValue);
    // In Qt's counter-clockwise angles 270 is straight down, so 270 - startAngle is the arc's
    // fixed start, and the filled pie covers the progress degrees clockwise from it.
    const double start = 270 - startAngle - progress;

    painter.setBrush(progressColor);
    painter.drawPie(ring, sixteenths(start), sixteenths(progress));
    painter.setBrush(progressBgColor);
    // The unfilled pie covers the rest of the span further clockwise, ending endAngle degrees
    // counter-clockwise of straight down.
    painter.drawPie(ring, sixteenths(start - (span - progress)), sixteenths(span - progress));
}

void GaugeProgressBar::drawPointer(QPainter &painter) const
{
    const int r = innerRadius;
    const double span = arcSpan();

    painter.save();
    // Shapes are drawn pointing straight down, then turned clockwise by startAngle plus the
    // value's share of the span, which puts them at the filled arc's leading end. Example:
    // startAngle 45, span 270 and a value halfway give 45 + 135 = 180, pointing up.
    painter.rotate(startAngle);
    painter.rotate(span / (maxValue - minValue) * (value - minValue));
    painter.setPen(Qt::NoPen);
    painter.setBrush(progressColor);

    const QPolygon needle = QPolygon() << QPoint(-8, 0) << QPoint(8, 0) << QPoint(0, r - 15);
    // The hub's radius is a quarter of the needle's length: innerRadius 80 gives a 65-unit needle
    // and a 16-unit hub.
    const int hub = (r - 15) / 4;
    switch (pointerStyle) {
    case PointerStyle_Circle:
        // A 30-unit dot centred 30 units inside the inner disc's edge.
        painter.drawEllipse(-15, r - 45, 30, 30);
        break;
    case PointerStyle_Indicator:
        painter.drawConvexPolygon(needle);
        painter.drawEllipse(-hub, -hub, hub * 2, hub * 2);
        break;
    case PointerStyle_IndicatorR:
        painter.setPen(progressColor);
        painter.drawConvexPolygon(needle);
        painter.setPen(QPen(progressColor, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(0, 0, 0, r - 15);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(-hub, -hub, hub * 2, hub * 2);
        break;
    case PointerStyle_Triangle:
        painter.drawConvexPolygon(QPolygon() << QPoint(-10, r - 25) << QPoint(10, r - 25) << QPoint(0, r - 5));
        break;
    }
    painter.restore();
}
