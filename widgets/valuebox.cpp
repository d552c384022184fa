/*
 * Parses a line edit's text first with its validator's locale, then with the C locale, and reports
 * failure as an empty optional.
 */
#include "widgets/valuebox.h"

#include <QLineEdit>
#include <QLocale>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {

QLocale boxLocale(const QLineEdit *box)
{
    const QValidator *validator = box->validator();
    // A box without a validator is read with the default QLocale.
    return validator ? validator->locale() : QLocale();
}

} // namespace

namespace ValueBox {

std::optional<int> readInt(const QLineEdit *box, int min, int max)
{
    const QString text = box->text().trimmed();
    bool ok = false;
    qlonglong value = boxLocale(box).toLongLong(text, &ok);
    if (!ok)
        value = QLocale::c().toLongLong(text, &ok);
    if (!ok)
        return std::nullopt;
    // Parsing into 64 bits first means a text beyond int's range, such as "5000000000", is clamped
    // to max instead of failing.
    return int(std::clamp<qlonglong>(value, min, max));
}

std::optional<double> readReal(const QLineEdit *box, double min, double max)
{
    const QString text = box->text().trimmed();
    bool ok = false;
    double value = boxLocale(box).toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace ValueBox
