#include "equaliser/mainform.h"
#include "ui_mainform.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/bandwidgets.h"
#include "data/charthelpers.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "equaliser/bandtext.h"
#include "equaliser/form1.h"
#include "pages/centreout.h"
#include "data/commandpair.h"
#include "pages/effect.h"
#include "pages/microphone.h"
#include "pages/music.h"
#include "pages/subwooferout.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QApplication>
#include <QStackedLayout>

#include <algorithm>

namespace {

enum Channel { MusicChannel, MicChannel, EffectChannel, CentreChannel, SubChannel };

// Chart filter type the strip gives a channel's high-pass and low-pass markers.
constexpr int plainFilterType = 0;
constexpr int markerFilterType = 6;

// Marker drag limits in hertz.
constexpr int markerDragMinHz = 20;
constexpr int micHighPassDragMaxHz = 200;
constexpr int subFilterDragMaxHz = 400;

// Where the subwoofer markers stand until its page puts the stored values there.
constexpr int subHighPassStartHz = 30;
constexpr int subLowPassStartHz = 400;

} // namespace

MainForm::MainForm(QWidget *parent)
    : QWidget(parent),
      ui(new Ui_MainForm),
      music(nullptr),
      microphone(nullptr),
      effect(nullptr),
      centreOut(nullptr),
      subwooferOut(nullptr),
      channel(mainFormCount),
      form1(nullptr),
      chartSelection(-1)
{
    ui->setupUi(this);
    pageLayout = new QStackedLayout(ui->widget_change);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout = new QStackedLayout(ui->widget_form1);
    tableLayout->setContentsMargins(0, 0, 0, 0);

    createPage();
    // Only five channels exist; a further strip stays an empty frame.
    if (Protocol::isChannel(channel)) {
        form1 = new Form1(channel, ui->widget_form1);
        tableLayout->addWidget(form1);
        charts[channel] = ui->widget_chart;
        ++mainFormCount;
    }

    connect(ui->widget_chart, SIGNAL(valueChange(GEQ_Param)), this, SLOT(EQ_ValueChange(GEQ_Param)));
    connect(ui->widget_chart, SIGNAL(selectChang(int)), this, SLOT(selectChang(int)));
    connect(this, SIGNAL(EQ_ViewSizeChange()), ui->widget_chart, SIGNAL(sizeChange()));
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));

    showEqType();
}

MainForm::~MainForm()
{
    // The charts table must not keep pointing at this strip's chart.
    if (hasChannel() && charts[channel] == ui->widget_chart)
        charts[channel] = nullptr;
    delete ui;
}

// Only a strip that took one of the five channels has a table and a chart entry.
bool MainForm::hasChannel() const
{
    return form1 != nullptr;
}

void MainForm::createPage()
{
    Chartview *chart = ui->widget_chart;
    QWidget *page = nullptr;
    switch (channel) {
    case MusicChannel:
        page = music = new Music(ui->widget_change);
        break;
    case MicChannel:
        page = microphone = new Microphone(ui->widget_change);
        chart->markerDragMax[0] = micHighPassDragMaxHz;
        chart->markerDragMin[0] = markerDragMinHz;
        break;
    case EffectChannel:
        page = effect = new Effect(ui->widget_change);
        break;
    case CentreChannel:
        page = centreOut = new CentreOut(ui->widget_change);
        break;
    case SubChannel:
        page = subwooferOut = new SubwooferOut(ui->widget_change);
        std::fill(std::begin(chart->markerDragMax), std::end(chart->markerDragMax), subFilterDragMaxHz);
        std::fill(std::begin(chart->markerDragMin), std::end(chart->markerDragMin), markerDragMinHz);
        break;
    default:
        break;
    }
    if (page)
        pageLayout->addWidget(page);
}

void MainForm::showEqType()
{
    const bool graphic = hasChannel() && channelRecords[channel].eqType == 0;
    ui->label->setText(graphic ? QLabel::tr("图示") : QLabel::tr("参量"));
}

void MainForm::send(CommandAddress command, int value)
{
    const CommandPair pair = CommandPair::byteSetting(command, value);
    emit CommunicationWrite(pair.flag, pair.frame);
}

void MainForm::selectChang(int num)
{
    chartSelection = num;
    if (!form1 || num == noHandle || num == highPassHandle || num == lowPassHandle)
        return;
    // A wheel step on the chart reports the selection before its new gain.
    // Moving the focus commits a focused gain field of that band; when its
    // text only shows the stored gain from before the step it must not
    // overwrite the chart or the record, so that commit is held back and the
    // field shows the stored gain until the chart's value arrives. A gain the
    // user typed there is committed, as any focus move does.
    MyLineEdit *gainEdit = bandWidgets.bandGainEdit(num, form1->form());
    if (gainEdit && QApplication::focusWidget() == gainEdit
        && gainEdit->text() == bandGainText(channelRecords[channel].gain[num])) {
        form1->chartUpdating = true;
        form1->focusSlider(num);
        form1->chartUpdating = false;
        gainEdit->setText(bandGainText(channelRecords[channel].gain[num]));
        return;
    }
    form1->focusSlider(num);
}

