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

void LevelScale::setMinimum(double minimum)
{
    if (minimum > maximum) {
        this->minimum = maximum;
        maximum = minimum;
    } else {
        this->minimum = minimum;
    }
}

void LevelScale::setMaximum(double maximum)
{
    if (minimum > maximum) {
        this->maximum = minimum;
        minimum = maximum;
    } else {
        this->maximum = maximum;
    }
}

double LevelScale::coverHeight(double level, double barHeight) const
{
    if (maximum == minimum)
        return barHeight;
    const double cover = barHeight - qAbs((minimum - level) * barHeight / (maximum - minimum));
    return qBound(0.0, cover, barHeight);
}
