// The whole panel against the simulated processor: the real MainWindow, the
// real link thread and a pseudo-terminal. One window serves every test, in
// order (the strips take their channels once per process): connect, preset
// recall, effect mode, factory reset, disconnect, the network link, values no
// control can show (saved to a file and loaded again), a lost port and a clean
// reconnect, a silent processor, the language switch, a language that cannot
// be kept, status codes, window commands, the closing question.

#include "app/datafiledialog.h"
#include "app/mainview.h"
#include "app/mainwindow.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/settingsfile.h"
#include "equaliser/mainform.h"
#include "support/linkclient.h"
#include "support/modalanswerer.h"
#include "support/namedchild.h"
#include "pages/mode_effect1.h"
#include "support/simulatedprocessor.h"
#include "support/threadlog.h"
#include "widgets/switchbutton.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <chrono>
#include <memory>

namespace {

const QByteArray header = QByteArray::fromHex("a57138323634");
const QByteArray online = header + QByteArray::fromHex("02017f");
const QByteArray offline = header + QByteArray::fromHex("020100");
const QByteArray factoryReset = header + QByteArray::fromHex("0308ff07");

QByteArray blockRead(int n)
{
    return header + QByteArray::fromHex("05000010") + QByteArray(1, char(n)) + QByteArray::fromHex("08");
}

QByteArray recall(int mode)
{
    return header + QByteArray::fromHex("0509") + QByteArray(1, char(mode)) + QByteArray::fromHex("100108");
}

const QList<QByteArray> connectFrames = {online, blockRead(1), blockRead(2), blockRead(3), blockRead(4), blockRead(5)};

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void connectRoad();
    void presetRecall();
    void recallAnsweredAfterAnEarlierAnswer();
    void effectModeData();
    void factoryResetRoad();
    void disconnect();
    void networkLinkKeepsIndicator();
    void valuesOutsideTheControls();
    void savesAndLoadsValuesOutsideTheControls();
    void lostPortThenReconnect();
    void silentProcessor();
    void languageSwitch();
    void languageNotKept();
    void startLanguage_data();
    void startLanguage();
    void statusWithoutSerialLook_data();
    void statusWithoutSerialLook();
    void promptsOneAtATime();
    void windowCommands();
    void closeAsksAndSendsOffline();

private:
    template <class T>
    T *find(const QString &name, QObject *under = nullptr) const
    {
        return NamedChild::find<T>(under ? under : window.get(), name);
    }
    QPushButton *connectButton() const { return find<QPushButton>("pushButton_conn"); }
    QLabel *connectLabel() const { return find<QLabel>("label_conn"); }
    MainForm *strip(int channel) const { return find<MainForm>(QStringLiteral("widget_%1").arg(channel)); }
    int sliderValue(const QString &name, QObject *under = nullptr) const
    {
        auto *slider = find<QSlider>(name, under);
        return slider ? slider->value() : -1000;
    }
    QString styleOf(const QString &name, QObject *under = nullptr) const
    {
        auto *button = find<QPushButton>(name, under);
        return button ? button->styleSheet() : QStringLiteral("(missing)");
    }
    QString gainText(int channel, int band) const
    {
        return find<QLineEdit>(QStringLiteral("lineEdit_Gain_%1").arg(band + 1), strip(channel))->text();
    }
    // The prompt dialogs answered so far, in order.
    QList<ModalAnswerer::Seen> prompts() const
    {
        QList<ModalAnswerer::Seen> found;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            if (seen.className == QLatin1String("PromptDialog"))
                found.append(seen);
        return found;
    }
    bool waitForPrompts(int count, int timeoutMs = 15000) const
    {
        return QTest::qWaitFor([&] { return prompts().size() >= count; }, timeoutMs);
    }
    bool connectTo(SimulatedProcessor *processor);
    void setProcessorValues(SimulatedProcessor *processor);

    QTemporaryDir workDir;
    QString startDir;
    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QTranslator> translator;
    ModalAnswerer *answerer = nullptr;
};

