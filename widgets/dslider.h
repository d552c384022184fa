#ifndef DSLIDER_H
#define DSLIDER_H

#include "widgets/pixmapcache.h"

#include <QSlider>

class QTimer;

// Band gain slider: climbs toward a groove click in timed steps, never goes above
// its cap by its own stepping, wheel or handle drag, and reports Left/Right and
// focus changes as signals so the band table can move between columns.
class DSlider : public QSlider
{
    Q_OBJECT

public:
    explicit DSlider(QWidget *parent = nullptr);

    // Hide the base setters so that every range change also moves the cap.
    void setMaximum(int max);
    void setRange(int min, int max);

    void setMaxLimit(int limit);
    int maxLimit() const;

    void setStep(int s);

    int pixelPosToRangeValue(int pos) const;

signals:
    void InSelected();
    void OutSelected();
    void keyPressLeft();
    void keyPressRight();

protected slots:
    void timerRead();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect handleRect() const;
    QRect grooveRect() const;
    int alongOrientation(const QPoint &point) const;
    void rebuildTicks();

    int step;
    int maxLimitValue;
    int dragOffset;
    int targetValue;
    QTimer *stepTimer;
    int pressedControl;

    PixmapCache tickCache;
    QRect tickCacheGroove;
};

#endif // DSLIDER_H
