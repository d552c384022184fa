/*
 * Declares the drum picker. Eight of its values are Qt properties, each with an inline getter and
 * a setter that is a public slot. Three signals report a new index, a new value and a click. The
 * protected overrides take mouse, wheel and paint events. Private helpers measure lengths along
 * the drum's axis, and a PixmapCache member sits beside the drawing state.
 */
#ifndef TUMBLER_H
#define TUMBLER_H

// A drum picker: three rows (or columns) of a string list, the current item in
// the middle between two lines and its neighbours in smaller type. Dragging,
// clicking the outer rows and the wheel turn the drum.

#include "widgets/pixmapcache.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

// Q_OBJECT and the Q_PROPERTY lines register the eight properties with Qt's meta-object system, so
// they can be read and written by name, for example through QObject::setProperty or a style
// sheet's qproperty- syntax.
class Tumbler : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ getCurrentIndex WRITE setCurrentIndex)
    Q_PROPERTY(QString currentValue READ getCurrentValue WRITE setCurrentValue)
    Q_PROPERTY(bool horizontal READ getHorizontal WRITE setHorizontal)
    Q_PROPERTY(bool clickEnable READ getClickEnable WRITE setClickEnable)
    Q_PROPERTY(QColor foreground READ getForeground WRITE setForeground)
    Q_PROPERTY(QColor background READ getBackground WRITE setBackground)
    Q_PROPERTY(QColor lineColor READ getLineColor WRITE setLineColor)
    Q_PROPERTY(QColor textColor READ getTextColor WRITE setTextColor)

public:
    explicit Tumbler(QWidget *parent = nullptr);

    // The item list has a getter and a setter slot but no Q_PROPERTY, so unlike the other values
    // it cannot be set by name through the meta-object system.
    QStringList getListValue() const { return listValue; }
    int getCurrentIndex() const { return currentIndex; }
    QString getCurrentValue() const { return currentValue; }
    bool getHorizontal() const { return horizontal; }
    bool getClickEnable() const { return clickEnable; }
    QColor getForeground() const { return foreground; }
    QColor getBackground() const { return background; }
    QColor getLineColor() const { return lineColor; }
    QColor getTextColor() const { return textColor; }

    // These overrides replace QWidget's defaults, so layouts ask the widget itself for its
    // preferred and smallest size.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setListValue(const QStringList &listValue);
    void setCurrentIndex(int currentIndex);
    void setCurrentValue(const QString &currentValue);
    void setHorizontal(bool horizontal);
    void setClickEnable(bool clickEnable);
    void setForeground(const QColor &foreground);
    void setBackground(const QColor &background);
    void setLineColor(const QColor &lineColor);
    void setTextColor(const QColor &textColor);

signals:
    // The index and the value are announced by separate signals, so a listener can connect to
    // whichever form it needs; clicked carries no data.
    void currentIndexChanged(int currentIndex);
    void currentValueChanged(QString currentValue);
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Height, or width when horizontal: the length of the drum's axis.
    int drumSize() const { return horizontal ? width() : height(); }
    // Integer division of the axis length into rowCount equal spans: a 120-pixel drum with
    // rowCount 3 gives 40, while a 100-pixel one gives 33 and leaves 1 pixel over; rowCount must
    // be nonzero.
    int rowSpan() const { return drumSize() / rowCount; }
    int axisCoordinate(const QMouseEvent *event) const;
    int valuePosition() const;
    void settleOffset();
    void invalidate();
    void renderCache();
    void drawItem(QPainter &painter, const QString &text, int itemOffset, bool current);

    QStringList listValue;
    int currentIndex;
    QString currentValue;
    bool horizontal;
    bool clickEnable;
    QColor foreground;
    QColor background;
    QColor lineColor;
    QColor textColor;
    int rowCount;
    int offset;
    bool pressed;
    int pressPosition;
    int releasePosition;
    int currentTextPosition;

    // The last index a drag announced, shared by every drum.
    static int tumblerLastIndex;

    // Held per widget, unlike the static tumblerLastIndex above.
    PixmapCache cache;
};

#endif // TUMBLER_H
