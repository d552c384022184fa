/*
 * Keeps six volume rows, the mute and the panel lock in step with shared globals, and sends every
 * user change to the link as a one-byte setting. Each row's slider and value box reach Slider_slot
 * and Edit_slot through signal mappers that pass the row index, and volumeRows ties that index to
 * its global and its command. Four flags break the loops the widgets cause in each other: a box
 * moves its slider, a maximum moves its power-on slider, a clamp moves its own slider, and refresh
 * moves them all without sending.
 */
#include "app/systemcontrol.h"
#include "ui_systemcontrol.h"

#include "app/promptdialog.h"
#include "connect/communicationthread.h"
#include "data/commandpair.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/mapconnector.h"
#include "data/protocol.h"
#include "widgets/runtimetext.h"
#include "widgets/screenfont.h"
#include "widgets/valuebox.h"

#include <QIntValidator>
#include <QSignalMapper>

using namespace Protocol;

namespace {

constexpr int rowCount = 6;
constexpr int powerOnOffset = 3;   // row of a channel's power-on volume = its maximum's row + 3
constexpr int volumeTop = 80;

struct VolumeRow {
    int *stored;
    CommandAddress command;
    const char *caption;
};

// Indexed by row, so this order must match the widget arrays in valueEdit, valueSlider and
// retranslate and the row + 3 pairing; captions are only marked here and translated through
// runtimeText in retranslate.
const VolumeRow volumeRows[rowCount] = {
    {&musicMaxVolume, CmdMusicMaxVolume, QT_TRANSLATE_NOOP("QLabel", "音乐最大音量：")},
    {&micMaxVolume, CmdMicMaxVolume, QT_TRANSLATE_NOOP("QLabel", "话筒最大音量：")},
    {&effectMaxVolume, CmdEffectMaxVolume, QT_TRANSLATE_NOOP("QLabel", "效果最大音量：")},
    {&musicPowerOnVolume, CmdMusicPowerOnVolume, QT_TRANSLATE_NOOP("QLabel", "音乐开机音量：")},
    {&micPowerOnVolume, CmdMicPowerOnVolume, QT_TRANSLATE_NOOP("QLabel", "话筒开机音量：")},
    {&effectPowerOnVolume, CmdEffectPowerOnVolume, QT_TRANSLATE_NOOP("QLabel", "效果开机音量：")},
};

bool isMaximumRow(int row)
{
    return row < powerOnOffset;
}

int partnerRow(int row)
{
    // Example: row 1, the microphone maximum, pairs with row 4, and row 4 pairs back with row 1.
    return isMaximumRow(row) ? row + powerOnOffset : row - powerOnOffset;
}

} // namespace

SystemControl::SystemControl(QWidget *parent)
    : QDialog(parent),
      ui(new Ui::SystemControl)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setWindowTitle(runtimeText("系统设置"));

    promptDialog = new PromptDialog(runtimeText("错误提示"), runtimeText("错误文本"), 0, this);

    for (SwitchButton *onOff : {ui->widget_mute, ui->widget_lock}) {
        onOff->setText(QStringLiteral("OFF"), QStringLiteral("ON"));
        onOff->setTextColor(QColor(55, 55, 55), QColor(0, 151, 251));
        onOff->setButtonStyle(SwitchButton::PillStyle);
    }
    connect(ui->widget_mute, SIGNAL(checkedChanged(bool)), this, SLOT(MuteOnOffCheckedChanged_slot(bool)));
    connect(ui->widget_lock, SIGNAL(checkedChanged(bool)), this, SLOT(LockOnOffCheckedChanged_slot(bool)));

    // The mappers live as long as the dialog, which is never deleted.
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    auto *validator = new QIntValidator(0, volumeTop, this);
    for (int row = 0; row < rowCount; ++row) {
        mapConnector.connectEditingFinished(valueEdit(row), editMapper, row);
        valueEdit(row)->setValidator(validator);
        mapConnector.connectValueChanged(valueSlider(row), sliderMapper, row);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));

    // The link object was moved to its own thread, so this automatic connection is queued: frames
    // are written later on that thread, in the order emitted.
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            CommunicationThread::getInstance(), SLOT(Write(QByteArray,QByteArray)));

    editInProgress = false;
    applyingDeviceData = false;
    cascadingMax = false;
    clampingPowerOn = false;
    setFontSize();
}

