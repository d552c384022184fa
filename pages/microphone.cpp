/*
 * Drives the microphone page: a low-cut row (slider and box in hertz) that also moves the chart's
 * filter marker, a hidden H-curve row, and four buttons choosing the feedback suppression setting.
 * Slider and box changes come through mappers keyed 0 for the H-curve row and 1 for the low cut;
 * accepted values go into micHCurve, micHighPassIndex or micFeedbackSuppression and are sent as
 * byte settings. lowCutDragged takes a marker dragged on the chart. The editing and chartUpdating
 * flags keep Slider_slot from acting on slider moves this code causes, and refreshing stops sends
 * while refresh() copies the store into the widgets.
 */
#include "pages/microphone.h"
#include "ui_microphone.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/mapconnector.h"
#include "data/commandpair.h"
#include "pages/filtertext.h"
#include "widgets/chartview.h"
#include "widgets/valuebox.h"

#include <QIntValidator>
#include <QSignalMapper>

namespace {

// Index of the microphone's chart in charts; the entry may be null, so each use checks it first.
constexpr int micChannel = 1;
// H-curve values run 0..3 and are shown with a "dB" suffix.
constexpr int hCurveMax = 3;
constexpr int lowCutMinHz = 20;
constexpr int lowCutMaxHz = 200;

QString decibelText(int value) { return QString::number(value) + QStringLiteral("dB"); }

} // namespace

Microphone::Microphone(QWidget *parent)
    : QWidget(parent),
      chartUpdating(false),
      ui(new Ui_Microphone),
      editing(false),
      refreshing(false)
{
    ui->setupUi(this);

    // The mappers live as long as the program, like the page itself.
    buttonMapper = new QSignalMapper(this);
    sliderMapper = new QSignalMapper(this);
    boxMapper = new QSignalMapper(this);

    // The validators limit typing; Edit_slot checks the same ranges again through readInt.
    ui->lineEdit_1->setValidator(new QIntValidator(0, hCurveMax, this));
    ui->lineEdit_2->setValidator(new QIntValidator(lowCutMinHz, lowCutMaxHz, this));

    mapConnector.connectEditingFinished(ui->lineEdit_1, boxMapper, 0);
    mapConnector.connectValueChanged(ui->horizontalSlider_1, sliderMapper, 0);
    mapConnector.connectEditingFinished(ui->lineEdit_2, boxMapper, 1);
    mapConnector.connectValueChanged(ui->horizontalSlider_2, sliderMapper, 1);
    connect(boxMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));

    // Button indices 0..3 are the values stored and sent for feedback suppression.
    for (int num = 0; num < 4; ++num)
        mapConnector.connectClicked(getInputButton(num), buttonMapper, num);
    connect(buttonMapper, SIGNAL(mapped(int)), this, SLOT(button_input_slot(int)));

    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));

    editing = false;
    refreshing = false;
    chartUpdating = false;

    ui->label_2->hide();
    ui->horizontalSlider_1->hide();
    ui->lineEdit_1->hide();
}

Microphone::~Microphone()
{
    delete ui;
}

MyLineEdit *Microphone::getLineEdit(int index) const
{
    switch (index) {
    case 0: return ui->lineEdit_1;
    case 1: return ui->lineEdit_2;
    default: return nullptr;
    }
}

HSlider *Microphone::getSlider(int index) const
{
    switch (index) {
    case 0: return ui->horizontalSlider_1;
    case 1: return ui->horizontalSlider_2;
    default: return nullptr;
    }
}

QPushButton *Microphone::getInputButton(int index) const
{
    switch (index) {
    case 0: return ui->pushButton_input_1;
    case 1: return ui->pushButton_input_2;
    case 2: return ui->pushButton_input_3;
    case 3: return ui->pushButton_input_4;
    default: return nullptr;
    }
}

void Microphone::send(CommandAddress command, int value)
{
    const CommandPair pair = CommandPair::byteSetting(command, value);
    emit CommunicationWrite(pair.flag, pair.frame);
}

void Microphone::showLowCut()
{
    // The box shows the stored step's frequency, not the number that was typed.
    ui->lineEdit_2->setText(filterHertzText(micHighPassIndex));
}

