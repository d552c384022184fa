// The microphone page: each control driven by key, wheel and mouse, the command
// it sends, the value it stores and the high-pass marker it moves; refresh.

#define QTEST_QPA_MOUSE_HANDLING
#include "data/alldata.h"
#include "pages/microphone.h"
#include "support/chartedpage.h"
#include "support/commandspy.h"
#include "support/fieldinput.h"
#include "support/threadlog.h"
#include "widgets/chartview.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QPushButton>
#include <QtTest>

namespace {

// Channel number given to every ChartedPage fixture in this file, whether or not the chart is
// registered.
constexpr int micChannel = 1;

// Builds the one-entry list CommandSpy should report for a low-cut edit: the "35 82 03 02" pair
// with the given frame. In each low-cut frame below, the byte before the last is the stored index,
// e.g. index 130 goes out as 82 and 155 as 9B.
QStringList lowCut(const char *frame) { return {command("35 82 03 02", frame)}; }
// Same for the feedback-suppression buttons, under the "35 82 03 03" pair; here the byte before
// the last is the stored feedback value, 0 to 3.
QStringList feedback(const char *frame) { return {command("35 82 03 03", frame)}; }

} // namespace

// Drives the microphone page's low-cut box, low-cut slider and feedback buttons, and checks each
// edit against three things: the commands sent, the globals the page writes, and the chart marker
// it moves.
class TestMicrophone : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void controls_data();
    void controls();
    void refresh_data();
    void refresh();
    void withoutChart();
    void markerDragGuard();
};

void TestMicrophone::initTestCase()
{
    ThreadLog::install();
    // Group separators are what the locale's validator lets through.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    initAllData();
}

// Runs before every test function and every data row. The page reads and writes these globals
// directly, so each row must start from the same store, or one row's edit would leak into the
// next.
void TestMicrophone::init()
{
    micHighPassIndex = 80;          // 100 Hz
    micFeedbackSuppression = 1;
    micHCurve = 0;
}

