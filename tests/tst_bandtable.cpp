// The band table wired to a response chart: typing, stepping, sliding and
// navigating through its fields, the record it stores and the band frames it
// sends.

#define QTEST_QPA_MOUSE_HANDLING
#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "data/charthelpers.h"
#include "data/codec.h"
#include "equaliser/form1.h"
#include "support/hexbytes.h"
#include "support/threadlog.h"
#include "support/wheelinput.h"
#include "ui_form1.h"
#include "widgets/chartview.h"
#include "widgets/dslider.h"
#include "widgets/mylineedit.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

namespace {

// Names the four rows of a band column. TableFixture::widget maps each row to its widget, and the
// test data columns carry a row as an int that is cast back with Row(row).
enum Row { Freq, QValue, Gain, Slider };

// A band table beside its channel's chart in an active window.
struct TableFixture {
    // Puts the chart and the table side by side in one window, shows and activates that window,
    // and only then creates the spy. Frames emitted while the table is being set up are therefore
    // never counted.
    explicit TableFixture(int channel) : channel(channel)
    {
        auto *layout = new QHBoxLayout(&window);
        chart = new Chartview(&window);
        chart->setMinimumSize(670, 210);
        table = new Form1(channel, &window);
        layout->addWidget(chart);
        layout->addWidget(table);
        // The table reaches the chart through this global slot. The destructor clears the slot
        // before the window and the chart it owns are deleted, so the slot never points at a
        // deleted chart.
        charts[channel] = chart;
        pushChannelToChart(channel);
        table->refresh();
        window.resize(1800, 300);
        window.show();
        // Focus and key events reach the widgets only once the window is active.
        // QTest::qWaitForWindowActive spins the event loop until the activation has arrived.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Activation focuses the first field; start with nothing focused.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        // Each recorded call holds the two QByteArray arguments of CommunicationWrite. framesSent
        // reads only the second one.
        sent.reset(new QSignalSpy(table, SIGNAL(CommunicationWrite(QByteArray,QByteArray))));
    }
    // The members are destroyed after this body runs, in reverse order. The spy goes first, then
    // the window, which deletes the table and the chart.
    ~TableFixture() { charts[channel] = nullptr; }

    // A band outside 0..30 gives nullptr from bandWidgets, as bandWidgetLookup checks. The final
    // return is reached only for a value outside the enum.
    QWidget *widget(Row row, int band) const
    {
        Ui_Form1 *form = table->form();
        switch (row) {
        case Freq: return bandWidgets.bandFreqEdit(band, form);
        case QValue: return bandWidgets.bandQValueEdit(band, form);
        case Gain: return bandWidgets.bandGainEdit(band, form);
        case Slider: return bandWidgets.bandGainSlider(band, form);
        }
        return nullptr;
    }
    // The cast is unchecked, so callers pass only the Freq, QValue and Gain rows. The Slider row's
    // widget is a DSlider.
    MyLineEdit *edit(Row row, int band) const { return static_cast<MyLineEdit *>(widget(row, band)); }
    DSlider *slider(int band) const { return bandWidgets.bandGainSlider(band, table->form()); }
    // Returns the frames in the order they were emitted, so a test can compare the whole sequence
    // at once with a QList literal.
    QList<QByteArray> framesSent() const
    {
        QList<QByteArray> frames;
        for (const QList<QVariant> &call : *sent)
            frames << call.at(1).toByteArray();
        return frames;
    }

    int channel;
    // The window is a value member and the parent of the chart and the table. Those two are plain
    // pointers whose lifetime ends with the window.
    QWidget window;
    Chartview *chart;
    Form1 *table;
    // A QScopedPointer lets the spy be created late in the constructor, once the table exists.
    // Being the last member, it is also destroyed first.
    QScopedPointer<QSignalSpy> sent;
};

// Focus can arrive through the event loop, so QTRY_VERIFY polls until the widget has it. The test
// fails if it never does.
void focus(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(widget->hasFocus());
}

// A delta of 120 is one standard notch in Qt's angle units, and a positive delta turns away from
// the user. step() passes 120 * delta for exactly one step.
void wheel(QWidget *widget, int delta) { WheelInput::turnAtCentre(widget, QPoint(0, delta)); }

// The offscreen platform warns each time a shown window's size hints change;
// every other message goes on to the test log.
QtMessageHandler testLogHandler = nullptr;

// Only this exact warning text is dropped. Every other message goes on to the handler that was
// current when initTestCase installed this filter.
void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    testLogHandler(type, context, message);
}

// A style sheet made of these rules in this order, with only spaces between them.
bool isSheet(const QString &sheet, const QStringList &rules)
{
    // Each rule is escaped so that braces, colons, dots and parentheses in the sheet match
    // literally.
    QStringList patterns;
    for (const QString &rule : rules)
        patterns << QRegularExpression::escape(rule);
    // \A and \z anchor the match to the whole string, and " *" allows only runs of spaces between
    // rules. For example, rules {"a{}", "b{}"} match "a{}b{}" and "a{}  b{}" but not "a{}\nb{}" or
    // "b{} a{}".
    return QRegularExpression(QStringLiteral("\\A") + patterns.join(QStringLiteral(" *")) + QStringLiteral("\\z"))
        .match(sheet)
        .hasMatch();
}

// This disabled rule ends both the normal and the selected edit sheets.
const QString editDisabledRule = QStringLiteral(
    "QLineEdit:!enabled{background-color: rgb(235,235,235);border:2px solid rgb(190,190,190);border-radius:4px;color: rgb(80, 80, 80);}");
// Base, hover, then disabled, in that order. The base background rgb(235,235,235) and text
// rgb(50,50,50) are the palette colours that hiddenColumnsAreStyledWhenShown expects.
const QStringList editNormalRules = {
    QStringLiteral("QLineEdit{background-color: rgb(235,235,235);border:2px solid rgb(100,149,237);border-radius:4px;color: rgb(50, 50, 50);}"),
    QStringLiteral("QLineEdit:hover{background-color: rgb(245,245,245);border:2px solid rgb(100,149,237);border-radius:4px;}"),
    editDisabledRule};
// A selected edit has a light blue background and no hover rule.
const QStringList editSelectedRules = {
    QStringLiteral("QLineEdit{background-color: rgb(189,224,255);border:2px solid rgb(100,149,237);border-radius:4px;color: rgb(50, 50, 50);}"),
    editDisabledRule};
