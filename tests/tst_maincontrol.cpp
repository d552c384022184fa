// The control strip against the simulated processor: connect and disconnect,
// preset recall, master volumes and mutes, the language button, and the
// parameter file saved and loaded through the real link.

#include "app/datafiledialog.h"
#include "app/maincontrol.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/storeimage.h"
#include "support/hexbytes.h"
#include "support/linkclient.h"
#include "support/modalanswerer.h"
#include "support/panelinput.h"
#include "support/simulatedprocessor.h"
#include "support/threadlog.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int linkWaitMs = 10000;
const QString mutedGlyph(QChar(0xE54B));
const QString soundGlyph(QChar(0xE60E));
const QString busyText = QStringLiteral("请稍后......");

// The frames a spy on CommunicationWrite recorded, in order.
QList<QByteArray> framesOf(const QSignalSpy &spy)
{
    QList<QByteArray> frames;
    for (const QList<QVariant> &pair : spy)
        frames.append(pair.at(1).toByteArray());
    return frames;
}

QList<QByteArray> hexList(const QStringList &texts)
{
    QList<QByteArray> list;
    for (const QString &text : texts)
        list.append(QByteArray::fromHex(text.toLatin1()));
    return list;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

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
    explicit LockedFolder(const QString &path) : path(path)
    {
        ::chmod(qPrintable(path), 0555);
        fd = ::open(qPrintable(path), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
    }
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
        QFile probe(path + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.remove();
        return false;
    }

private:
    QString path;
    int fd = -1;
    bool immutable = false;
};

} // namespace

class TestMainControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectsAndRefusesWhileBusy();
    void disconnectSendsOffline();
    void recallsPresetModes_data();
    void recallsPresetModes();
    void recallWhileDownOnlyHighlights();
    void volumes_data();
    void volumes();
    void lowerMaximumClampsWithoutSending();
    void refreshSendsNothing();
    void refreshShowsVolumeAboveMaximum();
    void languageButton();
    void retranslates();
    void fitsConnectButton_data();
    void fitsConnectButton();
    void fontsFromScreen();

    void savesThenLoads();
    void loadRefusesWrongFiles_data();
    void loadRefusesWrongFiles();
    void failedSaveKeepsOldFile();
    void fileOperationEnds_data();
    void fileOperationEnds();
    void saveDialogAddsSuffix();
    void dialogsStartInLastFileFolder();

private:
    template <class T>
    T *part(const char *name) const
    {
        T *found = strip->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("the strip has no %s", name);
        return found;
    }
    bool connectLink();
    void disconnectLink();
    void setVolumes(int music, int mic, int effect);

    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<LinkClient> client;
    std::unique_ptr<QWidget> window;
    MainControl *strip = nullptr;
    std::unique_ptr<QSignalSpy> sent;
    std::unique_ptr<ModalAnswerer> answerer;
    QTemporaryDir folder;
};

void TestMainControl::initTestCase()
{
    ThreadLog::install();
    ModalAnswerer::quietOffscreenWarnings();
    initAllData();
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    // The strip's own connect button scans these ports too.
    LinkClient::setSerialPorts(processor->portPath());
    client = std::make_unique<LinkClient>();
    QVERIFY(folder.isValid());
}

