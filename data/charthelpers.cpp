/*
 * Carries equaliser values from the channel records into the charts held in the charts array. The
 * band setters first make the band the chart's selection and then set the value through the
 * chart's selected-band setters. pushChannelToChart builds a whole curve block from a record and
 * hands the block and the marker state to the chart.
 */
#include "data/charthelpers.h"

#include "data/alldata.h"
#include "data/protocol.h"
#include "widgets/chartview.h"

#include <algorithm>

namespace {

// Guards the index into charts; a valid channel can still yield null while its chart is unbuilt.
Chartview *chartOf(int channel)
{
    return Protocol::isChannel(channel) ? charts[channel] : nullptr;
}

// The band becomes the selection of every chart; reselecting it would only
// rebuild the chart's layers again.
Chartview *selectBand(int band, int channel)
{
    Chartview *chart = chartOf(channel);
    if (chart && chart->selectedHandle() != band)
        chart->setSelected(band);
    return chart;
}

} // namespace

void setChartBandFreq(int band, int hz, int channel, bool apply)
{
    Chartview *chart = selectBand(band, channel);
    if (chart && apply)
        chart->setSelectedFreq(float(hz));
}

void setChartBandQ(int band, float q, int channel, bool apply)
{
    Chartview *chart = selectBand(band, channel);
    if (chart && apply)
        chart->setSelectedQ(q);
}

void setChartBandGain(int band, float db, int channel, bool apply)
{
    Chartview *chart = selectBand(band, channel);
    if (chart && apply)
        chart->setSelectedGain(db);
}

void pushChannelToChart(int channel)
{
    if (!Protocol::isChannel(channel))
        return;
    EqChannelData &record = channelRecords[channel];

    EqCurveParams block{};
    // Clamped to 0..curveBandSlots so a negative or oversized bandCount cannot index past the
    // block's arrays; for example, bandCount 7 copies bands 0..6.
    const int bands = std::min(std::max(record.bandCount, 0), curveBandSlots);
    for (int band = 0; band < bands; ++band) {
        block.freq[band] = record.freq[band];
        block.gain[band] = record.gain[band];
        block.q[band] = record.q[band];
    }
    block.hpfFreq = record.hpfFreq;
    block.lpfFreq = record.lpfFreq;
    block.hpfType = 1;
    block.lpfType = 1;
    block.count = record.bandCount;

    // [0] high-pass movable, [2] high-pass shown, [3] low-pass shown; [1] stays.
    uint8_t *flags = record.markerFlags;
    // Example: hpfOn 1 with lpfOn 0 gives flags 1, unchanged, 1, 0. The record's flags are
    // rewritten even when no chart exists yet.
    if (record.hpfOn != 0) {
        flags[0] = 1;
        flags[2] = 1;
        flags[3] = record.lpfOn != 0 ? 1 : 0;
    } else if (record.lpfOn != 0) {
        flags[0] = 1;
        flags[2] = 0;
        flags[3] = 1;
    } else {
        flags[0] = 0;
        flags[2] = 0;
        flags[3] = 0;
    }

    Chartview *chart = chartOf(channel);
    if (!chart)
        return;
    chart->setParams(block);
    chart->setMarkersMovable(flags[0] != 0, flags[1] != 0);
    chart->setHighPassMarkerShown(flags[2] != 0);
    chart->setLowPassMarkerShown(true);
    // Only 255 counts as bypassed; any other value is passed as not bypassed.
    chart->setBypass(record.bypass == 255);
}