void MainForm::EQ_ValueChange(GEQ_Param Param)
{
    if (!form1)
        return;
    if (chartSelection == highPassHandle || chartSelection == lowPassHandle) {
        chartMarkerMoved(chartSelection, Param.freq);
        return;
    }
    // The selection is shared by all charts; a band this channel does not use
    // is not its to store or send.
    const int bands = std::min(channelRecords[channel].bandCount, maxBandCount);
    if (chartSelection >= 0 && chartSelection < bands)
        chartBandEdited(chartSelection, Param);
}

void MainForm::chartBandEdited(int band, const GEQ_Param &param)
{
    EqChannelData &record = channelRecords[channel];
    // A frequency the drag moved is stored as the step the processor will
    // hold, and the band on the chart moves onto it too. One the drag left
    // alone (a gain or Q drag, a locked frequency) stays as stored.
    if (param.freq != cutToInt(record.freq[band])) {
        const int hz = freqOnStep(param.freq);
        record.freq[band] = static_cast<float>(hz);
        if (hz != param.freq)
            ui->widget_chart->setSelectedFreq(static_cast<float>(hz));
    }
    record.gain[band] = gainOnTenth(param.gain);
    record.q[band] = qOnTenth(param.q);

    Ui_Form1 *table = form1->form();
    form1->chartUpdating = true;
    bandWidgets.bandFreqEdit(band, table)->setText(bandFreqText(record.freq[band]));
    bandWidgets.bandQValueEdit(band, table)->setText(bandQText(record.q[band]));
    bandWidgets.bandGainEdit(band, table)->setText(bandGainText(record.gain[band]));
    bandWidgets.bandGainSlider(band, table)->setValue(bandSliderValue(record.gain[band]));
    form1->chartUpdating = false;

    const CommandPair pair = CommandPair::eqBand(channel, band, record);
    emit CommunicationWrite(pair.flag, pair.frame);
}

// A filter marker belongs to the page's filter: the page stores, shows and
// sends it, as for its own slider.
void MainForm::chartMarkerMoved(int selection, int hz)
{
    if (channel == MicChannel && selection == highPassHandle && microphone)
        microphone->lowCutDragged(hz);
    else if (channel == SubChannel && subwooferOut)
        subwooferOut->filterDragged(selection == highPassHandle ? 0 : 1, hz);
}

void MainForm::on_pushButton_clicked()
{
    if (!Protocol::isChannel(currentChannel))
        return;
    send({Protocol::channelGroup(currentChannel), Protocol::eqResetParams[currentChannel]}, 0);
    resetBandFreqs(currentChannel);
    refresh();
}

void MainForm::on_pushButton_2_clicked()
{
    if (!Protocol::isChannel(currentChannel))
        return;
    int &bypass = channelRecords[currentChannel].bypass;
    if (bypass == Protocol::switchOn) {
        bypass = Protocol::switchOff;
        ui->widget_chart->setBypass(false);
    } else {
        bypass = Protocol::switchOn;
        ui->widget_chart->setBypass(true);
    }
    send({Protocol::channelGroup(currentChannel), Protocol::eqBypassParams[currentChannel]}, bypass);
}

void MainForm::refresh()
{
    if (!form1)
        return;
    Chartview *chart = ui->widget_chart;
    form1->refresh();
    pushChannelToChart(channel);

    const bool graphic = channelRecords[channel].eqType == 0;
    chart->frequencyLocked = graphic;
    form1->setEditMode(graphic ? 2 : 1);

    switch (channel) {
    case MicChannel:
        microphone->refresh();
        chart->setLowPassType(plainFilterType);
        chart->setHighPassType(markerFilterType);
        chart->setMarkersMovable(true, false);
        chart->setHighPassMarkerShown(true);
        chart->setLowPassMarkerShown(false);
        break;
    case SubChannel:
        chart->setLowPassType(markerFilterType);
        chart->setHighPassType(markerFilterType);
        chart->setFilterFreq(0, subHighPassStartHz);
        chart->setFilterFreq(1, subLowPassStartHz);
        subwooferOut->refresh();
        break;
    default:
        if (music)
            music->refresh();
        if (effect)
            effect->refresh();
        if (centreOut)
            centreOut->refresh();
        chart->setLowPassType(plainFilterType);
        chart->setHighPassType(plainFilterType);
        chart->setMarkersMovable(false, false);
        chart->setHighPassMarkerShown(false);
        chart->setLowPassMarkerShown(false);
        break;
    }

    showEqType();
    chart->setActive(true);
}

void MainForm::retranslate()
{
    ui->pushButton->setText(QLabel::tr("EQ-复位"));
    ui->pushButton_2->setText(QLabel::tr("EQ-直通"));
    if (form1)
        form1->retranslate();
    showEqType();
    if (music)
        music->retranslate();
    if (microphone)
        microphone->retranslate();
    if (effect)
        effect->retranslate();
    if (centreOut)
        centreOut->retranslate();
    if (subwooferOut)
        subwooferOut->retranslate();
}
