// The control strip against the simulated processor: connect and disconnect,
// preset recall, master volumes and mutes, the language button.

#include "app/maincontrol.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "support/hexbytes.h"
#include "support/linkclient.h"
#include "support/maincontrolrig.h"
#include "support/modalanswerer.h"
#include "support/panelinput.h"
#include "support/simulatedprocessor.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTranslator>
#include <QtTest>

namespace {

// Upper bound, in milliseconds, for each wait on a signal or on a frame reaching the processor.
constexpr int linkWaitMs = 10000;
// Icon-font glyph on a mute button when its volume is 0; soundGlyph below is shown for any other
// volume, as every volumes row pairs them.
const QString mutedGlyph(QChar(0xE54B));
const QString soundGlyph(QChar(0xE60E));
// Text of the connection label while a connect is in progress.
const QString busyText = QStringLiteral("请稍后......");

// The frames a spy on CommunicationWrite recorded, in order.
QList<QByteArray> framesOf(const QSignalSpy &spy)
{
    // Argument 0 of each emission is the flag, which volumes() checks separately; only argument 1,
    // the frame, is collected.
    QList<QByteArray> frames;
    for (const QList<QVariant> &pair : spy)
        frames.append(pair.at(1).toByteArray());
    return frames;
}

// QByteArray::fromHex skips characters that are not hex digits, so the spaces that group the table
// strings drop out.
QList<QByteArray> hexList(const QStringList &texts)
{
    QList<QByteArray> list;
    for (const QString &text : texts)
        list.append(QByteArray::fromHex(text.toLatin1()));
    return list;
}

} // namespace

// MainControlRig supplies the strip, its window, the link client, the simulated processor, the
// sent spy and part lookup by object name. The tests set the values the strip reads (commandBusy,
// currentMode, volumes and maxima) directly, then call refresh().
class TestMainControl : public MainControlRig
{
    Q_OBJECT

private slots:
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
};

// Connects from the disconnected state. At once the busy flag is set, the label turns orange with
// busyText, and the button shows the off image. Then checkout must report SerialUp after the
// processor has been probed at least once.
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
    // commandBusy is still set, so this click adds no write.
    QCOMPARE(sent->count(), 0);
    QVERIFY(commandBusy);
}

// A click while connected sends one write, with its flag and frame, and the processor must receive
// that frame.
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

    // Still busy from the first click, so the count stays at 1.
    QTest::mouseClick(part<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QCOMPARE(sent->count(), 1);
}

void TestMainControl::recallsPresetModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QByteArray>("frame");
    // Rows differ only in the mode number, which appears in both the flag and the frame. Modes 3,
    // 4, 7 and 8 have no row.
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
    // Starts from a different mode, because clicking the current mode sends nothing. Mode 1 starts
    // from 2; every other row starts from 1.
    currentMode = mode == 1 ? 2 : 1;
    strip->refresh();
    // Created after connecting, so only the reply to this recall is recorded.
    QSignalSpy replies(client.get(), SIGNAL(replied(QByteArray)));

    QTest::mouseClick(strip->modeButton(mode), Qt::LeftButton);
    QCOMPARE(currentMode, mode);
    QVERIFY(commandBusy);
    QCOMPARE(strip->modeButton(mode)->styleSheet(), selectedButtonStyle);
    // Exactly one of the eight buttons is highlighted.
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
    // With busy cleared by hand, the only thing that stops this click from sending is that the
    // mode is already current.
    commandBusy = false;
    QTest::mouseClick(strip->modeButton(mode), Qt::LeftButton);
    QCOMPARE(sent->count(), 1);
    // The click made while busy did not change the mode either.
    QCOMPARE(currentMode, mode);
}

// With the link down, a click changes the mode and the highlight but neither sets busy nor sends.
// Buttons 3, 4, 7 and 8 stay hidden.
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
    // Each step is "mute", "type N" for the number box, or "key K", where K is a key name parsed
    // by QKeySequence.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("glyph");

    // One flag per channel; every frame a row sends must carry its channel's flag.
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
    // End sends one frame, yet the stored volume stays at the start value of 40.
    QTest::newRow("slider past maximum") << 0 << 40 << 60 << QStringList{"key End"} << music
                                         << QStringList{"a57138323634 04 020628 30"} << 40 << soundGlyph;
    // Typing 75 over a maximum of 60 sends nothing and keeps 40.
    QTest::newRow("typed past maximum") << 0 << 40 << 60 << QStringList{"type 75"} << music << QStringList{}
                                        << 40 << soundGlyph;
    // After a mute, typing 0 drops the remembered 50, so the second mute sends 0 again rather than
    // restoring 50.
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
    // Index 0 is music, 1 mic and 2 effect, so a row can aim at any channel by number.
    int *const stored[] = {&musicVolume, &micVolume, &effectVolume};
    int *const maxima[] = {&musicMaxVolume, &micMaxVolume, &effectMaxVolume};
    *stored[channel] = start;
    *maxima[channel] = maximum;
    strip->refresh();
    // refresh() only shows the state; it must not write to the link.
    QCOMPARE(sent->count(), 0);

    for (const QString &step : steps) {
        // Text after the first space: "type 20" gives "20" and "key Up" gives "Up"; "mute" gives
        // an empty string, which is not used.
        const QString argument = step.section(' ', 1);
        if (step == "mute") {
            QTest::mouseClick(strip->muteButton(channel), Qt::LeftButton);
        } else if (step.startsWith("type")) {
            PanelInput::typeValue(strip->volumeEdit(channel), argument);
        } else {
            // Sends the first key of the parsed sequence, for example Up, Home or End.
            QTest::keyClick(strip->volumeSlider(channel), Qt::Key(QKeySequence(argument)[0]));
        }
    }

    const QList<QByteArray> expected = hexList(frames);
    // Frames must match in count and in order, so a missing, extra or reordered write fails.
    QCOMPARE(framesOf(*sent), expected);
    for (const QList<QVariant> &pair : qAsConst(*sent))
        QCOMPARE(pair.at(0).toByteArray(), flag);
    QCOMPARE(*stored[channel], volume);
    QCOMPARE(strip->volumeSlider(channel)->value(), volume);
    QCOMPARE(strip->volumeEdit(channel)->text(), QString::number(volume));
    QCOMPARE(strip->muteButton(channel)->text(), glyph);
    // Waits only when something was sent; the last frame reaching the processor means the earlier
    // ones went out.
    if (!expected.isEmpty())
        QVERIFY(processor->waitForFrame(expected.last()));
}

