// The settings file: its keys read and written, values stored as encoded
// objects, what is read in its place, the language it keeps, and its faults.

#include "data/alldata.h"
#include "data/settingsfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// A minimal settings text that keeps English (language=1) under the config group, 20 bytes long.
// makeInPlace writes it first, so a padded file that is accepted still reads "1".
const QByteArray english = "[config]\nlanguage=1\n";

// Puts in place of path what the test names: a named pipe, a link to an
// endless device, a folder, or a file of the given length that begins by
// keeping English (padded with blank lines; past a few MB left sparse).
bool makeInPlace(const QString &path, const QString &kind, qint64 length)
{
    // The name is converted to the local 8-bit file name for the POSIX mkfifo call.
    const QByteArray name = QFile::encodeName(path);
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(name.constData(), 0600) == 0;
    if (kind == QLatin1String("zero"))
        return QFile::link(QStringLiteral("/dev/zero"), path);
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(english) != english.size())
        return false;
    // Above 4 MB the file is only lengthened with resize, leaving a sparse hole, so the 300 MB row
    // writes only its first 20 bytes.
    if (length > 4 * 1024 * 1024)
        return file.resize(length);
    // The padding is length minus the 20 bytes already written, so the file ends at exactly
    // length. For example, length 100 gives 80 newlines after the English text.
    return file.write(QByteArray(int(length - english.size()), '\n')) == length - english.size();
}

// readConfig on a thread of its own, given ten seconds: a read that waits on
// a pipe fails the test instead of holding it for ever, and is then let go.
bool readWithin(const QString &path, QString *value)
{
    // This is atomic because the reader thread sets it and the main thread polls it while the
    // event loop runs.
    std::atomic<bool> done{false};
    bool read = false;
    // The lambda captures locals by reference, so join must run before they go out of scope. Read
    // and value are only looked at after the join.
    std::thread reader([&] {
        read = readConfig(path, languageKey, value);
        done = true;
    });
    // qWaitFor spins the event loop for up to 10000 ms. If it returns false, the read outlasted
    // the limit, and the test still fails even though the loop below lets it finish.
    const bool returned = QTest::qWaitFor([&] { return done.load(); }, 10000);
    // A writer that comes and goes lets each open of the pipe that waits go
    // on, and the reader then finds it empty.
    while (!done) {
        // With O_NONBLOCK, opening a FIFO for writing fails at once when no reader has it open,
        // instead of blocking this thread. When the reader waits in its open, this open lets it go
        // on, and the close gives it end of file.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        QThread::msleep(10);
    }
    // Joining before returning keeps the lambda's references to this frame valid.
    reader.join();
    return returned && read;
}

} // namespace

// Each _data slot supplies the rows for the slot of the same name. QtTest calls init before every
// test function and every data row.
class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void settingsFile();
    void settingsFileWithEncodedObjects_data();
    void settingsFileWithEncodedObjects();
    void onlyASmallRegularFileIsRead_data();
    void onlyASmallRegularFileIsRead();
    void storedLanguage_data();
    void storedLanguage();
    void settingsFileFaults_data();
    void settingsFileFaults();
};

void TestSettingsFile::init()
{
    initAllData();
}

void TestSettingsFile::settingsFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("translations/user.ini");
    QString value = "stale";
    // A file that does not exist, in a folder that does not exist, reads as success with an empty
    // value, and the stale text is cleared.
    QVERIFY(readConfig(file, languageKey, &value));
    QCOMPARE(value, QString());

    // The write creates the missing translations folder. The second write keeps the first key in
    // place.
    QVERIFY(writeConfig(file, languageKey, "1"));
    QVERIFY(writeConfig(file, "other", "x"));
    QVERIFY(readConfig(file, languageKey, &value));
    QCOMPARE(value, QString("1"));
    // Read back through QSettings directly, both keys sit under the config group as plain strings.
    QSettings raw(file, QSettings::IniFormat);
    QCOMPARE(raw.value("config/language").toString(), QString("1"));
    QCOMPARE(raw.value("config/other").toString(), QString("x"));

    value = "stale";
    // An empty path fails the read and still clears the output value.
    QVERIFY(!readConfig(QString(), languageKey, &value));
    QCOMPARE(value, QString());
    // An empty key is refused for both reading and writing.
    QVERIFY(!readConfig(file, QString(), &value));
    QVERIFY(!writeConfig(QString(), languageKey, "1"));
    QVERIFY(!writeConfig(file, QString(), "1"));
}

