#ifndef CODEC_H
#define CODEC_H

// The protocol codec: command frames, expected-reply patterns and the wire forms
// of frequencies, gains and Qs. Plain functions with no state of their own.

#include <QByteArray>

// Builds a request frame of the given layout type (Protocol::FrameType). a and b
// are used as single bytes; arguments a layout does not use are passed as -1.
// Type 0 and types outside -3..24 give an empty frame.
QByteArray makeFrame(int type, int a, int b, float c, float d, int e, int f, int g, int h);

// Builds the reply pattern the link waits for (Protocol::FlagType). Types 0 and
// 20 give an empty pattern.
QByteArray makeFlag(int x, int type, int p3, int p4);

// Header, the length byte, then the payload bytes.
QByteArray packFrame(int len, const QByteArray &payload);

QByteArray makeBlockReadFrame(int n);
QByteArray makeReadFrame(int a, int b, int c);

// Frequency step index 0..2855 for 20..20000 Hz; a frequency between two steps
// falls to the lower step (151 Hz is 150). Outside that range both follow the
// same formulas, held at the ends of the int range where a result would not fit.
int freqToIndex(int hz);
int indexToFreq(int index);
// The frequency the processor holds once hz is sent: the step at or below it.
int freqOnStep(int hz);

// Gain and Q wire forms. gainToByte and qToByte give the nearest tenth, taken
// in double from the stored float, so a byte read back is written back as it
// was; gainToTenths is not rounded.
int gainToByte(float db);
float gainToTenths(float db);
float byteToGain(int byte);
// The gain the processor holds once db is sent: its byte read back, so the
// text, the slider and the wire all take the tenth from one rounding.
float gainOnTenth(float db);
// The Q as it goes out: its nearest tenth, 0.1 to 25.5.
float qOnTenth(float q);
float tenthsToGain(float tenths);
float tenthsToGainDouble(double tenths);
int qToByte(float q);
float byteToQ(int byte);

// Truncates toward zero; a value that is not a finite number gives 0 and one
// beyond the int range gives the nearest int.
int cutToInt(double value);

// The checksum: the sum of the payload bytes modulo 256.
char sum8(const QByteArray &bytes);

#endif // CODEC_H