SystemControl::~SystemControl()
{
    delete ui;
}

MyLineEdit *SystemControl::valueEdit(int row) const
{
    MyLineEdit *const edits[rowCount] = {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3,
                                         ui->lineEdit_4, ui->lineEdit_5, ui->lineEdit_6};
    return row >= 0 && row < rowCount ? edits[row] : nullptr;
}

HSlider *SystemControl::valueSlider(int row) const
{
    HSlider *const sliders[rowCount] = {ui->horizontalSlider_1, ui->horizontalSlider_2, ui->horizontalSlider_3,
                                        ui->horizontalSlider_4, ui->horizontalSlider_5, ui->horizontalSlider_6};
    return row >= 0 && row < rowCount ? sliders[row] : nullptr;
}

void SystemControl::sendSetting(CommandAddress address, int value)
{
    // The flag is the reply the link waits for before it sends its next queued command; the frame
    // is what goes on the wire.
    const CommandPair pair = CommandPair::byteSetting(address, value);
    emit CommunicationWrite(pair.flag, pair.frame);
}

void SystemControl::sendRow(int row)
{
    sendSetting(volumeRows[row].command, *volumeRows[row].stored);
    if (isMaximumRow(row))
        emit Max_VOL_Change(row);
}

void SystemControl::Slider_slot(int num)
{
    // Edit_slot moves the slider and sends by itself; returning here keeps that setValue from
    // storing or sending a second time.
    if (editInProgress || !valueSlider(num))
        return;
    int &stored = *volumeRows[num].stored;
    const int value = valueSlider(num)->value();
    HSlider *partner = valueSlider(partnerRow(num));

    // Values from the processor are shown as they are: the ordering rules
    // guard the user's edits, and applying them here would overwrite a
    // power-on volume the processor reported.
    if (isMaximumRow(num)) {
        stored = value;
        // Lowering a maximum to or below its power-on volume pulls the power-on slider down with
        // it. Example: power-on at 50, maximum dragged to 40: the power-on slider is set to 40,
        // and with cascadingMax set its slot stores and shows 40 without clamping and sends
        // nothing.
        if (!applyingDeviceData && value <= partner->value() && !cascadingMax) {
            cascadingMax = true;
            partner->setValue(value);
            cascadingMax = false;
        }
        valueEdit(num)->setText(QString::number(stored));
        if (!applyingDeviceData)
            sendRow(num);
        return;
    }

    // Set while the clamp below moves this slider back; the outer call stores, shows and sends the
    // clamped value.
    if (clampingPowerOn)
        return;
    const int maximum = partner->value();
    // A power-on volume may not pass its maximum: with the maximum at 60, dragging to 70 stores
    // 60, snaps the slider back to 60 and sends 60.
    if (!applyingDeviceData && value >= maximum && !cascadingMax) {
        stored = maximum;
        clampingPowerOn = true;
        valueSlider(num)->setValue(maximum);
        clampingPowerOn = false;
    } else {
        stored = value;
    }
    valueEdit(num)->setText(QString::number(stored));
    if (!applyingDeviceData && !cascadingMax)
        sendRow(num);
}

