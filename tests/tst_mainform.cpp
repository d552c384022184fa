// The channel strip: chart drags and wheel steps stored, shown in the band
// table and sent; marker drags reaching the page with one command; reset,
// bypass, selection and texts per channel.

#define QTEST_QPA_MOUSE_HANDLING
#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "equaliser/form1.h"
#include "equaliser/mainform.h"
#include "pages/centreout.h"
#include "pages/microphone.h"
#include "pages/subwooferout.h"
#include "support/commandspy.h"
#include "support/fieldinput.h"
#include "support/threadlog.h"
#include "support/translated.h"
#include "support/wheelinput.h"
#include "ui_form1.h"
#include "widgets/chartview.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <iterator>

namespace {

// Start-up values captured once after initAllData. init copies them back before every test, so one
// test's edits do not leak into the next.
EqChannelData startRecords[5];

// The strip of one channel, refreshed, in an active window.
struct StripFixture {
    // The strip takes its channel from `mainFormCount` when it is built (see construction).
    // Setting both globals first makes this strip, and the view it reads, belong to `channel`.
    // Records must be changed before this constructor, because refresh reads them here.
    explicit StripFixture(int channel) : channel(channel)
    {
        mainFormCount = channel;
        currentChannel = channel;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        strip = new MainForm(&window);
        layout->addWidget(strip);
        // A fixed size keeps the chart's handle and marker positions the same from run to run.
        window.resize(1100, 620);
        strip->refresh();
    }
    // Returns false when the window cannot be shown active; every caller wraps it in QVERIFY.
    bool show()
    {
        if (!FieldInput::showActive(&window))
            return false;
        // Hit areas are where the chart last drew; refresh again at the shown size.
        strip->refresh();
        return true;
    }

    Chartview *chart() const { return strip->findChild<Chartview *>("widget_chart"); }
    Form1 *table() const { return strip->findChild<Form1 *>(); }
    MyLineEdit *freqEdit(int band) const { return bandWidgets.bandFreqEdit(band, table()->form()); }
    MyLineEdit *qEdit(int band) const { return bandWidgets.bandQValueEdit(band, table()->form()); }
    MyLineEdit *gainEdit(int band) const { return bandWidgets.bandGainEdit(band, table()->form()); }
    DSlider *gainSlider(int band) const { return bandWidgets.bandGainSlider(band, table()->form()); }
    // The channel's page is the first widget inside "widget_change", for example Microphone or
    // SubwooferOut.
    QWidget *page() const { return strip->findChild<QWidget *>("widget_change")->findChild<QWidget *>(); }
    HSlider *pageSlider(int index) const;
    MyLineEdit *pageEdit(int index) const;

    int channel;
    QWidget window;
    MainForm *strip;
};

// Used in markerDrags for channels 1 and 4 only, whose pages are Microphone and SubwooferOut.
HSlider *StripFixture::pageSlider(int index) const
{
    if (auto *microphone = qobject_cast<Microphone *>(page()))
        return microphone->getSlider(index);
    return qobject_cast<SubwooferOut *>(page())->getSlider(index);
}

MyLineEdit *StripFixture::pageEdit(int index) const
{
    if (auto *microphone = qobject_cast<Microphone *>(page()))
        return microphone->getLineEdit(index);
    return qobject_cast<SubwooferOut *>(page())->getLineEdit(index);
}

// Rounds the centre of a hit area to a whole pixel for mouse events.
QPoint centreOf(const QRectF &rect) { return rect.center().toPoint(); }

// One move straight to the end point between press and release, so the chart sees one drag step.
void drag(QWidget *widget, QPoint from, QPoint to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(widget, to);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// Kept as int in the data rows and cast back in bandEdits.
enum BandAction { DragTopLeft, DragBottomRight, NudgeRight, WheelUp, WheelDown, WheelUpFocusedGain, TypeGainThenClickBand };

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void bandEdits_data();
    void bandEdits();
    void chartDragStoresTheStep_data();
    void chartDragStoresTheStep();
    void reportsLeftAlone_data();
    void reportsLeftAlone();
    void markerDrags_data();
    void markerDrags();
    void resetAndBypass_data();
    void resetAndBypass();
    void selection();
    void construction();
    void retranslate_data();
    void retranslate();
};

void TestMainForm::initTestCase()
{
    // The log is installed before any data or widgets exist. initAllData then gives the start-up
    // records that are copied on the next line.
    ThreadLog::install();
    initAllData();
    std::copy(std::begin(channelRecords), std::end(channelRecords), std::begin(startRecords));
}

void TestMainForm::init()
{
    std::copy(std::begin(startRecords), std::end(startRecords), std::begin(channelRecords));
    // -1 means no handle is selected before each test.
    selectedHandle = -1;
    micHighPassIndex = 80;      // 100 Hz
    subHighPassIndex = 10;      // 30 Hz
    subLowPassIndex = 255;      // 400 Hz
}

// `slider` is the gain slider position. It runs from 0 at -12 dB to 120 at +12 dB, five steps per
// dB around 60 at 0 dB, with halves dropped: 5 dB gives 85 and 3.3 dB gives 76. `sent` holds every
// command expected from the strip and table together.
void TestMainForm::bandEdits_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("eqType");
    QTest::addColumn<float>("startGain");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("texts");   // frequency, Q, gain
    QTest::addColumn<int>("slider");
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("gain");
    QTest::addColumn<QStringList>("sent");

