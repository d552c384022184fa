// The parameter file: saved whole or not at all, and refused when it is not one.

#include "data/alldata.h"
#include "data/storeimage.h"
#include "support/filepermissions.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Each slot makes its files in a fresh QTemporaryDir, which is removed when the slot returns, so
// no test sees another's leftovers.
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

// QtTest calls this before every test function and every data row, so each serialized store starts
// from the state initAllData sets up, not from what an earlier test changed.
void TestParameterFile::init()
{
    initAllData();
}

// The old file is 500 bytes, longer than the image, so comparing every byte shows no tail of it
// survived; the read back then shows the loader takes what the writer wrote.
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
    // The parent folders do not exist, so the save has to return false and say why in error; the
    // wording is not checked.
    QVERIFY(!writeDataFile(dir.filePath("missing/folder/data.tk"), serializeStore(), &error));
    QVERIFY(!error.isEmpty());
}

void TestParameterFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.tk");
    // The same 213 bytes a serialized store has, so the old file is one the loader would accept.
    const QByteArray old(213, char(0x5A));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), qint64(213));
    }

    // The device takes no more than 100 bytes of any file: the save fails while
    // it writes.
    rlimit saved{};
    // The current limits are saved so both can be put back right after the call, before any check
    // that could leave the slot early.
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    const rlimit full{100, saved.rlim_max};
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with the signal
    // ignored the write fails with EFBIG instead and writeDataFile sees an ordinary error.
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
    // Only data.tk is in the folder afterwards, so the failed save left no partial or temporary
    // file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"data.tk"});
}

void TestParameterFile::loadRefusesWrongSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one short") << 212;
    QTest::newRow("one long") << 214;
    QTest::newRow("10 MB") << 10 * 1024 * 1024;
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
    DataFileFault fault;
    QVERIFY(!readDataFile(path, &image, &error, &fault));
    // The message quotes the size found, for example 212 for the one-short row.
    QVERIFY(error.contains(QString::number(size)));
    QCOMPARE(int(fault.kind), int(DataFileFault::WrongSize));
    QCOMPARE(fault.size, qint64(size));
    QCOMPARE(image, QByteArray("untouched"));
    QCOMPARE(QFileInfo(path).size(), qint64(size));
    // A path with nothing at it is a different fault, Missing, rather than WrongSize with size 0.
    QVERIFY(!readDataFile(dir.filePath("none.tk"), &image, &error, &fault));
    QCOMPARE(int(fault.kind), int(DataFileFault::Missing));
}

void TestParameterFile::loadRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("fault");
    QTest::newRow("named pipe") << "pipe" << int(DataFileFault::NotAFile);
    QTest::newRow("folder") << "folder" << int(DataFileFault::NotAFile);
    QTest::newRow("device") << "device" << int(DataFileFault::NotAFile);
    // A symbolic link to /dev/zero must be refused just like the device it points to.
    QTest::newRow("link to a device") << "link" << int(DataFileFault::NotAFile);
    QTest::newRow("unreadable file") << "unreadable" << int(DataFileFault::PermissionDenied);
    QTest::newRow("in a folder that cannot be searched") << "unsearchable" << int(DataFileFault::PermissionDenied);
}

void TestParameterFile::loadRefusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(int, fault);
    QTemporaryDir dir;
    // So that the folder can be removed again.
    const auto searchable = qScopeGuard([&] {
        // Gives the owner back read, write and search on inner after every row; for rows that made
        // no inner folder the call simply fails.
        QFile::setPermissions(dir.filePath("inner"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    QString path = dir.filePath("data.tk");
    if (kind == "pipe") {
        QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("data.tk"));
    } else if (kind == "link") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "unreadable" || kind == "unsearchable") {
        QVERIFY(QDir(dir.path()).mkdir("inner"));
        path = dir.filePath("inner/data.tk");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(serializeStore()), qint64(213));
        file.close();
        // Unreadable drops the owner's read bit on the file; unsearchable leaves the file readable
        // but drops the search bit of inner, so the path cannot be followed to it.
        if (kind == "unreadable")
            QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
        else
            QVERIFY(QFile::setPermissions(dir.filePath("inner"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    } else {
        // The device row: /dev/zero is a character device that never reaches end of file.
        path = "/dev/zero";
    }

    // On a thread of its own: opening a pipe for reading waits for a writer.
    // Permissions hold for the loading thread also when the test runs as root.
    std::atomic<bool> done{false};
    bool loaded = true;
    QByteArray image("untouched");
    QString error;
    DataFileFault found;
    std::thread loader([&] {
        FilePermissions permissions;
        loaded = readDataFile(path, &image, &error, &found);
        done = true;
    });
    // Waits at most ten seconds while processing events; done is atomic because the loader thread
    // sets it and this thread reads it.
    const bool returned = QTest::qWaitFor([&] { return done.load(); }, 10000);
    // Both branches join the thread, since destroying a std::thread that is still joinable calls
    // std::terminate.
    if (!returned) {
        // Let the blocked open go on, and the read after it end, so that the
        // thread can end.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        loader.join();
    } else {
        loader.join();
    }
    // Checked only after the join, so a failed check cannot leave the slot while the thread still
    // uses the locals it captured by reference.
    QVERIFY2(returned, "the load waited on the file");
    QVERIFY(!loaded);
    QVERIFY(!error.isEmpty());
    QCOMPARE(int(found.kind), fault);
    QCOMPARE(image, QByteArray("untouched"));
}

QTEST_MAIN(TestParameterFile)
#include "tst_parameterfile.moc"
