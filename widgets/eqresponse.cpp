#include "widgets/eqresponse.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int shelfType = 127;

// Second-order sections per filter type: types 1-3 fall at 12 dB per octave,
// 4-6 at 24 and 7-9 at 48. 0 marks an absent section.
const float sectionTable[10][EqResponse::sectionsPerSide] = {
    {0, 0, 0, 0},
    {0.707f, 0, 0, 0},
    {0.577f, 0, 0, 0},
    {0.5f, 0, 0, 0},
    {1.306f, 0.5412f, 0, 0},
    {0.577f, 0.577f, 0, 0},
    {0.707f, 0.707f, 0, 0},
    {2.536f, 0.9f, 0.601f, 0.51f},
    {0.577f, 0.577f, 0.577f, 0.577f},
    {0.5412f, 1.306f, 0.5412f, 1.306f},
};

// Magnitude squared to dB.
float powerDb(double magnitudeSquared)
{
    return float(10.0 * std::log10(magnitudeSquared));
}

// Squared magnitudes of the analogue prototypes in R. Bristow-Johnson's "Audio
// EQ Cookbook" at s = j*w: peaking EQ, low shelf (the high shelf is the low
// shelf at f0 / f) and the second-order high-pass section (the low-pass section
// is the high-pass at fc / f). A Q of 0 takes the limit for Q -> 0.

double peakingPower(float f, float f0, float Q, float A)
{
    if (!(Q != 0 && std::isfinite(Q)))
        return double(A) * A * A * A;   // the gain everywhere
    const double w = double(f) / f0;
    const double real = 1 - w * w;
    const double numImag = w * A / Q;
    const double denImag = w / (double(A) * Q);
    return (real * real + numImag * numImag) / (real * real + denImag * denImag);
}

double lowShelfPower(float f, float f0, float Q, float A)
{
    if (!(Q != 0 && std::isfinite(Q)))
        return double(A) * A;   // half the gain everywhere
    const double w = double(f) / f0;
    const double slope = std::sqrt(double(A)) / Q * w;
    const double numReal = A - w * w;
    const double denReal = 1 - A * w * w;
    return double(A) * A * (numReal * numReal + slope * slope) / (denReal * denReal + slope * slope);
}

double highPassPower(float f, float fc, float Q)
{
    if (Q == 0)
        return 1;   // an absent section
    const double r = double(fc) / f;
    const double real = 1 - r * r;
    const double imag = r / Q;
    return 1 / (real * real + imag * imag);
}

int bandsInUse(const EqCurveParams &p)
{
    return std::min(std::max(p.count, 0), curveBandSlots);
}

// Band 0 can be a low shelf and band 3 a high shelf; every other band peaks.
double bandPower(const EqCurveParams &p, int band, float f, float A)
{
    const float f0 = p.freq[band];
    const float Q = p.q[band];
    if (band == 0 && p.type[0] == shelfType)
        return lowShelfPower(f, f0, Q, A);
    if (band == 3 && p.type[3] == shelfType)
        return lowShelfPower(f0, f, Q, A);
    return peakingPower(f, f0, Q, A);
}

// The sections' dB add up, so their squared magnitudes multiply.
double filterSectionsPower(const EqCurveParams &p, const float *highPassQ, const float *lowPassQ, float f)
{
    double power = 1;
    for (int k = 0; k < EqResponse::sectionsPerSide; ++k) {
        if (highPassQ[k] != 0)
            power *= highPassPower(f, p.hpfFreq, highPassQ[k]);
        if (lowPassQ[k] != 0)
            power *= highPassPower(p.lpfFreq, f, lowPassQ[k]);
    }
    return power;
}

// The sampling frequencies never change; they are worked out once.
template <int Count>
std::array<float, Count> sampleTable(float (*freqOfStep)(int), int firstStep)
{
    std::array<float, Count> freqs{};
    for (int k = 0; k < Count; ++k)
        freqs[k] = freqOfStep(firstStep + k);
    return freqs;
}

} // namespace

float EqResponse::peakingDb(float f, float f0, float Q, float A)
{
    return powerDb(peakingPower(f, f0, Q, A));
}

float EqResponse::lowShelfDb(float f, float f0, float Q, float A)
{
    return powerDb(lowShelfPower(f, f0, Q, A));
}