// Each row drives one control once and lists what must follow: the commands sent, the stored
// low-cut index and feedback value, and the text the low-cut box then shows. A row that sends
// nothing must leave index 80 and feedback 1 as init set them.
void TestMicrophone::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("input");     // typed text, or a key name
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("lowCutIndex");
    QTest::addColumn<int>("feedbackStored");
    QTest::addColumn<QString>("boxText");

    // Starts at 100 Hz (index 80) with feedback button 1 marked.
    QTest::newRow("box 151 falls to 150") << "lineEdit_2" << int(FieldInput::Retype) << "151"
        << lowCut("A5 71 38 32 36 34 04 03 02 82 87") << 130 << 1 << "150Hz";
    // 200 is the top of the range, index 155, the same index the slider's End key reaches; 20 is
    // the bottom, index 0, as Home reaches.
    QTest::newRow("box 200") << "lineEdit_2" << int(FieldInput::Retype) << "200"
        << lowCut("A5 71 38 32 36 34 04 03 02 9B A0") << 155 << 1 << "200Hz";
    QTest::newRow("box 20") << "lineEdit_2" << int(FieldInput::Retype) << "20"
        << lowCut("A5 71 38 32 36 34 04 03 02 00 05") << 0 << 1 << "20Hz";
    // Under the US English locale set in initTestCase, "0,120" passes the validator as a grouped
    // 120 and is stored as index 100, shown as 120Hz.
    QTest::newRow("box with group separator") << "lineEdit_2" << int(FieldInput::Retype) << "0,120"
        << lowCut("A5 71 38 32 36 34 04 03 02 64 69") << 100 << 1 << "120Hz";
    // 10 and 250 lie outside 20..200 Hz, so nothing is sent, the index stays 80 and the box keeps
    // the typed text without an Hz suffix.
    QTest::newRow("box 10 held back") << "lineEdit_2" << int(FieldInput::Retype) << "10"
        << QStringList() << 80 << 1 << "10";
    QTest::newRow("box 250 held back") << "lineEdit_2" << int(FieldInput::Retype) << "250"
        << QStringList() << 80 << 1 << "250";
    // The box takes no Up key or wheel step; it stays at 100Hz and sends nothing.
    QTest::newRow("box Up does nothing") << "lineEdit_2" << int(FieldInput::Key) << "Up"
        << QStringList() << 80 << 1 << "100Hz";
    QTest::newRow("box wheel does nothing") << "lineEdit_2" << int(FieldInput::FocusedWheel) << ""
        << QStringList() << 80 << 1 << "100Hz";
    // One step right moves index 80 to 81 and the box to 101Hz, so near 100 Hz a slider step is 1
    // Hz.
    QTest::newRow("slider Right") << "horizontalSlider_2" << int(FieldInput::Key) << "Right"
        << lowCut("A5 71 38 32 36 34 04 03 02 51 56") << 81 << 1 << "101Hz";
    QTest::newRow("slider End") << "horizontalSlider_2" << int(FieldInput::Key) << "End"
        << lowCut("A5 71 38 32 36 34 04 03 02 9B A0") << 155 << 1 << "200Hz";
    QTest::newRow("slider Home") << "horizontalSlider_2" << int(FieldInput::Key) << "Home"
        << lowCut("A5 71 38 32 36 34 04 03 02 00 05") << 0 << 1 << "20Hz";
    // Up is not a step for this slider. The wheel moves it one step while it has focus and does
    // nothing without focus.
    QTest::newRow("slider Up does not move it") << "horizontalSlider_2" << int(FieldInput::Key) << "Up"
        << QStringList() << 80 << 1 << "100Hz";
    QTest::newRow("slider wheel while focused") << "horizontalSlider_2" << int(FieldInput::FocusedWheel) << ""
        << lowCut("A5 71 38 32 36 34 04 03 02 51 56") << 81 << 1 << "101Hz";
    QTest::newRow("slider wheel without focus") << "horizontalSlider_2" << int(FieldInput::UnfocusedWheel) << ""
        << QStringList() << 80 << 1 << "100Hz";
    // The button named pushButton_input_N stores N-1, so pushButton_input_4 stores 3 and
    // pushButton_input_1 stores 0. Clicking the already marked pushButton_input_2 (value 1) sends
    // nothing.
    QTest::newRow("feedback 3") << "pushButton_input_4" << int(FieldInput::Click) << ""
        << feedback("A5 71 38 32 36 34 04 03 03 03 09") << 80 << 3 << "100Hz";
    QTest::newRow("feedback OFF") << "pushButton_input_1" << int(FieldInput::Click) << ""
        << feedback("A5 71 38 32 36 34 04 03 03 00 06") << 80 << 0 << "100Hz";
    QTest::newRow("marked button again") << "pushButton_input_2" << int(FieldInput::Click) << ""
        << QStringList() << 80 << 1 << "100Hz";
}

void TestMicrophone::controls()
{
    QFETCH(QString, control);
    QFETCH(int, action);
    QFETCH(QString, input);
    QFETCH(QStringList, sent);
    QFETCH(int, lowCutIndex);
    QFETCH(int, feedbackStored);
    QFETCH(QString, boxText);

    ChartedPage<Microphone> fixture(micChannel, true);
    fixture.page->refresh();
    QVERIFY(FieldInput::showActive(&fixture.window));
    // Handle 2 is selected before the edit so the check at the end can tell whether the edit
    // cleared it.
    fixture.chart->setSelected(2);
    // The spy is attached after refresh, so only commands caused by the driven input are counted.
    CommandSpy spy(fixture.page);

    QWidget *widget = fixture.page->findChild<QWidget *>(control);
    QVERIFY(widget);
    QVERIFY(FieldInput::act(widget, FieldInput::Action(action), input));

    QCOMPARE(spy.commands(), sent);
    QCOMPARE(micHighPassIndex, lowCutIndex);
    QCOMPARE(micFeedbackSuppression, feedbackStored);
    QCOMPARE(fixture.page->getLineEdit(1)->text(), boxText);
    // The slider mirrors the stored index in every row, including rows where the typed value was
    // held back.
    QCOMPARE(fixture.page->getSlider(1)->value(), lowCutIndex);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(fixture.page->getInputButton(i)->styleSheet(),
                 i == feedbackStored ? selectedButtonStyle : normalButtonStyle);
    // A new low cut moves the marker and clears the band selected on the charts.
    const bool moved = lowCutIndex != 80;
    // The marker frequency equals the box text without its two-letter Hz suffix, e.g. "150Hz"
    // gives 150. Unmoved rows expect 100, which also avoids chopping the suffix-less "10" and
    // "250".
    QCOMPARE(int(fixture.chart->params().hpfFreq), moved ? boxText.chopped(2).toInt() : 100);
    QCOMPARE(fixture.chart->selectedHandle(), moved ? -1 : 2);
}

