// The settings file: any text as the INI file, the language read with
// readConfig, written back with writeConfig and read again; then a value of
// the input's own written and read back. Every call opens the file afresh, as
// the panel does.

#include "fuzzsupport.h"

#include "data/settingsfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir *folder = nullptr;
int inputNumber = 0;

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

    QString language = QStringLiteral("stale");
    require(readConfig(path, languageKey, &language), "reading a named key succeeds");
    require(writeConfig(path, languageKey, language), "writing a named key succeeds");
    QString again = QStringLiteral("stale");
    require(readConfig(path, languageKey, &again), "reading a named key succeeds");
    require(again == language, "the language written back reads the same");

    require(writeConfig(path, languageKey, ownValue), "writing a named key succeeds");
    require(readConfig(path, languageKey, &again), "reading a named key succeeds");
    require(again == ownValue, "a written value reads back");

    QFile::remove(path);
    return 0;
}
