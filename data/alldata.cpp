/*
 * Defines the panel's shared parameter store and fills the equaliser records at start-up.
 * startupRecord builds a channel's record from two tables: that channel's row of its first ten
 * band frequencies, and the twenty-one bands that all channels share. Each record starts with flat
 * gain, Q 1 and the high-pass on. initAllData writes all five records and registers the icon font.
 * resetBandFreqs later restores a channel's lower bands from a second table. The other globals are
 * plain defaults that the windows and the link read and overwrite.
 */
#include "data/alldata.h"

#include "data/bandwidgets.h"
#include "data/mapconnector.h"
#include "data/protocol.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <iterator>

// Static initialisation order: the wiring objects, the icon font, the network
// address and port, the loaded file, the two button styles.
BandWidgets bandWidgets;
MapConnector mapConnector;
QFont iconFont;
// Address and port come from build-time macros and are set during static initialisation, before
// main runs, so the link thread finds them in place.
QString deviceAddress = QStringLiteral(WRENFIELD_DEVICE_ADDRESS);
QString devicePort = QStringLiteral(WRENFIELD_DEVICE_PORT);
QByteArray loadedFileData;
QString normalButtonStyle = QStringLiteral(
    "QPushButton {border: 1px solid #0097FB;background-color: qconicalgradient(cx:0.5, cy:0.5, angle:180, stop:0.49999 rgb(69,155,237), stop:0.50001 rgb(99,184,255));border-radius:3px;color:#1E1E1E;}           QPushButton:hover{border: 1px solid #0097FB;background-color: qconicalgradient(cx:0.2, cy:0.2, angle:180, stop:0.49999 rgb(69,175,237), stop:0.50001 rgb(99,164,255));border-radius:3px;color:#141414;}           QPushButton:pressed{background-color: rgb(69,145,237);border: 1px solid #0097FB;border-radius:3px;color:#141414;}");
QString selectedButtonStyle = QStringLiteral(
    "QPushButton {border: 1px solid #FA8C00;background-color: qconicalgradient(cx:0.5, cy:0.5, angle:180, stop:0.49999 rgb(250,140,00), stop:0.50001 rgb(250,140,00));border-radius:3px;color:#1E1E1E;}   QPushButton:hover{background-color: qconicalgradient(cx:0.5, cy:0.5, angle:180, stop:0.49999 rgb(250,140,00), stop:0.50001 rgb(250,140,00));border-radius:3px;color:#1E1E1E;}");

int musicVolume = 0;
int musicMaxVolume = 80;
int musicPowerOnVolume = 0;
int micVolume = 0;
int micMaxVolume = 80;
int micPowerOnVolume = 0;
int effectVolume = 0;
int effectMaxVolume = 80;
int effectPowerOnVolume = 0;

int systemMute = 0;
// 255 means unlocked, so the panel starts unlocked.
int panelLock = 255;
int currentMode = 1;
int spareSystemValue1 = 0;
int spareSystemValue2 = 0;
int spareSystemValue3 = 0;
int spareSystemValue4 = 1;
int spareSystemValue5 = 0;
int spareSystemValue6 = 0;

int musicInput = 1;
int musicKey = 5;
int musicOutLimit = 0;
int musicExciter = 0;

int micHighPassIndex = 10;
int micFeedbackSuppression = 0;
int micHCurve = 0;

int effectMode = 0;
int reverbHighPassIndex = 0;
int reverbLowPass = 0;
int echoHighPassIndex = 0;
int echoLowPass = 0;
int echoEchoParams[10] = {};
int echoRevParams[10] = {};

int centreMusicVolume = 0;
int centreMicVolume = 0;
int centreEffectIn = 0;

int subHighPassIndex = 10;
int subLowPassIndex = 255;
int subMicVolume = 0;
int subVolume = 0;
int subInvert = 0;

int currentChannel = 0;
bool commandBusy = false;
bool factoryResetPending = false;
int AllData::Language = 0;
int windowState = 3;
// An entry stays null until that channel's chart is built; the chart helpers pass over null
// entries.
Chartview *charts[5] = {};
int mainFormCount = 0;
EqChannelData channelRecords[5] = {};

