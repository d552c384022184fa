#ifndef VUMETER_H
#define VUMETER_H

// A pair of vertical level bars, captioned "L" and "R". Display only.

#include "widgets/levelscale.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

class Vumeter : public QWidget
{
    Q_OBJECT

public:
    explicit Vumeter(QWidget *parent = nullptr);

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

    QPixmap cache;
    bool cacheStale;
};

#endif // VUMETER_H
