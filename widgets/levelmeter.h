#ifndef LEVELMETER_H
#define LEVELMETER_H

// What the mono and stereo level meters share: a left and a right level held in
// one range, the colours, and the cached drawing of the bars that a meter lays
// out. Display only.

#include "widgets/levelmeterpainter.h"
#include "widgets/levelscale.h"
#include "widgets/pixmapcache.h"

#include <QColor>
#include <QVector>
#include <QWidget>

class LevelMeter : public QWidget
{
    Q_OBJECT

public:
    double getLeftValue() const { return leftValue; }
    double getRightValue() const { return rightValue; }
    double getMinValue() const { return scale.getMinimum(); }
    double getMaxValue() const { return scale.getMaximum(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setColorBg(const QColor &color);
    void setColorValue(const QColor &color);
    void setColorHigh(const QColor &color);
    void setColorLow(const QColor &color);
    void setValueDim(int dim);
    void setLeftValue(double value);
    void setRightValue(double value);
    void setMinValue(double value);
    void setMaxValue(double value);

signals:
    void valueLChanged(double value);
    void valueRChanged(double value);

protected:
    LevelMeter(int valueDim, QWidget *parent);

    // The bars this meter shows, with their covers and captions.
    virtual QVector<LevelMeterPainter::Bar> bars() const = 0;
    // Height of the dark cover over a bar showing this level.
    double coverHeight(double level) const;
    // The next repaint draws anew; nothing is repainted now.
    void markStale() { cache.invalidate(); }

    void paintEvent(QPaintEvent *event) override;

private:
    void invalidate();

    double leftValue;
    double rightValue;
    LevelScale scale;
    int valueDim;
    QColor colorBg;
    QColor colorValue;
    QColor colorHigh;
    QColor colorLow;
    QColor colorText;

    PixmapCache cache;
};

#endif // LEVELMETER_H
