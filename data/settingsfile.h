#ifndef SETTINGSFILE_H
#define SETTINGSFILE_H

// One text value under the group "config" of an INI settings file. Each call
// opens the file afresh; nothing is cached.

#include <QString>

// The settings file that holds the interface language, relative to the
// working directory.
const QString userSettingsFile = QStringLiteral("./translations/user.ini");
const QString languageKey = QStringLiteral("language");

// The largest settings file read: the panel keeps one short key there, so
// anything much larger was not written by it.
constexpr qint64 settingsFileMaxSize = 16 * 1024;

// The interface languages the panel has catalogues for.
enum Language { LanguageChinese = 0, LanguageEnglish = 1 };

// Empties *value, then reads config/key. A missing file, group or key gives
// empty text and true; an empty file name or key gives false. Only a regular
// file of at most settingsFileMaxSize bytes is read: anything else in its
// place (a named pipe, a link to a device, a folder, a larger file) reads as
// if the key were missing, and so does a file in which an "@" appears, raw or
// as an escape, as the toolkit would decode such a value as an encoded object.
bool readConfig(const QString &file, const QString &key, QString *value);

// The interface language kept in file: Chinese when the file holds none, or a
// value that names no language the panel has.
Language storedLanguage(const QString &file);

// Why writeConfig left the file as it was.
enum class ConfigFault {
    None,
    Refused,      // an empty file name or key, or a value the panel does not write
    NotAFile,     // a folder, or anything else that is not a file, in its place
    NoFolder,     // its folder is missing and cannot be made
    Unreadable,   // it cannot be read
    Foreign,      // it holds what the panel never writes, or would not keep the value
    NotWritable,  // the new file cannot be written beside it or put in its place
};

// Stores value under config/key. False, and the file left as it is, for an
// empty file name or key, a value that is not printable ASCII or holds "@" or
// a backslash, a file that readConfig would not read, or a file that would
// not read back the value once the toolkit has rewritten it (also one grown
// past settingsFileMaxSize); *fault, when given, then says which.
bool writeConfig(const QString &file, const QString &key, const QString &value, ConfigFault *fault = nullptr);

#endif // SETTINGSFILE_H
