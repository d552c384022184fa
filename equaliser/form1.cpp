/*
 * Shows one equaliser channel as a table of up to 31 bands: for each band, frequency, Q and gain
 * fields and a gain slider. Every widget signal passes through a QSignalMapper that carries the
 * band index to a slot. Edits, slider moves and steps clamp the value, round it to what the
 * processor takes, then update the chart, the channel record and the field, and sendBand emits the
 * band's frame to the communication thread. The flags noSend, settingSlider, settingGainText and
 * chartUpdating keep programmatic changes from being stored again or sent. Columns beyond the band
 * count are hidden, and their styling waits until they are shown.
 */
#include "equaliser/form1.h"
#include "ui_form1.h"

#include "connect/communicationthread.h"
#include "data/commandpair.h"
#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "data/charthelpers.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "equaliser/bandtext.h"
#include "widgets/chartview.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QSignalMapper>

#include <algorithm>

namespace {

// The form holds 31 columns of band widgets; wiring, styling and refresh run over all of them, not
// just bandCount.
constexpr int tableBands = 31;
// Whatever the band count, the table keeps the width of this many columns.
constexpr int keptColumns = 10;
constexpr int freqMin = 20;
constexpr int freqMax = 20000;
// The same Q and gain limits that outOfRangeValue accepts, so any value typed or stepped here
// saves and loads again.
constexpr float qValueMin = 0.3f;
constexpr float qValueMax = 15.0f;
constexpr float gainMin = -12.0f;
constexpr float gainMax = 12.0f;

const char *const editNormalSheet =
    "QLineEdit{background-color: rgb(235,235,235);border:2px solid rgb(100,149,237);border-radius:4px;color: rgb(50, 50, 50);}  "
    "QLineEdit:hover{background-color: rgb(245,245,245);border:2px solid rgb(100,149,237);border-radius:4px;}  "
    "QLineEdit:!enabled{background-color: rgb(235,235,235);border:2px solid rgb(190,190,190);border-radius:4px;color: rgb(80, 80, 80);}";
// Marks the selected band's three fields.
const char *const editSelectedSheet =
    "QLineEdit{background-color: rgb(189,224,255);border:2px solid rgb(100,149,237);border-radius:4px;color: rgb(50, 50, 50);}  "
    "QLineEdit:!enabled{background-color: rgb(235,235,235);border:2px solid rgb(190,190,190);border-radius:4px;color: rgb(80, 80, 80);}";
// Used by setEditMode for frequency and Q fields that cannot be edited.
const char *const editGreySheet =
    "QLineEdit{background-color: rgb(235,235,235);border:2px solid rgb(190,190,190);border-radius:4px;color: rgb(80, 80, 80);}";
// Text colour equals the background, so a placeholder box shows nothing it holds.
const char *const editDarkSheet =
    "QLineEdit{background-color: rgb(70,70,70);border:2px solid rgb(70,70,70);border-radius:4px;color: rgb(70,70,70);}";
const char *const labelNormalSheet = "color: rgb(255,255,255);";
const char *const labelSelectedSheet = "color: rgb(236,36,36);";

// The slider sheet with its handle rule (the fifth) given.
QString sliderSheet(const char *handleImage)
{
    // Only the resting handle image comes from %1; hover, pressed and focus always show true.png,
    // so the normal and selected sliders look alike except at rest.
    return QStringLiteral(
               "QSlider{border-color: #cbcbcb;}  "
               "QSlider::groove:vertical { background: #cbcbcb;  width: 12px;  border-radius: 1px;  padding-left:-4px;  padding-right:-4px;  padding-top:1px;  padding-bottom:1px;  }  "
               "QSlider::sub-page:vertical { background: #cbcbcb;  border-radius: 2px;  }  "
               "QSlider::add-page:vertical {  background: qlineargradient(x1:0, y1:0, x2:0, y2:1,   stop:0 #439cf4, stop:1 #439cf4);  background: qlineargradient(x1: 0, y1: 0.2, x2: 1, y2: 1,  stop: 0 #439cf4, stop: 1 #439cf4);  width: 10px;  border-radius: 2px;  }  "
               "QSlider::handle:vertical { border-image: url(:/Image/img/%1.png); margin: -2px -7px -2px -7px; height: 11px;}  "
               "QSlider::handle:vertical:hover { border-image: url(:/Image/img/true.png); margin: -2px -7px -2px -7px; height: 12px;}  "
               "QSlider::handle:vertical:pressed{ border-image: url(:/Image/img/true.png); margin: -2px -7px -2px -7px; height: 12px;}  "
               "QSlider::handle:vertical:focus{ border-image: url(:/Image/img/true.png); margin: -2px -7px -2px -7px; height: 12px;}")
        .arg(QLatin1String(handleImage));
}

// The record's band count, held to the table's columns.
int bandCountOf(int channel)
{
    // An unknown channel gets no bands, and clamping keeps a bad stored count from indexing past
    // the columns: a count of 40 gives 31.
    return Protocol::isChannel(channel) ? std::clamp(channelRecords[channel].bandCount, 0, tableBands) : 0;
}

// One of the MapConnector methods that bind a widget's signal to a mapper.
using ConnectorMethod = void (MapConnector::*)(QObject *, QSignalMapper *, int);

// One row of the wiring: a signal of each band's frequency, Q and gain field
// and the slot that each field's mapper feeds.
struct FieldWiring {
    // A MapConnector member applied to each band's widget.
    ConnectorMethod connect;
    // Indexed by row from FreqRow to GainRow in wire(), so those rows must be numbered 0, 1, 2 for
    // the index to stay inside the array.
    const char *targets[3];
};

// Each row yields three mappers in wire(), one per field row: 13 rows give 39 mappers.
const FieldWiring fieldWirings[] = {
    {&MapConnector::connectEditingFinished,
     {SLOT(LineEdit_Freq_slot(int)), SLOT(LineEdit_QValue_slot(int)), SLOT(LineEdit_Gain_slot(int))}},
    {&MapConnector::connectInSelected,
     {SLOT(IsChart_SelectedFocus_slot(int)), SLOT(IsChart_SelectedFocus_slot(int)), SLOT(IsChart_SelectedFocus_slot(int))}},
    {&MapConnector::connectOutSelected,
     {SLOT(IsChart_LeaveFocus_slot(int)), SLOT(IsChart_LeaveFocus_slot(int)), SLOT(IsChart_LeaveFocus_slot(int))}},
    {&MapConnector::connectIswheelTo,
     {SLOT(LineEdit_Freq_To_slot(int)), SLOT(LineEdit_QValue_To_slot(int)), SLOT(LineEdit_Gain_To_slot(int))}},
    {&MapConnector::connectIswheelDown,
     {SLOT(LineEdit_Freq_Down_slot(int)), SLOT(LineEdit_QValue_Down_slot(int)), SLOT(LineEdit_Gain_Down_slot(int))}},
    {&MapConnector::connectKeyPressTo,
     {SLOT(LineEdit_Freq_PressTo_slot(int)), SLOT(LineEdit_QValue_PressTo_slot(int)), SLOT(LineEdit_Gain_PressTo_slot(int))}},
    {&MapConnector::connectKeyPressDown,
     {SLOT(LineEdit_Freq_PressDown_slot(int)), SLOT(LineEdit_QValue_PressDown_slot(int)), SLOT(LineEdit_Gain_PressDown_slot(int))}},
    {&MapConnector::connectKeyPressPgUp,
     {SLOT(LineEdit_Freq_PressPgUp_slot(int)), SLOT(LineEdit_QValue_PressPgUp_slot(int)), SLOT(LineEdit_Gain_PressPgUp_slot(int))}},
    {&MapConnector::connectKeyPressPgDn,
     {SLOT(LineEdit_Freq_PressPgDn_slot(int)), SLOT(LineEdit_QValue_PressPgDn_slot(int)), SLOT(LineEdit_Gain_PressPgDn_slot(int))}},
    {&MapConnector::connectKeyPressHome,
     {SLOT(LineEdit_Freq_PressHome_slot(int)), SLOT(LineEdit_QValue_PressHome_slot(int)), SLOT(LineEdit_Gain_PressHome_slot(int))}},
    {&MapConnector::connectKeyPressEnd,
     {SLOT(LineEdit_Freq_PressEnd_slot(int)), SLOT(LineEdit_QValue_PressEnd_slot(int)), SLOT(LineEdit_Gain_PressEnd_slot(int))}},
    {&MapConnector::connectKeyPressLeft,
     {SLOT(LineEdit_Freq_PressLeft_slot(int)), SLOT(LineEdit_QValue_PressLeft_slot(int)), SLOT(LineEdit_Gain_PressLeft_slot(int))}},
    {&MapConnector::connectKeyPressRight,
     {SLOT(LineEdit_Freq_PressRight_slot(int)), SLOT(LineEdit_QValue_PressRight_slot(int)), SLOT(LineEdit_Gain_PressRight_slot(int))}},
};

// The same for each band's gain slider.
struct SliderWiring {
    ConnectorMethod connect;
    const char *slot;
};

// One mapper per row here, because each band has a single slider: 5 more mappers.
const SliderWiring sliderWirings[] = {
    {&MapConnector::connectDSliderValueChanged, SLOT(LineSlider_Gain_slot(int))},
    {&MapConnector::connectDSliderInSelected, SLOT(IsChart_SelectedFocus_slot(int))},
    {&MapConnector::connectDSliderOutSelected, SLOT(IsChart_LeaveFocus_slot(int))},
    {&MapConnector::connectDSliderKeyPressLeft, SLOT(LineSlider_Gain_PressLeft_slot(int))},
    {&MapConnector::connectDSliderKeyPressRight, SLOT(LineSlider_Gain_PressRight_slot(int))},
};

} // namespace

