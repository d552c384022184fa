// The subwoofer output page: each control driven by key, wheel and mouse, the
// command it sends, the value it stores and the markers it moves; refresh.

#define QTEST_QPA_MOUSE_HANDLING
#include "data/alldata.h"
#include "pages/subwooferout.h"
#include "support/chartedpage.h"
#include "support/commandspy.h"
#include "support/fieldinput.h"
#include "support/threadlog.h"
#include "widgets/chartview.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QtTest>

namespace {

// Channel that every ChartedPage fixture in this file is built with.
constexpr int subChannel = 4;

// Builds the spy output one send is expected to give, repeated times times. A slider driven past
// its limit sends the same frame twice, so those rows pass 2.
QStringList sub(const char *flag, const char *frame, int times = 1)
{
    QStringList result;
    for (int i = 0; i < times; ++i)
        result << command(flag, frame);
    return result;
}

// Stored values of the rows: high-pass, low-pass, level, phase.
using Stored = QList<int>;

} // namespace

// Each slot builds its own ChartedPage over the shared subwoofer globals, which init resets before
// every slot and every data row.
class TestSubwooferOut : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void controls_data();
    void controls();
    void refreshShowsStoredValues();
    void refreshKeepsValidFilterPair();
    void withoutChart();
};

void TestSubwooferOut::initTestCase()
{
    ThreadLog::install();
    // Group separators are what the locale's validator lets through.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Runs once, before any page is built; the globals it prepares are set per test in init.
    initAllData();
}

// QtTest calls this before each data row too, so every row of controls starts from high-pass index
// 80, low-pass 155, level 40 and phase 0. The refused rows expect exactly these values back.
void TestSubwooferOut::init()
{
    subHighPassIndex = 80;      // 100 Hz
    subLowPassIndex = 155;      // 200 Hz
    subVolume = 40;
    // Not part of Stored, but reset so that no test starts from a value left by
    // refreshShowsStoredValues.
    subMicVolume = 0;
    subInvert = 0;
}