    // Parametric (type 127): a drag past the top left corner gives 20 Hz and +12 dB.
    QTest::newRow("music band 1 to the corner") << 0 << 1 << 127 << 0.f << int(DragTopLeft)
        << QStringList{"20Hz", "1", "12.0dB"} << 120 << 20.f << 12.f
        << QStringList{command("35 82 02 01", "A5 71 38 32 36 34 08 02 01 01 0A F0 00 00 FE")};
    // One wheel notch of 120 moves the gain by 0.2 dB: 0 becomes 0.2 dB and the slider goes from
    // 60 to 61.
    QTest::newRow("effect band 0 wheel up") << 2 << 0 << 127 << 0.f << int(WheelUp)
        << QStringList{"100Hz", "1", "0.2dB"} << 61 << 100.f << 0.2f
        << QStringList{command("35 82 04 01", "A5 71 38 32 36 34 08 04 01 00 0A 7A 00 50 D9")};
    QTest::newRow("centre band 2 graphic to the bottom") << 3 << 2 << 0 << 0.f << int(DragBottomRight)
        << QStringList{"6300Hz", "1", "-12.0dB"} << 0 << 6300.f << -12.f
        << QStringList{command("35 82 06 01", "A5 71 38 32 36 34 08 06 01 02 0A 00 05 CD E5")};
    QTest::newRow("microphone band 2 to the corner") << 1 << 2 << 127 << 0.f << int(DragTopLeft)
        << QStringList{"20Hz", "1", "12.0dB"} << 120 << 20.f << 12.f
        << QStringList{command("35 82 03 01", "A5 71 38 32 36 34 08 03 01 02 0A F0 00 00 00")};
    // Band 3 keeps the start-up 1000 Hz, which goes out as the step below it, 998 Hz (01 D7).
    QTest::newRow("microphone band 3 wheel 3.06 to 3.26") << 1 << 3 << 127 << 3.06f << int(WheelUp)
        << QStringList{"1000Hz", "1", "3.3dB"} << 76 << 1000.f << 3.3f
        << QStringList{command("35 82 03 01", "A5 71 38 32 36 34 08 03 01 03 0A 99 01 D7 82")};
    // Focusing the gain field selects its band on the chart, so the wheel then acts as in the row
    // above.
    QTest::newRow("microphone wheel over its focused gain field") << 1 << 3 << 127 << 3.06f << int(WheelUpFocusedGain)
        << QStringList{"1000Hz", "1", "3.3dB"} << 76 << 1000.f << 3.3f
        << QStringList{command("35 82 03 01", "A5 71 38 32 36 34 08 03 01 03 0A 99 01 D7 82")};
    // A gain typed without Return is committed when its band is clicked on the chart.
    QTest::newRow("microphone band 3 typed 5, then clicked") << 1 << 3 << 127 << 0.f << int(TypeGainThenClickBand)
        << QStringList{"1000Hz", "1", "5.0dB"} << 85 << 1000.f << 5.f
        << QStringList{command("35 82 03 01", "A5 71 38 32 36 34 08 03 01 03 0A AA 01 D7 93")};
    // Graphic (type 0): the frequency stays.
    QTest::newRow("subwoofer band 2 graphic to the bottom") << 4 << 2 << 0 << 0.f << int(DragBottomRight)
        << QStringList{"250Hz", "1", "-12.0dB"} << 0 << 250.f << -12.f
        << QStringList{command("35 82 07 01", "A5 71 38 32 36 34 08 07 01 02 0A 00 00 B4 C8")};
    // The parametric band 0 goes out at the top frequency step, 0B 27.
    QTest::newRow("subwoofer band 0 to the far corner") << 4 << 0 << 127 << 0.f << int(DragBottomRight)
        << QStringList{"20000Hz", "1", "-12.0dB"} << 0 << 20000.f << -12.f
        << QStringList{command("35 82 07 01", "A5 71 38 32 36 34 08 07 01 00 0A 00 0B 27 44")};
    // A right drag of 1 px reports the band as the chart holds it. Halfway
    // between two tenths a gain goes to the upper one, below zero as above.
    QTest::newRow("music band 1 at -0.25 nudged") << 0 << 1 << 127 << -0.25f << int(NudgeRight)
        << QStringList{"134Hz", "1", "-0.2dB"} << 59 << 134.f << -0.2f
        << QStringList{command("35 82 02 01", "A5 71 38 32 36 34 08 02 01 01 0A 76 00 72 F6")};
    QTest::newRow("music band 1 at -3.75 nudged") << 0 << 1 << 127 << -3.75f << int(NudgeRight)
        << QStringList{"134Hz", "1", "-3.7dB"} << 41 << 134.f << -3.7f
        << QStringList{command("35 82 02 01", "A5 71 38 32 36 34 08 02 01 01 0A 53 00 72 D3")};
    // A notch down mirrors a notch up: -0.2 dB and slider 59.
    QTest::newRow("subwoofer band 1 wheel down to -0.2") << 4 << 1 << 127 << 0.f << int(WheelDown)
        << QStringList{"120Hz", "1", "-0.2dB"} << 59 << 120.f << -0.2f
        << QStringList{command("35 82 07 01", "A5 71 38 32 36 34 08 07 01 01 0A 76 00 64 ED")};
    QTest::newRow("subwoofer wheel over its focused gain field") << 4 << 1 << 127 << 0.f << int(WheelUpFocusedGain)
        << QStringList{"120Hz", "1", "0.2dB"} << 61 << 120.f << 0.2f
        << QStringList{command("35 82 07 01", "A5 71 38 32 36 34 08 07 01 01 0A 7A 00 64 F1")};
}

