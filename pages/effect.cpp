/*
 * Runs the effect page: four filter rows (reverb and echo high-pass and low-pass), each a slider
 * and a box, plus two buttons that pick echo or reverb mode and switch a stacked layout between
 * the two mode sub-pages. Slider and box changes arrive through signal mappers keyed by row index
 * 0..3, which indexes filterRows, getSlider and getLineEdit alike; each accepted change is stored
 * in the row's store field and sent as a word setting. The editing flag makes Slider_slot ignore
 * slider moves caused by a box edit, and refreshing lets refresh() copy the store into the widgets
 * and sub-page without sending.
 */
#include "pages/effect.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/mapconnector.h"
#include "data/commandpair.h"
#include "pages/filtertext.h"
#include "pages/mode_effect1.h"
#include "pages/mode_effect2.h"
#include "ui_effect.h"
#include "widgets/runtimetext.h"
#include "widgets/valuebox.h"

#include <QIntValidator>
#include <QSignalMapper>
#include <QStackedLayout>

namespace {

// One filter row: the store field, whether it is a high-pass row (frequency
// step index, box in whole hertz) or a low-pass row (0..1400 for 4..18 kHz),
// and the command that sends it as a 16-bit value.
struct FilterRow {
    int *stored;
    // Chooses the box format and parser: true rows use filterHertzText and applyHighPass, false
    // rows the kilohertz text and applyLowPass.
    bool highPass;
    CommandAddress command;
};

// Row order must follow lineEdit_1..4 and horizontalSlider_1..4; the high-pass validator goes on
// boxes 1 and 3, which are rows 0 and 2.
constexpr int filterRowCount = 4;
const FilterRow filterRows[filterRowCount] = {
    {&reverbHighPassIndex, true, CmdReverbHighPass},
    {&reverbLowPass, false, CmdReverbLowPass},
    {&echoHighPassIndex, true, CmdEchoHighPass},
    {&echoLowPass, false, CmdEchoLowPass},
};

constexpr int highPassLowestHz = 20;
constexpr int highPassHighestHz = 1001;
constexpr int lowPassSteps = 1400;     // slider 0..1400 is 4..18 kHz in 10 Hz steps
constexpr double lowPassLowestKhz = 4.0;
constexpr double lowPassHighestKhz = 18.0;
const QString lowPassSuffix = QStringLiteral("KHz");

QString filterText(const FilterRow &row, int value)
{
    if (row.highPass)
        return filterHertzText(value);
    // Low-pass step to kilohertz: step 250 gives 250 / 100 + 4 = 6.5, shown as "6.5KHz"; step 1400
    // gives "18KHz", since 'g' drops trailing zeros.
    return QString::number(value / 100.0 + lowPassLowestKhz, 'g', 6) + lowPassSuffix;
}

} // namespace

Effect::Effect(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::Effect),
      stack(nullptr),
      echoEchoPage(nullptr),
      echoRevPage(nullptr),
      modeMapper(nullptr),
      sliderMapper(nullptr),
      editMapper(nullptr),
      editing(false),
      refreshing(false)
{
    ui->setupUi(this);

    // Both sub-pages are children of ui->widget and the stack shows one at a time; echo is shown
    // first, and refresh() then follows the stored mode.
    echoEchoPage = new mode_effect1(ui->widget);
    echoRevPage = new mode_effect2(ui->widget);
    stack = new QStackedLayout(ui->widget);
    stack->addWidget(echoEchoPage);
    stack->addWidget(echoRevPage);
    stack->setCurrentWidget(echoEchoPage);

    modeMapper = new QSignalMapper(this);
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    // The mapper carries the protocol mode value itself, so button_mode_slot receives
    // effectModeEcho or effectModeReverb rather than a button index.
    mapConnector.connectClicked(ui->pushButton_Echo_Echo, modeMapper, Protocol::effectModeEcho);
    mapConnector.connectClicked(ui->pushButton_Echo_Rev, modeMapper, Protocol::effectModeReverb);
    connect(modeMapper, SIGNAL(mapped(int)), this, SLOT(button_mode_slot(int)));

    // Only the high-pass boxes get a validator; low-pass boxes hold text with a "KHz" suffix,
    // which applyLowPass strips and checks itself.
    auto *highPassValidator = new QIntValidator(highPassLowestHz, highPassHighestHz, this);
    ui->lineEdit_1->setValidator(highPassValidator);
    ui->lineEdit_3->setValidator(highPassValidator);
    for (int i = 0; i < filterRowCount; ++i) {
        mapConnector.connectEditingFinished(getLineEdit(i), editMapper, i);
        mapConnector.connectValueChanged(getSlider(i), sliderMapper, i);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));

    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));
    editing = false;
    refreshing = false;
}

Effect::~Effect()
{
    delete ui;
}

MyLineEdit *Effect::getLineEdit(int index) const
{
    // Returns null outside 0..3; the slots only receive indices mapped in the constructor loop.
    MyLineEdit *const boxes[filterRowCount] = {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4};
    return index >= 0 && index < filterRowCount ? boxes[index] : nullptr;
}

HSlider *Effect::getSlider(int index) const
{
    HSlider *const sliders[filterRowCount] = {ui->horizontalSlider_1, ui->horizontalSlider_2,
                                              ui->horizontalSlider_3, ui->horizontalSlider_4};
    return index >= 0 && index < filterRowCount ? sliders[index] : nullptr;
}