void TestMainControl::lowerMaximumClampsWithoutSending()
{
    QVERIFY(connectLink());
    // Music 45, mic 0, effect 50.
    setVolumes(45, 0, 50);
    strip->refresh();
    QTest::mouseClick(strip->muteButton(2), Qt::LeftButton);   // effect muted at 50
    sent->clear();

    // The maxima are typed into the system settings dialog, which then closes.
    QStringList typed = {"30", "30"};
    // Runs when the modal SystemControl dialog opens. It types 30 into the first and third maximum
    // boxes in turn, then closes the dialog with reject().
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
    // Lowering music's maximum from 80 to 30 clamps its volume from 45 to 30 without sending a
    // frame. Effect stays 0 because it is muted.
    QCOMPARE(sent->count(), 0);
    QCOMPARE(musicVolume, 30);
    QCOMPARE(strip->volumeSlider(0)->value(), 30);
    QCOMPARE(strip->volumeEdit(0)->text(), QStringLiteral("30"));
    QCOMPARE(effectVolume, 0);

    // Raised again: the volume stays. The muted channel gets its 50 back.
    musicMaxVolume = 80;
    // Invoked by name; the call returns false if the strip has no invokable method of that name.
    QVERIFY(QMetaObject::invokeMethod(strip, "Max_VOL_Change", Q_ARG(int, 0)));
    // Raising the maximum does not bring back the 45 that the clamp removed.
    QCOMPARE(musicVolume, 30);
    // Unmuting sends the remembered 50 even though the maximum is 30.
    QTest::mouseClick(strip->muteButton(2), Qt::LeftButton);
    QCOMPARE(framesOf(*sent), QList<QByteArray>{hex("a57138323634 04 041a32 50")});
    QVERIFY(processor->waitForFrame(hex("a57138323634 04 08021e 28")));
}

// The link is never connected here; refresh() only updates widgets.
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

    // 9 matches no button, so none of the eight is highlighted.
    currentMode = 9;
    strip->refresh();
    for (int mode = 1; mode <= 8; ++mode)
        QCOMPARE(strip->modeButton(mode)->styleSheet(), normalButtonStyle);
}

void TestMainControl::refreshShowsVolumeAboveMaximum()
{
    // As the processor reported it: the box follows the slider.
    musicMaxVolume = 60;
    // Music 70 over a maximum of 60 is shown as it is: not clamped and not sent.
    setVolumes(70, 0, 0);
    strip->refresh();
    QCOMPARE(sent->count(), 0);
    QCOMPARE(musicVolume, 70);
    QCOMPARE(strip->volumeSlider(0)->value(), 70);
    QCOMPARE(strip->volumeEdit(0)->text(), QStringLiteral("70"));
}

// Each click flips AllData::Language between 0 and 1, labels the button with the other language,
// and emits ChangeLanguage with the new value.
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
    // The translator is removed right after retranslate(); the English texts stay because
    // retranslate() has already set them on the widgets.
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

    // With no translator installed, language 0 gives the untranslated Chinese texts.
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
    // The button becomes a square whose side is the shorter edge, centered along the longer one:
    // 80x50 gives side 50 and x = 10 + (80 - 50) / 2 = 25.
    QTest::newRow("wide") << QRect(10, 5, 80, 50) << QRect(25, 5, 50, 50);
    QTest::newRow("tall") << QRect(10, 5, 50, 90) << QRect(10, 25, 50, 50);
    // An odd difference of 11 rounds down: x = 0 + 11 / 2 = 5.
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
    // This click changes the label to busyText; qWait(50) lets the relayout run before the
    // geometry is compared.
    QTest::mouseClick(part<QPushButton>("pushButton_conn"), Qt::LeftButton);
    QTest::qWait(50);
    QCOMPARE(part<QPushButton>("pushButton_conn")->geometry(), shown);
    // The click started a connect; connecting through the serial path must still succeed
    // afterwards.
    QVERIFY(PanelInput::connectSerial(*client, *processor));
}

void TestMainControl::fontsFromScreen()
{
    // At 96 dots per inch: 10 points are 13 pixels, 12 points 16.
    QCOMPARE(part<QPushButton>("pushButton_ChEn")->font().pixelSize(), 13);
    // 10 points at 96 dpi are 10 * 96 / 72 = 13.33 pixels, shown as 13; 12 points are exactly 16.
    QCOMPARE(part<QLabel>("label_1")->font().pixelSize(), 13);
    QCOMPARE(part<QPushButton>("pushButton_save")->font().pixelSize(), 13);
    // Text buttons that carry an icon glyph use the icon font's family.
    QCOMPARE(part<QPushButton>("pushButton_save")->font().family(), iconFont.family());
    QCOMPARE(part<QLabel>("label_conn")->font().pixelSize(), 16);
    QCOMPARE(part<QLabel>("label_conn")->font().family(), QStringLiteral("Microsoft YaHei"));
}

QTEST_MAIN(TestMainControl)
#include "tst_maincontrol.moc"
