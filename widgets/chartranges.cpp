/*
 * Clamps band and filter frequencies to their ranges. The filter ranges are bounded by the band
 * range as it stands when they are set; a later band range does not narrow them.
 */
#include "widgets/chartranges.h"

namespace {

void takeRange(int min, int max, int floor, int ceiling, int &low, int &high)
{
    // Example with bounds 20..20000: (10, 500) sets low to 20 and leaves high as it was, while
    // (100, 500) takes both ends.
    if (min < floor) {
        low = floor;
    } else if (max > ceiling) {
        high = ceiling;
    } else {
        low = min;
        high = max;
    }
}

} // namespace

void ChartRanges::setBandFreqRange(int min, int max)
{
    takeRange(min, max, 20, 20000, bandFreqMin, bandFreqMax);
}

void ChartRanges::setHighPassRange(int min, int max)
{
    takeRange(min, max, bandFreqMin, bandFreqMax, highPassMin, highPassMax);
}

void ChartRanges::setLowPassRange(int min, int max)
{
    takeRange(min, max, bandFreqMin, bandFreqMax, lowPassMin, lowPassMax);
}

float ChartRanges::bandFreq(float hz) const
{
    if (!(hz <= bandFreqMax))
        hz = float(bandFreqMax);
    if (!(hz >= bandFreqMin))
        hz = float(bandFreqMin);
    return hz;
}

int ChartRanges::bandFreq(int hz) const
{
    return clamp(hz, bandFreqMin, bandFreqMax);
}

int ChartRanges::filterFreq(int which, int hz) const
{
    // Any value of which other than 0 uses the low-pass range.
    return which == 0 ? clamp(hz, highPassMin, highPassMax) : clamp(hz, lowPassMin, lowPassMax);
}