// action holds a FieldInput::Action as int. stored holds four values, in this order: high-pass
// index, low-pass index, level and phase. boxes holds the expected texts of the first three line
// edits.
void TestSubwooferOut::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QStringList>("boxes");   // high-pass, low-pass, level

    // Starts at high-pass 100 Hz, low-pass 200 Hz, level 40, phase 0.
    QTest::newRow("high-pass 151 falls to 150") << "lineEdit_1" << int(FieldInput::Retype) << "151"
        << sub("35 82 07 02", "A5 71 38 32 36 34 04 07 02 82 8B") << Stored{130, 155, 40, 0}
        << QStringList{"150Hz", "200Hz", "40"};
    // 250 Hz lies above the low-pass of 200 Hz. Nothing is sent, and the box goes back to the
    // stored 100Hz.
    QTest::newRow("high-pass above low-pass refused") << "lineEdit_1" << int(FieldInput::Retype) << "250"
        << QStringList() << Stored{80, 155, 40, 0} << QStringList{"100Hz", "200Hz", "40"};
    QTest::newRow("high-pass equal to low-pass") << "lineEdit_1" << int(FieldInput::Retype) << "200"
        << sub("35 82 07 02", "A5 71 38 32 36 34 04 07 02 9B A4") << Stored{155, 155, 40, 0}
        << QStringList{"200Hz", "200Hz", "40"};
    // 201 Hz falls to the step 200 Hz, index 155: equal to the low-pass, so taken.
    QTest::newRow("high-pass 201 falls onto the low-pass") << "lineEdit_1" << int(FieldInput::Retype) << "201"
        << sub("35 82 07 02", "A5 71 38 32 36 34 04 07 02 9B A4") << Stored{155, 155, 40, 0}
        << QStringList{"200Hz", "200Hz", "40"};
    // 400 Hz is the top step, index 255.
    QTest::newRow("low-pass 400") << "lineEdit_2" << int(FieldInput::Retype) << "400"
        << sub("35 82 07 03", "A5 71 38 32 36 34 04 07 03 FF 09") << Stored{80, 255, 40, 0}
        << QStringList{"100Hz", "400Hz", "40"};
    // With the en_US locale set in initTestCase, "0,300" reads as 300, which is index 205.
    QTest::newRow("low-pass with group separator") << "lineEdit_2" << int(FieldInput::Retype) << "0,300"
        << sub("35 82 07 03", "A5 71 38 32 36 34 04 07 03 CD D7") << Stored{80, 205, 40, 0}
        << QStringList{"100Hz", "300Hz", "40"};
    // 99 Hz is a valid frequency but lies below the high-pass, so the box is restored. Compare the
    // next row, where the typed text stays.
    QTest::newRow("low-pass below high-pass refused") << "lineEdit_2" << int(FieldInput::Retype) << "99"
        << QStringList() << Stored{80, 155, 40, 0} << QStringList{"100Hz", "200Hz", "40"};
    // 10 is not taken at all. The box keeps the text as typed, and the slider and the store keep
    // 155.
    QTest::newRow("low-pass 10 held back") << "lineEdit_2" << int(FieldInput::Retype) << "10"
        << QStringList() << Stored{80, 155, 40, 0} << QStringList{"100Hz", "10", "40"};
    QTest::newRow("high-pass slider Right") << "horizontalSlider_1" << int(FieldInput::Key) << "Right"
        << sub("35 82 07 02", "A5 71 38 32 36 34 04 07 02 51 5A") << Stored{81, 155, 40, 0}
        << QStringList{"101Hz", "200Hz", "40"};
    // End would go past the low-pass, so the slider stops at index 155. Two identical frames are
    // expected.
    QTest::newRow("high-pass slider held at low-pass") << "horizontalSlider_1" << int(FieldInput::Key) << "End"
        << sub("35 82 07 02", "A5 71 38 32 36 34 04 07 02 9B A4", 2) << Stored{155, 155, 40, 0}
        << QStringList{"200Hz", "200Hz", "40"};
    // Home stops at the high-pass index 80, again with two identical frames.
    QTest::newRow("low-pass slider held at high-pass") << "horizontalSlider_2" << int(FieldInput::Key) << "Home"
        << sub("35 82 07 03", "A5 71 38 32 36 34 04 07 03 50 5A", 2) << Stored{80, 80, 40, 0}
        << QStringList{"100Hz", "100Hz", "40"};
    // One wheel step moves index 155 to 156, which the box shows as 202Hz.
    QTest::newRow("low-pass slider wheel") << "horizontalSlider_2" << int(FieldInput::FocusedWheel) << ""
        << sub("35 82 07 03", "A5 71 38 32 36 34 04 07 03 9C A6") << Stored{80, 156, 40, 0}
        << QStringList{"100Hz", "202Hz", "40"};
    QTest::newRow("high-pass slider Up does not move it") << "horizontalSlider_1" << int(FieldInput::Key) << "Up"
        << QStringList() << Stored{80, 155, 40, 0} << QStringList{"100Hz", "200Hz", "40"};
    QTest::newRow("high-pass box Down does nothing") << "lineEdit_1" << int(FieldInput::Key) << "Down"
        << QStringList() << Stored{80, 155, 40, 0} << QStringList{"100Hz", "200Hz", "40"};
    // The store takes 7, while the box keeps the typed "007".
    QTest::newRow("level with leading zeros") << "lineEdit_3" << int(FieldInput::Retype) << "007"
        << sub("35 82 07 05", "A5 71 38 32 36 34 04 07 05 07 13") << Stored{80, 155, 7, 0}
        << QStringList{"100Hz", "200Hz", "007"};
    // 81 is above the level's range. Nothing is sent, and the box keeps the text.
    QTest::newRow("level 81 held back") << "lineEdit_3" << int(FieldInput::Retype) << "81"
        << QStringList() << Stored{80, 155, 40, 0} << QStringList{"100Hz", "200Hz", "81"};
    QTest::newRow("level slider Right") << "horizontalSlider_3" << int(FieldInput::Key) << "Right"
        << sub("35 82 07 05", "A5 71 38 32 36 34 04 07 05 29 35") << Stored{80, 155, 41, 0}
        << QStringList{"100Hz", "200Hz", "41"};
    // The level's top is 80.
    QTest::newRow("level slider End stops at 80") << "horizontalSlider_3" << int(FieldInput::Key) << "End"
        << sub("35 82 07 05", "A5 71 38 32 36 34 04 07 05 50 5C") << Stored{80, 155, 80, 0}
        << QStringList{"100Hz", "200Hz", "80"};
    // The phase store holds 255 for on.
    QTest::newRow("phase on") << "widget_ONOFF" << int(FieldInput::Click) << ""
        << sub("35 82 07 06", "A5 71 38 32 36 34 04 07 06 FF 0C") << Stored{80, 155, 40, 255}
        << QStringList{"100Hz", "200Hz", "40"};
    // Two frames are expected in order, on then off, and the store ends at 0.
    QTest::newRow("phase on and off") << "widget_ONOFF" << int(FieldInput::ClickTwice) << ""
        << sub("35 82 07 06", "A5 71 38 32 36 34 04 07 06 FF 0C") + sub("35 82 07 06", "A5 71 38 32 36 34 04 07 06 00 0D")
        << Stored{80, 155, 40, 0} << QStringList{"100Hz", "200Hz", "40"};
}