// This sheet has the same colours as the disabled rule but no state condition. In edit mode 2 it
// is the whole sheet of the frequency and Q fields of bands in use.
const QStringList editGreyRules = {
    QStringLiteral("QLineEdit{background-color: rgb(235,235,235);border:2px solid rgb(190,190,190);border-radius:4px;color: rgb(80, 80, 80);}")};
// Background, border and text are all one grey, so the text cannot be seen. styleSheetsAreExact
// finds it on an unused band's frequency field below 10, and bandCountShapesTheTable shows such a
// field as the visible, disabled placeholder.
const QStringList editDarkRules = {
    QStringLiteral("QLineEdit{background-color: rgb(70,70,70);border:2px solid rgb(70,70,70);border-radius:4px;color: rgb(70,70,70);}")};
// A band label is white normally and red while its band is selected.
const QString labelNormalSheet = QStringLiteral("color: rgb(255,255,255);");
const QString labelSelectedSheet = QStringLiteral("color: rgb(236,36,36);");

// Eight rules, of which only the resting handle image varies: "false" for a band that is not
// selected, "true" for the selected one. Hover, pressed and focus always use the true image at
// height 12.
QStringList sliderRules(const char *restingHandleImage)
{
    return {
        QStringLiteral("QSlider{border-color: #cbcbcb;}"),
        QStringLiteral("QSlider::groove:vertical { background: #cbcbcb;  width: 12px;  border-radius: 1px;  padding-left:-4px;  padding-right:-4px;  padding-top:1px;  padding-bottom:1px;  }"),
        QStringLiteral("QSlider::sub-page:vertical { background: #cbcbcb;  border-radius: 2px;  }"),
        QStringLiteral("QSlider::add-page:vertical {  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,   stop:0 #439cf4, stop:1 #439cf4);  background: qlineargradient(x1: 0, y1: 0.2, x2: 1, y2: 1,  stop: 0 #439cf4, stop: 1 #439cf4);  width: 10px;  border-radius: 2px;  }"),
        QStringLiteral("QSlider::handle:vertical { border-image: url(:/Image/img/%1.png); margin: -2px -7px -2px -7px; height: 11px;}").arg(QLatin1String(restingHandleImage)),
        QStringLiteral("QSlider::handle:vertical:hover { border-image: url(:/Image/img/true.png); margin: -2px -7px -2px -7px; height: 12px;}"),
        QStringLiteral("QSlider::handle:vertical:pressed{ border-image: url(:/Image/img/true.png); margin: -2px -7px -2px -7px; height: 12px;}"),
        QStringLiteral("QSlider::handle:vertical:focus{ border-image: url(:/Image/img/true.png); margin: -2px -7px -2px -7px; height: 12px;}")};
}

// Answers only for the run-time context, so a text shows which context asked.
class RunTimeContextTranslator : public QTranslator
{
public:
    // Any other context gets an empty string, which makes Qt fall back to the source text. The
    // "QLabel:" prefix therefore marks exactly the lookups made under that context.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QLabel") != 0)
            return QString();
        return QStringLiteral("QLabel:") + QString::fromUtf8(source);
    }
    // The base class judges emptiness by loaded data, and this translator loads none. It reports
    // content so that it is used as one that has translations.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestBandTable : public QObject
{
    Q_OBJECT

private slots:
    // qInstallMessageHandler returns the handler it replaces. That handler is kept so the filter
    // can forward to it and cleanupTestCase can put it back.
    void initTestCase()
    {
        ThreadLog::install();
        testLogHandler = qInstallMessageHandler(dropSizeHintWarnings);
    }
    void cleanupTestCase() { qInstallMessageHandler(testLogHandler); }
    // QtTest runs init before every test function and every data row. Records changed by one row,
    // such as a band count or a stored gain, therefore do not reach the next row;
    // wheelOverUnfocusedFieldDoesNothing relies on band 0 starting at 57 Hz.
    void init() { initAllData(); }

    void bandCountShapesTheTable_data();
    void bandCountShapesTheTable();
    void bandWidgetLookup();
    void typedValue_data();
    void typedValue();
    void step_data();
    void step();
    void wheelOverUnfocusedFieldDoesNothing();
    void sliderStoresAndSendsEveryValue();
    void chartUpdatingBlocksGainEdits();
    void refreshShowsRecordWithoutSending();
    void refreshShowsEveryGainByteAsItsTenth();
    void refreshHoldsTheSliderForAnyStoredGain_data();
    void refreshHoldsTheSliderForAnyStoredGain();
    void tableOfNoChannelTouchesNoRecord_data();
    void tableOfNoChannelTouchesNoRecord();
    void navigation_data();
    void navigation();
    void leavingAFieldSendsItOnceAndMovesTheHighlight();
    void highlightFollowsFocus_data();
    void highlightFollowsFocus();
    void styleSheetsAreExact();
    void editMode();
    void hiddenColumnsAreStyledWhenShown();
    void retranslate();
    void retranslateAsksTheRunTimeContext();
};

// Channel 3 carries band counts set by the test itself, including a negative one. With a count of
// -4, every band counts as unused.
void TestBandTable::bandCountShapesTheTable_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("bandCount");
    QTest::newRow("music, 7 bands") << 0 << 7;
    QTest::newRow("microphone, 7 bands") << 1 << 7;
    QTest::newRow("effect, 3 bands") << 2 << 3;
    QTest::newRow("subwoofer, 3 bands") << 4 << 3;
    QTest::newRow("ten bands") << 3 << 10;
    QTest::newRow("negative band count: no band in use") << 3 << -4;
}

