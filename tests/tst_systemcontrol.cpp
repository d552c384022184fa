// The system settings dialog against the simulated processor: maximum and
// power-on volumes with their ordering, mute, panel lock, the factory reset
// as far as the dialog takes it, and the preset-slot dialog.

#include "app/savetodevicesdialog.h"
#include "app/systemcontrol.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "support/hexbytes.h"
#include "support/linkclient.h"
#include "support/modalanswerer.h"
#include "support/panelinput.h"
#include "support/simulatedprocessor.h"
#include "support/threadlog.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

constexpr int linkWaitMs = 10000;

// "write FLAG FRAME" with the frame's hex written in groups, as one word.
QString writeEvent(const QString &text)
{
    // Splitting on single spaces gives the kind, the flag and then the frame's hex groups. Those
    // groups are joined with no separator, so "write 35820802 a5713832363404 08021e 28" becomes
    // "write 35820802 a571383236340408021e28", the same compact form that init's slot records.
    const QStringList words = text.split(' ');
    // Anything that is not a write, such as "max 0", passes through unchanged. Splitting an empty
    // string still yields one empty word, so first() always has an element.
    if (words.first() != QLatin1String("write"))
        return text;
    return QStringLiteral("write %1 %2").arg(words.at(1), words.mid(2).join(QString()));
}

// Puts every expected event into the compact form, so a table row can write its frame in readable
// groups and still compare equal to what the dialog emitted.
QStringList writeEvents(const QStringList &texts)
{
    QStringList list;
    for (const QString &text : texts)
        list.append(writeEvent(text));
    return list;
}

// The frame of a "write" event.
QByteArray frameOf(const QString &text)
{
    // After writeEvent, everything from the third word on is the whole frame as one hex run, and
    // fromHex turns it into the bytes the processor should receive. The tests call this only on
    // "write" events.
    return QByteArray::fromHex(writeEvent(text).section(' ', 2).toLatin1());
}

// These map a channel index 0 to 2 onto the stored maximum and power-on volumes. volumeRows
// compares them against dialog rows 0 to 2 (maxima) and rows 3 to 5 (power-on), so the order here
// has to follow the order of the rows.
int *const maxima[3] = {&musicMaxVolume, &micMaxVolume, &effectMaxVolume};
int *const powerOns[3] = {&musicPowerOnVolume, &micPowerOnVolume, &effectPowerOnVolume};

} // namespace

// One simulated processor and one link client serve the whole run, while init builds a fresh
// dialog for each test and cleanup destroys it again.
class TestSystemControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void volumeRows_data();
    void volumeRows();
    void switches_data();
    void switches();
    void refreshKeepsStoredValues_data();
    void refreshKeepsStoredValues();
    void refreshShowsSwitches_data();
    void refreshShowsSwitches();
    void factoryReset_data();
    void factoryReset();
    void retranslates();
    void windowAndFonts();

    void presetSlot_data();
    void presetSlot();

private:
    // Finds a child of the current dialog by object name and ends the whole run with qFatal when
    // it is missing, so a renamed widget stops the tests at once instead of leading to a null
    // dereference.
    template <class T>
    T *part(const char *name) const
    {
        T *found = dialog->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("the dialog has no %s", name);
        return found;
    }
    void setChannel(int channel, int maximum, int powerOn);

    // Created once in initTestCase and kept across tests; waitForFrame and clearReceived are used
    // on it to check what reached it.
    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<LinkClient> client;
    // Recreated in init and reset in cleanup, so no row, switch or signal connection carries over
    // from one test to the next.
    std::unique_ptr<SystemControl> dialog;
    // "write FLAG FRAME" and "max N" in the order the dialog emitted them.
    QStringList events;
};

// A failure in initTestCase makes QtTest skip every test, so a processor that is not valid, or a
// serial link that cannot be made, stops the run before any dialog is built.
void TestSystemControl::initTestCase()
{
    ThreadLog::install();
    ModalAnswerer::quietOffscreenWarnings();
    initAllData();
    // The processor is created and verified before the client connects to it over serial.
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    client = std::make_unique<LinkClient>();
    QVERIFY(PanelInput::connectSerial(*client, *processor));
}