void TestMainForm::bandEdits()
{
    QFETCH(int, channel);
    QFETCH(int, band);
    QFETCH(int, eqType);
    QFETCH(float, startGain);
    QFETCH(int, action);
    QFETCH(QStringList, texts);
    QFETCH(int, slider);
    QFETCH(float, freq);
    QFETCH(float, gain);
    QFETCH(QStringList, sent);

    // The type and start gain are set before the fixture, whose constructor refreshes from the
    // record.
    channelRecords[channel].eqType = eqType;
    channelRecords[channel].gain[band] = startGain;
    StripFixture fixture(channel);
    QVERIFY(fixture.show());
    Chartview *chart = fixture.chart();
    // Taken after show(), since only then are the hit areas at the shown size.
    const QPoint handle = centreOf(chart->handleRect(band));
    // Commands can come from the strip or from the band table. The two lists are joined and must
    // equal the expected list, so exactly one command goes out in all.
    CommandSpy spy(fixture.strip);
    CommandSpy tableSpy(fixture.table());

    switch (BandAction(action)) {
    case DragTopLeft:
        drag(chart, handle, QPoint(1, 1));
        break;
    case DragBottomRight:
        drag(chart, handle, QPoint(chart->width() - 1, chart->height() - 1));
        break;
    case NudgeRight:
        // A right-button move of one pixel reports the band as the chart holds it. That is why
        // music band 1 shows 134 Hz, not a dragged value.
        QTest::mousePress(chart, Qt::RightButton, Qt::NoModifier, handle);
        QTest::mouseMove(chart, handle + QPoint(1, 0));
        QTest::mouseRelease(chart, Qt::RightButton, Qt::NoModifier, handle + QPoint(1, 0));
        break;
    case WheelUp:
    case WheelDown:
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, handle);
        QCOMPARE(chart->selectedHandle(), band);
        // The wheel turns at the chart's centre, not over the handle. The click before it selects
        // the band the wheel then changes.
        WheelInput::turnAtCentre(chart, QPoint(0, action == WheelUp ? 120 : -120));
        break;
    case WheelUpFocusedGain:
        QVERIFY(FieldInput::focus(fixture.gainEdit(band)));
        QCOMPARE(chart->selectedHandle(), band);
        WheelInput::turnAtCentre(chart, QPoint(0, 120));
        break;
    case TypeGainThenClickBand:
        QVERIFY(FieldInput::focus(fixture.gainEdit(band)));
        // With all text selected, the typed "5" replaces the old gain. No Return is pressed, so
        // only the chart click below commits it.
        fixture.gainEdit(band)->selectAll();
        QTest::keyClicks(fixture.gainEdit(band), QStringLiteral("5"));
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, handle);
        QCOMPARE(chart->selectedHandle(), band);
        break;
    }

    QCOMPARE(spy.commands() + tableSpy.commands(), sent);
    QCOMPARE((QStringList{fixture.freqEdit(band)->text(), fixture.qEdit(band)->text(), fixture.gainEdit(band)->text()}),
             texts);
    QCOMPARE(fixture.gainSlider(band)->value(), slider);
    const EqChannelData &record = channelRecords[channel];
    QCOMPARE(record.freq[band], freq);
    QCOMPARE(record.gain[band], gain);
    // No action touches Q; it stays 1 in every row.
    QCOMPARE(record.q[band], 1.f);
}