void Effect::sendFilter(int num)
{
    // Sends the stored step (a frequency step index or a low-pass step), never the box text.
    const CommandPair command = CommandPair::wordSetting(filterRows[num].command, *filterRows[num].stored);
    emit CommunicationWrite(command.flag, command.frame);
}

void Effect::Slider_slot(int num)
{
    // Edit_slot moves the slider, which comes back here; returning leaves the box text to the
    // apply function and avoids a second send.
    if (editing)
        return;
    const FilterRow &row = filterRows[num];
    *row.stored = getSlider(num)->value();
    getLineEdit(num)->setText(filterText(row, *row.stored));
    if (!refreshing)
        sendFilter(num);
}

void Effect::Edit_slot(int num)
{
    editing = true;
    // Both apply functions rewrite the box whether the text is accepted or refused; only an
    // accepted value is sent.
    const bool applied = filterRows[num].highPass ? applyHighPass(num) : applyLowPass(num);
    if (applied && !refreshing)
        sendFilter(num);
    editing = false;
}

// The box holds whole hertz; the stored value is the step at or below it.
bool Effect::applyHighPass(int num)
{
    const FilterRow &row = filterRows[num];
    MyLineEdit *box = getLineEdit(num);
    const std::optional<int> hz = ValueBox::readInt(box, highPassLowestHz, highPassHighestHz);
    if (!hz) {
        // A refused entry puts the stored step's frequency back in the box.
        box->setText(filterText(row, *row.stored));
        return false;
    }
    *row.stored = freqToIndex(*hz);
    getSlider(num)->setValue(*row.stored);
    // Rewritten from the step, so a typed value between steps shows the step's frequency instead.
    box->setText(filterText(row, *row.stored));
    return true;
}

// The box holds kilohertz, with or without its suffix. The number is checked
// in floating point before it is cut to a step, so "inf", "nan" or "1e300"
// are refused like any other text outside 4..18 kHz.
bool Effect::applyLowPass(int num)
{
    const FilterRow &row = filterRows[num];
    MyLineEdit *box = getLineEdit(num);
    QString text = box->text();
    // Only the exact suffix "KHz" is removed.
    if (text.endsWith(lowPassSuffix))
        text.chop(lowPassSuffix.size());
    // Read without its suffix; the box is rewritten below on either way out.
    box->setText(text);
    // readReal accepts 3..19 kHz; the step check below enforces 4..18, so "3.5" gives (3.5 − 4) ×
    // 100 = −50 steps and is refused, while "6.5" gives 250 and is stored.
    const std::optional<double> khz = ValueBox::readReal(box, lowPassLowestKhz - 1.0, lowPassHighestKhz + 1.0);
    // A refused read becomes −1 so that it takes the refusal branch.
    const int steps = khz ? cutToInt((*khz - lowPassLowestKhz) * 100.0) : -1;
    if (steps < 0 || steps > lowPassSteps) {
        box->setText(filterText(row, *row.stored));
        return false;
    }
    *row.stored = steps;
    getSlider(num)->setValue(steps);
    // The box is written back in the form "<kHz>KHz".
    box->setText(filterText(row, steps));
    return true;
}

void Effect::showMode(int mode)
{
    // Any mode other than echo shows the reverb sub-page.
    if (mode == Protocol::effectModeEcho)
        stack->setCurrentWidget(echoEchoPage);
    else
        stack->setCurrentWidget(echoRevPage);
}

void Effect::button_mode_slot(int num)
{
    // Clicking the current mode again changes nothing and sends nothing.
    if (num == effectMode)
        return;
    effectMode = num;
    ui->pushButton_Echo_Echo->setStyleSheet(normalButtonStyle);
    ui->pushButton_Echo_Rev->setStyleSheet(normalButtonStyle);
    (num == Protocol::effectModeEcho ? ui->pushButton_Echo_Echo : ui->pushButton_Echo_Rev)
        ->setStyleSheet(selectedButtonStyle);
    showMode(num);
    if (!refreshing) {
        const CommandPair command = CommandPair::effectMode(effectMode);
        emit CommunicationWrite(command.flag, command.frame);
    }
}

void Effect::refresh()
{
    refreshing = true;

    ui->pushButton_Echo_Echo->setStyleSheet(normalButtonStyle);
    ui->pushButton_Echo_Rev->setStyleSheet(normalButtonStyle);
    // A stored mode that is neither echo nor reverb leaves both buttons unselected and the stack
    // as it was.
    if (effectMode == Protocol::effectModeEcho) {
        ui->pushButton_Echo_Echo->setStyleSheet(selectedButtonStyle);
        showMode(effectMode);
        // Only the sub-page of the current mode is refreshed.
        echoEchoPage->refresh();
    } else if (effectMode == Protocol::effectModeReverb) {
        ui->pushButton_Echo_Rev->setStyleSheet(selectedButtonStyle);
        showMode(effectMode);
        echoRevPage->refresh();
    }

    // When a slider's value changes, Slider_slot rewrites its box but, with refreshing set, sends
    // nothing.
    for (int i = 0; i < filterRowCount; ++i)
        getSlider(i)->setValue(*filterRows[i].stored);

    refreshing = false;
}

void Effect::retranslate()
{
    ui->label_2->setText(runtimeText("混响低切："));
    ui->label_3->setText(runtimeText("混响高切："));
    ui->label_4->setText(runtimeText("回声低切："));
    ui->label_5->setText(runtimeText("回声高切："));
    ui->label->setText(runtimeText("效果模式："));
}