void TestSystemControl::init()
{
    // Every test starts from maximum 80 and power-on 0 on each channel, mute 0 and lock 255, which
    // shows both switches off. The refresh runs before the slots are connected and before events
    // is cleared, so nothing it emits is recorded.
    for (int channel = 0; channel < 3; ++channel)
        setChannel(channel, 80, 0);
    systemMute = 0;
    panelLock = 255;
    dialog = std::make_unique<SystemControl>();
    dialog->refresh();
    events.clear();
    // Each CommunicationWrite is recorded as "write FLAG FRAME" in compact hex, which is the form
    // writeEvents produces for the expected lists.
    connect(dialog.get(), &SystemControl::CommunicationWrite, this, [this](QByteArray flag, QByteArray frame) {
        events.append(QStringLiteral("write %1 %2").arg(QString::fromLatin1(flag.toHex()), QString::fromLatin1(frame.toHex())));
    });
    // Max_VOL_Change goes into the same list, so the tests also check where the "max N" entry
    // falls relative to the writes.
    connect(dialog.get(), &SystemControl::Max_VOL_Change, this,
            [this](int num) { events.append(QStringLiteral("max %1").arg(num)); });
    // Clearing here means that waitForFrame sees only frames sent during the current test.
    processor->clearReceived();
}

void TestSystemControl::cleanup()
{
    // The dialog is destroyed before the client sync, so it cannot emit anything after the sync
    // has run.
    dialog.reset();
    client->sync();
}

void TestSystemControl::setChannel(int channel, int maximum, int powerOn)
{
    *maxima[channel] = maximum;
    *powerOns[channel] = powerOn;
}

// A row index 0 to 2 selects a maximum and 3 to 5 a power-on volume. A step is either "type N"
// into the edit or "key NAME" sent to the slider. The last two columns give the values stored
// afterwards.
void TestSystemControl::volumeRows_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("powerOn");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("storedMaximum");
    QTest::addColumn<int>("storedPowerOn");

    QTest::newRow("music maximum typed") << 0 << 60 << 20 << 0 << "type 30"
        << QStringList{"write 35820802 a5713832363404 08021e 28", "max 0"} << 30 << 20;
    QTest::newRow("mic maximum typed") << 1 << 80 << 10 << 1 << "type 50"
        << QStringList{"write 35820804 a5713832363404 080432 3e", "max 1"} << 50 << 10;
    QTest::newRow("effect maximum typed") << 2 << 80 << 10 << 2 << "type 70"
        << QStringList{"write 35820806 a5713832363404 080646 54", "max 2"} << 70 << 10;
    QTest::newRow("music power-on typed") << 0 << 80 << 0 << 3 << "type 20"
        << QStringList{"write 35820801 a5713832363404 080114 1d"} << 80 << 20;
    QTest::newRow("mic power-on typed") << 1 << 80 << 0 << 4 << "type 10"
        << QStringList{"write 35820803 a5713832363404 08030a 15"} << 80 << 10;
    QTest::newRow("effect power-on typed") << 2 << 80 << 0 << 5 << "type 5"
        << QStringList{"write 35820805 a5713832363404 080505 12"} << 80 << 5;
    // Home takes the maximum from 60 to 0, below power-on 40. The power-on is pulled down to 0 as
    // well, yet only the maximum's frame and its "max 0" are emitted.
    QTest::newRow("maximum dragged below power-on pulls it down") << 0 << 60 << 40 << 0 << "key Home"
        << QStringList{"write 35820802 a5713832363404 080200 0a", "max 0"} << 0 << 0;
    // Left moves 41 to 40, which equals the power-on, so the power-on is not touched.
    QTest::newRow("maximum dragged onto power-on") << 0 << 41 << 40 << 0 << "key Left"
        << QStringList{"write 35820802 a5713832363404 080228 32", "max 0"} << 40 << 40;
    // End sends the power-on slider to its top, but it stops at the maximum of 60, and 60 is what
    // is written and stored.
    QTest::newRow("power-on dragged past maximum stops there") << 0 << 60 << 40 << 3 << "key End"
        << QStringList{"write 35820801 a5713832363404 08013c 45"} << 60 << 60;
    // A typed maximum below the power-on is refused outright: nothing is emitted and both stored
    // values stay as they were.
    QTest::newRow("maximum typed below power-on refused") << 0 << 60 << 40 << 0 << "type 30"
        << QStringList{} << 60 << 40;
    // Typing exactly the maximum, 50, is accepted, while 51 in the next row is refused.
    QTest::newRow("power-on typed at maximum") << 1 << 50 << 10 << 4 << "type 50"
        << QStringList{"write 35820803 a5713832363404 080332 3d"} << 50 << 50;
    QTest::newRow("power-on typed above maximum refused") << 1 << 50 << 10 << 4 << "type 51"
        << QStringList{} << 50 << 10;
}

