// The parameter file saved and loaded through the control strip and the real
// link: the file dialogs, files refused, a save that fails.

#include "app/datafiledialog.h"
#include "app/maincontrol.h"
#include "data/alldata.h"
#include "data/storeimage.h"
#include "support/hexbytes.h"
#include "support/linkclient.h"
#include "support/maincontrolrig.h"
#include "support/modalanswerer.h"
#include "support/filepermissions.h"
#include "support/simulatedprocessor.h"
#include "support/translated.h"

#include <QFileDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes the bytes over any earlier contents. QVERIFY and QCOMPARE return only from this helper,
// so the caller keeps going after a failed write, but the test is already marked failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// A file that cannot be opened reads as an empty array. A missing or locked file therefore
// compares as zero bytes instead of failing here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder nobody may add to: read-only for a normal user, immutable for root.
// Undone when it goes out of scope, so the temporary folder can be removed.
class LockedFolder
{
public:
    // Mode 0555 is enough against a normal user, but root ignores mode bits. So the constructor
    // also tries to set the immutable flag through the file-system flags ioctl. That needs
    // CAP_LINUX_IMMUTABLE and a file system that keeps the flag. `immutable` records whether it
    // took, so the destructor clears only what was set.
    explicit LockedFolder(const QString &path) : path(path)
    {
        ::chmod(qPrintable(path), 0555);
        // The descriptor stays open for the object's lifetime because the destructor needs it to
        // clear the flag again.
        fd = ::open(qPrintable(path), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
    // The immutable flag is cleared first, because an immutable folder cannot have its mode
    // changed either. Then mode 0755 is restored, so QTemporaryDir can remove the folder and the
    // file inside it.
    ~LockedFolder()
    {
        int flags = 0;
        if (immutable && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
        ::chmod(qPrintable(path), 0755);
    }
    // True when a new file really cannot be made in it.
    bool holds() const
    {
        // Probes by creating a file. If the open succeeds the lock did not take, for example root
        // on a file system without the flag. The probe is then removed so it does not stay in the
        // folder.
        QFile probe(path + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    // Kept for the destructor's chmod.
    QString path;
    // Stays -1 when the folder could not be opened; the destructor then skips close().
    int fd = -1;
    // True only when FS_IOC_SETFLAGS succeeded, so the destructor never clears a flag it did not
    // set.
    bool immutable = false;
};

} // namespace

// Each slot clicks the save or load button and checks the dialogs recorded in `answerer->seen`,
// the calls counted by `sent` and the stored globals. `DataFileDialog::setChooser` replaces the
// file dialog with a lambda that returns a fixed path; an empty string stands for a cancelled
// dialog.
class TestMainControlFile : public MainControlRig
{
    Q_OBJECT

private slots:
    void initTestCase();

    void savesThenLoads();
    void loadRefusesWrongFiles_data();
    void loadRefusesWrongFiles();
    void failedSaveKeepsOldFile();
    void fileOperationEnds_data();
    void fileOperationEnds();
    void saveDialogAddsSuffix();
    void dialogsStartInLastFileFolder();

private:
    // Created once for all slots. Each test writes files with its own names into it, and
    // loadRefusesWrongFiles makes one name per data row.
    QTemporaryDir folder;
};

void TestMainControlFile::initTestCase()
{
    // The rig's setup runs before the folder is checked, so a bad folder fails after the shared
    // state exists.
    MainControlRig::initTestCase();
    QVERIFY(folder.isValid());
}

void TestMainControlFile::savesThenLoads()
{
    // Every click below needs a connected link; offline, the buttons only show a message (see
    // fileOperationEnds).
    QVERIFY(connectLink());
    const QString path = folder.filePath("roundtrip.tk");
    writeFile(path, QByteArray(500, 'x'));   // a longer file of that name is replaced
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return path; });

    channelRecords[0].gain[0] = 3.0f;   // image byte 0: (3 + 12) x 10 = 150
    musicOutLimit = 4;                  // image byte 40
    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    // A cleared busy flag shows the save finished without holding the strip.
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 1);
    QCOMPARE(answerer->seen.first().title, QStringLiteral("保存数据"));
    QCOMPARE(answerer->seen.first().text, QStringLiteral("数据保存完成"));
    const QByteArray saved = readFile(path);
    // The file holds exactly the 213-byte image. With 500 bytes there beforehand, this also shows
    // the tail past byte 213 was not kept.
    QCOMPARE(saved.size(), 213);
    QCOMPARE(quint8(saved.at(0)), quint8(0x96));
    QCOMPARE(quint8(saved.at(40)), quint8(0x04));
    QCOMPARE(saved, serializeStore());
    // Saving only writes the file; nothing goes over the link.
    QCOMPARE(sent->count(), 0);

    // Both values are changed before the load, so reading back 3.0 and 4 proves they came from the
    // file.
    channelRecords[0].gain[0] = -5.0f;
    musicOutLimit = 0;
    // The spy exists before the click so it counts the refresh the load emits.
    QSignalSpy refreshed(strip, SIGNAL(refreshData()));
    QTest::mouseClick(part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 2);
    QCOMPARE(answerer->seen.last().title, QStringLiteral("从电脑调用"));
    QCOMPARE(answerer->seen.last().text, QStringLiteral("参数导入完成！"));
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(channelRecords[0].gain[0], 3.0f);
    QCOMPARE(musicOutLimit, 4);
    QCOMPARE(loadedFileData, saved);

    // A load is followed by exactly one transfer. Its first argument is a short command, and its
    // second is an 8-byte header followed by the file: 8 + 213 = 221 bytes.
    QCOMPARE(sent->count(), 1);
    const QByteArray download = hex("a57138323634 d5 13") + saved;
    QCOMPARE(sent->first().at(0).toByteArray(), hex("358213d5"));
    QCOMPARE(sent->first().at(1).toByteArray(), download);
    QCOMPARE(download.size(), 221);
    // After the frame arrives, the simulated processor's image equals the file, so the bytes
    // reached it unchanged.
    QVERIFY(processor->waitForFrame(download));
    QCOMPARE(processor->image(), saved);
}

// `kind` picks how the file is made. `offset` -1 means no byte is patched, and otherwise it is the
// byte set to `value`. The two reasons are the second line of the refusal box in each language.
void TestMainControlFile::loadRefusesWrongFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("englishReason");
    const auto size = [](int bytes) {
        return QStringLiteral("文件为 %1 字节，而不是 213 字节。").arg(bytes);
    };
    const auto englishSize = [](int bytes) { return QStringLiteral("%1 bytes, not 213.").arg(bytes); };
    const auto range = [](int at) { return QStringLiteral("偏移 %1 处的值超出其控件的范围。").arg(at); };
    const auto englishRange = [](int at) {
        return QStringLiteral("The value at offset %1 is outside its control's range.").arg(at);
    };
    // Sizes on both sides of 213, zero and a large file are all refused, with the real byte count
    // in the text.
    QTest::newRow("212 bytes") << "212" << -1 << 0 << size(212) << englishSize(212);
    QTest::newRow("214 bytes") << "214" << -1 << 0 << size(214) << englishSize(214);
    QTest::newRow("empty") << "0" << -1 << 0 << size(0) << englishSize(0);
    QTest::newRow("100 kB") << "100000" << -1 << 0 << size(100000) << englishSize(100000);
    QTest::newRow("named pipe") << "pipe" << -1 << 0 << "这不是普通文件。" << "Not a regular file.";
    QTest::newRow("folder") << "folder" << -1 << 0 << "这不是普通文件。" << "Not a regular file.";
    QTest::newRow("missing") << "missing" << -1 << 0 << "该文件不存在。" << "The file does not exist.";
    QTest::newRow("permission denied") << "unreadable" << -1 << 0 << "没有读取该文件的权限。"
                                       << "Permission denied.";
    // 213 bytes, one of which no control can hold; a word is named by its first byte.
    QTest::newRow("band frequency past 20 kHz") << "213" << 21 << 0x28 << range(20) << englishRange(20);   // word 0B28
    // Single-byte values: the offset named in the message is the byte patched.
    QTest::newRow("gain past +12 dB") << "213" << 88 << 0xF1 << range(88) << englishRange(88);
    QTest::newRow("Q below 0.3") << "213" << 98 << 0x02 << range(98) << englishRange(98);
    QTest::newRow("Q past 15") << "213" << 60 << 0x97 << range(60) << englishRange(60);
    QTest::newRow("output limit past its texts") << "213" << 40 << 7 << range(40) << englishRange(40);
    QTest::newRow("centre level past 80") << "213" << 54 << 81 << range(54) << englishRange(54);
    QTest::newRow("echo delay past its table") << "213" << 143 << 16 << range(143) << englishRange(143);
    QTest::newRow("echo high cut past 18 kHz") << "213" << 165 << 0x79 << range(164) << englishRange(164);   // word 0579
    QTest::newRow("effect mode 1") << "213" << 170 << 1 << range(170) << englishRange(170);
}

