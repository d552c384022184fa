#ifndef ONEVUMETER_H
#define ONEVUMETER_H

// A single vertical level bar with a caption under it; it shows the left level.

#include "widgets/levelmeter.h"

#include <QString>

class OneVumeter : public LevelMeter
{
    Q_OBJECT

public:
    explicit OneVumeter(QWidget *parent = nullptr);

    QString getText() const { return text; }

public slots:
    // Takes effect at the next repaint.
    void setText(const QString &text);

protected:
    QVector<LevelMeterPainter::Bar> bars() const override;

private:
    QString text;
};

#endif // ONEVUMETER_H
