#include "equaliser/bandtext.h"

#include "data/codec.h"

#include <cmath>

QString bandFreqText(float hz) { return QString::number(hz, 'g', 6) + QStringLiteral("Hz"); }

QString bandQText(float q) { return QString::number(q, 'g', 6); }

QString bandQStepText(float q) { return QString::number(q, 'f', 1); }

// The tenth shown is the tenth sent: -0.25 dB goes out as -0.2 dB and shows so,
// where printing the float with one decimal would round it away from zero.
QString bandGainText(float db) { return QString::number(gainOnTenth(db), 'f', 1) + QStringLiteral("dB"); }

// Halved from the gain's byte, the nearest tenth, so the slider agrees with the field and the wire:
// 4.6 dB (a float just under it) sits at 83, and an odd tenth such as 4.5 dB still falls to 82.
int bandSliderValue(float db) { return gainToByte(db) / 2; }

float readBandNumber(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    return ok && std::isfinite(value) ? value : 0.0f;
}

int readBandInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

QString withoutUnit(const QString &text, const QString &unit)
{
    if (text.right(unit.size()).compare(unit, Qt::CaseInsensitive) == 0)
        return text.left(text.size() - unit.size());
    return text;
}
