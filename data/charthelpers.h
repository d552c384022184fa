#ifndef CHARTHELPERS_H
#define CHARTHELPERS_H

// Carry store values into the response chart of a channel (entry of `charts`).
// A channel outside 0..4 or one whose chart is not built yet is passed over.

// Select the band on the channel's chart (unless it is selected already) and,
// with apply, set its frequency, Q or gain there.
void setChartBandFreq(int band, int hz, int channel, bool apply = true);
void setChartBandQ(int band, float q, int channel, bool apply = true);
void setChartBandGain(int band, float db, int channel, bool apply = true);

// Hands the channel's whole equaliser record to its chart; rewrites the
// record's marker flags from hpfOn and lpfOn on the way.
void pushChannelToChart(int channel);

#endif // CHARTHELPERS_H