void TestMainControl::init()
{
    commandBusy = false;
    currentMode = 1;
    AllData::Language = 0;
    musicMaxVolume = micMaxVolume = effectMaxVolume = 80;
    setVolumes(0, 0, 0);
    window = std::make_unique<QWidget>();
    strip = new MainControl(window.get());
    window->resize(190, 640);
    strip->resize(190, 640);
    sent = std::make_unique<QSignalSpy>(strip, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    answerer = std::make_unique<ModalAnswerer>();
    processor->clearReceived();
}

void TestMainControl::cleanup()
{
    DataFileDialog::setChooser(nullptr);
    answerer.reset();
    sent.reset();
    window.reset();
    client->sync();
}

bool TestMainControl::connectLink()
{
    return PanelInput::connectSerial(*client, *processor);
}

void TestMainControl::disconnectLink()
{
    client->close();
    client->sync();
}

void TestMainControl::setVolumes(int music, int mic, int effect)
{
    musicVolume = music;
    micVolume = mic;
    effectVolume = effect;
}

void TestMainControl::connectsAndRefusesWhileBusy()
{
    disconnectLink();
    QSignalSpy status(client.get(), SIGNAL(checkout(int)));
    QTest::mouseClick(part<QPushButton>("pushButton_conn"), Qt::LeftButton);

    QVERIFY(commandBusy);
    QCOMPARE(part<QLabel>("label_conn")->text(), busyText);
    QCOMPARE(part<QLabel>("label_conn")->styleSheet(), QStringLiteral("color: rgb(255,140,0);"));
    QCOMPARE(part<QPushButton>("pushButton_conn")->styleSheet(), QStringLiteral("border-image: url(:/Image/img/off.png);"));
    QVERIFY(status.wait(linkWaitMs));
    QCOMPARE(status.first().first().toInt(), int(CommunicationThread::SerialUp));
    QVERIFY(client->link()->connected);
    QVERIFY(processor->probeCount() >= 1);

    // Until the view has read the processor, the button does nothing.
    QTest::mouseClick(part<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QCOMPARE(sent->count(), 0);
    QVERIFY(commandBusy);
}

void TestMainControl::disconnectSendsOffline()
{
    QVERIFY(connectLink());
    QTest::mouseClick(part<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QCOMPARE(sent->count(), 1);
    QCOMPARE(sent->first().at(0).toByteArray(), hex("35820100"));
    QCOMPARE(sent->first().at(1).toByteArray(), hex("a57138323634 02 0100"));
    QVERIFY(processor->waitForFrame(hex("a57138323634 02 0100")));
    QVERIFY(commandBusy);
    // The indicator waits for the acknowledgement, which the view handles.
    QVERIFY(part<QLabel>("label_conn")->text() != busyText);

    QTest::mouseClick(part<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QCOMPARE(sent->count(), 1);
}

void TestMainControl::recallsPresetModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("mode 1") << 1 << hex("35820901") << hex("a57138323634 05 0901100108");
    QTest::newRow("mode 2") << 2 << hex("35820902") << hex("a57138323634 05 0902100108");
    QTest::newRow("mode 5") << 5 << hex("35820905") << hex("a57138323634 05 0905100108");
    QTest::newRow("mode 6") << 6 << hex("35820906") << hex("a57138323634 05 0906100108");
}

void TestMainControl::recallsPresetModes()
{
    QFETCH(int, mode);
    QFETCH(QByteArray, flag);
    QFETCH(QByteArray, frame);
    QVERIFY(connectLink());
    currentMode = mode == 1 ? 2 : 1;
    strip->refresh();
    QSignalSpy replies(client.get(), SIGNAL(replied(QByteArray)));

    QTest::mouseClick(strip->modeButton(mode), Qt::LeftButton);
    QCOMPARE(currentMode, mode);
    QVERIFY(commandBusy);
    QCOMPARE(strip->modeButton(mode)->styleSheet(), selectedButtonStyle);
    for (int other = 1; other <= 8; ++other)
        if (other != mode)
            QCOMPARE(strip->modeButton(other)->styleSheet(), normalButtonStyle);
    QCOMPARE(sent->count(), 1);
    QCOMPARE(sent->first().at(0).toByteArray(), flag);
    QCOMPARE(sent->first().at(1).toByteArray(), frame);
    QVERIFY(processor->waitForFrame(frame));
    QVERIFY(replies.wait(linkWaitMs));
    QVERIFY(replies.last().first().toByteArray().startsWith(flag));

    // Busy until the view has taken the reply; the current mode never repeats.
    QTest::mouseClick(strip->modeButton(mode == 1 ? 2 : 1), Qt::LeftButton);
    commandBusy = false;
    QTest::mouseClick(strip->modeButton(mode), Qt::LeftButton);
    QCOMPARE(sent->count(), 1);
    QCOMPARE(currentMode, mode);
}

void TestMainControl::recallWhileDownOnlyHighlights()
{
    disconnectLink();
    currentMode = 2;
    strip->refresh();
    QTest::mouseClick(part<QPushButton>("mode_5"), Qt::LeftButton);
    QCOMPARE(currentMode, 5);
    QVERIFY(!commandBusy);
    QCOMPARE(part<QPushButton>("mode_5")->styleSheet(), selectedButtonStyle);
    QCOMPARE(part<QPushButton>("mode_2")->styleSheet(), normalButtonStyle);
    QVERIFY(part<QPushButton>("mode_3")->isHidden() && part<QPushButton>("mode_4")->isHidden());
    QVERIFY(part<QPushButton>("mode_7")->isHidden() && part<QPushButton>("mode_8")->isHidden());
}

void TestMainControl::volumes_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("glyph");

    const QByteArray music = hex("35820206"), mic = hex("35820307"), effect = hex("3582041a");
    QTest::newRow("music slider up") << 0 << 40 << 80 << QStringList{"key Up"} << music
                                     << QStringList{"a57138323634 04 020629 31"} << 41 << soundGlyph;
    QTest::newRow("mic typed") << 1 << 0 << 80 << QStringList{"type 20"} << mic
                               << QStringList{"a57138323634 04 030714 1e"} << 20 << soundGlyph;
    QTest::newRow("effect typed") << 2 << 10 << 80 << QStringList{"type 30"} << effect
                                  << QStringList{"a57138323634 04 041a1e 3c"} << 30 << soundGlyph;
    QTest::newRow("effect slider to zero") << 2 << 10 << 80 << QStringList{"key Home"} << effect
                                           << QStringList{"a57138323634 04 041a00 1e"} << 0 << mutedGlyph;
    QTest::newRow("music mute") << 0 << 50 << 80 << QStringList{"mute"} << music
                                << QStringList{"a57138323634 04 020600 08"} << 0 << mutedGlyph;
    QTest::newRow("music mute and restore") << 0 << 50 << 80 << QStringList{"mute", "mute"} << music
                                            << QStringList{"a57138323634 04 020600 08", "a57138323634 04 020632 3a"}
                                            << 50 << soundGlyph;
    QTest::newRow("mic mute at zero") << 1 << 0 << 80 << QStringList{"mute", "mute"} << mic
                                      << QStringList{"a57138323634 04 030700 0a", "a57138323634 04 030700 0a"}
                                      << 0 << mutedGlyph;
    QTest::newRow("slider past maximum") << 0 << 40 << 60 << QStringList{"key End"} << music
                                         << QStringList{"a57138323634 04 020628 30"} << 40 << soundGlyph;
    QTest::newRow("typed past maximum") << 0 << 40 << 60 << QStringList{"type 75"} << music << QStringList{}
                                        << 40 << soundGlyph;
    QTest::newRow("typed zero forgets mute") << 0 << 50 << 80 << QStringList{"mute", "type 0", "mute"} << music
                                             << QStringList{"a57138323634 04 020600 08", "a57138323634 04 020600 08",
                                                            "a57138323634 04 020600 08"}
                                             << 0 << mutedGlyph;
}

void TestMainControl::volumes()
{
    QFETCH(int, channel);
    QFETCH(int, start);
    QFETCH(int, maximum);
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, flag);
    QFETCH(QStringList, frames);
    QFETCH(int, volume);
    QFETCH(QString, glyph);
    QVERIFY(connectLink());
    int *const stored[] = {&musicVolume, &micVolume, &effectVolume};
    int *const maxima[] = {&musicMaxVolume, &micMaxVolume, &effectMaxVolume};
    *stored[channel] = start;
    *maxima[channel] = maximum;
    strip->refresh();
    QCOMPARE(sent->count(), 0);

    for (const QString &step : steps) {
        const QString argument = step.section(' ', 1);
        if (step == "mute") {
            QTest::mouseClick(strip->muteButton(channel), Qt::LeftButton);
        } else if (step.startsWith("type")) {
            PanelInput::typeValue(strip->volumeEdit(channel), argument);
        } else {
            QTest::keyClick(strip->volumeSlider(channel), Qt::Key(QKeySequence(argument)[0]));
        }
    }

    const QList<QByteArray> expected = hexList(frames);
    QCOMPARE(framesOf(*sent), expected);
    for (const QList<QVariant> &pair : qAsConst(*sent))
        QCOMPARE(pair.at(0).toByteArray(), flag);
    QCOMPARE(*stored[channel], volume);
    QCOMPARE(strip->volumeSlider(channel)->value(), volume);
    QCOMPARE(strip->volumeEdit(channel)->text(), QString::number(volume));
    QCOMPARE(strip->muteButton(channel)->text(), glyph);
    if (!expected.isEmpty())
        QVERIFY(processor->waitForFrame(expected.last()));
}

void TestMainControl::lowerMaximumClampsWithoutSending()
{
    QVERIFY(connectLink());
    setVolumes(45, 0, 50);
    strip->refresh();
    QTest::mouseClick(strip->muteButton(2), Qt::LeftButton);   // effect muted at 50
    sent->clear();

    // The maxima are typed into the system settings dialog, which then closes.
    QStringList typed = {"30", "30"};
    answerer->setHandler([&](QWidget *window) {
        for (const char *name : {"lineEdit_1", "lineEdit_3"})
            PanelInput::typeValue(window->findChild<QLineEdit *>(QLatin1String(name)), typed.takeFirst());
        static_cast<QDialog *>(window)->reject();
    });
    QTest::mouseClick(part<QPushButton>("pushButton_systemSet"), Qt::LeftButton);
    QCOMPARE(answerer->seen.size(), 1);
    QCOMPARE(answerer->seen.first().className, QStringLiteral("SystemControl"));
    QCOMPARE(musicMaxVolume, 30);
    QCOMPARE(effectMaxVolume, 30);
    QCOMPARE(sent->count(), 0);
    QCOMPARE(musicVolume, 30);
    QCOMPARE(strip->volumeSlider(0)->value(), 30);
    QCOMPARE(strip->volumeEdit(0)->text(), QStringLiteral("30"));
    QCOMPARE(effectVolume, 0);

    // Raised again: the volume stays. The muted channel gets its 50 back.
    musicMaxVolume = 80;
    QVERIFY(QMetaObject::invokeMethod(strip, "Max_VOL_Change", Q_ARG(int, 0)));
    QCOMPARE(musicVolume, 30);
    QTest::mouseClick(strip->muteButton(2), Qt::LeftButton);
    QCOMPARE(framesOf(*sent), QList<QByteArray>{hex("a57138323634 04 041a32 50")});
    QVERIFY(processor->waitForFrame(hex("a57138323634 04 08021e 28")));
}

void TestMainControl::refreshSendsNothing()
{
    currentMode = 6;
    setVolumes(0, 20, 80);
    strip->refresh();
    QCOMPARE(sent->count(), 0);
    QCOMPARE(strip->muteButton(0)->text(), mutedGlyph);
    QCOMPARE(strip->muteButton(1)->text(), soundGlyph);
    QCOMPARE(strip->muteButton(2)->text(), soundGlyph);
    QCOMPARE(strip->muteButton(1)->font().family(), iconFont.family());
    QCOMPARE(strip->volumeEdit(2)->text(), QStringLiteral("80"));
    QCOMPARE(part<QPushButton>("mode_6")->styleSheet(), selectedButtonStyle);

    currentMode = 9;
    strip->refresh();
    for (int mode = 1; mode <= 8; ++mode)
        QCOMPARE(strip->modeButton(mode)->styleSheet(), normalButtonStyle);
}

void TestMainControl::refreshShowsVolumeAboveMaximum()
{
    // As the processor reported it: the box follows the slider.
    musicMaxVolume = 60;
    setVolumes(70, 0, 0);
    strip->refresh();
    QCOMPARE(sent->count(), 0);
    QCOMPARE(musicVolume, 70);
    QCOMPARE(strip->volumeSlider(0)->value(), 70);
    QCOMPARE(strip->volumeEdit(0)->text(), QStringLiteral("70"));
}

void TestMainControl::languageButton()
{
    QSignalSpy language(strip, SIGNAL(ChangeLanguage(int)));
    QTest::mouseClick(part<QPushButton>("pushButton_ChEn"), Qt::LeftButton);
    QCOMPARE(AllData::Language, 1);
    QCOMPARE(part<QPushButton>("pushButton_ChEn")->text(), QStringLiteral("Chinese"));
    QTest::mouseClick(part<QPushButton>("pushButton_ChEn"), Qt::LeftButton);
    QCOMPARE(AllData::Language, 0);
    QCOMPARE(part<QPushButton>("pushButton_ChEn")->text(), QStringLiteral("英文"));
    QCOMPARE(language.count(), 2);
    QCOMPARE(language.at(0).first().toInt(), 1);
    QCOMPARE(language.at(1).first().toInt(), 0);
}

void TestMainControl::retranslates()
{
    disconnectLink();
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/language/en.qm")));
    QCoreApplication::installTranslator(&english);
    AllData::Language = 1;
    strip->retranslate();
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(part<QPushButton>("pushButton_ChEn")->text(), QStringLiteral("Chinese"));
    QCOMPARE(part<QLabel>("label_conn")->text(), QStringLiteral("Not Connected"));
    QCOMPARE(part<QLabel>("label_1")->text(), QStringLiteral("MUS"));
    QCOMPARE(part<QLabel>("label_2")->text(), QStringLiteral("MIC"));
    QCOMPARE(part<QLabel>("label_3")->text(), QStringLiteral("EFF"));
    QCOMPARE(part<QGroupBox>("groupBox")->title(), QStringLiteral("Download Mode"));
    const char *const modes[] = {"MODE\n1", "MODE\n2", "BIG\nHALL", "MID\nHALL",
                                 "MODE\n3", "MODE\n4", "SMALL\nHALL", "CONFE\nRENCE"};
    for (int mode = 1; mode <= 8; ++mode)
        QCOMPARE(strip->modeButton(mode)->text(), QString::fromUtf8(modes[mode - 1]));
    QCOMPARE(part<QPushButton>("pushButton_save")->text(), QChar(0xE614) + QStringLiteral(" Save To PC"));
    QCOMPARE(part<QPushButton>("pushButton_outDevice")->text(), QChar(0xE73C) + QStringLiteral(" Recall From PC"));
    QCOMPARE(part<QPushButton>("pushButton_systemSet")->text(), QChar(0xE67B) + QStringLiteral(" System Set"));

    AllData::Language = 0;
    strip->retranslate();
    QCOMPARE(part<QPushButton>("pushButton_ChEn")->text(), QStringLiteral("英文"));
    QCOMPARE(part<QLabel>("label_1")->text(), QStringLiteral("音乐"));
    QCOMPARE(part<QPushButton>("mode_1")->text(), QStringLiteral("K歌"));
    QCOMPARE(part<QPushButton>("pushButton_save")->text(), QChar(0xE614) + QStringLiteral(" 上传数据到电脑"));
}

void TestMainControl::fitsConnectButton_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("wide") << QRect(10, 5, 80, 50) << QRect(25, 5, 50, 50);
    QTest::newRow("tall") << QRect(10, 5, 50, 90) << QRect(10, 25, 50, 50);
    QTest::newRow("odd difference") << QRect(0, 0, 61, 50) << QRect(5, 0, 50, 50);
    QTest::newRow("square") << QRect(3, 4, 60, 60) << QRect(3, 4, 60, 60);
}

