// The settings file: its keys read and written, values stored as encoded
// objects, and its faults.

#include "data/alldata.h"
#include "data/settingsfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestSettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void settingsFile();
    void settingsFileWithEncodedObjects_data();
    void settingsFileWithEncodedObjects();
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
    QVERIFY(readConfig(file, languageKey, &value));
    QCOMPARE(value, QString());

    QVERIFY(writeConfig(file, languageKey, "1"));
    QVERIFY(writeConfig(file, "other", "x"));
    QVERIFY(readConfig(file, languageKey, &value));
    QCOMPARE(value, QString("1"));
    QSettings raw(file, QSettings::IniFormat);
    QCOMPARE(raw.value("config/language").toString(), QString("1"));
    QCOMPARE(raw.value("config/other").toString(), QString("x"));

    value = "stale";
    QVERIFY(!readConfig(QString(), languageKey, &value));
    QCOMPARE(value, QString());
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
    QTest::newRow("encoded object after a NUL byte")
        << QByteArray("[config]\nlanguage=1\nn=\0\nv=@Variant(\\0\\0\\0G\\xff\\xff\\xff\\xf0)\n", 60) << "" << false;
    // Readable, but rewritten by the toolkit as "@String(...)", which would
    // then not be read: the write is refused and the file stays as it was.
    QTest::newRow("NUL in another value") << QByteArray("[config]\nlanguage=1\n[x]\nv=a\0b\n", 30) << "1" << false;
    QTest::newRow("escaped NUL in another value") << QByteArray("[config]\nlanguage=1\n[x]\nv=a\\0b\n") << "1" << false;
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
    file.write(text);
    file.close();

    QString value = "stale";
    QVERIFY(readConfig(path, languageKey, &value));
    QCOMPARE(value, language);
    QCOMPARE(writeConfig(path, languageKey, "0"), writable);
    QVERIFY(readConfig(path, languageKey, &value));
    QCOMPARE(value, writable ? QString("0") : language);
    if (!writable) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
    // Values the toolkit would not keep as they stand are refused.
    QVERIFY(!writeConfig(dir.filePath("new.ini"), languageKey, "@1"));
    QVERIFY(!writeConfig(dir.filePath("new.ini"), languageKey, "1\\"));
    QVERIFY(!QFile::exists(dir.filePath("new.ini")));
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
    QTest::newRow("file in place of its folder") << "blocked" << "1" << int(ConfigFault::NoFolder);
    QTest::newRow("encoded object") << "encoded" << "1" << int(ConfigFault::Foreign);
    QTest::newRow("NUL in another value") << "nul" << "1" << int(ConfigFault::Foreign);
    QTest::newRow("unreadable") << "unreadable" << "1" << int(ConfigFault::Unreadable);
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
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
            if (file.open(QIODevice::ReadOnly))
                QSKIP("this user reads every file");
        }
    }

    ConfigFault found = ConfigFault::Refused;
    QCOMPARE(writeConfig(path, languageKey, value, &found), fault == int(ConfigFault::None));
    QCOMPARE(int(found), fault);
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
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), text);
    }
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({"user.ini.*"}, QDir::Files), QStringList());
}

QTEST_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
