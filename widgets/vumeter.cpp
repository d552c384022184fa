/*
 * Gives LevelMeter two fixed bars whose cover heights come from the left and right values.
 */
#include "widgets/vumeter.h"

Vumeter::Vumeter(QWidget *parent)
    : LevelMeter(12, parent)
{
}

QVector<LevelMeterPainter::Bar> Vumeter::bars() const
{
    return {{20, 25, coverHeight(getLeftValue()), QStringLiteral("L")},
            {55, 25, coverHeight(getRightValue()), QStringLiteral("R")}};
}