void TestMainControl::fitsConnectButton()
{
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    part<QPushButton>("pushButton_conn")->setGeometry(area);
    strip->fitConnectButton();
    QCOMPARE(part<QPushButton>("pushButton_conn")->geometry(), fitted);

    // Showing the strip squares the button the layout gave.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QRect shown = part<QPushButton>("pushButton_conn")->geometry();
    QCOMPARE(shown.width(), shown.height());

    // A new status text lays the strip out again; the button stays square.
    disconnectLink();
    QTest::mouseClick(part<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(part<QPushButton>("pushButton_conn")->geometry(), shown);
    QVERIFY(PanelInput::connectSerial(*client, *processor));
}

void TestMainControl::fontsFromScreen()
{
    // At 96 dots per inch: 10 points are 13 pixels, 12 points 16.
    QCOMPARE(part<QPushButton>("pushButton_ChEn")->font().pixelSize(), 13);
    QCOMPARE(part<QLabel>("label_1")->font().pixelSize(), 13);
    QCOMPARE(part<QPushButton>("pushButton_save")->font().pixelSize(), 13);
    QCOMPARE(part<QPushButton>("pushButton_save")->font().family(), iconFont.family());
    QCOMPARE(part<QLabel>("label_conn")->font().pixelSize(), 16);
    QCOMPARE(part<QLabel>("label_conn")->font().family(), QStringLiteral("Microsoft YaHei"));
}

void TestMainControl::savesThenLoads()
{
    QVERIFY(connectLink());
    const QString path = folder.filePath("roundtrip.tk");
    writeFile(path, QByteArray(500, 'x'));   // a longer file of that name is replaced
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return path; });

    channelRecords[0].gain[0] = 3.0f;   // image byte 0: (3 + 12) x 10 = 150
    musicOutLimit = 4;                  // image byte 40
    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 1);
    QCOMPARE(answerer->seen.first().title, QStringLiteral("保存数据"));
    QCOMPARE(answerer->seen.first().text, QStringLiteral("数据保存完成"));
    const QByteArray saved = readFile(path);
    QCOMPARE(saved.size(), 213);
    QCOMPARE(quint8(saved.at(0)), quint8(0x96));
    QCOMPARE(quint8(saved.at(40)), quint8(0x04));
    QCOMPARE(saved, serializeStore());
    QCOMPARE(sent->count(), 0);

    channelRecords[0].gain[0] = -5.0f;
    musicOutLimit = 0;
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

    QCOMPARE(sent->count(), 1);
    const QByteArray download = hex("a57138323634 d5 13") + saved;
    QCOMPARE(sent->first().at(0).toByteArray(), hex("358213d5"));
    QCOMPARE(sent->first().at(1).toByteArray(), download);
    QCOMPARE(download.size(), 221);
    QVERIFY(processor->waitForFrame(download));
    QCOMPARE(processor->image(), saved);
}

