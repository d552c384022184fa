#ifndef VALUEBOX_H
#define VALUEBOX_H

#include <optional>

class QLineEdit;

// Reads the number in a value box. An integer validator accepts the locale's
// group separators ("0,200", "1,000"), which QString::toInt reads as a failure
// (0), so every box is read here, the way its validator read it.
namespace ValueBox {

// The whole number in the box, clamped to [min, max]; nothing when the text
// is no whole number.
std::optional<int> readInt(const QLineEdit *box, int min, int max);

// The real number in the box when it is finite and within [min, max];
// nothing for "inf", "nan", text that is no number, or a value out of range,
// so an out-of-range text never reaches a float-to-int conversion.
std::optional<double> readReal(const QLineEdit *box, double min, double max);

} // namespace ValueBox

#endif // VALUEBOX_H
