/*
 * Keeps a per-channel copy of the bypass the processor confirmed. The constructor and takeStore
 * copy it from the store, answered updates it from each acknowledged bypass frame, and restore
 * writes it back over an unconfirmed store value.
 */
#include "data/confirmedbypass.h"

#include "data/alldata.h"
#include "data/commandfields.h"

using Protocol::channelCount;

ConfirmedBypass::ConfirmedBypass(QObject *parent)
    : QObject(parent)
{
    takeStore();
}

void ConfirmedBypass::takeStore()
{
    for (int channel = 0; channel < channelCount; ++channel)
        confirmed[channel] = channelRecords[channel].bypass;
}

bool ConfirmedBypass::restore(int channel)
{
    if (channelRecords[channel].bypass == confirmed[channel])
        return false;
    channelRecords[channel].bypass = confirmed[channel];
    return true;
}

void ConfirmedBypass::answered(QByteArray frame)
{
    if (frame.size() <= Protocol::frameBandOffset)
        return;
    // Only a bypass frame names a channel's bypass field, and matching the pointer picks that
    // channel; the value is the frame's band-offset byte, 0..255.
    for (const void *field : editedFields(frame))
        for (int channel = 0; channel < channelCount; ++channel)
            if (field == &channelRecords[channel].bypass)
                confirmed[channel] = static_cast<unsigned char>(frame.at(Protocol::frameBandOffset));
}
