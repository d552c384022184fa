#ifndef CHARTRANGES_H
#define CHARTRANGES_H

// The frequencies that the chart's bands and filters may take, and the rules
// for changing them. A new range that reaches outside its bounds moves only
// the end that lies outside, to the bound, and leaves the other end as it was.
struct ChartRanges
{
    // Within 20 Hz..20 kHz.
    void setBandFreqRange(int min, int max);
    // Within the band range.
    void setHighPassRange(int min, int max);
    void setLowPassRange(int min, int max);

    // A band frequency within the band range; one that is not a number
    // becomes the upper end.
    float bandFreq(float hz) const;
    int bandFreq(int hz) const;
    // A filter frequency (0 high-pass, 1 low-pass) within its range.
    int filterFreq(int which, int hz) const;

    int bandFreqMin = 20;
    int bandFreqMax = 20000;
    int highPassMin = 20;
    int highPassMax = 20000;
    int lowPassMin = 20;
    int lowPassMax = 20000;

    // Clamps without assuming min <= max: the lower bound is tested first.
    template <typename T>
    static T clamp(T value, T min, T max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
};

#endif // CHARTRANGES_H