void TestBandTable::bandCountShapesTheTable()
{
    QFETCH(int, channel);
    QFETCH(int, bandCount);
    // The count is set before the table is built, so the table lays out its columns from it.
    channelRecords[channel].bandCount = bandCount;
    TableFixture t(channel);
    Ui_Form1 *form = t.table->form();
    // The table has 31 columns. For a band count of 3: band 2 is in use; band 5 is a placeholder,
    // with its frequency field visible, disabled and dark; band 12 is hidden but its frequency
    // field stays enabled.
    for (int band = 0; band < 31; ++band) {
        const bool used = band < bandCount;
        const bool placeholder = !used && band < 10;
        QCOMPARE(bandWidgets.bandLabel(band, form)->isVisible(), used);
        QCOMPARE(t.widget(QValue, band)->isVisible(), used);
        QCOMPARE(t.widget(Gain, band)->isVisible(), used);
        QCOMPARE(t.widget(Slider, band)->isVisible(), used);
        QCOMPARE(t.widget(Freq, band)->isVisible(), used || placeholder);
        QCOMPARE(t.widget(Freq, band)->isEnabled(), used || band >= 10);
        QCOMPARE(t.widget(Freq, band)->styleSheet().startsWith("QLineEdit{background-color: rgb(70,70,70);"), placeholder);
    }
    // The slider runs from 0 to 120 and rests at 60, which is 0 dB. It holds half the gain byte,
    // and the gain byte is 120 plus the gain in tenths of a dB.
    QCOMPARE(t.slider(0)->maximum(), 120);
    QCOMPARE(t.slider(0)->maxLimit(), 120);
    QCOMPARE(t.slider(0)->value(), 60);
}

// Band indices count from 0 while object names count from 1, so band 4's label is label5 and band
// 30's slider is Slider__Gain_31.
void TestBandTable::bandWidgetLookup()
{
    TableFixture t(0);
    Ui_Form1 *form = t.table->form();
    QCOMPARE(bandWidgets.bandGainSlider(0, form)->objectName(), QString("Slider__Gain_1"));
    QCOMPARE(bandWidgets.bandGainSlider(30, form)->objectName(), QString("Slider__Gain_31"));
    QCOMPARE(bandWidgets.bandLabel(4, form)->objectName(), QString("label5"));
    QCOMPARE(bandWidgets.bandQValueEdit(9, form)->objectName(), QString("lineEdit_QValue_10"));
    QVERIFY(!bandWidgets.bandGainSlider(31, form));
    QVERIFY(!bandWidgets.bandFreqEdit(-1, form));

    // Both ends of the range are inclusive. (10, 9) is empty and leaves label11 shown, and (7, 30)
    // hides band 7, that is label8, through band 30, label31, while band 6's label7 stays.
    bandWidgets.setBandLabelsVisible(0, 30, form, true);
    bandWidgets.setBandLabelsVisible(10, 9, form, false);
    QVERIFY(form->label11->isVisible());
    bandWidgets.setBandLabelsVisible(7, 30, form, false);
    QVERIFY(form->label7->isVisible());
    QVERIFY(!form->label8->isVisible());
    QVERIFY(!form->label31->isVisible());
}