void TestSystemControl::volumeRows()
{
    QFETCH(int, channel);
    QFETCH(int, maximum);
    QFETCH(int, powerOn);
    QFETCH(int, row);
    QFETCH(QString, step);
    QFETCH(QStringList, expected);
    QFETCH(int, storedMaximum);
    QFETCH(int, storedPowerOn);
    // The channel is changed after init's refresh, so this second refresh is what shows the row's
    // starting values, and it must emit nothing.
    setChannel(channel, maximum, powerOn);
    dialog->refresh();
    QVERIFY(events.isEmpty());
    // Shown, so that a key the box passes on reaches the dialog's buttons.
    ModalAnswerer answerer(ModalAnswerer::Reject);
    // The answerer rejects any modal box that appears, and the count of boxes it saw is checked
    // after the step.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    // The second word of the step is either the number to type or the name of a key.
    const QString argument = step.section(' ', 1);
    if (step.startsWith("type")) {
        PanelInput::typeValue(dialog->valueEdit(row), argument);
    } else {
        // QKeySequence parses a key name such as "Home", "Left" or "End", and its first key is
        // clicked on the row's slider.
        QTest::keyClick(dialog->valueSlider(row), Qt::Key(QKeySequence(argument)[0]));
    }

    // A refused entry expects an empty list, so a refusal that still emitted something fails here.
    QCOMPARE(events, writeEvents(expected));
    // Return finishes the entry and asks nothing, the factory reset least of all.
    QCOMPARE(answerer.seen.size(), 0);
    QCOMPARE(*maxima[channel], storedMaximum);
    QCOMPARE(*powerOns[channel], storedPowerOn);
    // Both the row that was acted on and its partner row (channel and channel + 3) must show the
    // stored values, in the slider and in the edit. This catches a power-on that was pulled down
    // but not redrawn.
    for (int shown : {channel, channel + 3}) {
        const int value = shown < 3 ? storedMaximum : storedPowerOn;
        QCOMPARE(dialog->valueSlider(shown)->value(), value);
        QCOMPARE(dialog->valueEdit(shown)->text(), QString::number(value));
    }
    // Beyond the emitted signal, the first frame must actually reach the simulated processor.
    if (!expected.isEmpty())
        QVERIFY(processor->waitForFrame(frameOf(expected.first())));

    // A refused entry leaves the row working as before.
    if (expected.isEmpty() && row < 3) {
        // Only maximum rows are tried here: one Right press after a refusal has to raise the
        // stored maximum by exactly one.
        QTest::keyClick(dialog->valueSlider(row), Qt::Key_Right);
        QCOMPARE(*maxima[channel], maximum + 1);
    }
}

// Turning mute on stores 255 and turning it off stores 0. Lock stores 0 when on and 255 when off.
// In each row the other global keeps the value init gave it.
void TestSystemControl::switches_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("startOn");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("mute");
    QTest::addColumn<int>("lock");

    QTest::newRow("mute on") << "widget_mute" << false << "write 3582080c a5713832363404 080cff 13" << 255 << 255;
    QTest::newRow("mute off") << "widget_mute" << true << "write 3582080c a5713832363404 080c00 14" << 0 << 255;
    QTest::newRow("lock on") << "widget_lock" << false << "write 3582080d a5713832363404 080d00 15" << 0 << 0;
    QTest::newRow("lock off") << "widget_lock" << true << "write 3582080d a5713832363404 080dff 14" << 0 << 255;
}

void TestSystemControl::switches()
{
    QFETCH(QString, name);
    QFETCH(bool, startOn);
    QFETCH(QString, expected);
    QFETCH(int, mute);
    QFETCH(int, lock);
    // When a row starts on, the matching global is set to its on value, which is 255 for mute and
    // 0 for lock. init's values leave both switches off.
    if (startOn)
        (name == "widget_mute" ? systemMute : panelLock) = name == "widget_mute" ? 255 : 0;
    dialog->refresh();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    // The char pointer from qPrintable stays valid only until this statement ends, which is long
    // enough because part copies it into a QLatin1String and searches at once.
    auto *onOff = part<SwitchButton>(qPrintable(name));
    QCOMPARE(onOff->isChecked(), startOn);
    // One click must flip the switch, emit exactly one write and update the matching global.
    QTest::mouseClick(onOff, Qt::LeftButton);
    QCOMPARE(onOff->isChecked(), !startOn);
    QCOMPARE(events, QStringList{writeEvent(expected)});
    QCOMPARE(systemMute, mute);
    QCOMPARE(panelLock, lock);
    QVERIFY(processor->waitForFrame(frameOf(expected)));
}

