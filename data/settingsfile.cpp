#include "data/settingsfile.h"

#include <QSettings>

namespace {
const QString configGroup = QStringLiteral("config/");
}

bool readConfig(const QString &file, const QString &key, QString *value)
{
    if (value)
        value->clear();
    if (file.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(file, QSettings::IniFormat);
    if (value)
        *value = settings.value(configGroup + key).toString();
    return true;
}

bool writeConfig(const QString &file, const QString &key, const QString &value)
{
    if (file.isEmpty() || key.isEmpty())
        return false;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(configGroup + key, value);
    return true;
}