void TestSubwooferOut::controls()
{
    QFETCH(QString, control);
    QFETCH(int, action);
    QFETCH(QString, input);
    QFETCH(QStringList, sent);
    QFETCH(Stored, stored);
    QFETCH(QStringList, boxes);

    ChartedPage<SubwooferOut> fixture(subChannel, true);
    // Refresh runs before the spy exists, so only the action's sends are counted.
    fixture.page->refresh();
    // The window must be active for key and wheel input to reach the focused widget.
    QVERIFY(FieldInput::showActive(&fixture.window));
    CommandSpy spy(fixture.page);

    // The control column must match the page's object names.
    QWidget *widget = fixture.page->findChild<QWidget *>(control);
    QVERIFY(widget);
    QVERIFY(FieldInput::act(widget, FieldInput::Action(action), input));

    QCOMPARE(spy.commands(), sent);
    // The globals are read straight back, so refused input must leave them untouched.
    QCOMPARE((Stored{subHighPassIndex, subLowPassIndex, subVolume, subInvert}), stored);
    // Only the first three rows are checked. Phase is checked through the switch below.
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(fixture.page->getLineEdit(row)->text(), boxes.at(row));
        // Sliders show the stored index even after refused input, so a rejected value is also
        // taken back on the slider.
        QCOMPARE(fixture.page->getSlider(row)->value(), stored.at(row));
    }
    QCOMPARE(fixture.page->findChild<SwitchButton *>("widget_ONOFF")->isChecked(), stored.at(3) != 0);
    // The markers stand where the boxes say, unless a box holds text it refused to take.
    const EqCurveParams params = fixture.chart->params();
    // chopped(2) drops "Hz". For example, "150Hz" gives 150, which must equal the chart's
    // high-pass marker.
    if (boxes.at(0).endsWith("Hz"))
        QCOMPARE(int(params.hpfFreq), boxes.at(0).chopped(2).toInt());
    if (boxes.at(1).endsWith("Hz"))
        QCOMPARE(int(params.lpfFreq), boxes.at(1).chopped(2).toInt());
}

