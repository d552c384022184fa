#ifndef EQRESPONSE_H
#define EQRESPONSE_H

#include "widgets/eqcurveparams.h"

#include <array>

// The magnitude response that the response chart plots: the shape of each band,
// the high-pass and low-pass sections and their sum, sampled at fixed
// frequencies. Arithmetic only; where the curves go on screen is the chart's.
class EqResponse
{
public:
    static constexpr int sectionsPerSide = 4;
    // The summed curve takes sampling steps 27..743 at 72 per octave, a band's
    // curve steps 8..252 at 24 per octave.
    static constexpr int firstTotalStep = 27;
    static constexpr int totalSampleCount = 743 - firstTotalStep + 1;
    static constexpr int firstBandStep = 8;
    static constexpr int bandSampleCount = 252 - firstBandStep + 1;

    // Band and section responses in dB. A = 10^(gain / 40).
    static float peakingDb(float f, float f0, float Q, float A);
    static float lowShelfDb(float f, float f0, float Q, float A);
    static float highShelfDb(float f, float f0, float Q, float A);
    static float highPassDb(float f, float fc, float Q);
    static float lowPassDb(float f, float fc, float Q);
    static float amplitude(float gainDb);

    // The Q of each second-order section of filter type 0..9, 0 for an absent
    // section. Any other type: false, and qs is left as it was.
    static bool sectionQs(int type, float *qs);

    // Sampling frequencies of step i, capped at 20 kHz.
    static float totalCurveFreq(int i);
    static float bandCurveFreq(int i);
    static const std::array<float, totalSampleCount> &totalSampleFreqs();
    static const std::array<float, bandSampleCount> &bandSampleFreqs();

    // Every non-zero section of both sides at f, in dB.
    static float filterSectionsDb(const EqCurveParams &p, const float *highPassQ, const float *lowPassQ, float f);

    // One band at each band sampling frequency, in dB.
    static void bandCurveDb(const EqCurveParams &p, int band, float *db);

    // The filter sections plus bands 0..count-1 at each total sampling
    // frequency, in dB. movingBand (-1 for none) is the band that a drag is
    // changing: the rest of the sum is kept, so that while only that band
    // changes each call evaluates one band per point instead of all of them.
    void totalCurveDb(const EqCurveParams &p, const float *highPassQ, const float *lowPassQ, int movingBand,
                      float *db);

private:
    // What the kept part of the sum was computed from: every input except the
    // moving band's own frequency, gain, Q and shape.
    struct Inputs {
        EqCurveParams params;
        float highPassQ[sectionsPerSide];
        float lowPassQ[sectionsPerSide];
        int movingBand;
    };

    Inputs keptFor{};
    bool kept = false;
    std::array<double, totalSampleCount> keptPower{};
};

#endif // EQRESPONSE_H