// `towardHz` is where the drag is aimed, but the end pixel comes from a rounded freqToX. The chart
// therefore reports `reportedHz`, and the strip then snaps that to `stored`.
void TestMainForm::chartDragStoresTheStep_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("eqType");
    QTest::addColumn<int>("towardHz");    // where on the frequency axis the drag ends
    QTest::addColumn<int>("reportedHz");  // what the chart reports from that pixel
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("stored");
    QTest::addColumn<QStringList>("sent");

    // The drags stay on the handle's row, 0.15 dB: sent as 0.2 dB (7A). Steps:
    // 2 Hz up to 500, 3 Hz to 1400, 4 Hz to 4000, 10 Hz above.
    // 9462 Hz: the step below, 9460, index 1255 + 546 = 1801 = 07 09.
    QTest::newRow("music band 3 to 9462 Hz") << 0 << 3 << 127 << 9488 << 9462 << "9460Hz" << 9460.f
        << QStringList{command("35 82 02 01", "A5 71 38 32 36 34 08 02 01 03 0A 7A 07 09 9A")};
    // 9588 Hz: the step below, 9580, index 1255 + 558 = 1813 = 07 15 (the
    // nearer step would be 9590).
    QTest::newRow("music band 3 to 9588 Hz") << 0 << 3 << 127 << 9590 << 9588 << "9580Hz" << 9580.f
        << QStringList{command("35 82 02 01", "A5 71 38 32 36 34 08 02 01 03 0A 7A 07 15 A6")};
    // 333 Hz: between 332 and 334, down to 332, index 130 + 91 = 221 = 00 DD.
    QTest::newRow("microphone band 2 to 333 Hz") << 1 << 2 << 127 << 333 << 333 << "332Hz" << 332.f
        << QStringList{command("35 82 03 01", "A5 71 38 32 36 34 08 03 01 02 0A 7A 00 DD 67")};
    // 2339 Hz: the step below, 2336, index 605 + 234 = 839 = 03 47.
    QTest::newRow("effect band 1 to 2339 Hz") << 2 << 1 << 127 << 2345 << 2339 << "2336Hz" << 2336.f
        << QStringList{command("35 82 04 01", "A5 71 38 32 36 34 08 04 01 01 0A 7A 03 47 D4")};
    // 1002 Hz: the step below, 1001, index 305 + 167 = 472 = 01 D8.
    QTest::newRow("subwoofer band 2 to 1002 Hz") << 4 << 2 << 127 << 1000 << 1002 << "1001Hz" << 1001.f
        << QStringList{command("35 82 07 01", "A5 71 38 32 36 34 08 07 01 02 0A 7A 01 D8 67")};
    // A graphic equaliser's drag leaves the frequency alone: the start-up
    // 1000 Hz stays shown, and goes out as the step below it, 998 Hz (01 D7).
    QTest::newRow("music band 3 graphic: frequency stays") << 0 << 3 << 0 << 9488 << 1000 << "1000Hz" << 1000.f
        << QStringList{command("35 82 02 01", "A5 71 38 32 36 34 08 02 01 03 0A 7A 01 D7 62")};
}

