#ifndef EQCURVEPARAMS_H
#define EQCURVEPARAMS_H

#include <cstdint>

constexpr int curveBandSlots = 31;

// The response chart's whole input. Value-initialise it ({}) for an all-zero block.
struct EqCurveParams {
    float freq[curveBandSlots];     // band centre frequencies, Hz
    float gain[curveBandSlots];     // dB
    float q[curveBandSlots];
    int32_t type[curveBandSlots];   // 127 in entry 0: low shelf; 127 in entry 3: high shelf; else peaking
    float hpfFreq;
    float lpfFreq;
    int32_t hpfType;    // 0..9, see the section table of the chart
    int32_t lpfType;
    int32_t count;      // bands in use; -1 while nothing has been set
};

#endif // EQCURVEPARAMS_H