// Each row types into one field of channel 0 and expects the stored value, the shown text, the
// band's slider and the single frame sent.
void TestBandTable::typedValue_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("band");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QByteArray>("frame");

    // A frequency falls to the step at or below it (1 Hz up to 150, 2 Hz to
    // 500, 3 Hz to 1400, 4 Hz to 4000, 10 Hz above) and is stored and shown as
    // that step. Band 3: Q 1.0 (0A), 0 dB (78), then the index and the
    // checksum 88 + index bytes.
    QTest::newRow("1000hz: 998, index 305 + 166 = 471") << int(Freq) << 3 << "1000hz" << 998.0f << "998Hz" << 60
                            << hex("A57138323634 08 0201030A7801D760");
    QTest::newRow("1001: index 305 + 167 = 472") << int(Freq) << 3 << "1001" << 1001.0f << "1001Hz" << 60
                            << hex("A57138323634 08 0201030A7801D861");
    // Past 4000 the steps are 10 Hz: (9488 - 4000) / 10 gives 548 whole steps, so 4000 + 5480 =
    // 9480 at index 1255 + 548.
    QTest::newRow("9488: 9480, index 1255 + 548 = 1803") << int(Freq) << 3 << "9488" << 9480.0f << "9480Hz" << 60
                            << hex("A57138323634 08 0201030A78070B9A");
    QTest::newRow("2345: 2344, index 605 + 236 = 841") << int(Freq) << 3 << "2345" << 2344.0f << "2344Hz" << 60
                            << hex("A57138323634 08 0201030A780349D4");
    QTest::newRow("333: 332, index 130 + 91 = 221") << int(Freq) << 3 << "333" << 332.0f << "332Hz" << 60
                            << hex("A57138323634 08 0201030A7800DD65");
    QTest::newRow("151: 150, index 130") << int(Freq) << 3 << "151Hz" << 150.0f << "150Hz" << 60
                            << hex("A57138323634 08 0201030A7800820A");
    QTest::newRow("499: 498, index 130 + 174 = 304") << int(Freq) << 3 << "499" << 498.0f << "498Hz" << 60
                            << hex("A57138323634 08 0201030A780130B9");
    QTest::newRow("1399: 1397, index 305 + 299 = 604") << int(Freq) << 3 << "1399" << 1397.0f << "1397Hz" << 60
                            << hex("A57138323634 08 0201030A78025CE6");
    QTest::newRow("1402: 1400, index 605") << int(Freq) << 3 << "1402" << 1400.0f << "1400Hz" << 60
                            << hex("A57138323634 08 0201030A78025DE7");
    QTest::newRow("3999: 3996, index 605 + 649 = 1254") << int(Freq) << 3 << "3999" << 3996.0f << "3996Hz" << 60
                            << hex("A57138323634 08 0201030A7804E672");
    QTest::newRow("4009: 4000, index 1255") << int(Freq) << 3 << "4009" << 4000.0f << "4000Hz" << 60
                            << hex("A57138323634 08 0201030A7804E773");
    QTest::newRow("19999: 19990, index 1255 + 1599 = 2854") << int(Freq) << 3 << "19999" << 19990.0f << "19990Hz" << 60
                            << hex("A57138323634 08 0201030A780B26B9");
    // 25000 is held at the top step, 20000 Hz, which is index 1255 + 1600 = 2855 (0B 27).
    QTest::newRow("25000 limited") << int(Freq) << 3 << "25000" << 20000.0f << "20000Hz" << 60
                                   << hex("A57138323634 08 0201030A780B27BA");
    // This row and the next two end on the lowest step, 20 Hz at index 0, where the checksum is 88
    // alone.
    QTest::newRow("1.5kHz unreadable") << int(Freq) << 3 << "1.5kHz" << 20.0f << "20Hz" << 60
                                       << hex("A57138323634 08 0201030A78000088");
    QTest::newRow("1000.5 not whole") << int(Freq) << 3 << "1000.5" << 20.0f << "20Hz" << 60
                                      << hex("A57138323634 08 0201030A78000088");
    QTest::newRow("empty frequency") << int(Freq) << 3 << "" << 20.0f << "20Hz" << 60
                                     << hex("A57138323634 08 0201030A78000088");
    // A Q too is stored and shown as the tenth sent. Band 1: 0 dB (78), 134 Hz
    // (00 72), checksum F1 + Q byte - 03.
    QTest::newRow("Q 0.1 limited to 0.3") << int(QValue) << 1 << "0.1" << 0.3f << "0.3" << 60
                                          << hex("A57138323634 08 02010103780072F1");
    QTest::newRow("Q 20 limited") << int(QValue) << 1 << "20" << 15.0f << "15" << 60
                                  << hex("A57138323634 08 0201019678007284");
    // "nan" ends at the same 0.3 as a Q below the range.
    QTest::newRow("Q nan unreadable") << int(QValue) << 1 << "nan" << 0.3f << "0.3" << 60
                                      << hex("A57138323634 08 02010103780072F1");
    QTest::newRow("Q 2.25 to 2.3") << int(QValue) << 1 << "2.25" << 2.3f << "2.3" << 60
                                   << hex("A57138323634 08 0201011778007205");
    // A whole Q typed in is shown without ".0", as "4" here. In step(), a Q reached by stepping
    // keeps it, as in "15.0".
    QTest::newRow("Q 4.04 to 4") << int(QValue) << 1 << "4.04" << 4.0f << "4" << 60
                                 << hex("A57138323634 08 02010128780072 16");
    // -15 dB is held at -12 dB. That is gain byte 0, so the slider is at 0 and the checksum is 32.
    QTest::newRow("gain -15dB") << int(Gain) << 0 << "-15dB" << -12.0f << "-12.0dB" << 0
                                << hex("A57138323634 08 0201000A00002532");
    // 3.5 dB is 35 tenths, so the byte is 120 + 35 = 155 (9B), the slider is 155 / 2 = 77, and the
    // checksum is the low byte of 32 + 9B = CD.
    QTest::newRow("gain 3.5") << int(Gain) << 0 << "3.5" << 3.5f << "3.5dB" << 77
                              << hex("A57138323634 08 0201000A9B0025CD");
    // Stored as sent and shown, 3.5 dB (a float just above 3.45).
    QTest::newRow("gain 3.45 to 3.5") << int(Gain) << 0 << "3.45" << 3.5f << "3.5dB" << 77
                                      << hex("A57138323634 08 0201000A9B0025CD");
    // Halfway between two tenths a gain goes to the upper one, below zero as
    // above; the slider takes the gain byte halved. Band 0: Q 1.0 (0A), 57 Hz
    // (00 25), checksum 32 + gain byte.
    QTest::newRow("gain -0.25 to -0.2") << int(Gain) << 0 << "-0.25" << -0.2f << "-0.2dB" << 59
                                        << hex("A57138323634 08 0201000A760025A8");
    QTest::newRow("gain -0.75dB to -0.7") << int(Gain) << 0 << "-0.75dB" << -0.7f << "-0.7dB" << 56
                                          << hex("A57138323634 08 0201000A710025A3");
    QTest::newRow("gain -3.75 to -3.7") << int(Gain) << 0 << "-3.75" << -3.7f << "-3.7dB" << 41
                                        << hex("A57138323634 08 0201000A53002585");
    QTest::newRow("gain -5.25 to -5.2") << int(Gain) << 0 << "-5.25" << -5.2f << "-5.2dB" << 34
                                        << hex("A57138323634 08 0201000A44002576");
    QTest::newRow("gain -11.75 to -11.7") << int(Gain) << 0 << "-11.75" << -11.7f << "-11.7dB" << 1
                                          << hex("A57138323634 08 0201000A03002535");
    QTest::newRow("gain 3.25 to 3.3") << int(Gain) << 0 << "3.25" << 3.3f << "3.3dB" << 76
                                      << hex("A57138323634 08 0201000A990025CB");
    // The shown text drops the sign of a zero gain.
    QTest::newRow("gain -0.04 to 0, never -0.0") << int(Gain) << 0 << "-0.04" << 0.0f << "0.0dB" << 60
                                                 << hex("A57138323634 08 0201000A780025AA");
    // 4.6 dB is 166 tenths above -12 dB: slider step 83, not the 82 a float's 4.5999 would give.
    QTest::newRow("gain 4.6") << int(Gain) << 0 << "4.6" << 4.6f << "4.6dB" << 83
                              << hex("A57138323634 08 0201000AA60025D8");
    // "inf" is treated as unreadable and leaves 0 dB, byte 78.
    QTest::newRow("gain inf unreadable") << int(Gain) << 0 << "inf" << 0.0f << "0.0dB" << 60
                                         << hex("A57138323634 08 0201000A780025AA");
}

