#include "pages/subwooferout.h"
#include "ui_subwooferout.h"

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

constexpr int subChannel = 4;
constexpr int filterMinHz = 20;
constexpr int filterMaxHz = 400;
constexpr int levelMax = 80;

// One page row: what it stores and which command carries it.
struct Row {
    int *stored;
    CommandAddress command;
};

const Row rows[4] = {
    {&subHighPassIndex, CmdSubHighPass},
    {&subLowPassIndex, CmdSubLowPass},
    {&subVolume, CmdSubVolume},
    {&subMicVolume, CmdSubMicVolume},
};

constexpr int highPass = 0;
constexpr int lowPass = 1;

} // namespace

SubwooferOut::SubwooferOut(QWidget *parent)
    : QWidget(parent),
      chartUpdating(false),
      ui(new Ui_SubwooferOut),
      editing(false),
      refreshing(false)
{
    ui->setupUi(this);

    // One colour for both states: only the knob and the caption tell them apart.
    ui->widget_ONOFF->setBgColor(QColor(198, 223, 245), QColor(198, 223, 245));
    ui->widget_ONOFF->setSliderColor(QColor(100, 184, 255), QColor(100, 184, 255));
    ui->widget_ONOFF->setTextColor(QColor(0, 151, 251), QColor(0, 151, 251));
    ui->widget_ONOFF->setText(QStringLiteral("0"), QStringLiteral("180"));

    // The mappers live as long as the program, like the page itself.
    sliderMapper = new QSignalMapper(this);
    boxMapper = new QSignalMapper(this);
    auto *filterRange = new QIntValidator(filterMinHz, filterMaxHz, this);
    auto *levelRange = new QIntValidator(0, levelMax, this);
    ui->lineEdit_1->setValidator(filterRange);
    ui->lineEdit_2->setValidator(filterRange);
    ui->lineEdit_3->setValidator(levelRange);
    ui->lineEdit_4->setValidator(levelRange);

    for (int index = 0; index < 4; ++index) {
        mapConnector.connectEditingFinished(getLineEdit(index), boxMapper, index);
        mapConnector.connectValueChanged(getSlider(index), sliderMapper, index);
    }
    connect(boxMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));
    connect(ui->widget_ONOFF, SIGNAL(checkedChanged(bool)), this, SLOT(OnOffCheckedChanged_slot(bool)));

    ui->label_5->hide();
    ui->horizontalSlider_4->hide();
    ui->lineEdit_4->hide();

    editing = false;
    refreshing = false;
    chartUpdating = false;
}

SubwooferOut::~SubwooferOut()
{
    delete ui;
}

MyLineEdit *SubwooferOut::getLineEdit(int index) const
{
    switch (index) {
    case 0: return ui->lineEdit_1;
    case 1: return ui->lineEdit_2;
    case 2: return ui->lineEdit_3;
    case 3: return ui->lineEdit_4;
    default: return nullptr;
    }
}

HSlider *SubwooferOut::getSlider(int index) const
{
    switch (index) {
    case 0: return ui->horizontalSlider_1;
    case 1: return ui->horizontalSlider_2;
    case 2: return ui->horizontalSlider_3;
    case 3: return ui->horizontalSlider_4;
    default: return nullptr;
    }
}

void SubwooferOut::send(CommandAddress command, int value)
{
    const CommandPair pair = CommandPair::byteSetting(command, value);
    emit CommunicationWrite(pair.flag, pair.frame);
}

void SubwooferOut::showFilter(int side)
{
    getLineEdit(side)->setText(filterHertzText(*rows[side].stored));
}

// The strip may not have registered the chart yet (or at all, on a page
// shown on its own); the stored value is what the chart picks up later.
void SubwooferOut::moveMarker(int side)
{
    if (Chartview *chart = charts[subChannel]) {
        chart->setFilterFreq(side, indexToFreq(*rows[side].stored));
        chart->setActive(true);
    }
}