// The second row stores values beyond both ranges. Index 200 is shown as 200Hz and stored back as
// 155. Feedback 7 marks no button; its expected value is -1, which no loop index matches.
void TestMicrophone::refresh_data()
{
    QTest::addColumn<int>("lowCutIndex");
    QTest::addColumn<int>("feedbackStored");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("marker");
    QTest::addColumn<int>("marked");

    QTest::newRow("stored values") << 100 << 2 << 100 << "120Hz" << 120 << 2;
    QTest::newRow("out of range") << 200 << 7 << 155 << "200Hz" << 200 << -1;
}

void TestMicrophone::refresh()
{
    QFETCH(int, lowCutIndex);
    QFETCH(int, feedbackStored);
    QFETCH(int, slider);
    QFETCH(QString, boxText);
    QFETCH(int, marker);
    QFETCH(int, marked);

    ChartedPage<Microphone> fixture(micChannel, true);
    QVERIFY(FieldInput::showActive(&fixture.window));
    CommandSpy spy(fixture.page);
    // The globals are set after the spy is attached, so the empty spy below shows that refresh
    // itself sends nothing.
    micHighPassIndex = lowCutIndex;
    micFeedbackSuppression = feedbackStored;
    // A curve value of 3 must appear on the first slider and its box as "3dB", while that slider
    // stays hidden.
    micHCurve = 3;
    fixture.page->refresh();

    QVERIFY(spy.isEmpty());
    QCOMPARE(fixture.page->getSlider(1)->value(), slider);
    // Refresh clamps the stored index into the slider's range and writes it back, so the global
    // ends equal to the slider.
    QCOMPARE(micHighPassIndex, slider);
    QCOMPARE(fixture.page->getLineEdit(1)->text(), boxText);
    QCOMPARE(int(fixture.chart->params().hpfFreq), marker);
    QCOMPARE(fixture.page->getSlider(0)->value(), 3);
    QCOMPARE(fixture.page->getLineEdit(0)->text(), QString("3dB"));
    QVERIFY(fixture.page->getSlider(0)->isHidden());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(fixture.page->getInputButton(i)->styleSheet(), i == marked ? selectedButtonStyle : normalButtonStyle);
}

// Before its strip registers the chart the page still stores and sends.
void TestMicrophone::withoutChart()
{
    // Passing false leaves the chart unregistered. The typed 151 and the End key must still each
    // send, in that order, and store their index.
    ChartedPage<Microphone> fixture(micChannel, false);
    fixture.page->refresh();
    QVERIFY(FieldInput::showActive(&fixture.window));
    CommandSpy spy(fixture.page);
    QVERIFY(FieldInput::retype(fixture.page->getLineEdit(1), "151"));
    QTest::keyClick(fixture.page->getSlider(1), Qt::Key_End);
    QCOMPARE(spy.commands(), lowCut("A5 71 38 32 36 34 04 03 02 82 87") + lowCut("A5 71 38 32 36 34 04 03 02 9B A0"));
    QCOMPARE(micHighPassIndex, 155);
}

// The strip moves the slider after a marker drag and sends on its own.
void TestMicrophone::markerDragGuard()
{
    ChartedPage<Microphone> fixture(micChannel, true);
    fixture.page->refresh();
    CommandSpy spy(fixture.page);
    // Setting the slider inside the chartUpdating window must neither send nor store. The flag is
    // cleared straight after, before the checks.
    fixture.page->chartUpdating = true;
    fixture.page->getSlider(1)->setValue(20);
    fixture.page->chartUpdating = false;
    QVERIFY(spy.isEmpty());
    QCOMPARE(micHighPassIndex, 80);
}

QTEST_MAIN(TestMicrophone)
#include "tst_pages_microphone.moc"
