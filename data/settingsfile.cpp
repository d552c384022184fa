#include "data/settingsfile.h"

#include "data/smallfile.h"
#include "data/storeimage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryFile>

namespace {
const QString configGroup = QStringLiteral("config/");

// The toolkit reads an INI value that begins "@" after its escapes are undone
// as an encoded object ("@Variant(...)"), and some encoded objects make it
// allocate whatever size their bytes say: a damaged or foreign settings file
// could stop the panel at start. The panel writes only plain text, so a file
// in which an "@" can appear, raw or escaped, was not written by it and is
// not handed to the toolkit.
bool mayHoldEncodedObjects(const QByteArray &bytes)
{
    // "@" written as a hex or octal escape, with any leading zeros.
    static const QRegularExpression escapedAt(QStringLiteral("\\\\([xX]0*40|0*100)"));
    // Every byte, also past a NUL, where a conversion of the whole array would stop.
    const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
    return bytes.contains('@') || text.contains(escapedAt);
}

// The settings file as the toolkit may be given it: a regular file of at most
// settingsFileMaxSize bytes without encoded objects. Anything else (a named
// pipe, a link to a device, a file of any size) reads as no setting, so the
// panel starts in the usual time whatever lies there.
bool readable(const SmallFile &file)
{
    return file.fault == SmallFile::None && !mayHoldEncodedObjects(file.bytes);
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
    if (!readable(SmallFile::read(file, settingsFileMaxSize)))
        return true;
    QSettings settings(file, QSettings::IniFormat);
    if (value)
        *value = settings.value(configGroup + key).toString();
    return true;
}

Language storedLanguage(const QString &file)
{
    QString value;
    readConfig(file, languageKey, &value);
    bool number = false;
    const int language = value.toInt(&number);
    return number && language == LanguageEnglish ? LanguageEnglish : LanguageChinese;
}

bool writeConfig(const QString &file, const QString &key, const QString &value, ConfigFault *fault)
{
    const auto fail = [fault](ConfigFault why) {
        if (fault)
            *fault = why;
        return false;
    };
    if (fault)
        *fault = ConfigFault::None;
    if (file.isEmpty() || key.isEmpty() || !isPlainText(value))
        return fail(ConfigFault::Refused);
    const QFileInfo target(file);
    if (target.exists() && !target.isFile())
        return fail(ConfigFault::NotAFile);
    const SmallFile current = target.exists() ? SmallFile::read(file, settingsFileMaxSize) : SmallFile();
    if (current.fault == SmallFile::PermissionDenied || current.fault == SmallFile::Unreadable)
        return fail(ConfigFault::Unreadable);
    if (current.fault == SmallFile::NotAFile)
        return fail(ConfigFault::NotAFile);
    // Too large to be read back at the next start, or not the panel's.
    if (current.fault == SmallFile::TooLarge || mayHoldEncodedObjects(current.bytes))
        return fail(ConfigFault::Foreign);

    // The toolkit rewrites the whole file, and may write a value of someone
    // else's in an encoded form that readConfig then refuses (text holding a
    // NUL becomes "@String(...)"), so that the language would be lost. The new
    // file is made beside the old one and put in its place only once it reads
    // back as written.
    if (!QDir().mkpath(target.absolutePath()))
        return fail(ConfigFault::NoFolder);
    // Gone since it was looked at: written anew.
    const QByteArray before = current.bytes;
    QTemporaryFile draft(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!draft.open() || draft.write(before) != before.size() || !draft.flush())
        return fail(ConfigFault::NotWritable);
    draft.close();
    {
        QSettings settings(draft.fileName(), QSettings::IniFormat);
        settings.setValue(configGroup + key, value);
        settings.sync();
        if (settings.status() == QSettings::AccessError)
            return fail(ConfigFault::NotWritable);
        if (settings.status() != QSettings::NoError)
            return fail(ConfigFault::Foreign);
    }
    QString readBack;
    if (!readConfig(draft.fileName(), key, &readBack) || readBack != value)
        return fail(ConfigFault::Foreign);

    // Read by name: the toolkit replaced the draft's file, and the temporary
    // file object still holds the one it made.
    QFile written(draft.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return fail(ConfigFault::NotWritable);
    if (!writeDataFile(file, written.readAll(), nullptr))
        return fail(ConfigFault::NotWritable);
    return true;
}
