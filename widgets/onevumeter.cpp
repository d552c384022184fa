/*
 * A meter with one bar, 60 units wide at x 20, carrying its text as the caption and covered
 * according to the left level.
 */
#include "widgets/onevumeter.h"

OneVumeter::OneVumeter(QWidget *parent)
    : LevelMeter(15, parent),
      text("Text")
{
}

void OneVumeter::setText(const QString &text)
{
    this->text = text;
    markStale();
}

QVector<LevelMeterPainter::Bar> OneVumeter::bars() const
{
    return {{20, 60, coverHeight(getLeftValue()), text}};
}