// Every row runs on channel 0, whose table shows 7 bands.
void TestBandTable::typedValue()
{
    QFETCH(int, row);
    QFETCH(int, band);
    QFETCH(QString, typed);
    QFETCH(float, stored);
    QFETCH(QString, shown);
    QFETCH(int, sliderValue);
    QFETCH(QByteArray, frame);

    TableFixture t(0);
    MyLineEdit *field = t.edit(Row(row), band);
    focus(field);
    // With all text selected, the typed keys replace it.
    field->selectAll();
    QTest::keyClicks(field, typed);
    // Typing an empty string presses no key, so Backspace is what clears the selected text.
    if (typed.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    // Return commits the field. The checks below expect exactly one frame from that commit.
    QTest::keyClick(field, Qt::Key_Return);

    const EqChannelData &record = channelRecords[0];
    // Picks the record array the row edits. The Slider row never appears in this data.
    const float value = row == Freq ? record.freq[band] : row == QValue ? record.q[band] : record.gain[band];
    QCOMPARE(value, stored);
    QCOMPARE(field->text(), shown);
    QCOMPARE(t.slider(band)->value(), sliderValue);
    QCOMPARE(t.framesSent(), QList<QByteArray>{frame});

    // The chart shows the band with the new value.
    const EqCurveParams shownOnChart = t.chart->params();
    const float charted = row == Freq ? shownOnChart.freq[band] : row == QValue ? shownOnChart.q[band] : shownOnChart.gain[band];
    QCOMPARE(charted, stored);
    // The band whose field was edited is the one selected on the chart.
    QCOMPARE(t.chart->selectedHandle(), band);
}

// Each row takes one step on band 1 of channel 0, by key or by wheel. The step is 0.2 dB for gain
// and 0.1 for Q, and for frequency it follows the stepping of typedValue.
void TestBandTable::step_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QString>("shown");
    // -1 marks rows whose slider is not checked.
    QTest::addColumn<int>("sliderValue"); // gain rows only

    // Above 150 the steps are 2 Hz, so one step up from 150 gives 152.
    QTest::newRow("150 Hz up") << int(Freq) << 150.0f << 1 << false << 152.0f << "152Hz" << -1;
    // 629 = 500 + 43 * 3 is already a step, so one step up gives 632.
    QTest::newRow("629 Hz up") << int(Freq) << 629.0f << 1 << true << 632.0f << "632Hz" << -1;
    QTest::newRow("20000 Hz up stays") << int(Freq) << 20000.0f << 1 << false << 20000.0f << "20000Hz" << -1;
    QTest::newRow("20 Hz down stays") << int(Freq) << 20.0f << -1 << true << 20.0f << "20Hz" << -1;
    // The start-up 1000 Hz lies between the steps 998 (index 471) and 1001: a
    // step counts from 998, so up gives 1001 and down 995.
    QTest::newRow("1000 Hz up") << int(Freq) << 1000.0f << 1 << false << 1001.0f << "1001Hz" << -1;
    QTest::newRow("1000 Hz down") << int(Freq) << 1000.0f << -1 << true << 995.0f << "995Hz" << -1;
    // 14.95 steps up to the upper limit, 15.0.
    QTest::newRow("Q 14.95 up") << int(QValue) << 14.95f << 1 << false << 15.0f << "15.0" << -1;
    QTest::newRow("Q 0.3 down stays") << int(QValue) << 0.3f << -1 << true << 0.3f << "0.3" << -1;
    QTest::newRow("Q 1 up by key") << int(QValue) << 1.0f << 1 << true << 1.1f << "1.1" << -1;
    QTest::newRow("gain 0.2 down to zero") << int(Gain) << 0.2f << -1 << false << 0.0f << "0.0dB" << 60;
    // 11.9 + 0.2 is held at 12.0 dB, which is byte 240 and slider 120.
    QTest::newRow("gain 11.9 up limited") << int(Gain) << 11.9f << 1 << true << 12.0f << "12.0dB" << 120;
    // -3.2 dB is byte 120 - 32 = 88, and 88 / 2 = 44.
    QTest::newRow("gain -3 down") << int(Gain) << -3.0f << -1 << true << -3.2f << "-3.2dB" << 44;
}

void TestBandTable::step()
{
    QFETCH(int, row);
    QFETCH(float, start);
    QFETCH(int, delta);
    QFETCH(bool, byKey);
    QFETCH(float, stored);
    QFETCH(QString, shown);
    QFETCH(int, sliderValue);

    const int band = 1;
    EqChannelData &record = channelRecords[0];
    // The reference points into the live record, so the QCOMPARE below reads what the table
    // stored. It is written before the fixture so that the table starts by showing it.
    float &value = row == Freq ? record.freq[band] : row == QValue ? record.q[band] : record.gain[band];
    value = start;
    TableFixture t(0);
    MyLineEdit *field = t.edit(Row(row), band);
    focus(field);
    // Cleared after focusing so the count covers only the step itself.
    t.sent->clear();

    if (byKey)
        QTest::keyClick(field, delta > 0 ? Qt::Key_Up : Qt::Key_Down);
    else
        wheel(field, 120 * delta);

    QCOMPARE(value, stored);
    QCOMPARE(field->text(), shown);
    QCOMPARE(t.sent->count(), 1);
    if (row == Gain)
        QCOMPARE(t.slider(band)->value(), sliderValue);
}

// Band 2's gain field holds the focus while the wheel turns over band 0's fields, so none of them
// may change, store or send.
void TestBandTable::wheelOverUnfocusedFieldDoesNothing()
{
    TableFixture t(0);
    focus(t.edit(Gain, 2));
    t.sent->clear();
    for (Row row : {Freq, QValue, Gain}) {
        MyLineEdit *field = t.edit(row, 0);
        const QString before = field->text();
        wheel(field, 120);
        QCOMPARE(field->text(), before);
    }
    QCOMPARE(channelRecords[0].freq[0], 57.0f);
    QCOMPARE(channelRecords[0].gain[0], 0.0f);
    QCOMPARE(t.sent->count(), 0);
}

// Band 2's frequency is set before the table is built so the frame carries it.
void TestBandTable::sliderStoresAndSendsEveryValue()
{
    channelRecords[4].freq[2] = 250;
    TableFixture t(4);
    focus(t.slider(2));
    t.sent->clear();
    // Slider 75 is byte 150, that is +30 tenths, so 3.0 dB. The frame carries the gain byte 96,
    // which is 150.
    t.slider(2)->setValue(75);
    QCOMPARE(channelRecords[4].gain[2], 3.0f);
    QCOMPARE(t.edit(Gain, 2)->text(), QString("3.0dB"));
    QCOMPARE(t.chart->params().gain[2], 3.0f);
    QCOMPARE(t.framesSent(), QList<QByteArray>{hex("A57138323634 08 0701020A9600B45E")});

    // Each key moves the slider one step, 0.2 dB, and sends one frame: 3.0 becomes 3.4 dB and the
    // count reaches 3.
    QTest::keyClick(t.slider(2), Qt::Key_Up);
    QTest::keyClick(t.slider(2), Qt::Key_Up);
    QCOMPARE(t.sent->count(), 3);
    QCOMPARE(t.edit(Gain, 2)->text(), QString("3.4dB"));
}

// While the public chartUpdating flag is set, neither a slider move nor a committed gain is stored
// or sent. The flag is cleared again before the checks.
void TestBandTable::chartUpdatingBlocksGainEdits()
{
    TableFixture t(0);
    t.table->chartUpdating = true;
    t.slider(0)->setValue(90);
    MyLineEdit *gain = t.edit(Gain, 0);
    focus(gain);
    gain->setText("5");
    QTest::keyClick(gain, Qt::Key_Return);
    t.table->chartUpdating = false;
    QCOMPARE(channelRecords[0].gain[0], 0.0f);
    QCOMPARE(t.sent->count(), 0);
}