void TestSettingsFile::settingsFileWithEncodedObjects_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("writable");
    QTest::newRow("plain") << QByteArray("[config]\nlanguage=1\n[other]\nname=a, b\n") << "1" << true;
    QTest::newRow("escaped non-ASCII text") << QByteArray("[config]\nlanguage=1\nname=\\x4e2d\n") << "1" << true;
    // A polygon whose point count is as large as the bytes can say.
    QTest::newRow("encoded object in another group")
        << QByteArray("[config]\nlanguage=1\n[x]\nv=@Variant(\\0\\0\\0G\\xff\\xff\\xff\\xf0)\n") << "" << false;
    // An explicit length of 60 covers the whole literal. Without it, QByteArray would stop at the
    // embedded NUL after "n=".
    QTest::newRow("encoded object after a NUL byte")
        << QByteArray("[config]\nlanguage=1\nn=\0\nv=@Variant(\\0\\0\\0G\\xff\\xff\\xff\\xf0)\n", 60) << "" << false;
    // Readable, but rewritten by the toolkit as "@String(...)", which would
    // then not be read: the write is refused and the file stays as it was.
    QTest::newRow("NUL in another value") << QByteArray("[config]\nlanguage=1\n[x]\nv=a\0b\n", 30) << "1" << false;
    // An escaped NUL is treated like a raw one: the language is still read, but the write is
    // refused.
    QTest::newRow("escaped NUL in another value") << QByteArray("[config]\nlanguage=1\n[x]\nv=a\\0b\n") << "1" << false;
    // An @ spelled as an escape still makes the whole file read as empty, just as a literal
    // encoded object does.
    QTest::newRow("@ as a hex escape") << QByteArray("[config]\nlanguage=1\nv=\\x0040Variant(x)\n") << "" << false;
    QTest::newRow("@ as an octal escape") << QByteArray("[config]\nlanguage=\\100Variant(x)\n") << "" << false;
}

void TestSettingsFile::settingsFileWithEncodedObjects()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, language);
    QFETCH(bool, writable);
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The bytes are written with QFile rather than QSettings, so the file holds exactly the row's
    // text.
    file.write(text);
    file.close();

    QString value = "stale";
    QVERIFY(readConfig(path, languageKey, &value));
    QCOMPARE(value, language);
    QCOMPARE(writeConfig(path, languageKey, "0"), writable);
    QVERIFY(readConfig(path, languageKey, &value));
    QCOMPARE(value, writable ? QString("0") : language);
    if (!writable) {
        // After a refused write the file must match the original byte for byte, not merely by its
        // keys.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
    // Values the toolkit would not keep as they stand are refused.
    QVERIFY(!writeConfig(dir.filePath("new.ini"), languageKey, "@1"));
    // A value ending in a backslash is also refused.
    QVERIFY(!writeConfig(dir.filePath("new.ini"), languageKey, "1\\"));
    // Refused writes create nothing, not even an empty file.
    QVERIFY(!QFile::exists(dir.filePath("new.ini")));
}

void TestSettingsFile::onlyASmallRegularFileIsRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("fault");
    // These two rows are the boundary. A file of exactly settingsFileMaxSize is read. One byte
    // more reads empty, and the write reports Foreign.
    QTest::newRow("file at the largest size") << "file" << settingsFileMaxSize << "1" << int(ConfigFault::None);
    QTest::newRow("file one byte larger") << "file" << settingsFileMaxSize + 1 << "" << int(ConfigFault::Foreign);
    QTest::newRow("file of 300 MB") << "file" << qint64(300) * 1024 * 1024 << "" << int(ConfigFault::Foreign);
    // The pipe, the /dev/zero link and the folder all give NotAFile. readWithin turns a read that
    // blocks or never ends into a failure instead of a hang.
    QTest::newRow("named pipe") << "pipe" << qint64(0) << "" << int(ConfigFault::NotAFile);
    QTest::newRow("link to /dev/zero") << "zero" << qint64(0) << "" << int(ConfigFault::NotAFile);
    QTest::newRow("folder") << "folder" << qint64(0) << "" << int(ConfigFault::NotAFile);
}

void TestSettingsFile::onlyASmallRegularFileIsRead()
{
    QFETCH(QString, kind);
    QFETCH(qint64, length);
    QFETCH(QString, language);
    QFETCH(int, fault);

    // Whatever lies in the settings file's place, reading it ends at once
    // with no setting unless it is a regular file of a settings file's size;
    // writing keeps its refusals and leaves it as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    QVERIFY(makeInPlace(path, kind, length));
    QString value = "stale";
    QVERIFY2(readWithin(path, &value), "the read waited on the file");
    QCOMPARE(value, language);

    // found starts as Refused, which no row here expects, so the test fails unless writeConfig
    // sets it.
    ConfigFault found = ConfigFault::Refused;
    QCOMPARE(writeConfig(path, languageKey, "0", &found), fault == int(ConfigFault::None));
    QCOMPARE(int(found), fault);
    const QFileInfo after(path);
    // Whatever stood in the path keeps its kind: a pipe, link or folder is not replaced by a
    // regular file.
    QCOMPARE(after.isFile(), kind == QLatin1String("file"));
    if (kind == QLatin1String("file") && fault != int(ConfigFault::None))
        QCOMPARE(after.size(), length);
}

