/*
 * Lets the user set the centre output's music and microphone levels, each with a slider and a box,
 * and switch the effect feed on or off. Each change is written to the shared store field and,
 * unless a refresh is running, emitted through CommunicationWrite to the communication thread's
 * Write slot. Slider and box changes arrive through two signal mappers keyed by row index 0..1,
 * which indexes levelRows, getSlider and getLineEdit alike. The editing flag keeps the slider's
 * slot idle while a box edit moves the slider, and refreshing lets refresh() push stored values
 * into the widgets without sending them.
 */
#include "pages/centreout.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/mapconnector.h"
#include "pages/commandpair.h"
#include "ui_centreout.h"
#include "widgets/valuebox.h"

#include <QIntValidator>
#include <QSignalMapper>

namespace {

// One level row: the store field and the command that sends it.
struct LevelRow {
    // Slots write through this pointer and refresh() reads through it, so the page and the store
    // share one value.
    int *stored;
    CommandAddress command;
};

// Row order must match getLineEdit and getSlider: index 0 is the music level, index 1 the
// microphone level.
constexpr int levelRowCount = 2;
const LevelRow levelRows[levelRowCount] = {
    {&centreMusicVolume, CmdCentreMusicVolume},
    {&centreMicVolume, CmdCentreMicVolume},
};
constexpr int lowestLevel = 0;
constexpr int highestLevel = 80;

} // namespace

CentreOut::CentreOut(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::CentreOut),
      sliderMapper(nullptr),
      editMapper(nullptr),
      editing(false),
      refreshing(false)
{
    ui->setupUi(this);

    ui->widget_ONOFF->setText("OFF", "ON");
    ui->widget_ONOFF->setTextColor(QColor(55, 55, 55), QColor(0, 151, 251));
    ui->widget_ONOFF->setButtonStyle(SwitchButton::PillStyle);

    // The mappers live as long as the program, like the page.
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    // One validator serves both boxes and limits typing to 0..80; Edit_slot checks the same range
    // again through readInt.
    auto *validator = new QIntValidator(lowestLevel, highestLevel, this);
    for (int i = 0; i < levelRowCount; ++i) {
        // Mapping both widgets of a row under i ties them to levelRows[i].
        mapConnector.connectEditingFinished(getLineEdit(i), editMapper, i);
        mapConnector.connectValueChanged(getSlider(i), sliderMapper, i);
        getLineEdit(i)->setValidator(validator);
    }

    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));
    connect(ui->widget_ONOFF, SIGNAL(checkedChanged(bool)), this, SLOT(OnOffCheckedChanged_slot(bool)));

    editing = false;
    refreshing = false;
}

CentreOut::~CentreOut()
{
    delete ui;
}

MyLineEdit *CentreOut::getLineEdit(int index) const
{
    // Returns null outside 0..1; the slots only receive indices mapped in the constructor loop, so
    // they use the result unchecked.
    MyLineEdit *const boxes[levelRowCount] = {ui->lineEdit_1, ui->lineEdit_2};
    return index >= 0 && index < levelRowCount ? boxes[index] : nullptr;
}

HSlider *CentreOut::getSlider(int index) const
{
    HSlider *const sliders[levelRowCount] = {ui->horizontalSlider_1, ui->horizontalSlider_2};
    return index >= 0 && index < levelRowCount ? sliders[index] : nullptr;
}

void CentreOut::sendLevel(int num)
{
    // Sends the stored value rather than widget text, so the frame always matches the store.
    const CommandPair command = CommandPair::byteSetting(levelRows[num].command, *levelRows[num].stored);
    emit CommunicationWrite(command.flag, command.frame);
}

void CentreOut::Slider_slot(int num)
{
    // Edit_slot sets the slider, whose valueChanged comes back here; returning keeps the typed
    // text in the box and avoids a second send.
    if (editing)
        return;
    *levelRows[num].stored = getSlider(num)->value();
    getLineEdit(num)->setText(QString::number(*levelRows[num].stored));
    // During refresh() the slider follows the store; sending here would emit a write for every
    // row.
    if (!refreshing)
        sendLevel(num);
}

// The typed text stays in the box as typed ("007" stays, 7 is stored).
void CentreOut::Edit_slot(int num)
{
    editing = true;
    MyLineEdit *box = getLineEdit(num);
    // When readInt yields nothing, nothing is stored or sent and the box keeps focus.
    if (const std::optional<int> level = ValueBox::readInt(box, lowestLevel, highestLevel)) {
        *levelRows[num].stored = *level;
        getSlider(num)->setValue(*level);
        if (!refreshing)
            sendLevel(num);
        box->clearFocus();
    }
    editing = false;
}

void CentreOut::OnOffCheckedChanged_slot(bool checked)
{
    // The store holds centreEffectOn or switchOff rather than a bool; refresh() treats any nonzero
    // value as on.
    centreEffectIn = checked ? Protocol::centreEffectOn : Protocol::switchOff;
    if (!refreshing) {
        const CommandPair command = CommandPair::byteSetting(CmdCentreEffectIn, centreEffectIn);
        emit CommunicationWrite(command.flag, command.frame);
    }
}

void CentreOut::refresh()
{
    // When a slider's value changes here, Slider_slot stores the same value and updates its box
    // but, with refreshing set, sends nothing.
    refreshing = true;
    for (int i = 0; i < levelRowCount; ++i)
        getSlider(i)->setValue(*levelRows[i].stored);
    ui->widget_ONOFF->setChecked(centreEffectIn != 0);
    ui->widget_ONOFF->ChangeBug();
    refreshing = false;
}

void CentreOut::retranslate()
{
    // None of the page's texts follows the interface language.
}
