#ifndef ALLDATA_H
#define ALLDATA_H

// The parameter store: the panel's single copy of the processor's state and the
// few values the windows share. Plain globals, read and written on the GUI
// thread only (the link thread reads deviceAddress and devicePort, which never
// change after start).

#include "data/eqchanneldata.h"

#include <QByteArray>
#include <QFont>
#include <QString>

class Chartview;

// Master, maximum and power-on volumes, 0..80.
extern int musicVolume;
extern int musicMaxVolume;
extern int musicPowerOnVolume;
extern int micVolume;
extern int micMaxVolume;
extern int micPowerOnVolume;
extern int effectVolume;
extern int effectMaxVolume;
extern int effectPowerOnVolume;

extern int systemMute;          // 0 off, 255 on
extern int panelLock;           // 0 locked, 255 unlocked
extern int currentMode;         // preset mode 1..8 recalled last
extern int spareSystemValue1;
extern int spareSystemValue2;
extern int spareSystemValue3;
extern int spareSystemValue4;
extern int spareSystemValue5;
extern int spareSystemValue6;

extern int musicInput;          // 1..9
extern int musicKey;            // 0..10, 5 natural
extern int musicOutLimit;       // 0..6
extern int musicExciter;        // 0 off, 255 on

extern int micHighPassIndex;    // frequency step index 0..155
extern int micFeedbackSuppression; // 0..3
extern int micHCurve;           // 0..3

extern int effectMode;          // 0 echo + echo, 4 echo + reverb
extern int reverbHighPassIndex; // frequency step index 0..472
extern int reverbLowPass;       // 0..1400, 4000 + 10 x value Hz
extern int echoHighPassIndex;
extern int echoLowPass;
extern int echoEchoParams[10];
extern int echoRevParams[10];

extern int centreMusicVolume;
extern int centreMicVolume;
extern int centreEffectIn;      // 0 off, 71 on

extern int subHighPassIndex;    // frequency step index 0..255
extern int subLowPassIndex;
extern int subMicVolume;
extern int subVolume;
extern int subInvert;           // 0 normal, 255 inverted

// Shared state of the windows.
extern int currentChannel;
extern bool commandBusy;
extern bool factoryResetPending;
namespace AllData {
extern int Language;            // 0 Chinese, 1 English
}
extern int windowState;         // 2 maximised, 3 normal
extern QByteArray loadedFileData;
extern QString deviceAddress;
extern QString devicePort;
extern Chartview *charts[5];
extern int mainFormCount;
extern EqChannelData channelRecords[5];
extern QString selectedButtonStyle;
extern QString normalButtonStyle;
extern QFont iconFont;

// Writes the start-up channel records, clears the echo settings and registers
// the icon font. Called once, before any window reads the records.
void initAllData();

// Restores the band frequencies of one channel (-1: the current one) and sets
// Q 1.0 and gain 0 for its bands in use. Any other channel changes nothing.
void resetBandFreqs(int channel);

#endif // ALLDATA_H