float EqResponse::highShelfDb(float f, float f0, float Q, float A)
{
    return powerDb(lowShelfPower(f0, f, Q, A));
}

float EqResponse::highPassDb(float f, float fc, float Q)
{
    return powerDb(highPassPower(f, fc, Q));
}

float EqResponse::lowPassDb(float f, float fc, float Q)
{
    return powerDb(highPassPower(fc, f, Q));
}

float EqResponse::amplitude(float gainDb)
{
    return std::pow(10.0f, gainDb / 40.0f);
}

bool EqResponse::sectionQs(int type, float *qs)
{
    if (type < 0 || type > 9)
        return false;
    std::copy(sectionTable[type], sectionTable[type] + sectionsPerSide, qs);
    return true;
}

float EqResponse::totalCurveFreq(int i)
{
    const double hz = 15.625 * std::ldexp(1.0, i / 72) * std::exp2((i % 72) / 72.0);
    return float(std::min(hz, 20000.0));
}

float EqResponse::bandCurveFreq(int i)
{
    const double hz = 15.625 * std::ldexp(1.0, i / 24) * std::exp2((i % 24) / 24.0);
    return float(std::min(hz, 20000.0));
}

const std::array<float, EqResponse::totalSampleCount> &EqResponse::totalSampleFreqs()
{
    static const auto table = sampleTable<totalSampleCount>(totalCurveFreq, firstTotalStep);
    return table;
}

const std::array<float, EqResponse::bandSampleCount> &EqResponse::bandSampleFreqs()
{
    static const auto table = sampleTable<bandSampleCount>(bandCurveFreq, firstBandStep);
    return table;
}

float EqResponse::filterSectionsDb(const EqCurveParams &p, const float *highPassQ, const float *lowPassQ, float f)
{
    return powerDb(filterSectionsPower(p, highPassQ, lowPassQ, f));
}

void EqResponse::bandCurveDb(const EqCurveParams &p, int band, float *db)
{
    const float A = amplitude(p.gain[band]);
    const auto &freqs = bandSampleFreqs();
    for (int k = 0; k < bandSampleCount; ++k)
        db[k] = powerDb(bandPower(p, band, freqs[k], A));
}

void EqResponse::totalCurveDb(const EqCurveParams &p, const float *highPassQ, const float *lowPassQ, int movingBand,
                              float *db)
{
    const int bands = bandsInUse(p);
    if (movingBand < 0 || movingBand >= bands)
        movingBand = -1;

    Inputs inputs{};
    inputs.params = p;
    std::copy(highPassQ, highPassQ + sectionsPerSide, inputs.highPassQ);
    std::copy(lowPassQ, lowPassQ + sectionsPerSide, inputs.lowPassQ);
    inputs.movingBand = movingBand;
    if (movingBand >= 0) {
        inputs.params.freq[movingBand] = 0;
        inputs.params.gain[movingBand] = 0;
        inputs.params.q[movingBand] = 0;
        inputs.params.type[movingBand] = 0;
    }
    const auto &freqs = totalSampleFreqs();
    // Compared byte for byte: Inputs has no padding, and a NaN input must
    // still match itself.
    if (!kept || std::memcmp(&inputs, &keptFor, sizeof inputs) != 0) {
        float amplitudes[curveBandSlots];
        for (int band = 0; band < bands; ++band)
            amplitudes[band] = amplitude(p.gain[band]);
        for (int k = 0; k < totalSampleCount; ++k) {
            // Summing dB is multiplying squared magnitudes: one logarithm per point.
            double power = filterSectionsPower(p, highPassQ, lowPassQ, freqs[k]);
            for (int band = 0; band < bands; ++band) {
                if (band != movingBand)
                    power *= bandPower(p, band, freqs[k], amplitudes[band]);
            }
            keptPower[k] = power;
        }
        keptFor = inputs;
        kept = true;
    }
    if (movingBand < 0) {
        for (int k = 0; k < totalSampleCount; ++k)
            db[k] = powerDb(keptPower[k]);
        return;
    }
    const float A = amplitude(p.gain[movingBand]);
    for (int k = 0; k < totalSampleCount; ++k)
        db[k] = powerDb(keptPower[k] * bandPower(p, movingBand, freqs[k], A));
}