// Each row clicks load twice, first in the default language and then under the English catalogue.
// The two refusal boxes are compared, and the file must change nothing: no send, no refresh,
// stored data cleared and the record untouched.
void TestMainControlFile::loadRefusesWrongFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QString, reason);
    QFETCH(QString, englishReason);
    QVERIFY(connectLink());
    // Spaces in the row tag become dashes, so every row has its own name in the shared folder, for
    // example "refused-212-bytes".
    const QString path = folder.filePath("refused-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    if (kind == "pipe") {
        // Makes a name that exists but is not a regular file.
        QCOMPARE(::mkfifo(qPrintable(path), 0644), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (offset >= 0) {
        // A file as the panel saves it (the Q of 2.5 below included), then one byte changed.
        channelRecords[1].q[0] = 2.5f;
        QByteArray image = serializeStore();
        QCOMPARE(image.size(), 213);
        image[21] = 0x27;   // band 0 at 20 kHz, word 0B27
        image[20] = 0x0B;
        image[165] = 0x78;  // echo high cut at 18 kHz, word 0578
        image[164] = 0x05;
        // The patch comes after the band and echo words are set to their top values, so rows 21
        // and 165 push those words exactly one step past the limit.
        image[offset] = static_cast<char>(value);
        writeFile(path, image);
    } else if (kind == "unreadable") {
        writeFile(path, serializeStore());
        // The owner may write but not read, so opening for reading fails. The FilePermissions
        // object below keeps this true when running as root.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind != "missing") {
        // The remaining kinds are byte counts read from the kind text, filled with 0x11. "missing"
        // creates nothing.
        writeFile(path, QByteArray(kind.toInt(), 0x11));
    }
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return path; });
    loadedFileData = QByteArray(213, 0x22);
    channelRecords[1].q[0] = 2.5f;
    QSignalSpy refreshed(strip, SIGNAL(refreshData()));

    // The box keeps its one line and adds why on a second, in either language.
    // Permissions hold for the test also when it runs as root.
    FilePermissions permissions;
    // This click goes through in the default Chinese texts. The click inside runTranslated gives
    // the English box, so two boxes are expected.
    QTest::mouseClick(part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    QVERIFY(runTranslated(":/language/en.qm", [&] {
        QTest::mouseClick(part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    }));
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 2);
    QCOMPARE(answerer->seen.first().className, QStringLiteral("QMessageBox"));
    QCOMPARE(answerer->seen.first().text, QStringLiteral("数据错误，请核对数据!\n") + reason);
    QCOMPARE(answerer->seen.last().className, QStringLiteral("QMessageBox"));
    QCOMPARE(answerer->seen.last().text, QStringLiteral("Data Error!\n") + englishReason);
    QCOMPARE(sent->count(), 0);
    QCOMPARE(refreshed.count(), 0);
    QVERIFY(loadedFileData.isEmpty());
    QCOMPARE(channelRecords[1].q[0], 2.5f);
}

