#ifndef VUMETER_H
#define VUMETER_H

// A pair of vertical level bars, captioned "L" and "R".

#include "widgets/levelmeter.h"

class Vumeter : public LevelMeter
{
    Q_OBJECT

public:
    explicit Vumeter(QWidget *parent = nullptr);

protected:
    QVector<LevelMeterPainter::Bar> bars() const override;
};

#endif // VUMETER_H
