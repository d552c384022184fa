/*
 * Keeps a minimum and a maximum with the minimum never above the maximum, and maps a level
 * linearly onto the height of the cover that hides the bar from the top.
 */
#include "widgets/levelscale.h"

#include <QtGlobal>

double LevelScale::clamp(double level) const
{
    if (level > maximum)
        return maximum;
    if (level < minimum)
        return minimum;
    return level;
}

void LevelScale::setMinimum(double value)
{
    if (value > maximum) {
        minimum = maximum;
        maximum = value;
    } else {
        minimum = value;
    }
}

void LevelScale::setMaximum(double value)
{
    if (minimum > value) {
        maximum = minimum;
        minimum = value;
    } else {
        maximum = value;
    }
}

double LevelScale::coverHeight(double level, double barHeight) const
{
    if (maximum == minimum)
        return barHeight;
    // Range 0..100, bar 480, level 25: 480 - 25 * 480 / 100 = 360 units covered, so a quarter of
    // the bar shows.
    const double cover = barHeight - qAbs((minimum - level) * barHeight / (maximum - minimum));
    return qBound(0.0, cover, barHeight);
}