void SystemControl::Edit_slot(int num)
{
    if (!valueEdit(num))
        return;
    // Held for the whole slot, so the slider move below skips Slider_slot's own storing and
    // cascading.
    editInProgress = true;
    int &stored = *volumeRows[num].stored;
    const std::optional<int> value = ValueBox::readInt(valueEdit(num), 0, volumeTop);
    // The partner is read from its box, not its stored value; text that is no number counts as 0.
    const int partner = ValueBox::readInt(valueEdit(partnerRow(num)), 0, volumeTop).value_or(0);
    // Unlike the sliders, a box never pushes its partner; an out-of-order value is refused
    // instead. Example: power-on box shows 40 and the maximum is typed as 30, so the box goes back
    // to the stored maximum. Equal values are accepted.
    const bool ordered = value && (isMaximumRow(num) ? *value >= partner : *value <= partner);
    if (!ordered) {
        // Text outside 0..80 or no number is also undone this way.
        valueEdit(num)->setText(QString::number(stored));
    } else {
        stored = *value;
        valueSlider(num)->setValue(stored);
        if (!applyingDeviceData)
            sendRow(num);
    }
    editInProgress = false;
}

void SystemControl::MuteOnOffCheckedChanged_slot(bool checked)
{
    systemMute = checked ? switchOn : switchOff;
    if (!applyingDeviceData)
        sendSetting(CmdSystemMute, systemMute);
}

void SystemControl::LockOnOffCheckedChanged_slot(bool checked)
{
    panelLock = checked ? panelLocked : panelUnlocked;
    if (!applyingDeviceData)
        sendSetting(CmdPanelLock, panelLock);
}

void SystemControl::on_pushButton_reset_clicked()
{
    if (applyingDeviceData)
        return;
    promptDialog->setPrompt(runtimeText("恢复出厂设置！"),
                            runtimeText("是否恢复出厂设置？"), 2);
    promptDialog->setModal(true);
    if (promptDialog->exec() != QDialog::Accepted)
        return;
    // The link and the reply dispatcher take it from here: the acknowledgement
    // starts the re-reading of the unit's state.
    emit CommunicationWrite(makeFlag(-1, FlagFactoryReset, -1, -1),
                            makeFrame(FrameParamOnly, CmdFactoryReset.group, CmdFactoryReset.param,
                                      -1, -1, -1, -1, -1, -1));
}

void SystemControl::refresh()
{
    // While set, any slot these calls trigger stores and shows the value but sends nothing, and
    // the ordering rules leave what the processor reported as it is.
    applyingDeviceData = true;
    for (int row = 0; row < rowCount; ++row)
        valueSlider(row)->setValue(*volumeRows[row].stored);
    // Mute is shown on for any non-zero value, the lock for anything but panelUnlocked.
    ui->widget_mute->setChecked(systemMute != 0);
    ui->widget_mute->ChangeBug();
    ui->widget_lock->setChecked(panelLock != panelUnlocked);
    ui->widget_lock->ChangeBug();
    applyingDeviceData = false;
}

void SystemControl::retranslate()
{
    setWindowTitle(runtimeText("系统设置"));
    // In row order, so label_8 captions row 0 and label captions row 5.
    QLabel *const captions[rowCount] = {ui->label_8, ui->label_7, ui->label_6, ui->label_5, ui->label_4, ui->label};
    for (int row = 0; row < rowCount; ++row)
        captions[row]->setText(runtimeText(volumeRows[row].caption));
    ui->label_2->setText(runtimeText("音量管理"));
    ui->label_3->setText(runtimeText("静音："));
    ui->label_13->setText(runtimeText("面板锁："));
    ui->pushButton_reset->setText(runtimeText("恢复出厂设置"));
}

void SystemControl::setFontSize()
{
    const QFont caption = yaheiFont(10, QFont::Normal);
    for (QLabel *label : {ui->label_8, ui->label_7, ui->label_6, ui->label_5, ui->label_4, ui->label,
                          ui->label_2, ui->label_3, ui->label_13})
        label->setFont(caption);
    const QFont value = yaheiFont(9, QFont::Normal);
    for (int row = 0; row < rowCount; ++row)
        valueEdit(row)->setFont(value);
    // Set after the loop, so the heading ends at 12 points, not the 10 the loop gave it.
    ui->label_2->setFont(yaheiFont(12, QFont::Normal));
    const QFont onOff = yaheiFont(10, QFont::Bold);
    ui->widget_mute->setFontSize(onOff);
    ui->widget_lock->setFontSize(onOff);
}
