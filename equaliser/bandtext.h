#ifndef BANDTEXT_H
#define BANDTEXT_H

// How a band's values read in the band table's fields and where its gain puts
// the gain slider, and how typed text is read back. Shared by the band table
// and the channel strip that copies chart drags into it.

#include <QString>

QString bandFreqText(float hz);      // up to six significant digits, "Hz": 1000Hz
QString bandQText(float q);          // up to six significant digits: 1, 0.7
QString bandQStepText(float q);      // one decimal: 1.5
QString bandGainText(float db);      // the tenth sent, "dB": -3.0dB

// Gain slider value v stands for v x 0.2 - 12 dB: 0 dB is 60, 3.3 dB is 76.
// A gain that is no number or far out of range never reaches a plain
// conversion to int.
int bandSliderValue(float db);

// A typed number; text that is not a finite number reads as 0.
float readBandNumber(const QString &text);
// A typed whole number; anything else reads as 0.
int readBandInteger(const QString &text);

// Drops a trailing unit written in any letter case ("Hz", "hz", "dB", "DB", ...).
QString withoutUnit(const QString &text, const QString &unit);

#endif // BANDTEXT_H