void TestMainWindow::setProcessorValues(SimulatedProcessor *sim)
{
    // Image offsets: gains of band 1 of each channel, page values of each strip.
    sim->setImageByte(0, 0x96);     // music band 1: 3.0 dB
    sim->setImageByte(40, 0x04);    // music output limit 4
    sim->setImageByte(54, 0x20);    // centre music level 32
    sim->setImageByte(57, 0x6E);    // centre band 1: -1.0 dB
    sim->setImageByte(71, 0xA0);    // subwoofer band 1: 4.0 dB
    sim->setImageByte(83, 0x14);    // subwoofer level 20
    sim->setImageByte(85, 0xFF);    // subwoofer phase inverted
    sim->setImageByte(88, 0x8C);    // microphone band 1: 2.0 dB
    sim->setImageByte(129, 0x02);   // microphone curve 2
    sim->setImageByte(130, 0x64);   // effect band 1: -2.0 dB
    sim->setImageByte(152, 0x09);   // reverb setting 1: 9
    sim->setImageByte(170, 0x04);   // effect mode: echo and reverb
    QByteArray system = sim->systemBlock();
    system[0] = 33;                 // music volume
    system[4] = 12;                 // microphone maximum
    system[9] = 2;                  // current mode
    system[18] = 3;                 // music input
    sim->setSystemBlock(system);
}

void TestMainWindow::initTestCase()
{
    ThreadLog::install();
    QVERIFY(workDir.isValid());
    startDir = QDir::currentPath();
    // The settings file is relative to the working directory.
    QVERIFY(QDir::setCurrent(workDir.path()));
    QVERIFY(QDir().mkpath("translations"));

    initAllData();
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    setProcessorValues(processor.get());
    qputenv("WRENFIELD_SERIAL_PORTS", processor->portPath().toLocal8Bit());

    ModalAnswerer::quietOffscreenWarnings();
    answerer = new ModalAnswerer(ModalAnswerer::Accept, this);
    window = std::make_unique<MainWindow>();
    translator = std::make_unique<QTranslator>();
    QVERIFY(translator->load(":/language/ch.qm"));
    qApp->installTranslator(translator.get());
    window->setTranslator(translator.get());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->size(), QSize(1100, 666));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
}

void TestMainWindow::cleanupTestCase()
{
    window.reset();
    QDir::setCurrent(startDir);
}

bool TestMainWindow::connectTo(SimulatedProcessor *sim)
{
    sim->clearReceived();
    const int shown = prompts().size();
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    return waitForPrompts(shown + 1);
}

void TestMainWindow::connectRoad()
{
    QCOMPARE(connectLabel()->text(), QStringLiteral("设备未连接"));
    QVERIFY(connectTo(processor.get()));
    QCOMPARE(prompts().last().title, QStringLiteral("连接完成！"));
    QCOMPARE(prompts().last().text, QStringLiteral("     设备连接完成！"));
    QCOMPARE(processor->receivedCommands(), connectFrames);
    QCOMPARE(processor->probeCount() >= 1, true);
    QVERIFY(!commandBusy);

    // Nothing more goes out until the user acts.
    QTest::qWait(600);
    QCOMPARE(processor->receivedCommands(), connectFrames);

    QCOMPARE(connectButton()->styleSheet(), QStringLiteral("border-image: url(:/Image/img/on.png);"));
    QCOMPARE(connectLabel()->text(), QStringLiteral("已连接"));
    QCOMPARE(connectLabel()->styleSheet(), QStringLiteral("color:#00EE00;"));
    QTRY_COMPARE(connectButton()->width(), connectButton()->height());

    // Every strip shows what the processor holds.
    QCOMPARE(gainText(0, 0), QStringLiteral("3.0dB"));
    QCOMPARE(gainText(1, 0), QStringLiteral("2.0dB"));
    QCOMPARE(gainText(2, 0), QStringLiteral("-2.0dB"));
    QCOMPARE(gainText(3, 0), QStringLiteral("-1.0dB"));
    QCOMPARE(gainText(4, 0), QStringLiteral("4.0dB"));
    QCOMPARE(sliderValue("horizontalSlider", strip(0)), 4);
    QCOMPARE(sliderValue("horizontalSlider_1", strip(1)), 2);
    QCOMPARE(sliderValue("horizontalSlider_1", strip(3)), 32);
    QCOMPARE(sliderValue("horizontalSlider_3", strip(4)), 20);
    QVERIFY(find<SwitchButton>("widget_ONOFF", strip(4))->isChecked());
    QCOMPARE(styleOf("pushButton_Echo_Rev", strip(2)), selectedButtonStyle);
    QCOMPARE(styleOf("pushButton_input_3", strip(0)), selectedButtonStyle);
    // The control strip: volume, mode.
    QCOMPARE(sliderValue("verticalSlider_1"), 33);
    QCOMPARE(find<QLineEdit>("lineEdit_1")->text(), QStringLiteral("33"));
    QCOMPARE(styleOf("mode_2"), selectedButtonStyle);
    QCOMPARE(styleOf("mode_1"), normalButtonStyle);
    QCOMPARE(micMaxVolume, 12);
}

