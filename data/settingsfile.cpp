#include "data/settingsfile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace {
const QString configGroup = QStringLiteral("config/");

// The toolkit reads an INI value that begins "@" after its escapes are undone
// as an encoded object ("@Variant(...)"), and some encoded objects make it
// allocate whatever size their bytes say: a damaged or foreign settings file
// could stop the panel at start. The panel writes only plain text, so a file
// in which an "@" can appear, raw or escaped, was not written by it and is
// not handed to the toolkit.
bool mayHoldEncodedObjects(const QString &file)
{
    QFile settings(file);
    if (!settings.open(QIODevice::ReadOnly))
        return false;
    // "@" written as a hex or octal escape, with any leading zeros.
    static const QRegularExpression escapedAt(QStringLiteral("\\\\([xX]0*40|0*100)"));
    const QByteArray bytes = settings.readAll();
    // Every byte, also past a NUL, where a conversion of the whole array would stop.
    const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    return bytes.contains('@') || text.contains(escapedAt);
}

// What the panel writes: printable ASCII without "@" or backslash, which the
// toolkit stores as it stands.
bool isPlainText(const QString &value)
{
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == QLatin1Char('@') || c == QLatin1Char('\\'))
            return false;
    }
    return true;
}
} // namespace

bool readConfig(const QString &file, const QString &key, QString *value)
{
    if (value)
        value->clear();
    if (file.isEmpty() || key.isEmpty())
        return false;
    if (mayHoldEncodedObjects(file))
        return true;
    QSettings settings(file, QSettings::IniFormat);
    if (value)
        *value = settings.value(configGroup + key).toString();
    return true;
}

bool writeConfig(const QString &file, const QString &key, const QString &value)
{
    if (file.isEmpty() || key.isEmpty() || !isPlainText(value) || mayHoldEncodedObjects(file))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(configGroup + key, value);
    return true;
}
