#ifndef EQCHANNELDATA_H
#define EQCHANNELDATA_H

#include <cstdint>

constexpr int maxBandCount = 31;

// The equaliser record of one channel.
struct EqChannelData {
    float freq[maxBandCount];      // band centre frequencies, Hz
    float gain[maxBandCount];      // band gains, dB, -12..12
    float q[maxBandCount];         // band Q, 0.3..15
    float hpfFreq;                 // high-pass marker, Hz
    float lpfFreq;                 // low-pass marker, Hz
    int hpfOn;
    int lpfOn;
    int bandCount;                 // bands shown by the band table and chart
    uint8_t markerFlags[4];        // high-pass movable, low-pass movable, high-pass shown, low-pass shown
    int channel;
    int bypass;                    // 0 active, 255 bypassed
    int eqType;                    // 0 graphic, anything else parametric
    int reserved[maxBandCount];
};

#endif // EQCHANNELDATA_H