// refresh shows values written straight into the record and sends nothing. The gain stays the
// float that was written.
void TestBandTable::refreshShowsRecordWithoutSending()
{
    TableFixture t(1);
    channelRecords[1].gain[2] = 3.3f;
    channelRecords[1].q[2] = 0.7f;
    channelRecords[1].freq[2] = 1250.0f;
    t.table->refresh();
    QCOMPARE(t.edit(Gain, 2)->text(), QString("3.3dB"));
    // 3.3 dB is byte 153, and 153 / 2 = 76 in integer division.
    QCOMPARE(t.slider(2)->value(), 76);
    QCOMPARE(t.edit(QValue, 2)->text(), QString("0.7"));
    QCOMPARE(t.edit(QValue, 3)->text(), QString("1"));
    QCOMPARE(t.edit(Freq, 2)->text(), QString("1250Hz"));
    QCOMPARE(t.edit(Freq, 30)->text(), QString("20000Hz"));
    QCOMPARE(channelRecords[1].gain[2], 3.3f);
    QCOMPARE(t.sent->count(), 0);
}

// A gain read from the processor or a file is a whole tenth: every byte shows
// as its tenth, and a byte read is the byte sent back.
void TestBandTable::refreshShowsEveryGainByteAsItsTenth()
{
    // The table is built without a fixture and is never shown. The spy watches it directly.
    Form1 table(0);
    QSignalSpy sent(&table, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    Ui_Form1 *form = table.form();
    // Bytes 0 to 240 cover -12.0 to +12.0 dB in tenths.
    for (int byte = 0; byte <= 240; ++byte) {
        channelRecords[0].gain[2] = byteToGain(byte);
        table.refresh();
        const int tenths = byte - 120;
        // The sign is written apart so that magnitudes under one dB keep it. For example, byte 115
        // gives -5 tenths, which is "-" then 0 then 5, "-0.5dB".
        const QString expected = QStringLiteral("%1%2.%3dB")
                                     .arg(tenths < 0 ? "-" : "")
                                     .arg(std::abs(tenths) / 10)
                                     .arg(std::abs(tenths) % 10);
        QCOMPARE(bandWidgets.bandGainEdit(2, form)->text(), expected);
        // An odd byte halves downward, so both 120 and 121 put the slider at 60.
        QCOMPARE(bandWidgets.bandGainSlider(2, form)->value(), byte / 2);
        // Calling the slot directly sends the shown gain. Byte 11 of the frame is where the gain
        // byte sits in the frames of typedValue. takeLast also empties the spy for the next pass.
        table.LineEdit_Gain_slot(2);
        QCOMPARE(static_cast<unsigned char>(sent.takeLast().at(1).toByteArray().at(11)), static_cast<unsigned>(byte));
    }
}

// Whatever float the record holds, refresh keeps the slider inside 0..120. NaN and -infinity go to
// 0 and a huge value goes to 120.
void TestBandTable::refreshHoldsTheSliderForAnyStoredGain_data()
{
    QTest::addColumn<float>("gain");
    QTest::addColumn<int>("slider");
    QTest::newRow("3.3 dB") << 3.3f << 76;
    QTest::newRow("no number") << std::numeric_limits<float>::quiet_NaN() << 0;
    QTest::newRow("huge") << 1e30f << 120;
    QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity() << 0;
}

void TestBandTable::refreshHoldsTheSliderForAnyStoredGain()
{
    QFETCH(float, gain);
    QFETCH(int, slider);
    Form1 table(0);
    channelRecords[0].gain[2] = gain;
    table.refresh();
    QCOMPARE(bandWidgets.bandGainSlider(2, table.form())->value(), slider);
}

// Channels with no record in these tests.
void TestBandTable::tableOfNoChannelTouchesNoRecord_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("channel 5") << 5;
    QTest::newRow("channel -1") << -1;
}

void TestBandTable::tableOfNoChannelTouchesNoRecord()
{
    QFETCH(int, channel);
    // sizeof covers the whole array, so the byte copy snapshots every channel's record for the
    // comparison below.
    const QByteArray before(reinterpret_cast<const char *>(channelRecords), sizeof channelRecords);
    Form1 table(channel);
    QSignalSpy sent(&table, SIGNAL(CommunicationWrite(QByteArray,QByteArray)));
    Ui_Form1 *form = table.form();
    table.refresh();
    bandWidgets.bandGainEdit(0, form)->setText("3.5dB");
    // The gain slot, the frequency slot and a slider move are each driven directly, and none of
    // them may send or write a record.
    table.LineEdit_Gain_slot(0);
    bandWidgets.bandFreqEdit(0, form)->setText("1000Hz");
    table.LineEdit_Freq_slot(0);
    bandWidgets.bandGainSlider(0, form)->setValue(90);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(channelRecords), sizeof channelRecords), before);
    // isVisibleTo checks against the unshown table itself. The label is hidden even relative to
    // its table.
    QVERIFY(!bandWidgets.bandLabel(0, form)->isVisibleTo(&table));
}