void TestMainWindow::presetRecall()
{
    processor->setImageByte(0, 0xB4);   // music band 1 now 6.0 dB
    processor->clearReceived();
    const int shown = prompts().size();
    QTest::mouseClick(find<QPushButton>("mode_5"), Qt::LeftButton);
    QVERIFY(waitForPrompts(shown + 1));
    QCOMPARE(prompts().last().title, QStringLiteral("调用完成！"));
    QCOMPARE(prompts().last().text, QStringLiteral("调用模式完成！"));
    QCOMPARE(processor->receivedCommands(), QList<QByteArray>{recall(5)});
    QCOMPARE(currentMode, 5);
    QVERIFY(!commandBusy);
    QCOMPARE(gainText(0, 0), QStringLiteral("6.0dB"));
    QCOMPARE(styleOf("mode_5"), selectedButtonStyle);
}

void TestMainWindow::recallAnsweredAfterAnEarlierAnswer()
{
    // A late answer to an earlier edit comes in the same read as the recall's
    // reply: the recall still ends, and the strip takes the recalled values.
    processor->setImageByte(0, 0x8C);   // music band 1 now 2.0 dB
    processor->scriptReply(recall(4), QByteArray::fromHex("35820206") + processor->replyTo(recall(4)));
    const int shown = prompts().size();
    QTest::mouseClick(find<QPushButton>("mode_4"), Qt::LeftButton);
    QVERIFY(waitForPrompts(shown + 1));
    processor->clearScriptedReplies();
    QCOMPARE(prompts().last().title, QStringLiteral("调用完成！"));
    QVERIFY(!commandBusy);
    QCOMPARE(gainText(0, 0), QStringLiteral("2.0dB"));
}

void TestMainWindow::effectModeData()
{
    // The processor answers the effect mode with the mode's ten settings,
    // read unsigned.
    processor->setImageByte(142, 0xC8);
    processor->clearReceived();
    const int shown = prompts().size();
    auto *echoButton = find<QPushButton>("pushButton_Echo_Echo", strip(2));
    QVERIFY(echoButton);
    QTest::mouseClick(echoButton, Qt::LeftButton);
    QVERIFY(waitForPrompts(shown + 1));
    QCOMPARE(prompts().last().title, QStringLiteral("调用完成！"));
    QCOMPARE(prompts().last().text, QStringLiteral("效果模式调用完成！"));
    QCOMPARE(effectMode, 0);
    // 200 is past the first setting's slider, which shows its top end (read
    // signed it would have been -56 and shown the bottom end).
    auto *setting = strip(2)->findChild<mode_effect1 *>()->findChild<QSlider *>("horizontalSlider_1");
    QCOMPARE(setting->value(), setting->maximum());
    QCOMPARE(processor->receivedCommands().size(), 1);
}