// A band dragged to a frequency no step holds is stored and shown as the
// step the processor is sent, and its handle on the chart moves onto it.
void TestMainForm::chartDragStoresTheStep()
{
    QFETCH(int, channel);
    QFETCH(int, band);
    QFETCH(int, eqType);
    QFETCH(int, towardHz);
    QFETCH(int, reportedHz);
    QFETCH(QString, shown);
    QFETCH(float, stored);
    QFETCH(QStringList, sent);

    channelRecords[channel].eqType = eqType;
    StripFixture fixture(channel);
    QVERIFY(fixture.show());
    Chartview *chart = fixture.chart();
    const QPoint handle = centreOf(chart->handleRect(band));
    QSignalSpy reported(chart, SIGNAL(valueChange(GEQ_Param)));
    CommandSpy spy(fixture.strip);
    // The drag stays on the handle's row, so only the frequency changes and the gain stays at the
    // row's value.
    drag(chart, handle, QPoint(qRound(chart->freqToX(towardHz)), handle.y()));

    // The whole press, move and release must give exactly one report.
    QCOMPARE(reported.count(), 1);
    QCOMPARE(int(reported.first().first().value<GEQ_Param>().freq), reportedHz);
    QCOMPARE(fixture.freqEdit(band)->text(), shown);
    QCOMPARE(channelRecords[channel].freq[band], stored);
    // The chart's own copy moves to the snapped step too, so the handle sits on the value that was
    // sent.
    QCOMPARE(chart->params().freq[band], stored);
    QCOMPARE(spy.commands(), sent);
}

void TestMainForm::reportsLeftAlone_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("selection");

    // The shared selection can name a band the channel does not use.
    QTest::newRow("microphone band 8 of 7") << 1 << 8;
    QTest::newRow("effect band 3 of 3") << 2 << 3;
    // Only the microphone and subwoofer strips have markers to move.
    QTest::newRow("music high-pass") << 0 << 100;
    QTest::newRow("centre output low-pass") << 3 << 200;
    QTest::newRow("microphone low-pass") << 1 << 200;
}

// Chart reports the strip has nothing to do with: nothing stored, nothing sent.
void TestMainForm::reportsLeftAlone()
{
    QFETCH(int, channel);
    QFETCH(int, selection);

    StripFixture fixture(channel);
    const EqChannelData before = channelRecords[channel];
    const QList<int> pageValues = {micHighPassIndex, subHighPassIndex, subLowPassIndex};
    CommandSpy spy(fixture.strip);
    CommandSpy pageSpy(fixture.page());
    Chartview *chart = fixture.chart();
    // The signals are emitted directly, because no handle on the chart could be clicked for a band
    // the channel lacks.
    emit chart->selectChang(selection);
    emit chart->valueChange(GEQ_Param{6.f, 2.f, 150, int16_t(selection)});

    QVERIFY(spy.isEmpty());
    QVERIFY(pageSpy.isEmpty());
    // Comparing the raw bytes of the record catches a change to any field, not only the ones named
    // here.
    QCOMPARE(QByteArray::fromRawData(reinterpret_cast<const char *>(&channelRecords[channel]), sizeof before),
             QByteArray::fromRawData(reinterpret_cast<const char *>(&before), sizeof before));
    // The page filter indexes must stay as init set them.
    QCOMPARE((QList<int>{micHighPassIndex, subHighPassIndex, subLowPassIndex}), pageValues);
}