namespace {

// Bands 10..30 are the same for every channel.
const float sharedUpperBands[21] = {200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000,
                                    2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};

// Frequencies of bands 0..9 at start-up, one row per channel 0..4, indexed by channel number.
const float startupLowerBands[5][10] = {
    {57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000},
    {57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000},
    {100, 1001, 6300, 400, 629, 1001, 2500, 6300, 10000, 16000},
    {100, 1001, 6300, 400, 629, 1001, 2500, 6300, 10000, 16000},
    {63, 120, 250, 400, 629, 1001, 2500, 6300, 10000, 16000},
};

// The reset writes 630 and 1000 Hz where the start-up values are 629 and 1001.
const float resetLowerBands[5][10] = {
    {57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000},
    {57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000},
    {100, 1001, 6300, 400, 630, 1000, 2500, 6300, 10000, 16000},
    {100, 1001, 6300, 400, 630, 1000, 2500, 6300, 10000, 16000},
    {63, 120, 250, 400, 630, 1000, 2500, 6300, 10000, 16000},
};

// Expects a channel in 0..4, since the index reaches into startupLowerBands without a check.
// freq[0..9] come from the channel's row and freq[10..30] from the shared bands. Channels 0 and 1
// start with seven bands in use, channels 2..4 with three.
EqChannelData startupRecord(int channel)
{
    EqChannelData record{};
    std::copy(std::begin(startupLowerBands[channel]), std::end(startupLowerBands[channel]), record.freq);
    std::copy(std::begin(sharedUpperBands), std::end(sharedUpperBands), record.freq + 10);
    std::fill(std::begin(record.gain), std::end(record.gain), 0.0f);
    std::fill(std::begin(record.q), std::end(record.q), 1.0f);
    std::fill(std::begin(record.reserved), std::end(record.reserved), 0);
    record.hpfFreq = 50.0f;
    record.lpfFreq = 20000.0f;
    record.hpfOn = 1;
    record.lpfOn = 0;
    record.bandCount = channel >= 2 ? 3 : 7;
    // Every marker flag starts set; pushChannelToChart later rewrites flags 0, 2 and 3 from hpfOn
    // and lpfOn.
    std::fill(std::begin(record.markerFlags), std::end(record.markerFlags), 1);
    record.channel = channel;
    record.bypass = 0;
    record.eqType = 127;
    return record;
}

} // namespace

void initAllData()
{
    for (int channel = 0; channel < 5; ++channel)
        channelRecords[channel] = startupRecord(channel);
    std::fill(std::begin(echoEchoParams), std::end(echoEchoParams), 0);

    // If registration fails (-1), iconFont keeps its default-constructed font; the channel records
    // above are written either way.
    const int fontId = QFontDatabase::addApplicationFont(QStringLiteral(":/form/form/iconfont.ttf"));
    if (fontId == -1)
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
    // The first family in the font file is taken, at point size 10.
    if (!families.isEmpty())
        iconFont = QFont(families.first(), 10);
}

void resetBandFreqs(int channel)
{
    if (channel == -1)
        channel = currentChannel;
    // Anything but a channel 0..4 would reach past the records; such a reset does nothing.
    if (!Protocol::isChannel(channel))
        return;
    EqChannelData &record = channelRecords[channel];
    // Bands 0..6 are always restored. Example: channel 2 gets 100, 1001, 6300, 400, 630, 1000,
    // 2500, even with only three bands in use. Bands 7..9 are restored only when ten bands are in
    // use.
    std::copy(resetLowerBands[channel], resetLowerBands[channel] + 7, record.freq);
    if (record.bandCount == 10)
        std::copy(resetLowerBands[channel] + 7, resetLowerBands[channel] + 10, record.freq + 7);
    // Only bands in use get Q and gain reset. The second bound stops a bandCount above
    // maxBandCount from indexing past the q and gain arrays.
    for (int band = 0; band < record.bandCount && band < maxBandCount; ++band) {
        record.q[band] = 1.0f;
        record.gain[band] = 0.0f;
    }
}