void TestSettingsFile::storedLanguage_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("language");
    // Only an exact stored "1" yields English. A missing file or key, other numbers, text, and
    // "1x" all fall back to Chinese.
    QTest::newRow("no file") << QByteArray() << int(LanguageChinese);
    QTest::newRow("no key") << QByteArray("[config]\nother=1\n") << int(LanguageChinese);
    QTest::newRow("Chinese") << QByteArray("[config]\nlanguage=0\n") << int(LanguageChinese);
    QTest::newRow("English") << QByteArray("[config]\nlanguage=1\n") << int(LanguageEnglish);
    QTest::newRow("2") << QByteArray("[config]\nlanguage=2\n") << int(LanguageChinese);
    QTest::newRow("7") << QByteArray("[config]\nlanguage=7\n") << int(LanguageChinese);
    QTest::newRow("9") << QByteArray("[config]\nlanguage=9\n") << int(LanguageChinese);
    QTest::newRow("-1") << QByteArray("[config]\nlanguage=-1\n") << int(LanguageChinese);
    QTest::newRow("text") << QByteArray("[config]\nlanguage=English\n") << int(LanguageChinese);
    QTest::newRow("1 and text") << QByteArray("[config]\nlanguage=1x\n") << int(LanguageChinese);
}

void TestSettingsFile::storedLanguage()
{
    QFETCH(QByteArray, text);
    QFETCH(int, language);
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    // Only the "no file" row passes a null QByteArray, so it is the only row that leaves no file.
    if (!text.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The :: prefix reaches the free function, which the slot of the same name hides.
    QCOMPARE(int(::storedLanguage(path)), language);
}

void TestSettingsFile::settingsFileFaults_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("fault");
    QTest::newRow("plain file") << "plain" << "1" << int(ConfigFault::None);
    QTest::newRow("no file yet") << "none" << "1" << int(ConfigFault::None);
    QTest::newRow("value with @") << "plain" << "@1" << int(ConfigFault::Refused);
    QTest::newRow("folder in its place") << "folder" << "1" << int(ConfigFault::NotAFile);
    // A plain file named translations stands where the folder should be, so the folder cannot be
    // made.
    QTest::newRow("file in place of its folder") << "blocked" << "1" << int(ConfigFault::NoFolder);
    QTest::newRow("encoded object") << "encoded" << "1" << int(ConfigFault::Foreign);
    QTest::newRow("NUL in another value") << "nul" << "1" << int(ConfigFault::Foreign);
    QTest::newRow("unreadable") << "unreadable" << "1" << int(ConfigFault::Unreadable);
    // Under /proc/self no new file can be created, so the write is expected to fail as
    // NotWritable.
    QTest::newRow("folder that takes no files") << "proc" << "1" << int(ConfigFault::NotWritable);
}

void TestSettingsFile::settingsFileFaults()
{
    QFETCH(QString, place);
    QFETCH(QString, value);
    QFETCH(int, fault);

    QTemporaryDir dir;
    QString path = dir.filePath("translations/user.ini");
    QVERIFY(QDir().mkpath(dir.filePath("translations")));
    QByteArray text = "[config]\nlanguage=0\n";
    if (place == "encoded")
        text = "[config]\nlanguage=0\n[x]\nv=@Variant(\\0\\0\\0G\\xff)\n";
    else if (place == "nul")
        text = QByteArray("[config]\nlanguage=0\n[x]\nv=a\0b\n", 30);
    if (place == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (place == "blocked") {
        // The folder made above is removed and replaced by an empty file of the same name.
        QVERIFY(QDir(dir.filePath("translations")).removeRecursively());
        QFile blocker(dir.filePath("translations"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (place == "proc") {
        path = QStringLiteral("/proc/self/user.ini");
    } else if (place != "none") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (place == "unreadable") {
            // With only write permission for the owner, the file cannot be opened for reading. A
            // user who can open it anyway, such as root, skips the case.
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
            if (file.open(QIODevice::ReadOnly))
                QSKIP("this user reads every file");
        }
    }

    ConfigFault found = ConfigFault::Refused;
    QCOMPARE(writeConfig(path, languageKey, value, &found), fault == int(ConfigFault::None));
    QCOMPARE(int(found), fault);
    // A successful write is checked by reading the value back through readConfig.
    if (fault == int(ConfigFault::None)) {
        QString stored;
        QVERIFY(readConfig(path, languageKey, &stored));
        QCOMPARE(stored, value);
        return;
    }
    // Refused: whatever was there is as it was.
    if (place == "folder")
        QVERIFY(QFileInfo(path).isDir());
    else if (place == "blocked")
        QVERIFY(QFileInfo(dir.filePath("translations")).isFile());
    else if (place == "proc")
        QVERIFY(!QFileInfo::exists(path));
    else {
        QFile file(path);
        // Read permission is restored so the unreadable case can compare the bytes left behind.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
    // No user.ini.* sibling may be left in the folder after a refused write.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({"user.ini.*"}, QDir::Files), QStringList());
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