void TestMainWindow::factoryResetRoad()
{
    processor->clearReceived();
    const int shown = prompts().size();
    // The system dialog opens modally; inside it the reset button asks first.
    bool pressed = false;
    answerer->setHandler([&pressed](QWidget *window) {
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && window->inherits("SystemControl")) {
            if (!pressed) {
                pressed = true;
                QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_reset"), Qt::LeftButton);
            } else {
                dialog->reject();
            }
        } else if (auto *prompt = qobject_cast<QDialog *>(window)) {
            prompt->accept();
        }
    });
    QTest::mouseClick(find<QPushButton>("pushButton_systemSet"), Qt::LeftButton);
    answerer->setHandler(nullptr);
    QVERIFY(waitForPrompts(shown + 2));
    QCOMPARE(prompts().last().title, QStringLiteral("恢复成功！"));
    QCOMPARE(prompts().last().text, QStringLiteral("成功恢复出厂设置！"));

    const QList<SimulatedProcessor::ReceivedFrame> log = processor->receivedCommandLog();
    QCOMPARE(log.size(), 3);
    QCOMPARE(log.at(0).bytes, factoryReset);
    QCOMPARE(log.at(1).bytes, recall(currentMode));
    QCOMPARE(log.at(2).bytes, blockRead(5));
    QVERIFY(log.at(1).arrivalNs - log.at(0).arrivalNs >= 800 * 1000000LL);
    QVERIFY(!factoryResetPending);
    QVERIFY(!commandBusy);
    // The processor's start-up state is shown again.
    QCOMPARE(gainText(0, 0), QStringLiteral("0.0dB"));
}

void TestMainWindow::disconnect()
{
    processor->clearReceived();
    const int shown = prompts().size();
    QTest::mouseClick(connectButton(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return connectLabel()->text() == QStringLiteral("设备已断开"); }, 5000));
    QCOMPARE(processor->receivedCommands(), QList<QByteArray>{offline});
    QCOMPARE(connectButton()->styleSheet(), QStringLiteral("border-image: url(:/Image/img/off.png);"));
    QCOMPARE(connectLabel()->styleSheet(), QStringLiteral("color: rgb(255,140,0);"));
    QVERIFY(QTest::qWaitFor([] { return !CommunicationThread::getInstance()->connected; }, 2000));
    QVERIFY(!commandBusy);
    QCOMPARE(prompts().size(), shown);
}

void TestMainWindow::networkLinkKeepsIndicator()
{
    // The network link reads the blocks the same way, but the indicator
    // belongs to the serial link and stays as it was.
    deviceAddress = QStringLiteral("127.0.0.1");
    devicePort = QString::number(processor->tcpPort());
    LinkClient client;
    processor->clearReceived();
    const int shown = prompts().size();
    client.start(CommunicationThread::InitNetwork);
    QVERIFY(waitForPrompts(shown + 1));
    QCOMPARE(prompts().last().title, QStringLiteral("连接完成！"));
    QCOMPARE(processor->receivedCommands(), connectFrames);
    QCOMPARE(processor->receivedLog().last().transport, SimulatedProcessor::Tcp);
    QCOMPARE(connectLabel()->text(), QStringLiteral("设备已断开"));
    QCOMPARE(connectButton()->styleSheet(), QStringLiteral("border-image: url(:/Image/img/off.png);"));

    client.close();
    client.sync();
    QVERIFY(!CommunicationThread::getInstance()->connected);
}

void TestMainWindow::valuesOutsideTheControls()
{
    // Bytes no control can show: a mode past 8, an input and key past their
    // buttons, filter indexes past their tables, an unknown effect mode.
    QByteArray system = processor->systemBlock();
    system[9] = char(0x63);
    system[18] = char(0xFF);
    system[21] = char(0x7F);
    system[0] = char(0xF0);
    processor->setSystemBlock(system);
    processor->setImageByte(69, 0xFF);
    processor->setImageByte(70, 0xFF);
    processor->setImageByte(128, 0xFF);
    processor->setImageByte(168, 0xFF);
    processor->setImageByte(169, 0xFF);
    processor->setImageByte(170, 0x09);
    // A band of 646800 Hz, 13.5 dB, Q 0; a centre level of 127; an echo delay past its table.
    processor->setImageByte(1, 0xFF);
    processor->setImageByte(11, 0x00);
    processor->setImageByte(22, 0xFF);
    processor->setImageByte(23, 0xFF);
    processor->setImageByte(55, 0x7F);
    processor->setImageByte(143, 0x7F);
    QVERIFY(connectTo(processor.get()));
    QCOMPARE(prompts().last().title, QStringLiteral("连接完成！"));
    QCOMPARE(currentMode, 0x63);
    for (int mode = 1; mode <= 8; ++mode)
        QCOMPARE(styleOf(QStringLiteral("mode_%1").arg(mode)), normalButtonStyle);
    QCOMPARE(musicVolume, -16);
    QVERIFY(sliderValue("verticalSlider_1") >= 0);
    window->grab();
}