// The first pair is shown by one refresh and the second pair is stored before another. The second
// refresh has to show exactly what is stored, even a power-on above the maximum, without clamping
// anything or writing.
void TestSystemControl::refreshKeepsStoredValues_data()
{
    QTest::addColumn<int>("shownMaximum");
    QTest::addColumn<int>("shownPowerOn");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("powerOn");

    QTest::newRow("new maximum below the power-on shown") << 80 << 50 << 30 << 20;
    QTest::newRow("new maximum equal to the power-on shown") << 80 << 30 << 30 << 10;
    QTest::newRow("power-on above maximum as reported") << 80 << 0 << 30 << 40;
    QTest::newRow("power-on raised") << 60 << 10 << 60 << 55;
}

void TestSystemControl::refreshKeepsStoredValues()
{
    QFETCH(int, shownMaximum);
    QFETCH(int, shownPowerOn);
    QFETCH(int, maximum);
    QFETCH(int, powerOn);
    // Every channel gets the same values, so each row pair of the dialog is checked in the same
    // way.
    for (int channel = 0; channel < 3; ++channel)
        setChannel(channel, shownMaximum, shownPowerOn);
    dialog->refresh();
    for (int channel = 0; channel < 3; ++channel)
        setChannel(channel, maximum, powerOn);
    dialog->refresh();

    QVERIFY(events.isEmpty());
    for (int channel = 0; channel < 3; ++channel) {
        QCOMPARE(*maxima[channel], maximum);
        QCOMPARE(*powerOns[channel], powerOn);
        QCOMPARE(dialog->valueSlider(channel)->value(), maximum);
        QCOMPARE(dialog->valueEdit(channel)->text(), QString::number(maximum));
        QCOMPARE(dialog->valueSlider(channel + 3)->value(), powerOn);
        QCOMPARE(dialog->valueEdit(channel + 3)->text(), QString::number(powerOn));
    }
}

// Both -1 and 255 show mute on. Lock shows on only at 0 among these rows.
void TestSystemControl::refreshShowsSwitches_data()
{
    QTest::addColumn<int>("mute");
    QTest::addColumn<int>("lock");
    QTest::addColumn<bool>("muteOn");
    QTest::addColumn<bool>("lockOn");

    QTest::newRow("muted as read from the processor") << -1 << 255 << true << false;
    QTest::newRow("muted") << 255 << 255 << true << false;
    QTest::newRow("locked") << 0 << 0 << false << true;
}

void TestSystemControl::refreshShowsSwitches()
{
    QFETCH(int, mute);
    QFETCH(int, lock);
    QFETCH(bool, muteOn);
    QFETCH(bool, lockOn);
    systemMute = mute;
    panelLock = lock;
    dialog->refresh();
    QCOMPARE(part<SwitchButton>("widget_mute")->isChecked(), muteOn);
    QCOMPARE(part<SwitchButton>("widget_lock")->isChecked(), lockOn);
    QVERIFY(events.isEmpty());
    // Refresh only displays the values: -1 is left in systemMute as it was, not normalised.
    QCOMPARE(systemMute, mute);
    QCOMPARE(panelLock, lock);
}

void TestSystemControl::factoryReset_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestSystemControl::factoryReset()
{
    QFETCH(bool, confirm);
    // The answerer confirms or cancels the factory-reset question, and the spy on the client's
    // replies is attached before the click so that no reply is missed.
    ModalAnswerer answerer(confirm ? ModalAnswerer::Accept : ModalAnswerer::Reject);
    QSignalSpy replies(client.get(), SIGNAL(replied(QByteArray)));
    dialog->show();
    QTest::mouseClick(part<QPushButton>("pushButton_reset"), Qt::LeftButton);

    // Exactly one question must be asked, with the title and text compared as given.
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen.first().title, QStringLiteral("恢复出厂设置！"));
    QCOMPARE(answerer.seen.first().text, QStringLiteral("是否恢复出厂设置？"));
    // After a cancel the dialog must emit nothing, and there is no acknowledgement to wait for.
    if (!confirm) {
        QVERIFY(events.isEmpty());
        return;
    }
    QCOMPARE(events, QStringList{writeEvent("write 358208ff a5713832363403 08ff07")});
    QVERIFY(processor->waitForFrame(hex("a57138323634 03 08ff07")));
    // The acknowledgement reaches the view, which re-reads the processor.
    const auto acknowledged = [&] {
        for (const QList<QVariant> &reply : qAsConst(replies))
            if (reply.first().toByteArray().startsWith(hex("358208ff")))
                return true;
        return false;
    };
    // Polls while processing events, for up to linkWaitMs, because the reply arrives
    // asynchronously over the link.
    QTRY_VERIFY_WITH_TIMEOUT(acknowledged(), linkWaitMs);
}