// A dragged marker stops at its own limit or at the other marker. For example, the subwoofer
// high-pass dragged right halts at the low-pass index 180 (250 Hz), and the low-pass dragged left
// halts at the high-pass index 10 (30 Hz) that init set.
void TestMainForm::markerDrags_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("marker");          // 0 high-pass, 1 low-pass
    QTest::addColumn<int>("lowPassIndex");    // subwoofer low-pass before the drag
    QTest::addColumn<bool>("toRight");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("boxText");

    QTest::newRow("microphone high-pass to its 200 Hz limit") << 1 << 0 << 255 << true
        << QStringList{command("35 82 03 02", "A5 71 38 32 36 34 04 03 02 9B A0")} << 155 << "200Hz";
    QTest::newRow("microphone high-pass to 20 Hz") << 1 << 0 << 255 << false
        << QStringList{command("35 82 03 02", "A5 71 38 32 36 34 04 03 02 00 05")} << 0 << "20Hz";
    QTest::newRow("subwoofer high-pass held at the low-pass") << 4 << 0 << 180 << true
        << QStringList{command("35 82 07 02", "A5 71 38 32 36 34 04 07 02 B4 BD")} << 180 << "250Hz";
    QTest::newRow("subwoofer high-pass to 20 Hz") << 4 << 0 << 180 << false
        << QStringList{command("35 82 07 02", "A5 71 38 32 36 34 04 07 02 00 09")} << 0 << "20Hz";
    QTest::newRow("subwoofer low-pass held at the high-pass") << 4 << 1 << 180 << false
        << QStringList{command("35 82 07 03", "A5 71 38 32 36 34 04 07 03 0A 14")} << 10 << "30Hz";
    QTest::newRow("subwoofer low-pass to its 400 Hz limit") << 4 << 1 << 180 << true
        << QStringList{command("35 82 07 03", "A5 71 38 32 36 34 04 07 03 FF 09")} << 255 << "400Hz";
}

void TestMainForm::markerDrags()
{
    QFETCH(int, channel);
    QFETCH(int, marker);
    QFETCH(int, lowPassIndex);
    QFETCH(bool, toRight);
    QFETCH(QStringList, sent);
    QFETCH(int, index);
    QFETCH(QString, boxText);

    // Set before the fixture so the page and chart start from this low-pass.
    subLowPassIndex = lowPassIndex;
    StripFixture fixture(channel);
    QVERIFY(fixture.show());
    Chartview *chart = fixture.chart();
    CommandSpy spy(fixture.strip);
    CommandSpy pageSpy(fixture.page());
    const QPoint from = centreOf(chart->markerRect(marker));
    // The drag ends one pixel inside the chart's edge, on the marker's row.
    drag(chart, from, QPoint(toRight ? chart->width() - 1 : 1, from.y()));

    // A marker drag also selects that marker's handle.
    QCOMPARE(chart->selectedHandle(), marker == 0 ? highPassHandle : lowPassHandle);
    // The strip and page spies together must show one command.
    QCOMPARE(spy.commands() + pageSpy.commands(), sent);
    // The microphone page shows its high-pass in row 1. The subwoofer page's rows follow the
    // marker number.
    const int pageRow = channel == 1 ? 1 : marker;
    QCOMPARE(fixture.pageSlider(pageRow)->value(), index);
    QCOMPARE(fixture.pageEdit(pageRow)->text(), boxText);
    // The global index behind the marker must equal what the page shows.
    const int stored = channel == 1 ? micHighPassIndex : marker == 0 ? subHighPassIndex : subLowPassIndex;
    QCOMPARE(stored, index);
}