// Globals are changed after the spy is made, so any send caused by refresh would show up.
void TestSubwooferOut::refreshShowsStoredValues()
{
    ChartedPage<SubwooferOut> fixture(subChannel, true);
    QVERIFY(FieldInput::showActive(&fixture.window));
    CommandSpy spy(fixture.page);
    subHighPassIndex = 100;     // 120 Hz
    subLowPassIndex = 180;      // 250 Hz
    subVolume = 33;
    subMicVolume = 12;
    subInvert = 255;
    fixture.page->refresh();

    QVERIFY(spy.isEmpty());
    // Row 3 is the mic volume: its slider is set to 12 even though it is hidden.
    const QList<int> sliders = {100, 180, 33, 12};
    const QStringList boxes = {"120Hz", "250Hz", "33", "12"};
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(fixture.page->getSlider(row)->value(), sliders.at(row));
        QCOMPARE(fixture.page->getLineEdit(row)->text(), boxes.at(row));
    }
    QVERIFY(fixture.page->getSlider(3)->isHidden());
    QVERIFY(fixture.page->findChild<SwitchButton *>("widget_ONOFF")->isChecked());
    QCOMPARE(int(fixture.chart->params().hpfFreq), 120);
    QCOMPARE(int(fixture.chart->params().lpfFreq), 250);
    // Refresh only reads the store; all five globals keep what was set.
    QCOMPARE((QList<int>{subHighPassIndex, subLowPassIndex, subVolume, subMicVolume, subInvert}),
             (QList<int>{100, 180, 33, 12, 255}));
}

// A pair from the processor lands as it is, whatever the sliders showed before:
// the store keeps the high-pass the processor keeps.
void TestSubwooferOut::refreshKeepsValidFilterPair()
{
    // The window is never shown here: refresh has to work on a hidden page.
    ChartedPage<SubwooferOut> fixture(subChannel, true);
    CommandSpy spy(fixture.page);
    subHighPassIndex = 10;                      // start-up values: 30 Hz and 400 Hz
    subLowPassIndex = 255;
    fixture.page->refresh();
    // The start-up pair must come through the first refresh unchanged.
    QCOMPARE(subHighPassIndex, 10);
    QCOMPARE(subLowPassIndex, 255);

    // After this pair the low-pass shows 70 Hz, below the next high-pass of 120 Hz. The following
    // refresh must not clamp 120 Hz against it.
    subHighPassIndex = 10;                      // 30 Hz
    subLowPassIndex = 50;                       // 70 Hz
    fixture.page->refresh();
    subHighPassIndex = 100;                     // 120 Hz
    subLowPassIndex = 180;                      // 250 Hz
    fixture.page->refresh();

    QVERIFY(spy.isEmpty());
    QCOMPARE(subHighPassIndex, 100);
    QCOMPARE(subLowPassIndex, 180);
    QCOMPARE(fixture.page->getLineEdit(0)->text(), QString("120Hz"));
    QCOMPARE(fixture.page->getLineEdit(1)->text(), QString("250Hz"));
    QCOMPARE(int(fixture.chart->params().hpfFreq), 120);
}

// Before its strip registers the chart the page still stores and sends.
void TestSubwooferOut::withoutChart()
{
    // false builds the page with no chart registered.
    ChartedPage<SubwooferOut> fixture(subChannel, false);
    fixture.page->refresh();
    QVERIFY(FieldInput::showActive(&fixture.window));
    CommandSpy spy(fixture.page);
    // The low-pass frame comes first in the expected list because it is typed before the slider
    // key.
    QVERIFY(FieldInput::retype(fixture.page->getLineEdit(1), "400"));
    // The slider needs focus before the key click, or the key goes elsewhere.
    QVERIFY(FieldInput::focus(fixture.page->getSlider(0)));
    QTest::keyClick(fixture.page->getSlider(0), Qt::Key_Right);
    QCOMPARE(spy.commands(), sub("35 82 07 03", "A5 71 38 32 36 34 04 07 03 FF 09")
                                 + sub("35 82 07 02", "A5 71 38 32 36 34 04 07 02 51 5A"));
}

// Builds the application and runs each private slot. The moc include below is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestSubwooferOut)
#include "tst_pages_subwooferout.moc"