void TestBandTable::navigation_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<int>("toRow");
    QTest::addColumn<int>("toBand");

    // Page Up cycles a band's column upward, frequency to gain to Q to frequency, and Page Down
    // goes the other way.
    QTest::newRow("PgUp frequency to gain") << int(Freq) << 2 << int(Qt::Key_PageUp) << false << int(Gain) << 2;
    QTest::newRow("PgUp Q to frequency") << int(QValue) << 2 << int(Qt::Key_PageUp) << false << int(Freq) << 2;
    QTest::newRow("PgUp gain to Q") << int(Gain) << 2 << int(Qt::Key_PageUp) << false << int(QValue) << 2;
    QTest::newRow("PgDn frequency to Q") << int(Freq) << 4 << int(Qt::Key_PageDown) << false << int(QValue) << 4;
    QTest::newRow("PgDn Q to gain") << int(QValue) << 4 << int(Qt::Key_PageDown) << false << int(Gain) << 4;
    QTest::newRow("PgDn gain to frequency") << int(Gain) << 4 << int(Qt::Key_PageDown) << false << int(Freq) << 4;
    // In edit mode 2 the frequency and Q fields are disabled, as editMode shows, so Page Down from
    // gain stays put.
    QTest::newRow("PgDn gain, graphic: stays") << int(Gain) << 4 << int(Qt::Key_PageDown) << true << int(Gain) << 4;
    // Home and End jump to band 0 and to band 6, the last of channel 0's 7 bands.
    QTest::newRow("Home") << int(QValue) << 5 << int(Qt::Key_Home) << false << int(QValue) << 0;
    QTest::newRow("Home on band 0") << int(Gain) << 0 << int(Qt::Key_Home) << false << int(Gain) << 0;
    QTest::newRow("End") << int(Freq) << 1 << int(Qt::Key_End) << false << int(Freq) << 6;
    QTest::newRow("End on last band") << int(Gain) << 6 << int(Qt::Key_End) << false << int(Gain) << 6;
    QTest::newRow("Right") << int(Freq) << 2 << int(Qt::Key_Right) << false << int(Freq) << 3;
    // Left and Right wrap around the 7 bands in use, on the sliders as on the fields.
    QTest::newRow("Right wraps") << int(Gain) << 6 << int(Qt::Key_Right) << false << int(Gain) << 0;
    QTest::newRow("Left") << int(QValue) << 3 << int(Qt::Key_Left) << false << int(QValue) << 2;
    QTest::newRow("Left wraps") << int(QValue) << 0 << int(Qt::Key_Left) << false << int(QValue) << 6;
    QTest::newRow("slider Right") << int(Slider) << 5 << int(Qt::Key_Right) << false << int(Slider) << 6;
    QTest::newRow("slider Right wraps") << int(Slider) << 6 << int(Qt::Key_Right) << false << int(Slider) << 0;
    QTest::newRow("slider Left wraps") << int(Slider) << 0 << int(Qt::Key_Left) << false << int(Slider) << 6;
}

void TestBandTable::navigation()
{
    QFETCH(int, row);
    QFETCH(int, band);
    QFETCH(int, key);
    QFETCH(bool, graphic);
    QFETCH(int, toRow);
    QFETCH(int, toBand);

    TableFixture t(0);
    if (graphic)
        t.table->setEditMode(2);
    QWidget *start = t.widget(Row(row), band);
    focus(start);
    // The key goes to the focused start widget. QTRY_COMPARE waits for the focus change that the
    // table makes in response.
    QTest::keyClick(start, Qt::Key(key));
    QTRY_COMPARE(QApplication::focusWidget(), t.widget(Row(toRow), toBand));
}

// Band 1 is left for band 2. The field that was left is sent once, and the highlight moves with
// the focus.
void TestBandTable::leavingAFieldSendsItOnceAndMovesTheHighlight()
{
    TableFixture t(0);
    focus(t.edit(Freq, 1));
    QCOMPARE(t.table->selectedBandIndex(), 1);
    QCOMPARE(t.chart->selectedHandle(), 1);
    QVERIFY(t.table->form()->label2->styleSheet().contains("236,36,36"));
    t.sent->clear();

    // A mouse click takes the focus away from band 1's frequency field.
    QTest::mouseClick(t.edit(Gain, 2), Qt::LeftButton);
    QTRY_VERIFY(t.edit(Gain, 2)->hasFocus());
    QCOMPARE(t.framesSent().size(), 1);
    // The frame's band byte is 01, the band that was left, not the one clicked.
    QVERIFY(t.framesSent().first().startsWith(hex("A57138323634 08 020101")));
    QCOMPARE(t.table->selectedBandIndex(), 2);
    QCOMPARE(t.chart->selectedHandle(), 2);
    QCOMPARE(t.table->form()->label2->styleSheet(), QString("color: rgb(255,255,255);"));
    QVERIFY(t.table->form()->label3->styleSheet().contains("236,36,36"));
    // Focusing a gain field highlights the whole column, including the frequency field.
    QVERIFY(t.edit(Freq, 2)->styleSheet().startsWith("QLineEdit{background-color: rgb(189,224,255);"));
    // The selected band's slider rests on the true image, while band 1's slider is back on false.
    QVERIFY(t.slider(2)->styleSheet().contains("QSlider::handle:vertical { border-image: url(:/Image/img/true.png); margin: -2px -7px -2px -7px; height: 11px;}"));
    QVERIFY(t.slider(1)->styleSheet().contains("QSlider::handle:vertical { border-image: url(:/Image/img/false.png);"));
}

void TestBandTable::highlightFollowsFocus_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("frequency") << int(Freq);
    QTest::newRow("Q") << int(QValue);
    QTest::newRow("gain") << int(Gain);
    QTest::newRow("slider") << int(Slider);
}

// Each data row runs the same checks through one row type. label4 belongs to band 3 and label6 to
// band 5.
void TestBandTable::highlightFollowsFocus()
{
    QFETCH(int, row);
    TableFixture t(0);
    Ui_Form1 *form = t.table->form();

    focus(t.widget(Row(row), 3));
    QCOMPARE(t.table->selectedBandIndex(), 3);
    QCOMPARE(t.chart->selectedHandle(), 3);
    QCOMPARE(form->label4->styleSheet(), labelSelectedSheet);

    focus(t.widget(Row(row), 5));
    QCOMPARE(t.table->selectedBandIndex(), 5);
    QCOMPARE(t.chart->selectedHandle(), 5);
    QCOMPARE(form->label4->styleSheet(), labelNormalSheet);
    QCOMPARE(form->label6->styleSheet(), labelSelectedSheet);

    // Focus leaving the table selects the band it left on the chart and
    // restores its look; the table still names it as the last band.
    t.chart->setSelected(0);
    t.widget(Row(row), 5)->clearFocus();
    QCOMPARE(t.chart->selectedHandle(), 5);
    QCOMPARE(form->label6->styleSheet(), labelNormalSheet);
    QVERIFY(isSheet(t.slider(5)->styleSheet(), sliderRules("false")));
    QCOMPARE(t.table->selectedBandIndex(), 5);
}

