#ifndef GEQPARAM_H
#define GEQPARAM_H

#include <QMetaType>

#include <cstdint>

// What the response chart reports after each drag or wheel step. For a filter
// marker gain and q are 0 and freq is the marker's frequency.
struct GEQ_Param {
    float gain;        // dB
    float q;
    int16_t freq;      // whole hertz
    int16_t handle;    // the selection the record belongs to
};

static_assert(sizeof(GEQ_Param) == 12, "GEQ_Param is a 12-byte record");

Q_DECLARE_METATYPE(GEQ_Param)

#endif // GEQPARAM_H