// `band0Freq` is each channel's reset frequency for band 0: 57 Hz for music and microphone, 100 Hz
// for effect and centre, 63 Hz for subwoofer.
void TestMainForm::resetAndBypass_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("reset");
    QTest::addColumn<QStringList>("bypass");   // pressed twice
    QTest::addColumn<float>("band0Freq");

    QTest::newRow("music") << 0
        << QStringList{command("35 82 02 04", "A5 71 38 32 36 34 04 02 04 00 06")}
        << QStringList{command("35 82 02 05", "A5 71 38 32 36 34 04 02 05 FF 06"),
                       command("35 82 02 05", "A5 71 38 32 36 34 04 02 05 00 07")}
        << 57.f;
    QTest::newRow("effect") << 2
        << QStringList{command("35 82 04 18", "A5 71 38 32 36 34 04 04 18 00 1C")}
        << QStringList{command("35 82 04 19", "A5 71 38 32 36 34 04 04 19 FF 1C"),
                       command("35 82 04 19", "A5 71 38 32 36 34 04 04 19 00 1D")}
        << 100.f;
    QTest::newRow("centre output") << 3
        << QStringList{command("35 82 06 05", "A5 71 38 32 36 34 04 06 05 00 0B")}
        << QStringList{command("35 82 06 06", "A5 71 38 32 36 34 04 06 06 FF 0B"),
                       command("35 82 06 06", "A5 71 38 32 36 34 04 06 06 00 0C")}
        << 100.f;
    QTest::newRow("microphone") << 1
        << QStringList{command("35 82 03 05", "A5 71 38 32 36 34 04 03 05 00 08")}
        << QStringList{command("35 82 03 06", "A5 71 38 32 36 34 04 03 06 FF 08"),
                       command("35 82 03 06", "A5 71 38 32 36 34 04 03 06 00 09")}
        << 57.f;
    QTest::newRow("subwoofer") << 4
        << QStringList{command("35 82 07 07", "A5 71 38 32 36 34 04 07 07 00 0E")}
        << QStringList{command("35 82 07 08", "A5 71 38 32 36 34 04 07 08 FF 0E"),
                       command("35 82 07 08", "A5 71 38 32 36 34 04 07 08 00 0F")}
        << 63.f;
}

void TestMainForm::resetAndBypass()
{
    QFETCH(int, channel);
    QFETCH(QStringList, reset);
    QFETCH(QStringList, bypass);
    QFETCH(float, band0Freq);

    EqChannelData &record = channelRecords[channel];
    // Values away from the defaults, so the reset can be seen in the record, the gain field and
    // the chart.
    record.freq[0] = 700;
    record.gain[0] = 5;
    record.q[0] = 3;
    StripFixture fixture(channel);
    QVERIFY(fixture.show());
    QCOMPARE(fixture.gainEdit(0)->text(), QString("5.0dB"));
    CommandSpy spy(fixture.strip);
    CommandSpy tableSpy(fixture.table());
    CommandSpy pageSpy(fixture.page());

    // "pushButton" is the reset button, as the texts in retranslate_data show.
    QTest::mouseClick(fixture.strip->findChild<QPushButton *>("pushButton"), Qt::LeftButton);
    QCOMPARE(spy.commands(), reset);
    // The reset command comes from the strip alone; the table and the page send nothing.
    QVERIFY(tableSpy.isEmpty());
    QVERIFY(pageSpy.isEmpty());
    QCOMPARE(record.freq[0], band0Freq);
    QCOMPARE(record.gain[0], 0.f);
    QCOMPARE(record.q[0], 1.f);
    QCOMPARE(fixture.gainEdit(0)->text(), QString("0.0dB"));
    QCOMPARE(fixture.chart()->params().gain[0], 0.f);

    // Cleared so only the two bypass commands are compared: 255 after the first press, 0 after the
    // second.
    spy.clear();
    auto *bypassButton = fixture.strip->findChild<QPushButton *>("pushButton_2");
    QTest::mouseClick(bypassButton, Qt::LeftButton);
    QCOMPARE(record.bypass, 255);
    QTest::mouseClick(bypassButton, Qt::LeftButton);
    QCOMPARE(record.bypass, 0);
    QCOMPARE(spy.commands(), bypass);
}

// A band selected on the chart takes the keyboard focus to its slider; a marker does not.
void TestMainForm::selection()
{
    // Channel 4, the subwoofer, has both band handles and markers.
    StripFixture fixture(4);
    QVERIFY(fixture.show());
    Chartview *chart = fixture.chart();
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, centreOf(chart->handleRect(2)));
    // QTRY waits, because the focus may move only after pending events run.
    QTRY_VERIFY(fixture.gainSlider(2)->hasFocus());
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, centreOf(chart->markerRect(1)));
    QCOMPARE(chart->selectedHandle(), lowPassHandle);
    // The marker click selects the low-pass but leaves the focus on band 2's slider.
    QVERIFY(fixture.gainSlider(2)->hasFocus());
}

