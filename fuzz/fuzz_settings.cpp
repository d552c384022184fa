// The settings file: any text as the INI file, the language read with
// readConfig, written back with writeConfig and read again; then a value of
// the input's own and a language number. Every call opens the file afresh, as
// the panel does.

#include "fuzzsupport.h"

#include "data/settingsfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir *folder = nullptr;
int inputNumber = 0;

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    makeApplication<QCoreApplication>();
    folder = new QTemporaryDir();
    require(folder->isValid(), "a temporary folder");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString ownValue = QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(64)));
    const std::string text = in.ConsumeRemainingBytesAsString();

    // A new name for every input: the toolkit keeps parsed settings files by
    // name and would not see a rewrite within the same instant.
    const QString path = folder->filePath(QStringLiteral("user%1.ini").arg(++inputNumber));
    QFile file(path);
    require(file.open(QIODevice::WriteOnly), "the input written as a file");
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();

    // Reading never fails; a write either lands and reads back or is refused
    // and leaves the file as it was.
    QString language = QStringLiteral("stale");
    require(readConfig(path, languageKey, &language), "reading a named key succeeds");
    for (const QString &value : {language, ownValue, QStringLiteral("1")}) {
        const QByteArray before = fileBytes(path);
        QString again = QStringLiteral("stale");
        if (writeConfig(path, languageKey, value)) {
            require(readConfig(path, languageKey, &again), "reading a named key succeeds");
            require(again == value, "a written value reads back");
        } else {
            require(fileBytes(path) == before, "a refused write leaves the file as it was");
        }
    }

    // The panel's own case: a language number into a new file.
    QFile::remove(path);
    require(writeConfig(path, languageKey, QStringLiteral("0")), "a new file takes the language");
    QString fresh;
    require(readConfig(path, languageKey, &fresh) && fresh == QStringLiteral("0"), "and gives it back");
    QFile::remove(path);
    return 0;
}