void TestMainControl::loadRefusesWrongFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::newRow("212 bytes") << "212" << -1 << 0;
    QTest::newRow("214 bytes") << "214" << -1 << 0;
    QTest::newRow("empty") << "0" << -1 << 0;
    QTest::newRow("named pipe") << "pipe" << -1 << 0;
    QTest::newRow("folder") << "folder" << -1 << 0;
    QTest::newRow("missing") << "missing" << -1 << 0;
    // 213 bytes, one of which no control can hold.
    QTest::newRow("band frequency past 20 kHz") << "213" << 21 << 0x28;   // word 0B28
    QTest::newRow("gain past +12 dB") << "213" << 88 << 0xF1;
    QTest::newRow("Q below 0.3") << "213" << 98 << 0x02;
    QTest::newRow("Q past 15") << "213" << 60 << 0x97;
    QTest::newRow("output limit past its texts") << "213" << 40 << 7;
    QTest::newRow("centre level past 80") << "213" << 54 << 81;
    QTest::newRow("echo delay past its table") << "213" << 143 << 16;
    QTest::newRow("effect mode 1") << "213" << 170 << 1;
}

void TestMainControl::loadRefusesWrongFiles()
{
    QFETCH(QString, kind);
    QFETCH(int, offset);
    QFETCH(int, value);
    QVERIFY(connectLink());
    const QString path = folder.filePath("refused-" + QString(QTest::currentDataTag()).replace(' ', '-'));
    if (kind == "pipe") {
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
        image[offset] = static_cast<char>(value);
        writeFile(path, image);
    } else if (kind != "missing") {
        writeFile(path, QByteArray(kind.toInt(), 0x11));
    }
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return path; });
    loadedFileData = QByteArray(213, 0x22);
    channelRecords[1].q[0] = 2.5f;
    QSignalSpy refreshed(strip, SIGNAL(refreshData()));

    QTest::mouseClick(part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 1);
    QCOMPARE(answerer->seen.first().className, QStringLiteral("QMessageBox"));
    QCOMPARE(answerer->seen.first().text, QStringLiteral("数据错误，请核对数据!"));
    QCOMPARE(sent->count(), 0);
    QCOMPARE(refreshed.count(), 0);
    QVERIFY(loadedFileData.isEmpty());
    QCOMPARE(channelRecords[1].q[0], 2.5f);
}

