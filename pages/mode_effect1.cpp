/*
 * Sub-page whose slider rows are handled by an EchoSettingRows built over echoEchoParams and
 * CmdEchoEchoParam, with rowTexts choosing how each value label reads. Slider changes reach
 * Slider_slot through the mapper that rows.attach returns, and Slider_slot emits the command pair
 * that rows.apply gives. refresh shows the stored values without sending.
 */
#include "pages/mode_effect1.h"

#include "data/alldata.h"
#include "data/commandpair.h"
#include "ui_mode_effect1.h"
#include "widgets/earlyparent.h"

namespace {

using Rows = EchoSettingRows;

// How each row's value label reads, by row index.
const QVector<Rows::Text> rowTexts = {
    Rows::Plain, Rows::DelayTable, Rows::Plain, Rows::Plain,
    Rows::Plain, Rows::Plain, Rows::Plain, Rows::TripleMs};

} // namespace

mode_effect1::mode_effect1(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::mode_effect1()),
      mapper(nullptr),
      rows(echoEchoParams, CmdEchoEchoParam, rowTexts),
      refreshing(false)
{
    {
        // The rows are built inside the scroll area's viewport, where they stay.
        EarlyParent contents(QStringLiteral("scrollAreaWidgetContents"),
                             [this]() -> QWidget * { return ui->scrollArea ? ui->scrollArea->viewport() : nullptr; });
        ui->setupUi(this);
    }
    mapper = rows.attach(this);
    refreshing = false;
}

mode_effect1::~mode_effect1()
{
    delete ui;
}

void mode_effect1::Slider_slot(int num)
{
    // apply runs even while refreshing; only the emit below is held back.
    const CommandPair command = rows.apply(num);
    if (!refreshing)
        emit CommunicationWrite(command.flag, command.frame);
}

void mode_effect1::refresh()
{
    // Any Slider_slot call that showStored triggers applies the value but sends nothing.
    refreshing = true;
    rows.showStored();
    refreshing = false;
}

HSlider *mode_effect1::getSlider(int index) const { return rows.slider(index); }

QLabel *mode_effect1::getValueLabel(int index) const { return rows.valueLabel(index); }

void mode_effect1::lockSliders() { rows.lock(); }

int mode_effect1::delayToMs(int index) { return EchoSettingRows::delayToMs(index); }
