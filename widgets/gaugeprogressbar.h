/*
 * Declares each gauge setting as a Qt property held in one field and read by a plain getter, with
 * the setters as public slots so signals can drive them. Changes reach the screen only through the
 * private invalidate, which clears the pixmap cache. Besides the value, the input handlers keep
 * only the press flag and the hover state between events.
 */
#ifndef GAUGEPROGRESSBAR_H
#define GAUGEPROGRESSBAR_H

// A round gauge: the value is a coloured arc on a dark disc with a pointer and,
// optionally, the number in the centre. Press, drag and wheel set the value; on
// the range 20..20000 the wheel walks the processor's frequency grid.

#include "widgets/pixmapcache.h"

#include <QColor>
#include <QRandomGenerator>
#include <QVariant>
#include <QWidget>

class QPropertyAnimation;

class GaugeProgressBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double minValue READ getMinValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(double value READ getValue WRITE setValue)
    Q_PROPERTY(int precision READ getPrecision WRITE setPrecision)
    Q_PROPERTY(int startAngle READ getStartAngle WRITE setStartAngle)
    Q_PROPERTY(int endAngle READ getEndAngle WRITE setEndAngle)
    Q_PROPERTY(QColor bgColor READ getBgColor WRITE setBgColor)
    Q_PROPERTY(QColor progressColor READ getProgressColor WRITE setProgressColor)
    Q_PROPERTY(QColor progressBgColor READ getProgressBgColor WRITE setProgressBgColor)
    Q_PROPERTY(QColor circleColorStart READ getCircleColorStart WRITE setCircleColorStart)
    Q_PROPERTY(QColor circleColorEnd READ getCircleColorEnd WRITE setCircleColorEnd)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)
    Q_PROPERTY(bool showPointer READ getShowPointer WRITE setShowPointer)
    Q_PROPERTY(bool showValue READ getShowValue WRITE setShowValue)
    Q_PROPERTY(PointerStyle pointerStyle READ getPointerStyle WRITE setPointerStyle)

public:
    // Shapes that drawPointer can draw: a dot near the rim, a needle with a hub, the needle with a
    // line down its middle, or a triangle near the rim.
    enum PointerStyle {
        PointerStyle_Circle = 0,
        PointerStyle_Indicator = 1,
        PointerStyle_IndicatorR = 2,
        PointerStyle_Triangle = 3
    };
    Q_ENUM(PointerStyle)

    explicit GaugeProgressBar(QWidget *parent = nullptr);

    double getMinValue() const { return minValue; }
    double getMaxValue() const { return maxValue; }
    double getValue() const { return value; }
    int getPrecision() const { return precision; }
    int getStartAngle() const { return startAngle; }
    int getEndAngle() const { return endAngle; }
    QColor getBgColor() const { return bgColor; }
    QColor getProgressColor() const { return progressColor; }
    QColor getProgressBgColor() const { return progressBgColor; }
    QColor getCircleColorStart() const { return circleColorStart; }
    QColor getCircleColorEnd() const { return circleColorEnd; }
    QColor getTextColor() const { return textColor; }
    bool getShowPointer() const { return showPointer; }
    bool getShowValue() const { return showValue; }
    PointerStyle getPointerStyle() const { return pointerStyle; }

    // The number as the centre shows it, with `precision` decimals.
    QString valueText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Ignored unless min < max, and setMinValue and setMaxValue both pass through here.
    void setRange(double minValue, double maxValue);
    void setRange(int minValue, int maxValue);
    void setMinValue(double minValue);
    void setMaxValue(double maxValue);
    // Values outside the range, values that are not finite and the current value are dropped
    // without a signal; the int overload converts first.
    void setValue(double value);
    void setValue(int value);
    // A precision above 3 is ignored.
    void setPrecision(int precision);
    // These are the gaps at each end, measured from straight down: the arc begins startAngle
    // degrees clockwise of the bottom and ends endAngle degrees counter-clockwise of it. Example:
    // 45 and 45 leave a 270-degree dial.
    void setStartAngle(int startAngle);
    void setEndAngle(int endAngle);
    void setBgColor(const QColor &bgColor);
    void setProgressColor(const QColor &progressColor);
    void setProgressBgColor(const QColor &progressBgColor);
    void setCircleColorStart(const QColor &circleColorStart);
    void setCircleColorEnd(const QColor &circleColorEnd);
    void setTextColor(const QColor &textColor);
    void setShowPointer(bool showPointer);
    void setShowValue(bool showValue);
    void setPointerStyle(PointerStyle pointerStyle);

signals:
    // Carries the new value through cutToInt.
    void valueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void updateRadius(QVariant radius);
    void setEasingCurve();

private:
    // Degrees the dial spans clockwise, between the two ends of the gap.
    int arcSpan() const { return 360 - startAngle - endAngle; }
    void setValueFromPosition(const QPointF &position);
    void invalidate();
    void renderCache();
    void drawArcs(QPainter &painter) const;
    void drawPointer(QPainter &painter) const;

    // setRange keeps maxValue above minValue, and setValue keeps value between them.
    double maxValue;
    double minValue;
    double value;
    int precision;
    int startAngle;
    int endAngle;
    QColor bgColor;
    QColor progressColor;
    QColor progressBgColor;
    QColor circleColorStart;
    QColor circleColorEnd;
    QColor textColor;
    bool showPointer;
    bool showValue;
    PointerStyle pointerStyle;
    // Which way the running radius animation goes: true shrinks toward the hovered radii, false
    // grows back.
    bool hover;
    // Radius of the bgColor disc that hides the inside of the arcs, leaving a ring 95 -
    // coverRadius units wide.
    int coverRadius;
    int innerRadius;
    // Child of this widget, so it is deleted with it.
    QPropertyAnimation *animation;
    bool pressed;

    // Seeded from the time of day and used only by setEasingCurve.
    QRandomGenerator random;
    // Holds the rendered dial, which paintEvent copies and renders again only after invalidate.
    PixmapCache cache;
};

#endif // GAUGEPROGRESSBAR_H
