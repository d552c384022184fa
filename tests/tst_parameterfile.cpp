// The parameter file: saved whole or not at all, and refused when it is not one.

#include "data/alldata.h"
#include "data/storeimage.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestParameterFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void saveReplacesFileAtomically();
    void failedSaveIsReported();
    void failedSaveKeepsOldFile();
    void loadRefusesWrongSize_data();
    void loadRefusesWrongSize();
    void loadRefusesWhatIsNotAFile_data();
    void loadRefusesWhatIsNotAFile();
};

void TestParameterFile::init()
{
    initAllData();
}

void TestParameterFile::saveReplacesFileAtomically()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.tk");
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(500, 'x'));
    }
    QString error;
    const QByteArray image = serializeStore();
    QVERIFY2(writeDataFile(path, image, &error), qPrintable(error));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), image);

    QByteArray loaded;
    QVERIFY2(readDataFile(path, &loaded, &error), qPrintable(error));
    QCOMPARE(loaded, image);
}

void TestParameterFile::failedSaveIsReported()
{
    QTemporaryDir dir;
    QString error;
    QVERIFY(!writeDataFile(dir.filePath("missing/folder/data.tk"), serializeStore(), &error));
    QVERIFY(!error.isEmpty());
}

void TestParameterFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.tk");
    const QByteArray old(213, char(0x5A));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), qint64(213));
    }

    // The device takes no more than 100 bytes of any file: the save fails while
    // it writes.
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const rlimit full{100, saved.rlim_max};
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &full) == 0);
    QString error;
    const bool written = writeDataFile(path, serializeStore(), &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!written);
    QVERIFY(!error.isEmpty());
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"data.tk"});
}

void TestParameterFile::loadRefusesWrongSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one short") << 212;
    QTest::newRow("one long") << 214;
}

void TestParameterFile::loadRefusesWrongSize()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.tk");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
    file.close();

    QByteArray image("untouched");
    QString error;
    QVERIFY(!readDataFile(path, &image, &error));
    QVERIFY(error.contains(QString::number(size)));
    QCOMPARE(image, QByteArray("untouched"));
    QCOMPARE(QFileInfo(path).size(), qint64(size));
    QVERIFY(!readDataFile(dir.filePath("none.tk"), &image, &error));
}

void TestParameterFile::loadRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << "pipe";
    QTest::newRow("folder") << "folder";
    QTest::newRow("device") << "device";
}

void TestParameterFile::loadRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath("data.tk");
    if (kind == "pipe")
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir("data.tk"));
    else
        path = "/dev/zero";

    // On a thread of its own: opening a pipe for reading waits for a writer.
    std::atomic<bool> done{false};
    bool loaded = true;
    QByteArray image("untouched");
    QString error;
    std::thread loader([&] {
        loaded = readDataFile(path, &image, &error);
        done = true;
    });
    const bool returned = QTest::qWaitFor([&] { return done.load(); }, 10000);
    if (!returned) {
        // Let the blocked open go on, so that the thread can end.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        loader.join();
        if (writer >= 0)
            ::close(writer);
    } else {
        loader.join();
    }
    QVERIFY2(returned, "the load waited on the file");
    QVERIFY(!loaded);
    QVERIFY(!error.isEmpty());
    QCOMPARE(image, QByteArray("untouched"));
}

QTEST_MAIN(TestParameterFile)
#include "tst_parameterfile.moc"