// The style strings are built once and shared by every widget the form restyles.
Form1::Form1(int channel, QWidget *parent)
    : QWidget(parent),
      ui(new Ui_Form1),
      editNormalStyle(QLatin1String(editNormalSheet)),
      sliderNormalStyle(sliderSheet("false")),
      sliderSelectedStyle(sliderSheet("true")),
      editSelectedStyle(QLatin1String(editSelectedSheet)),
      labelNormalStyle(QLatin1String(labelNormalSheet)),
      labelSelectedStyle(QLatin1String(labelSelectedSheet)),
      editDarkStyle(QLatin1String(editDarkSheet)),
      editGreyStyle(QLatin1String(editGreySheet)),
      settingSlider(false),
      settingGainText(false),
      selectedBand(-1),
      bandCount(bandCountOf(channel)),
      channel(channel),
      noSend(false),
      chartUpdating(false)
{
    // Must come first: wire, applyBandCount and holdHiddenPolish reach every widget through ui.
    ui->setupUi(this);
    wire();
    // Every band frame built by sendBand goes to the singleton communication thread's Write slot.
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));
    applyBandCount();
    // Must follow applyBandCount, because only widgets already hidden get the event filter.
    holdHiddenPolish();
    noSend = false;
}

Form1::~Form1()
{
    // The mappers are created without a parent, so the form owns and deletes them.
    qDeleteAll(mappers);
    delete ui;
}