// What the processor sent in valuesOutsideTheControls is saved as the controls
// show it, and the file loads again.
void TestMainWindow::savesAndLoadsValuesOutsideTheControls()
{
    const QString path = workDir.filePath("outside.tk");
    DataFileDialog::setChooser([&](QWidget *, DataFileDialog::Purpose) { return path; });
    const int shown = prompts().size();
    QTest::mouseClick(find<QPushButton>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(prompts().size(), shown + 1);
    QCOMPARE(prompts().last().text, QStringLiteral("数据保存完成"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QCOMPARE(saved.size(), 213);
    QCOMPARE(saved.mid(1, 1).toHex(), QByteArray("f0"));     // +12 dB
    QCOMPARE(saved.mid(11, 1).toHex(), QByteArray("03"));    // Q 0.3
    QCOMPARE(saved.mid(22, 2).toHex(), QByteArray("0b27"));  // 20 kHz
    QCOMPARE(saved.mid(55, 1).toHex(), QByteArray("50"));    // level 80
    QCOMPARE(saved.mid(128, 1).toHex(), QByteArray("9b"));   // 200 Hz
    QCOMPARE(saved.mid(143, 1).toHex(), QByteArray("0f"));   // the table's last delay
    QCOMPARE(saved.mid(168, 3).toHex(), QByteArray("057804"));   // 18 kHz; the nearer mode

    processor->clearReceived();
    QTest::mouseClick(find<QPushButton>("pushButton_outDevice"), Qt::LeftButton);
    DataFileDialog::setChooser(nullptr);
    QCOMPARE(prompts().size(), shown + 2);
    QCOMPARE(prompts().last().text, QStringLiteral("参数导入完成！"));
    QVERIFY(processor->waitForFrame(QByteArray::fromHex("a57138323634d513") + saved));
    QCOMPARE(processor->image(), saved);
}

void TestMainWindow::lostPortThenReconnect()
{
    // The port goes while a recall waits for its answer.
    const int shown = prompts().size();
    const int modeBefore = currentMode;
    processor->setSilent(true);
    QTest::mouseClick(find<QPushButton>("mode_5"), Qt::LeftButton);
    QVERIFY(commandBusy);
    QCOMPARE(currentMode, 5);
    processor->vanish();
    QVERIFY(waitForPrompts(shown + 1));
    QCOMPARE(prompts().last().title, QStringLiteral("设备没反应了！"));
    QCOMPARE(prompts().last().text, QStringLiteral("USB接口已断开！"));
    QCOMPARE(connectLabel()->text(), QStringLiteral("设备未连接"));
    QCOMPARE(connectButton()->styleSheet(), QStringLiteral("border-image: url(:/Image/img/off.png);"));
    QVERIFY(!commandBusy);
    // The recall was lost with the port: mode 5 is not shown as recalled.
    QCOMPARE(currentMode, modeBefore);
    QCOMPARE(styleOf("mode_5"), normalButtonStyle);

    // A new processor on another port: the next connect runs the whole road again.
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    setProcessorValues(processor.get());
    qputenv("WRENFIELD_SERIAL_PORTS", processor->portPath().toLocal8Bit());
    QVERIFY(connectTo(processor.get()));
    QCOMPARE(prompts().last().title, QStringLiteral("连接完成！"));
    QCOMPARE(processor->receivedCommands(), connectFrames);
    QCOMPARE(connectLabel()->text(), QStringLiteral("已连接"));
    QCOMPARE(gainText(0, 0), QStringLiteral("3.0dB"));
}

void TestMainWindow::silentProcessor()
{
    processor->setSilent(true);
    const int shown = prompts().size();
    QTest::mouseClick(find<QPushButton>("mode_6"), Qt::LeftButton);
    QVERIFY(commandBusy);
    QVERIFY(waitForPrompts(shown + 1, 30000));
    QCOMPARE(prompts().last().title, QStringLiteral("设备没反应了！"));
    QCOMPARE(prompts().last().text,
             QStringLiteral("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！"));
    QVERIFY(!commandBusy);
    // The indicator is left as it was; the port stays open.
    QCOMPARE(connectLabel()->text(), QStringLiteral("已连接"));
    processor->setSilent(false);

    // The mode was not recalled: the one before is shown again, and the same
    // button asks for the mode once more. Its answer is the first since the
    // give-up: the processor is read whole again, without a prompt.
    QCOMPARE(currentMode, 2);
    QCOMPARE(styleOf("mode_2"), selectedButtonStyle);
    QCOMPARE(styleOf("mode_6"), normalButtonStyle);
    processor->clearReceived();
    QTest::mouseClick(find<QPushButton>("mode_6"), Qt::LeftButton);
    QVERIFY(waitForPrompts(shown + 2));
    QCOMPARE(prompts().last().title, QStringLiteral("调用完成！"));
    // The recall given up on may still be answered late: the link reads
    // block 5 for itself before the new one, so that its answer is the new
    // recall's own.
    QVERIFY(processor->waitForFrame(blockRead(5), 2));
    QCOMPARE(processor->receivedCommands(), (QList<QByteArray>{blockRead(5), recall(6)} + connectFrames.mid(1)));
    QCOMPARE(prompts().size(), shown + 2);
    QCOMPARE(currentMode, 6);
    QCOMPARE(styleOf("mode_6"), selectedButtonStyle);
    QVERIFY(!commandBusy);
}

void TestMainWindow::languageSwitch()
{
    auto *tabs = find<QTabWidget>("tabWidget");
    QCOMPARE(tabs->tabText(4), QStringLiteral("超低音输出"));
    const QString caption = find<QLabel>("Label_Versions")->text();

    QTest::mouseClick(find<QPushButton>("pushButton_ChEn"), Qt::LeftButton);
    QCOMPARE(AllData::Language, 1);
    QSettings settings(userSettingsFile, QSettings::IniFormat);
    QCOMPARE(settings.value("config/language").toString(), QStringLiteral("1"));
    const QStringList english = {"Music", "MIC", "EFF", "CEN", "SUB"};
    // The language-change event reaches the windows through the event queue.
    QTRY_COMPARE(tabs->tabText(0), english.at(0));
    for (int tab = 1; tab < 5; ++tab)
        QCOMPARE(tabs->tabText(tab), english.at(tab));
    QCOMPARE(connectLabel()->text(), QStringLiteral("Connected"));
    QCOMPARE(find<QPushButton>("pushButton", strip(0))->text(), QStringLiteral("EQ-Reset"));
    QCOMPARE(find<QLabel>("Label_Versions")->text(), caption);

    // A language the panel does not know loads nothing and changes no text,
    // but is stored all the same.
    window->LanguageChange(2);
    QTest::qWait(100);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Music"));
    QSettings again(userSettingsFile, QSettings::IniFormat);
    QCOMPARE(again.value("config/language").toString(), QStringLiteral("2"));

    QTest::mouseClick(find<QPushButton>("pushButton_ChEn"), Qt::LeftButton);
    QCOMPARE(AllData::Language, 0);
    QTRY_COMPARE(tabs->tabText(0), QStringLiteral("音乐"));
    QCOMPARE(connectLabel()->text(), QStringLiteral("已连接"));
    QSettings last(userSettingsFile, QSettings::IniFormat);
    QCOMPARE(last.value("config/language").toString(), QStringLiteral("0"));
}

void TestMainWindow::languageNotKept()
{
    // A folder where the settings file belongs: the language switches for this
    // run all the same, and a box says, in the new language, why the next
    // start will not have it.
    auto *tabs = find<QTabWidget>("tabWidget");
    QCOMPARE(AllData::Language, 0);
    const QString path = QFileInfo(userSettingsFile).absoluteFilePath();
    QVERIFY(QFile::remove(userSettingsFile));
    QVERIFY(QDir().mkpath(userSettingsFile));
    int shown = answerer->seen.size();
    QTest::mouseClick(find<QPushButton>("pushButton_ChEn"), Qt::LeftButton);
    QCOMPARE(AllData::Language, 1);
    QTRY_COMPARE(tabs->tabText(0), QStringLiteral("Music"));
    QCOMPARE(answerer->seen.size(), shown + 1);
    QCOMPARE(answerer->seen.last().className, QStringLiteral("QMessageBox"));
    QCOMPARE(answerer->seen.last().title, QStringLiteral("Interface Language"));
    QCOMPARE(answerer->seen.last().text,
             QStringLiteral("The interface language is switched for this run only: it could not be saved in\n")
                 + path + QStringLiteral("\nA folder, or something else that is not a file, is in its place."));
    QVERIFY(QFileInfo(userSettingsFile).isDir());

    // A file the panel did not write, back in Chinese: said in Chinese, and
    // the file is left as it was.
    QVERIFY(QDir().rmdir(userSettingsFile));
    const QByteArray foreign = "[config]\nlanguage=1\n[x]\nv=@Variant(x)\n";
    {
        QFile file(userSettingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(foreign);
    }
    shown = answerer->seen.size();
    QTest::mouseClick(find<QPushButton>("pushButton_ChEn"), Qt::LeftButton);
    QCOMPARE(AllData::Language, 0);
    QTRY_COMPARE(tabs->tabText(0), QStringLiteral("音乐"));
    QCOMPARE(answerer->seen.size(), shown + 1);
    QCOMPARE(answerer->seen.last().title, QStringLiteral("界面语言"));
    QCOMPARE(answerer->seen.last().text, QStringLiteral("界面语言只在本次运行中切换：无法保存到\n") + path
                                             + QStringLiteral("\n该文件含有本程序不会写入的内容，已保持原样。"));
    QFile file(userSettingsFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), foreign);
    file.close();

    // A file that takes the language: no box.
    QVERIFY(file.remove());
    shown = answerer->seen.size();
    window->LanguageChange(0);
    QCOMPARE(answerer->seen.size(), shown);
}

void TestMainWindow::startLanguage_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("language");
    QTest::newRow("English") << QByteArray("[config]\nlanguage=1\n") << 1;
    QTest::newRow("Chinese") << QByteArray("[config]\nlanguage=0\n") << 0;
    QTest::newRow("no file") << QByteArray() << 0;
    QTest::newRow("9") << QByteArray("[config]\nlanguage=9\n") << 0;
    QTest::newRow("7") << QByteArray("[config]\nlanguage=7\n") << 0;
    QTest::newRow("-1") << QByteArray("[config]\nlanguage=-1\n") << 0;
    QTest::newRow("text") << QByteArray("[config]\nlanguage=English\n") << 0;
}

void TestMainWindow::startLanguage()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, language);

    // The window shows the other language first, so that only the catalogue
    // the start installs can bring the expected texts.
    auto *tabs = find<QTabWidget>("tabWidget");
    auto *languageButton = find<QPushButton>("pushButton_ChEn");
    const int other = 1 - language;
    AllData::Language = other;
    window->LanguageChange(other);
    QTRY_COMPARE(tabs->tabText(0), other == 1 ? QStringLiteral("Music") : QStringLiteral("音乐"));
    QFile::remove(userSettingsFile);
    if (!settings.isNull()) {
        QFile file(userSettingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }

    window->startInStoredLanguage(translator.get());
    QCOMPARE(AllData::Language, language);
    QVERIFY(!translator->isEmpty());
    QTRY_COMPARE(tabs->tabText(0), language == 1 ? QStringLiteral("Music") : QStringLiteral("音乐"));
    QCOMPARE(languageButton->text(), language == 1 ? QStringLiteral("Chinese") : QStringLiteral("英文"));
    QCOMPARE(find<QPushButton>("pushButton", strip(0))->text(),
             language == 1 ? QStringLiteral("EQ-Reset") : QStringLiteral("EQ-复位"));

    // The button then switches to the other language, as on any start.
    QTest::mouseClick(languageButton, Qt::LeftButton);
    QCOMPARE(AllData::Language, other);
    QTRY_COMPARE(tabs->tabText(0), other == 1 ? QStringLiteral("Music") : QStringLiteral("音乐"));
    QSettings kept(userSettingsFile, QSettings::IniFormat);
    QCOMPARE(kept.value("config/language").toString(), QString::number(other));

    // Back in Chinese for the tests that follow.
    AllData::Language = 0;
    window->LanguageChange(0);
    QTRY_COMPARE(tabs->tabText(0), QStringLiteral("音乐"));
}

void TestMainWindow::statusWithoutSerialLook_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("network connection failed") << -3 << QStringLiteral("连接设备失败！")
        << QStringLiteral("连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！");
    QTest::newRow("network processor silent") << -11 << QStringLiteral("设备没反应了！")
        << QStringLiteral("请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！");
    QTest::newRow("unknown code") << 7 << QString() << QString();
}

