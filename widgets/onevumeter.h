#ifndef ONEVUMETER_H
#define ONEVUMETER_H

// A single vertical level bar with a caption under it. Display only.

#include "widgets/levelscale.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

class OneVumeter : public QWidget
{
    Q_OBJECT

public:
    explicit OneVumeter(QWidget *parent = nullptr);

    double getLeftValue() const { return leftValue; }
    double getRightValue() const { return rightValue; }
    double getMinValue() const { return scale.getMinimum(); }
    double getMaxValue() const { return scale.getMaximum(); }
    QString getText() const { return text; }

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
    // Takes effect at the next repaint.
    void setText(const QString &text);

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
    QString text;

    QPixmap cache;
    bool cacheStale;
};

#endif // ONEVUMETER_H