// Compares whole sheets rule by rule, through isSheet.
void TestBandTable::styleSheetsAreExact()
{
    TableFixture t(0);
    Ui_Form1 *form = t.table->form();
    QVERIFY(isSheet(t.edit(Freq, 0)->styleSheet(), editNormalRules));
    // Band 30 is unused on channel 0, yet its gain field already holds the normal sheet.
    QVERIFY(isSheet(t.edit(Gain, 30)->styleSheet(), editNormalRules));
    QVERIFY(isSheet(t.slider(0)->styleSheet(), sliderRules("false")));
    QVERIFY(isSheet(t.edit(Freq, 8)->styleSheet(), editDarkRules));
    // Band 6's label has a colour of its own even when not selected.
    QCOMPARE(form->label7->styleSheet(), QString("color:#D0D0D0;"));

    // Focusing band 1's slider marks all three of its fields as selected.
    focus(t.slider(1));
    for (Row row : {Freq, QValue, Gain})
        QVERIFY(isSheet(t.edit(row, 1)->styleSheet(), editSelectedRules));
    QVERIFY(isSheet(t.slider(1)->styleSheet(), sliderRules("true")));
    QCOMPARE(form->label2->styleSheet(), labelSelectedSheet);

    t.table->setEditMode(2);
    // Edit mode 2 greys the frequency and Q fields of bands in use, while the placeholder at band
    // 8 stays dark.
    QVERIFY(isSheet(t.edit(Freq, 6)->styleSheet(), editGreyRules));
    QVERIFY(isSheet(t.edit(QValue, 6)->styleSheet(), editGreyRules));
    QVERIFY(isSheet(t.edit(Freq, 8)->styleSheet(), editDarkRules));
}

// Channel 2 has 3 bands. The sheets are captured first so that returning to mode 1 can be checked
// against the exact starting text.
void TestBandTable::editMode()
{
    TableFixture t(2);
    const QString normal = t.edit(Freq, 0)->styleSheet();
    const QString dark = t.edit(Freq, 5)->styleSheet();
    // In mode 2, frequency and Q are disabled and greyed for the bands in use, while gain and
    // slider stay enabled.
    t.table->setEditMode(2);
    for (int band = 0; band < 3; ++band) {
        for (Row row : {Freq, QValue}) {
            QVERIFY(!t.edit(row, band)->isEnabled());
            QVERIFY(t.edit(row, band)->styleSheet().startsWith("QLineEdit{background-color: rgb(235,235,235);border:2px solid rgb(190,190,190);"));
        }
        QVERIFY(t.edit(Gain, band)->isEnabled());
        QVERIFY(t.slider(band)->isEnabled());
    }
    QCOMPARE(t.edit(Freq, 5)->styleSheet(), dark);
    // Mode 3 also leaves band 0's frequency disabled.
    t.table->setEditMode(3);
    QVERIFY(!t.edit(Freq, 0)->isEnabled());
    t.table->setEditMode(1);
    QVERIFY(t.edit(QValue, 2)->isEnabled());
    QCOMPARE(t.edit(Freq, 0)->styleSheet(), normal);
    QCOMPARE(t.edit(Freq, 5)->styleSheet(), dark);
}

// The columns beyond the band count are hidden for good and are not styled
// while hidden; one shown after all looks like the columns in use.
void TestBandTable::hiddenColumnsAreStyledWhenShown()
{
    // Qt polishes a widget, applying its style sheet, only once the widget is shown.
    // WA_WState_Polished marks that this has happened.
    TableFixture t(0);
    QWidget *used = t.widget(QValue, 0);
    QVERIFY(used->testAttribute(Qt::WA_WState_Polished));
    for (QWidget *hidden : {t.widget(QValue, 7), t.widget(Gain, 20), t.widget(Slider, 30), t.widget(Freq, 10),
                            static_cast<QWidget *>(bandWidgets.bandLabel(12, t.table->form()))}) {
        QVERIFY(hidden->isHidden());
        QVERIFY(!hidden->testAttribute(Qt::WA_WState_Polished));
    }

    QWidget *late = t.widget(QValue, 7);
    // Showing the column late polishes it, and its palette then takes the colours of the normal
    // sheet, the same as a field in use.
    late->show();
    QVERIFY(late->testAttribute(Qt::WA_WState_Polished));
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
        QCOMPARE(late->palette().color(role), used->palette().color(role));
    QCOMPARE(late->palette().color(QPalette::Base), QColor(235, 235, 235));
    QCOMPARE(late->palette().color(QPalette::Text), QColor(50, 50, 50));
}

void TestBandTable::retranslate()
{
    TableFixture t(0);
    QTranslator english;
    // The translation file comes from the Qt resource system. The QVERIFY fails the test if it is
    // not found.
    QVERIFY(english.load(":/language/en.qm"));
    QCoreApplication::installTranslator(&english);
    t.table->retranslate();
    Ui_Form1 *form = t.table->form();
    QCOMPARE(form->label->text(), QString("Num"));
    QCOMPARE(form->label_2->text(), QString("Fre:"));
    QCOMPARE(form->label_3->text(), QString("Q:"));
    QCOMPARE(form->label_4->text(), QString("Gain:"));
    // label_5 gets no lookup at all and keeps its source text, whichever translator is installed.
    QCOMPARE(form->label_5->text(), QString("不变："));
    // After the translator is removed, retranslating falls back to the source texts.
    QCoreApplication::removeTranslator(&english);
    t.table->retranslate();
    QCOMPARE(form->label->text(), QString("标号"));
}

// Translations are looked up under the run-time context QLabel. Only label through label_4 take
// the prefix, while label_5 and the band numbers keep their own text.
void TestBandTable::retranslateAsksTheRunTimeContext()
{
    TableFixture t(0);
    RunTimeContextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    t.table->retranslate();
    // The translator can be removed before the checks, since retranslate has already written the
    // texts.
    QCoreApplication::removeTranslator(&translator);
    Ui_Form1 *form = t.table->form();
    QCOMPARE(form->label->text(), QString("QLabel:标号"));
    QCOMPARE(form->label_2->text(), QString("QLabel:频率："));
    QCOMPARE(form->label_3->text(), QString("QLabel:Q值："));
    QCOMPARE(form->label_4->text(), QString("QLabel:增益："));
    QCOMPARE(form->label_5->text(), QString("不变："));
    QCOMPARE(form->label1->text(), QString("1"));
}

// QTEST_MAIN builds the application object that widgets need and runs every private slot.
// Including the moc output is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestBandTable)
#include "tst_bandtable.moc"