void Form1::wire()
{
    // For each signal and field row, one mapper takes that signal from all 31 columns and emits
    // the band index to the row's slot.
    for (const FieldWiring &wiring : fieldWirings) {
        for (int row = FreqRow; row <= GainRow; ++row) {
            auto *mapper = new QSignalMapper();
            mappers.append(mapper);
            for (int band = 0; band < tableBands; ++band)
                (connector.*wiring.connect)(rowWidget(Row(row), band), mapper, band);
            connect(mapper, SIGNAL(mapped(int)), this, wiring.targets[row]);
        }
    }
    for (const SliderWiring &wiring : sliderWirings) {
        auto *mapper = new QSignalMapper();
        mappers.append(mapper);
        for (int band = 0; band < tableBands; ++band)
            (connector.*wiring.connect)(rowWidget(SliderRow, band), mapper, band);
        connect(mapper, SIGNAL(mapped(int)), this, wiring.slot);
    }
    // Every column starts with the unselected look. Slider step 1 is one slider unit, that is 0.2
    // dB.
    for (int band = 0; band < tableBands; ++band) {
        for (int row = FreqRow; row <= GainRow; ++row)
            rowWidget(Row(row), band)->setStyleSheet(editNormalStyle);
        DSlider *slider = bandWidgets.bandGainSlider(band, ui);
        slider->setStyleSheet(sliderNormalStyle);
        slider->setStep(1);
    }
}