void TestMainControl::failedSaveKeepsOldFile()
{
    QVERIFY(connectLink());
    QTemporaryDir locked;
    const QString path = locked.filePath("data.tk");
    const QByteArray old(213, 0x33);
    writeFile(path, old);
    LockedFolder lock(locked.path());
    if (!lock.holds())
        QSKIP("this system lets every folder be written");
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return path; });

    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 1);
    QCOMPARE(answerer->seen.first().className, QStringLiteral("QMessageBox"));
    QVERIFY2(answerer->seen.first().text.startsWith(QStringLiteral("数据保存失败！\n")),
             qPrintable(answerer->seen.first().text));
    QVERIFY(answerer->seen.first().text.size() > QStringLiteral("数据保存失败！\n").size());
    QCOMPARE(readFile(path), old);
}

void TestMainControl::fileOperationEnds_data()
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

void TestMainControl::fileOperationEnds()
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
    int asked = 0;
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { ++asked; return QString(); });
    commandBusy = busy;

    QTest::mouseClick(save ? part<QPushButton>("pushButton_save") : part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    QCOMPARE(commandBusy, busy);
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

void TestMainControl::saveDialogAddsSuffix()
{
    QVERIFY(connectLink());
    QTemporaryDir target;
    answerer->setHandler([&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        if (!dialog) {
            static_cast<QDialog *>(window)->accept();
            return;
        }
        dialog->setDirectory(target.path());
        static_cast<QDialog *>(dialog)->accept();
    });

    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QVERIFY(!commandBusy);
    QCOMPARE(answerer->seen.size(), 2);
    QCOMPARE(answerer->seen.first().className, QStringLiteral("QFileDialog"));
    QCOMPARE(answerer->seen.first().title, QStringLiteral("保存数据"));
    QCOMPARE(QFileInfo(target.filePath("data.tk")).size(), qint64(213));
    QVERIFY(!QFileInfo::exists(target.filePath("data")));

    QScopedPointer<QFileDialog> dialog(DataFileDialog::makeDialog(nullptr, DataFileDialog::Open));
    QCOMPARE(dialog->nameFilters(), QStringList{"Tovek Files(*.tk)"});
    QCOMPARE(dialog->windowTitle(), QStringLiteral("打开数据"));
}

void TestMainControl::dialogsStartInLastFileFolder()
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
    QCOMPARE(startsIn(DataFileDialog::Save), loaded.path());

    // A file that was not loaded, and a cancelled dialog, leave it there.
    chosen = refused.filePath("short.tk");
    writeFile(chosen, QByteArray(10, 0x10));
    QTest::mouseClick(part<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    QVERIFY(loadedFileData.isEmpty());
    chosen.clear();
    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(startsIn(DataFileDialog::Open), loaded.path());

    // The real save dialog, accepted as it opens, proposes "data" there.
    DataFileDialog::setChooser(nullptr);
    answerer->setHandler([](QWidget *window) { static_cast<QDialog *>(window)->accept(); });
    const int shown = answerer->seen.size();
    QTest::mouseClick(part<QPushButton>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(answerer->seen.at(shown).className, QStringLiteral("QFileDialog"));
    QCOMPARE(QFileInfo(loaded.filePath("data.tk")).size(), qint64(213));
    DataFileDialog::rememberFile(QString());
}

QTEST_MAIN(TestMainControl)
#include "tst_maincontrol.moc"