void TestSystemControl::retranslates()
{
    // The English catalogue is installed only around the first retranslate. This shows that
    // retranslate reads whichever translators are installed at the time of each call.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/language/en.qm")));
    QCoreApplication::installTranslator(&english);
    dialog->retranslate();
    QCoreApplication::removeTranslator(&english);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("System Set"));
    // The object names of the labels, each paired with the English caption it should show.
    const char *const captions[][2] = {{"label_8", "Mus Max Vol:"}, {"label_7", "Mic Max Vol:"},
                                       {"label_6", "Eff Max Vol:"}, {"label_5", "Mus Min Vol:"},
                                       {"label_4", "Mic Min Vol:"}, {"label", "Eff Min Vol:"},
                                       {"label_2", "Volume Set"},   {"label_3", "Mute:"},
                                       {"label_13", "Lock:"}};
    for (const auto &caption : captions)
        QCOMPARE(part<QLabel>(caption[0])->text(), QString::fromLatin1(caption[1]));
    QCOMPARE(part<QPushButton>("pushButton_reset")->text(), QStringLiteral("Restore Factory Setting"));

    // With the catalogue removed, a second retranslate brings back the untranslated source texts.
    dialog->retranslate();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(part<QLabel>("label_3")->text(), QStringLiteral("静音："));
}

void TestSystemControl::windowAndFonts()
{
    QCOMPARE(dialog->windowTitle(), QStringLiteral("系统设置"));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes pin the dialog at 556 by 290.
    QCOMPARE(dialog->minimumSize(), QSize(556, 290));
    QCOMPARE(dialog->maximumSize(), QSize(556, 290));
    // Indexes outside 0 to 5 return null rather than a widget.
    QVERIFY(!dialog->valueEdit(6) && !dialog->valueSlider(-1));

    // At 96 dots per inch: 13, 12 and 16 pixels; the switches bold 13.
    QCOMPARE(part<QLabel>("label_8")->font().pixelSize(), 13);
    QCOMPARE(part<QLabel>("label_13")->font().pixelSize(), 13);
    QCOMPARE(dialog->valueEdit(5)->font().pixelSize(), 12);
    QCOMPARE(part<QLabel>("label_2")->font().pixelSize(), 16);
    QCOMPARE(part<SwitchButton>("widget_mute")->font().pixelSize(), 13);
    QCOMPARE(part<SwitchButton>("widget_mute")->font().weight(), int(QFont::Bold));
}

void TestSystemControl::presetSlot_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finish");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("result");

    QTest::newRow("5 and Enter") << "5" << "return" << 5 << int(QDialog::Accepted);
    QTest::newRow("12 and cancel") << "12" << "cancel" << 12 << int(QDialog::Rejected);
    QTest::newRow("not a number") << "x" << "return" << 0 << int(QDialog::Accepted);
}

void TestSystemControl::presetSlot()
{
    QFETCH(QString, typed);
    QFETCH(QString, finish);
    QFETCH(int, slot);
    QFETCH(int, result);
    // -7 is not a value any row expects, so the comparison shows what the dialog left in the
    // variable. A cancel still leaves the typed 12 there, and text that is not a number leaves 0.
    int saveSlot = -7;
    SaveToDevicesDialog slotDialog(&saveSlot);
    QCOMPARE(slotDialog.findChild<QLabel *>("label")->text(), QStringLiteral("请输入你要保存的位置 1--8"));
    QVERIFY(slotDialog.windowFlags() & Qt::WindowCloseButtonHint);

    auto *box = slotDialog.findChild<QLineEdit *>("lineEdit");
    auto *buttons = slotDialog.findChild<QDialogButtonBox *>("buttonBox");
    // A zero-delay timer fires only once exec has started its event loop, so the typing happens
    // inside the running modal dialog.
    QTimer::singleShot(0, &slotDialog, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&slotDialog));
        box->setFocus();
        QTest::keyClicks(box, typed);
        if (finish == "return")
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    // If neither Return nor Cancel ends the dialog within 5 seconds, it closes with -1, which
    // matches no expected result, so the test fails instead of hanging.
    QTimer::singleShot(5000, &slotDialog, [&] { slotDialog.done(-1); });
    QCOMPARE(slotDialog.exec(), result);
    QCOMPARE(saveSlot, slot);
}

QTEST_MAIN(TestSystemControl)
#include "tst_systemcontrol.moc"