// Hides what a band count of bandCount does not use. With 6 bands, the labels, Q and gain fields
// and sliders of columns 6..30 are hidden, the frequency fields of 10..30 are hidden, and the
// frequency fields of 6..9 stay as dark, disabled boxes.
void Form1::applyBandCount()
{
    const int last = tableBands - 1;
    // Hidden columns give up their stretch so the ten columns in use share the width.
    for (int column = keptColumns + 1; column <= tableBands; ++column)
        ui->gridLayout->setColumnStretch(column, 0);
    // With exactly ten bands no placeholder is needed, so every kind of widget is hidden from
    // column 10 on.
    if (bandCount == keptColumns) {
        bandWidgets.setBandLabelsVisible(keptColumns, last, ui, false);
        bandWidgets.setBandFreqEditsVisible(keptColumns, last, ui, false);
        bandWidgets.setBandQValueEditsVisible(keptColumns, last, ui, false);
        bandWidgets.setBandGainEditsVisible(keptColumns, last, ui, false);
        bandWidgets.setBandGainSlidersVisible(keptColumns, last, ui, false);
        return;
    }
    bandWidgets.setBandLabelsVisible(bandCount, last, ui, false);
    bandWidgets.setBandQValueEditsVisible(bandCount, last, ui, false);
    bandWidgets.setBandGainEditsVisible(bandCount, last, ui, false);
    bandWidgets.setBandGainSlidersVisible(bandCount, last, ui, false);
    bandWidgets.setBandFreqEditsVisible(keptColumns, last, ui, false);
    // Dark, disabled boxes hold the width of the columns not in use.
    for (int band = bandCount; band < keptColumns; ++band) {
        MyLineEdit *edit = bandWidgets.bandFreqEdit(band, ui);
        edit->setEnabled(false);
        edit->setStyleSheet(editDarkStyle);
    }
}

// Most of a table is hidden for good: the columns beyond the channel's band
// count, some 120 widgets, each with a style sheet of its own. Styling one
// costs as much as styling a shown one, so these are styled only if they are
// ever shown. Qt polishes every child of a widget it polishes; a hidden band
// widget lets that pass as done and is polished when it is shown.
void Form1::holdHiddenPolish()
{
    for (int band = 0; band < tableBands; ++band) {
        for (QWidget *widget : {static_cast<QWidget *>(bandWidgets.bandLabel(band, ui)), rowWidget(FreqRow, band),
                                rowWidget(QValueRow, band), rowWidget(GainRow, band), rowWidget(SliderRow, band)}) {
            // Only widgets hidden at this moment are watched; eventFilter removes the filter once
            // a widget is shown.
            if (widget->isHidden())
                widget->installEventFilter(this);
        }
    }
}