void TestMainWindow::statusWithoutSerialLook()
{
    QFETCH(int, code);
    QFETCH(QString, title);
    QFETCH(QString, text);

    // The network codes prompt but leave the serial link's indicator alone;
    // a code the panel does not know does nothing at all.
    const QString label = connectLabel()->text();
    commandBusy = true;
    factoryResetPending = true;
    const int shown = prompts().size();
    find<MainView>(QString())->CommunicationCheckout(code);
    if (title.isEmpty()) {
        QTest::qWait(100);
        QCOMPARE(prompts().size(), shown);
        QVERIFY(commandBusy);
        commandBusy = false;
        factoryResetPending = false;
        return;
    }
    QVERIFY(waitForPrompts(shown + 1));
    QCOMPARE(prompts().last().title, title);
    QCOMPARE(prompts().last().text, text);
    QCOMPARE(connectLabel()->text(), label);
    QVERIFY(!commandBusy);
    QVERIFY(!factoryResetPending);
}

void TestMainWindow::promptsOneAtATime()
{
    // A status that arrives while the view's prompt is open (its loop
    // dispatches it) is shown once that prompt is closed, with its own text.
    auto *view = find<MainView>(QString());
    const int shown = prompts().size();
    bool second = false;
    answerer->setHandler([&](QWidget *window) {
        if (!second && window->inherits("PromptDialog")) {
            second = true;
            view->CommunicationCheckout(-3);
        }
        static_cast<QDialog *>(window)->accept();
    });
    view->CommunicationCheckout(-11);
    answerer->setHandler(nullptr);
    QVERIFY(waitForPrompts(shown + 2));
    QCOMPARE(prompts().size(), shown + 2);
    QCOMPARE(prompts().at(shown).text, QStringLiteral("请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！"));
    QCOMPARE(prompts().at(shown + 1).text,
             QStringLiteral("连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！"));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::windowCommands()
{
    const QPoint start = window->pos();
    window->titlePull(QPoint(12, 7));
    QCOMPARE(window->pos(), start + QPoint(12, 7));

    QTest::mouseClick(find<QPushButton>("pushButton_Max"), Qt::LeftButton);
    QTRY_VERIFY(window->isMaximized());
    QTest::mouseClick(find<QPushButton>("pushButton_Max"), Qt::LeftButton);
    QTRY_VERIFY(!window->isMaximized());
    window->windowChange(42);
    QVERIFY(window->isVisible());

    // The tab shown is the channel the equaliser buttons act on.
    QTabBar *bar = find<QTabWidget>("tabWidget")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(4).center());
    QCOMPARE(currentChannel, 4);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QCOMPARE(currentChannel, 0);
}