void TestMainControlFile::failedSaveKeepsOldFile()
{
    QVERIFY(connectLink());
    // A folder of its own, so locking it cannot disturb the shared `folder`.
    QTemporaryDir locked;
    const QString path = locked.filePath("data.tk");
    const QByteArray old(213, 0x33);
    // The old file is written before the lock, since afterwards nothing can be made there.
    writeFile(path, old);
    LockedFolder lock(locked.path());
    // Skipped where neither the mode nor the immutable flag stops a new file, because the save
    // could not be made to fail.
    if (!lock.holds())
        QSKIP("this system lets every folder be written");
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return path; });

    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 1);
    QCOMPARE(answerer->seen.first().className, QStringLiteral("QMessageBox"));
    // QVERIFY2 prints the actual text when the prefix does not match.
    QVERIFY2(answerer->seen.first().text.startsWith(QStringLiteral("数据保存失败！\n")),
             qPrintable(answerer->seen.first().text));
    // Text past the fixed first line means a reason was added after it.
    QVERIFY(answerer->seen.first().text.size() > QStringLiteral("数据保存失败！\n").size());
    // The old contents are byte for byte unchanged, so the failed save neither truncated nor
    // partly overwrote the file.
    QCOMPARE(readFile(path), old);
}

// Offline rows expect one box titled with the operation. Cancelled rows, where the chooser returns
// an empty path, and busy rows expect no box at all.
void TestMainControlFile::fileOperationEnds_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    const QString offline = QStringLiteral("此功能在联机状态下才可使用！");
    QTest::newRow("save offline") << true << false << false << QStringLiteral("存储到电脑") << offline;
    QTest::newRow("load offline") << false << false << false << QStringLiteral("从电脑调用") << offline;
    QTest::newRow("save cancelled") << true << true << false << QString() << QString();
    QTest::newRow("load cancelled") << false << true << false << QString() << QString();
    QTest::newRow("save while busy") << true << true << true << QString() << QString();
    QTest::newRow("load while busy") << false << true << true << QString() << QString();
}