// A Polish that arrives while the widget is hidden is swallowed (return true) and remembered. When
// the widget is shown to its parent, the filter is removed and the held Polish is sent once, so
// every later polish passes as usual.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    // Only the band widgets of holdHiddenPolish are watched.
    auto *widget = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Polish && widget->isHidden()) {
        polishHeld.insert(widget);
        return true;
    }
    // The filter goes even when no polish was held, so a shown widget is never filtered again.
    if (event->type() == QEvent::ShowToParent) {
        widget->removeEventFilter(this);
        if (polishHeld.remove(widget)) {
            QEvent polish(QEvent::Polish);
            QCoreApplication::sendEvent(widget, &polish);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Mode 1 makes the frequency and Q fields editable with the normal look; mode 2 disables and greys
// them. Gains stay editable either way, and any other mode changes nothing. Only bands below
// bandCount are touched, so the dark placeholders keep their look.
void Form1::setEditMode(int mode)
{
    if (mode != 1 && mode != 2)
        return;
    const bool parametric = mode == 1;
    for (int band = 0; band < bandCount && band < tableBands; ++band) {
        for (MyLineEdit *edit : {bandWidgets.bandFreqEdit(band, ui), bandWidgets.bandQValueEdit(band, ui)}) {
            edit->setEnabled(parametric);
            edit->setStyleSheet(parametric ? editNormalStyle : editGreyStyle);
        }
    }
}

void Form1::retranslate()
{
    // The source text is the lookup key in the "QLabel" translation context.
    ui->label->setText(QCoreApplication::translate("QLabel", "标号"));
    ui->label_2->setText(QCoreApplication::translate("QLabel", "频率："));
    ui->label_3->setText(QCoreApplication::translate("QLabel", "Q值："));
    ui->label_4->setText(QCoreApplication::translate("QLabel", "增益："));
}

void Form1::focusSlider(int band)
{
    if (DSlider *slider = bandWidgets.bandGainSlider(band, ui))
        slider->setFocus(Qt::OtherFocusReason);
}

// Rewrites all 31 columns from the record. noSend blocks any sendBand reached while this runs, so
// showing stored values never sends them back.
void Form1::refresh()
{
    noSend = true;
    const EqChannelData &record = this->record();
    for (int band = 0; band < tableBands; ++band) {
        bandWidgets.bandFreqEdit(band, ui)->setText(bandFreqText(record.freq[band]));
        bandWidgets.bandQValueEdit(band, ui)->setText(bandQText(record.q[band]));
        bandWidgets.bandGainEdit(band, ui)->setText(bandGainText(record.gain[band]));
        moveSlider(band, record.gain[band]);
    }
    noSend = false;
}

void Form1::sendBand(int band)
{
    // An unknown channel sends nothing; its record is only the unbound one.
    if (noSend || !Protocol::isChannel(channel))
        return;
    // The frame carries the band's whole record entry, so frequency, Q and gain go out together
    // whichever one changed.
    const CommandPair pair = CommandPair::eqBand(channel, band, record());
    emit CommunicationWrite(pair.flag, pair.frame);
}

// Moves the band's slider without the slider's own handler storing or sending.
void Form1::moveSlider(int band, float gain)
{
    // setValue emits valueChanged; settingSlider makes LineSlider_Gain_slot return at once, so the
    // slider's rounded gain never overwrites the record. A gain of 4.5 dB stays 4.5 in the record
    // with the slider at 82, the position for 4.4 dB.
    settingSlider = true;
    bandWidgets.bandGainSlider(band, ui)->setValue(bandSliderValue(gain));
    settingSlider = false;
}

void Form1::LineEdit_Freq_slot(int band)
{
    // Text that reads as no number gives 0, which the clamp lifts to 20 Hz; "50000hz" gives 20000.
    const QString text = withoutUnit(bandWidgets.bandFreqEdit(band, ui)->text(), QStringLiteral("Hz"));
    // The processor holds the step at or below the frequency sent, so that is
    // what is stored and shown (1000 Hz shows 998). 20 and 20000 Hz are steps.
    const int hz = freqOnStep(std::clamp(readBandInteger(text), freqMin, freqMax));
    setChartBandFreq(band, hz, channel, true);
    record().freq[band] = static_cast<float>(hz);
    bandWidgets.bandFreqEdit(band, ui)->setText(bandFreqText(static_cast<float>(hz)));
    sendBand(band);
}

void Form1::LineEdit_QValue_slot(int band)
{
    // Stored and shown as the tenth sent, as gains are.
    const float q = qOnTenth(
        std::clamp(readBandNumber(bandWidgets.bandQValueEdit(band, ui)->text()), qValueMin, qValueMax));
    setChartBandQ(band, q, channel, true);
    record().q[band] = q;
    bandWidgets.bandQValueEdit(band, ui)->setText(bandQText(q));
    sendBand(band);
}

void Form1::LineEdit_Gain_slot(int band)
{
    const QString text = bandWidgets.bandGainEdit(band, ui)->text();
    const QString number = withoutUnit(text, QStringLiteral("dB"));
    // "-20dB" reads as -20, and the clamp makes it -12.0 with the slider at 0.
    float gain = readBandNumber(number);
    // Logs the number only when a unit was stripped.
    if (number.size() != text.size())
        qDebug("   %f", static_cast<double>(gain));
    // Stored as the tenth sent, so the chart, a later step and the next read
    // all start from what is shown.
    gain = gainOnTenth(std::clamp(gain, gainMin, gainMax));
    // While the slider handler or a chart update writes this field, the handler stops here and
    // stores nothing.
    if (settingGainText || chartUpdating)
        return;
    moveSlider(band, gain);
    setChartBandGain(band, gain, channel, true);
    record().gain[band] = gain;
    bandWidgets.bandGainEdit(band, ui)->setText(bandGainText(gain));
    sendBand(band);
}

// Slider value v counts 0.2 dB steps, so it is doubled into tenths: 76 gives 152 tenths, that is
// 3.3 dB. settingGainText around setText keeps the gain field's handler from storing its own
// reading.
void Form1::LineSlider_Gain_slot(int band)
{
    if (settingSlider || chartUpdating)
        return;
    const int value = bandWidgets.bandGainSlider(band, ui)->value();
    const float gain = tenthsToGainDouble(value * 2.0);
    record().gain[band] = gain;
    settingGainText = true;
    bandWidgets.bandGainEdit(band, ui)->setText(bandGainText(gain));
    settingGainText = false;
    setChartBandGain(band, gain, channel, true);
    sendBand(band);
}

void Form1::stepFreq(int band, int direction)
{
    // Steps apply only to the field that has focus.
    if (!bandWidgets.bandFreqEdit(band, ui)->hasFocus())
        return;
    // One step from the step at or below the stored frequency, so from the
    // start-up 1000 Hz (between 998 and 1001) up gives 1001, down 995.
    const int current = cutToInt(record().freq[band]);
    // Steps along the processor's frequency index, not in hertz; the clamp holds the ends at 20
    // and 20000.
    const int hz = std::clamp(indexToFreq(freqToIndex(current) + direction), freqMin, freqMax);
    setChartBandFreq(band, hz, channel, true);
    record().freq[band] = static_cast<float>(hz);
    bandWidgets.bandFreqEdit(band, ui)->setText(bandFreqText(static_cast<float>(hz)));
    sendBand(band);
}

void Form1::stepQValue(int band, int direction)
{
    if (!bandWidgets.bandQValueEdit(band, ui)->hasFocus())
        return;
    // Q moves by 0.1 and is clamped before rounding: 15.0 up gives 15.1, then 15.
    float q = record().q[band] + (direction > 0 ? 0.1f : -0.1f);
    q = qOnTenth(std::clamp(q, qValueMin, qValueMax));
    setChartBandQ(band, q, channel, true);
    bandWidgets.bandQValueEdit(band, ui)->setText(bandQStepText(q));
    record().q[band] = q;
    sendBand(band);
}

void Form1::stepGain(int band, int direction)
{
    if (!bandWidgets.bandGainEdit(band, ui)->hasFocus())
        return;
    // Held to the tenth it is sent as, which is never minus zero: no -0.0dB.
    float gain = tenthsToGain(gainToTenths(record().gain[band]) + (direction > 0 ? 2.0f : -2.0f));
    gain = gainOnTenth(std::clamp(gain, gainMin, gainMax));
    setChartBandGain(band, gain, channel, true);
    bandWidgets.bandGainEdit(band, ui)->setText(bandGainText(gain));
    // When the slider handler or a chart update is running, the field and chart change but the
    // slider, record and processor do not.
    if (settingGainText || chartUpdating)
        return;
    moveSlider(band, gain);
    setChartBandGain(band, gain, channel, true);
    record().gain[band] = gain;
    sendBand(band);
}

// Wheel and arrow-key slots pass +1 or -1 to the stepping methods.
void Form1::LineEdit_Freq_To_slot(int band) { stepFreq(band, 1); }
void Form1::LineEdit_QValue_To_slot(int band) { stepQValue(band, 1); }
void Form1::LineEdit_Gain_To_slot(int band) { stepGain(band, 1); }
void Form1::LineEdit_Freq_Down_slot(int band) { stepFreq(band, -1); }
void Form1::LineEdit_QValue_Down_slot(int band) { stepQValue(band, -1); }
void Form1::LineEdit_Gain_Down_slot(int band) { stepGain(band, -1); }
void Form1::LineEdit_Freq_PressTo_slot(int band) { stepFreq(band, 1); }
void Form1::LineEdit_QValue_PressTo_slot(int band) { stepQValue(band, 1); }
void Form1::LineEdit_Gain_PressTo_slot(int band) { stepGain(band, 1); }
void Form1::LineEdit_Freq_PressDown_slot(int band) { stepFreq(band, -1); }
void Form1::LineEdit_QValue_PressDown_slot(int band) { stepQValue(band, -1); }
void Form1::LineEdit_Gain_PressDown_slot(int band) { stepGain(band, -1); }

// Returns null for a value outside the four rows; only focusRow checks for it.
QWidget *Form1::rowWidget(Row row, int band) const
{
    switch (row) {
    case FreqRow:
        return bandWidgets.bandFreqEdit(band, ui);
    case QValueRow:
        return bandWidgets.bandQValueEdit(band, ui);
    case GainRow:
        return bandWidgets.bandGainEdit(band, ui);
    case SliderRow:
        return bandWidgets.bandGainSlider(band, ui);
    }
    return nullptr;
}

void Form1::focusRow(Row row, int band)
{
    if (QWidget *widget = rowWidget(row, band))
        widget->setFocus(Qt::OtherFocusReason);
}

// Left and Right wrap at the row's ends and otherwise follow the tab chain,
// which runs along each row and passes over hidden and disabled widgets.
void Form1::focusAlongChain(Row row, int band, bool forward)
{
    // Ends wrap within the bands in use: with 8 bands, Right on band 7 goes to band 0, and Left on
    // band 0 goes to band 7.
    const int last = bandCount - 1;
    if (forward && band >= last) {
        focusRow(row, 0);
        return;
    }
    if (!forward && band == 0) {
        focusRow(row, last);
        return;
    }
    QWidget *start = rowWidget(row, band);
    // The walk stops after a full circle. A widget qualifies only if it belongs to this form, is
    // visible and enabled, and takes tab focus.
    for (QWidget *next = forward ? start->nextInFocusChain() : start->previousInFocusChain(); next != start;
         next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (isAncestorOf(next) && next->isVisibleTo(this) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// PgUp and PgDn cycle the three field rows of the same band (PgUp from frequency goes to gain);
// the slider row is not in the cycle.
void Form1::LineEdit_Freq_PressPgUp_slot(int band) { focusRow(GainRow, band); }
void Form1::LineEdit_QValue_PressPgUp_slot(int band) { focusRow(FreqRow, band); }
void Form1::LineEdit_Gain_PressPgUp_slot(int band) { focusRow(QValueRow, band); }
void Form1::LineEdit_Freq_PressPgDn_slot(int band) { focusRow(QValueRow, band); }
void Form1::LineEdit_QValue_PressPgDn_slot(int band) { focusRow(GainRow, band); }
void Form1::LineEdit_Gain_PressPgDn_slot(int band) { focusRow(FreqRow, band); }

// Home and End jump to the first or last band of the same row, and do nothing when focus is
// already there.
void Form1::LineEdit_Freq_PressHome_slot(int band) { if (band != 0) focusRow(FreqRow, 0); }
void Form1::LineEdit_QValue_PressHome_slot(int band) { if (band != 0) focusRow(QValueRow, 0); }
void Form1::LineEdit_Gain_PressHome_slot(int band) { if (band != 0) focusRow(GainRow, 0); }
void Form1::LineEdit_Freq_PressEnd_slot(int band) { if (band != bandCount - 1) focusRow(FreqRow, bandCount - 1); }
void Form1::LineEdit_QValue_PressEnd_slot(int band) { if (band != bandCount - 1) focusRow(QValueRow, bandCount - 1); }
void Form1::LineEdit_Gain_PressEnd_slot(int band) { if (band != bandCount - 1) focusRow(GainRow, bandCount - 1); }

void Form1::LineEdit_Freq_PressLeft_slot(int band) { focusAlongChain(FreqRow, band, false); }
void Form1::LineEdit_QValue_PressLeft_slot(int band) { focusAlongChain(QValueRow, band, false); }
void Form1::LineEdit_Gain_PressLeft_slot(int band) { focusAlongChain(GainRow, band, false); }
void Form1::LineEdit_Freq_PressRight_slot(int band) { focusAlongChain(FreqRow, band, true); }
void Form1::LineEdit_QValue_PressRight_slot(int band) { focusAlongChain(QValueRow, band, true); }
void Form1::LineEdit_Gain_PressRight_slot(int band) { focusAlongChain(GainRow, band, true); }
void Form1::LineSlider_Gain_PressLeft_slot(int band) { focusAlongChain(SliderRow, band, false); }
void Form1::LineSlider_Gain_PressRight_slot(int band) { focusAlongChain(SliderRow, band, true); }

// Selection changes only style sheets, on the three fields, the label and the slider.
void Form1::setBandLook(int band, bool selected)
{
    for (int row = FreqRow; row <= GainRow; ++row)
        rowWidget(Row(row), band)->setStyleSheet(selected ? editSelectedStyle : editNormalStyle);
    bandWidgets.bandLabel(band, ui)->setStyleSheet(selected ? labelSelectedStyle : labelNormalStyle);
    bandWidgets.bandGainSlider(band, ui)->setStyleSheet(selected ? sliderSelectedStyle : sliderNormalStyle);
}

void Form1::IsChart_SelectedFocus_slot(int band)
{
    // Only one band looks selected at a time: the earlier selection is restored first.
    if (selectedBand != -1)
        setBandLook(selectedBand, false);
    if (Chartview *chart = this->chart())
        chart->setSelected(band);
    setBandLook(band, true);
    selectedBand = band;
}

void Form1::IsChart_LeaveFocus_slot(int band)
{
    if (Chartview *chart = this->chart())
        chart->setSelected(band);
    setBandLook(band, false);
}

// A form with an unknown channel edits unboundRecord, so no handler ever indexes channelRecords
// out of range.
EqChannelData &Form1::record() { return Protocol::isChannel(channel) ? channelRecords[channel] : unboundRecord; }

// Null for an unknown channel, which callers check before use.
Chartview *Form1::chart() const { return Protocol::isChannel(channel) ? charts[channel] : nullptr; }