// The marker already stands where it was dragged (the chart keeps it on its
// side of the other one); the slider follows under chartUpdating, so that its
// slot neither stores nor sends a second time.
void SubwooferOut::filterDragged(int side, int hz)
{
    if (side != highPass && side != lowPass)
        return;
    const int index = freqToIndex(hz);
    *rows[side].stored = index;
    chartUpdating = true;
    getSlider(side)->setValue(index);
    chartUpdating = false;
    showFilter(side);
    send(rows[side].command, index);
}

void SubwooferOut::Slider_slot(int num)
{
    if (editing || chartUpdating || num < 0 || num > 3)
        return;
    if (num == highPass || num == lowPass) {
        filterSliderMoved(num);
        return;
    }
    *rows[num].stored = getSlider(num)->value();
    getLineEdit(num)->setText(QString::number(*rows[num].stored));
    if (!refreshing)
        send(rows[num].command, *rows[num].stored);
}

// A slider the user moves past the other filter's slider is held there. While
// refreshing, the stored pair is what the processor holds: each slider goes
// to its own value, so that a valid pair is never rewritten against the
// sliders' previous positions.
void SubwooferOut::filterSliderMoved(int side)
{
    HSlider *slider = getSlider(side);
    HSlider *other = getSlider(1 - side);
    const bool crossed = side == highPass ? slider->value() >= other->value() : slider->value() <= other->value();
    if (crossed && !refreshing) {
        *rows[side].stored = other->value();
        slider->setValue(other->value());
    } else {
        *rows[side].stored = slider->value();
    }
    moveMarker(side);
    showFilter(side);
    if (!refreshing)
        send(rows[side].command, *rows[side].stored);
}

void SubwooferOut::Edit_slot(int num)
{
    if (num < 0 || num > 3)
        return;
    editing = true;
    if (num == highPass || num == lowPass)
        filterBoxCommitted(num);
    else
        levelBoxCommitted(num);
    editing = false;
}

void SubwooferOut::filterBoxCommitted(int side)
{
    const std::optional<int> hz = ValueBox::readInt(getLineEdit(side), filterMinHz, filterMaxHz);
    const int index = hz ? freqToIndex(*hz) : -1;
    const bool fits = side == highPass ? index <= subLowPassIndex : index >= subHighPassIndex;
    if (!hz || !fits) {
        showFilter(side);
        return;
    }
    *rows[side].stored = index;
    getSlider(side)->setValue(index);
    showFilter(side);
    moveMarker(side);
    if (!refreshing)
        send(rows[side].command, index);
}

// The box keeps the text as typed (leading zeros and all); only its number is used.
void SubwooferOut::levelBoxCommitted(int row)
{
    const std::optional<int> level = ValueBox::readInt(getLineEdit(row), 0, levelMax);
    if (!level) {
        getLineEdit(row)->setText(QString::number(*rows[row].stored));
        return;
    }
    *rows[row].stored = *level;
    getSlider(row)->setValue(*level);
    if (!refreshing)
        send(rows[row].command, *level);
}

void SubwooferOut::OnOffCheckedChanged_slot(bool checked)
{
    subInvert = checked ? Protocol::switchOn : Protocol::switchOff;
    if (!refreshing)
        send(CmdSubInvert, subInvert);
}

void SubwooferOut::refresh()
{
    refreshing = true;
    if (Chartview *chart = charts[subChannel]) {
        chart->setFilterFreq(0, indexToFreq(subHighPassIndex));
        chart->setFilterFreq(1, indexToFreq(subLowPassIndex));
    }
    for (int index = 0; index < 4; ++index)
        getSlider(index)->setValue(*rows[index].stored);
    ui->widget_ONOFF->setChecked(subInvert != 0);
    ui->widget_ONOFF->ChangeBug();
    refreshing = false;
}

void SubwooferOut::retranslate()
{
    ui->label_2->setText(QLabel::tr("超低低切："));
    ui->label_3->setText(QLabel::tr("超低高切："));
}