// Strips take their channels in the order they are built; a sixth gets none.
void TestMainForm::construction()
{
    // Starting at 3, the first strip built becomes the centre output and the second the subwoofer.
    // The third finds no channel left and the count stays at 5.
    mainFormCount = 3;
    QWidget window;
    auto *centre = new MainForm(&window);
    auto *sub = new MainForm(&window);
    auto *extra = new MainForm(&window);
    QCOMPARE(mainFormCount, 5);
    QCOMPARE(charts[3], centre->findChild<Chartview *>("widget_chart"));
    QCOMPARE(charts[4], sub->findChild<Chartview *>("widget_chart"));
    QVERIFY(centre->findChild<CentreOut *>());
    QVERIFY(sub->findChild<SubwooferOut *>());
    // A strip without a channel has no band table.
    QVERIFY(!extra->findChild<Form1 *>());
    CommandSpy spy(extra);
    // Refreshing or retranslating a strip without a channel must emit no command.
    extra->refresh();
    extra->retranslate();
    QVERIFY(spy.isEmpty());
    // The chart frame's style sheet must hold this rule exactly once.
    const int chartStyleRules = centre->findChild<QWidget *>("widget_B")->styleSheet().count("border-radius:5px");
    QCOMPARE(chartStyleRules, 1);
    // Deleting a strip empties its slot in `charts`. The extra strip is deleted with the window.
    delete sub;
    QVERIFY(!charts[4]);
    delete centre;
}

void TestMainForm::retranslate_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("eqType");
    QTest::addColumn<QStringList>("stripTexts");    // reset, bypass, equaliser type
    QTest::addColumn<QStringList>("captions");      // the page's labels
    QTest::addColumn<QStringList>("captionTexts");

    const QStringList micCaptions = {"label_3", "label_4"};
    const QStringList subCaptions = {"label_2", "label_3", "label_4"};
    // The equaliser type sets the type label: 127 shows the parametric text and 0 the graphic one.
    QTest::newRow("English, microphone, parametric") << ":/language/en.qm" << 1 << 127
        << QStringList{"EQ-Reset", "EQ-BYPASS", "PEQ"} << micCaptions << QStringList{"MIC-HP:", "MIC-FBX:"};
    QTest::newRow("English, subwoofer, graphic") << ":/language/en.qm" << 4 << 0
        << QStringList{"EQ-Reset", "EQ-BYPASS", "GEQ"} << subCaptions << QStringList{"SUB-HP:", "SUB-LP:", "SUB VOL: "};
    QTest::newRow("Chinese, microphone, parametric") << ":/language/ch.qm" << 1 << 127
        << QStringList{"EQ-复位", "EQ-直通", "参量"} << micCaptions << QStringList{"话筒低切：", "话筒反馈："};
    QTest::newRow("Chinese, subwoofer, graphic") << ":/language/ch.qm" << 4 << 0
        << QStringList{"EQ-复位", "EQ-直通", "图示"} << subCaptions << QStringList{"超低低切：", "超低高切：", "SUB VOL: "};
}

void TestMainForm::retranslate()
{
    QFETCH(QString, catalogue);
    QFETCH(int, channel);
    QFETCH(int, eqType);
    QFETCH(QStringList, stripTexts);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, captionTexts);

    channelRecords[channel].eqType = eqType;
    StripFixture fixture(channel);
    // retranslate runs while the chosen catalogue is installed; the test fails if runTranslated
    // reports false.
    QVERIFY(runTranslated(catalogue, [&] { fixture.strip->retranslate(); }));
    // The type label is the "label" inside "widget_eq".
    QCOMPARE((QStringList{fixture.strip->findChild<QPushButton *>("pushButton")->text(),
                          fixture.strip->findChild<QPushButton *>("pushButton_2")->text(),
                          fixture.strip->findChild<QWidget *>("widget_eq")->findChild<QLabel *>("label")->text()}),
             stripTexts);
    QStringList shown;
    // The page's caption labels are read in the order the row lists them.
    for (const QString &caption : captions)
        shown << fixture.page()->findChild<QLabel *>(caption)->text();
    QCOMPARE(shown, captionTexts);
}

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