void TestMainWindow::closeAsksAndSendsOffline()
{
    processor->clearReceived();
    // The question's buttons in the order they were added: 0 yes, 1 no; -1
    // presses Return, which answers no, the default.
    int answer = -1;
    QStringList buttons;
    answerer->setHandler([&](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        QVERIFY(box);
        buttons.clear();
        for (QAbstractButton *button : box->buttons())
            buttons.append(button->text());
        if (answer < 0)
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(box->buttons().at(answer), Qt::LeftButton);
    });
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QCOMPARE(answerer->seen.last().text, QStringLiteral("\n你确定要退出系统？\n"));
    QCOMPARE(answerer->seen.last().title, QStringLiteral("系统"));
    QCOMPARE(buttons, QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
    answer = 1;
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QTest::qWait(200);
    QCOMPARE(processor->frameCount(), 0);

    // On yes the offline frame has left for the port before the window is
    // gone: the process may end right after.
    QSignalSpy sent(CommunicationThread::getInstance(), SIGNAL(FrameSent(QByteArray)));
    answer = 0;
    const qint64 before = nowNs();
    QVERIFY(window->close());
    answerer->setHandler(nullptr);
    QVERIFY(!window->isVisible());
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toByteArray(), offline);
    QVERIFY(nowNs() - before >= 50 * 1000000LL);
    QVERIFY(processor->waitForFrame(offline, 1, 2000));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