void TestMainControlFile::fileOperationEnds()
{
    QFETCH(bool, save);
    QFETCH(bool, online);
    QFETCH(bool, busy);
    QFETCH(QString, title);
    QFETCH(QString, text);
    if (online)
        QVERIFY(connectLink());
    else
        disconnectLink();
    // Counts how often the chooser was asked. It always answers with an empty path, that is,
    // cancelled.
    int asked = 0;
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { ++asked; return QString(); });
    // A busy flag set before the click stands for another command in progress.
    commandBusy = busy;

    QTest::mouseClick(save ? part<QPushButton>("pushButton_save") : part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    // The flag comes back as it went in: a refused click does not clear another command's flag,
    // and a cancelled one does not leave it set.
    QCOMPARE(commandBusy, busy);
    // The chooser is asked only when online and not busy. For example, online with busy false
    // gives 1, and any busy or offline row gives 0.
    QCOMPARE(asked, online && !busy ? 1 : 0);
    QCOMPARE(sent->count(), 0);
    if (title.isEmpty()) {
        QCOMPARE(answerer->seen.size(), 0);
        return;
    }
    QCOMPARE(answerer->seen.size(), 1);
    QCOMPARE(answerer->seen.first().title, title);
    QCOMPARE(answerer->seen.first().text, text);
}

void TestMainControlFile::saveDialogAddsSuffix()
{
    QVERIFY(connectLink());
    QTemporaryDir target;
    // The real QFileDialog is used here. It is accepted without typing a name, so the saved name
    // is the one the dialog proposes.
    answerer->setHandler([&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        // Any other window, such as the completion box after the save, is simply accepted.
        if (!dialog) {
            static_cast<QDialog *>(window)->accept();
            return;
        }
        dialog->setDirectory(target.path());
        static_cast<QDialog *>(dialog)->accept();
    });

    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QVERIFY(!commandBusy);
    // Two windows: the file dialog, then the completion box.
    QCOMPARE(answerer->seen.size(), 2);
    QCOMPARE(answerer->seen.first().className, QStringLiteral("QFileDialog"));
    QCOMPARE(answerer->seen.first().title, QStringLiteral("保存数据"));
    QCOMPARE(QFileInfo(target.filePath("data.tk")).size(), qint64(213));
    // A 213-byte data.tk and no plain "data" show the suffix was added to the proposed name.
    QVERIFY(!QFileInfo::exists(target.filePath("data")));

    // makeDialog hands over the dialog; QScopedPointer deletes it.
    QScopedPointer<QFileDialog> dialog(DataFileDialog::makeDialog(nullptr, DataFileDialog::Open));
    QCOMPARE(dialog->nameFilters(), QStringList{"Tovek Files(*.tk)"});
    QCOMPARE(dialog->windowTitle(), QStringLiteral("打开数据"));
}

void TestMainControlFile::dialogsStartInLastFileFolder()
{
    QVERIFY(connectLink());
    DataFileDialog::rememberFile(QString());
    const auto startsIn = [](DataFileDialog::Purpose purpose) {
        QScopedPointer<QFileDialog> dialog(DataFileDialog::makeDialog(nullptr, purpose));
        return dialog->directory().absolutePath();
    };
    // Before any file, in the working folder.
    QCOMPARE(startsIn(DataFileDialog::Open), QDir::currentPath());
    QCOMPARE(startsIn(DataFileDialog::Save), QDir::currentPath());

    // Three separate folders show which action moved the remembered folder.
    QTemporaryDir saved, loaded, refused;
    QString chosen = saved.filePath("first.tk");
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return chosen; });
    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(readFile(chosen).size(), 213);
    QCOMPARE(startsIn(DataFileDialog::Open), saved.path());
    QCOMPARE(startsIn(DataFileDialog::Save), saved.path());

    // The file just saved, from another folder.
    const QByteArray good = readFile(saved.filePath("first.tk"));
    chosen = loaded.filePath("good.tk");
    writeFile(chosen, good);
    QTest::mouseClick(part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    QCOMPARE(loadedFileData, good);
    // A successful load moves the save dialog's start to the loaded file's folder.
    QCOMPARE(startsIn(DataFileDialog::Save), loaded.path());

    // A file that was not loaded, and a cancelled dialog, leave it there.
    chosen = refused.filePath("short.tk");
    writeFile(chosen, QByteArray(10, 0x10));
    QTest::mouseClick(part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    QVERIFY(loadedFileData.isEmpty());
    // An empty path makes the next save a cancelled one.
    chosen.clear();
    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(startsIn(DataFileDialog::Open), loaded.path());

    // The real save dialog, accepted as it opens, proposes "data" there.
    DataFileDialog::setChooser(nullptr);
    answerer->setHandler([](QWidget *window) { static_cast<QDialog *>(window)->accept(); });
    // The count before the click marks where this click's window is recorded.
    const int shown = answerer->seen.size();
    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(answerer->seen.at(shown).className, QStringLiteral("QFileDialog"));
    QCOMPARE(QFileInfo(loaded.filePath("data.tk")).size(), qint64(213));
    DataFileDialog::rememberFile(QString());
}

QTEST_MAIN(TestMainControlFile)
#include "tst_maincontrolfile.moc"