// The strip may not have registered the chart yet (or at all, on a page
// shown on its own); the stored value is what the chart picks up later.
void Microphone::moveMarker()
{
    if (Chartview *chart = charts[micChannel]) {
        // Filter 0 takes the step's frequency, so the marker lands on the same step as the slider.
        chart->setFilterFreq(0, indexToFreq(micHighPassIndex));
        chart->setActive(true);
    }
}

// The marker already stands where it was dragged; the slider follows under
// chartUpdating, so that its slot neither stores nor sends a second time.
void Microphone::lowCutDragged(int hz)
{
    // The dragged hertz value is cut to a step like a typed value; the marker itself is left where
    // it was dropped.
    micHighPassIndex = freqToIndex(hz);
    chartUpdating = true;
    ui->horizontalSlider_2->setValue(micHighPassIndex);
    chartUpdating = false;
    showLowCut();
    send(CmdMicHighPass, micHighPassIndex);
}

void Microphone::markButton(int num)
{
    // All four buttons are reset first; a num outside 0..3 leaves none of them selected.
    for (int i = 0; i < 4; ++i)
        getInputButton(i)->setStyleSheet(normalButtonStyle);
    if (QPushButton *button = getInputButton(num))
        button->setStyleSheet(selectedButtonStyle);
}

void Microphone::Slider_slot(int num)
{
    // chartUpdating is set while lowCutDragged moves the slider, which has already stored and will
    // send the value.
    if (editing || chartUpdating)
        return;
    if (num == 1) {
        // The slider value is the frequency step index itself.
        micHighPassIndex = ui->horizontalSlider_2->value();
        moveMarker();
        showLowCut();
        if (!refreshing)
            send(CmdMicHighPass, micHighPassIndex);
    } else if (num == 0) {
        micHCurve = ui->horizontalSlider_1->value();
        ui->lineEdit_1->setText(decibelText(micHCurve));
        if (!refreshing)
            send(CmdMicHCurve, micHCurve);
    }
}

void Microphone::Edit_slot(int num)
{
    editing = true;
    if (num == 1) {
        // The validator keeps the text to whole numbers 20..200, group
        // separators included; anything else puts the stored value back.
        const std::optional<int> hz = ValueBox::readInt(ui->lineEdit_2, lowCutMinHz, lowCutMaxHz);
        // On success the slider, the marker and the box all follow the new step; otherwise only
        // the box is reset.
        if (hz) {
            micHighPassIndex = freqToIndex(*hz);
            ui->horizontalSlider_2->setValue(micHighPassIndex);
            moveMarker();
            showLowCut();
            if (!refreshing)
                send(CmdMicHighPass, micHighPassIndex);
        } else {
            showLowCut();
        }
    } else if (num == 0) {
        // A refused H-curve entry puts the stored value back with its "dB" suffix.
        const std::optional<int> value = ValueBox::readInt(ui->lineEdit_1, 0, hCurveMax);
        if (value) {
            micHCurve = *value;
            ui->horizontalSlider_1->setValue(micHCurve);
            ui->lineEdit_1->setText(decibelText(micHCurve));
            if (!refreshing)
                send(CmdMicHCurve, micHCurve);
        } else {
            ui->lineEdit_1->setText(decibelText(micHCurve));
        }
    }
    editing = false;
}

void Microphone::button_input_slot(int num)
{
    // The button already chosen does nothing again, and an index with no button is ignored.
    if (num == micFeedbackSuppression || !getInputButton(num))
        return;
    micFeedbackSuppression = num;
    markButton(num);
    if (!refreshing)
        send(CmdMicFeedbackSuppression, num);
}

void Microphone::refresh()
{
    refreshing = true;
    // Only sets the marker's frequency; unlike moveMarker it does not call setActive.
    if (Chartview *chart = charts[micChannel])
        chart->setFilterFreq(0, indexToFreq(micHighPassIndex));
    markButton(micFeedbackSuppression);
    // When a slider's value changes, Slider_slot stores the same value and updates the box and
    // marker, but sends nothing.
    ui->horizontalSlider_1->setValue(micHCurve);
    ui->horizontalSlider_2->setValue(micHighPassIndex);
    refreshing = false;
}

void Microphone::retranslate()
{
    ui->label_3->setText(QLabel::tr("话筒低切："));
    ui->label_4->setText(QLabel::tr("话筒反馈："));
}
