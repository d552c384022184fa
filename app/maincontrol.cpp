/*
 * Drives the control column beside the channel tabs. The constructor routes the mode buttons, mute
 * buttons, volume sliders and edit boxes through signal mappers to slots that get the row or mode
 * number, and it links the column to the link thread. Each volume row reads and writes a stored
 * global through volumeChannels, and each user change goes out as a command pair on
 * CommunicationWrite. The flags updating, applyingDeviceData and clampingToMax let the slots tell
 * a user's change from one the code makes itself, so such a value is neither sent back nor handled
 * twice. The shared commandBusy flag blocks a second operation: a BusyScope holds it for file save
 * and load, and a mode recall holds it until MainView calls recallAnswered or recallFailed.
 */
#include "app/maincontrol.h"
#include "ui_maincontrol.h"

#include "app/datafiledialog.h"
#include "app/promptdialog.h"
#include "app/savetodevicesdialog.h"
#include "app/systemcontrol.h"
#include "connect/communicationthread.h"
#include "data/commandpair.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/mapconnector.h"
#include "data/protocol.h"
#include "data/storeimage.h"
#include "widgets/runtimetext.h"
#include "widgets/screenfont.h"
#include "widgets/valuebox.h"

#include <QDebug>
#include <QEvent>
#include <QIntValidator>
#include <QMessageBox>
#include <QSignalMapper>

using namespace Protocol;

namespace {

// Limit of the edit boxes' validator and of readInt; the channel's maximum from the settings may
// be lower, and the slots check that separately.
constexpr int volumeCount = 3;
constexpr int volumeTop = 80;
// Modes are numbered 1..8, so modeButton and modeTexts index with mode - 1.
constexpr int modeCount = 8;

const QChar mutedGlyph(0xE54B);
const QChar soundGlyph(0xE60E);

// The pointers reach the shared stored values, so a row works on the same int as the store image.
// The maximum is read each time it is used, so a new maximum from the settings applies without
// rebuilding this table.
struct VolumeChannel {
    int *stored;
    const int *maximum;
    CommandAddress command;
    const char *caption;   // context "MainControl"
};

// The order matches the row index that muteButton, volumeSlider and volumeEdit take.
const VolumeChannel volumeChannels[volumeCount] = {
    {&musicVolume, &musicMaxVolume, CmdMusicVolume, QT_TRANSLATE_NOOP("MainControl", "音乐")},
    {&micVolume, &micMaxVolume, CmdMicVolume, QT_TRANSLATE_NOOP("MainControl", "话筒")},
    {&effectVolume, &effectMaxVolume, CmdEffectVolume, QT_TRANSLATE_NOOP("MainControl", "效果")},
};

// Run-time captions of the preset modes 1..8 (context "QLabel").
const char *const modeTexts[modeCount] = {
    QT_TRANSLATE_NOOP("QLabel", "K歌"), QT_TRANSLATE_NOOP("QLabel", "唱将"),
    QT_TRANSLATE_NOOP("QLabel", "大"), QT_TRANSLATE_NOOP("QLabel", "中"),
    QT_TRANSLATE_NOOP("QLabel", "专业"), QT_TRANSLATE_NOOP("QLabel", "魔音"),
    QT_TRANSLATE_NOOP("QLabel", "小"), QT_TRANSLATE_NOOP("QLabel", "会议"),
};

bool linkOpen()
{
    return CommunicationThread::getInstance()->connected;
}

// A file operation holds commandBusy from start to end, whichever way it ends.
class BusyScope
{
public:
    // Copying is deleted because a copy's destructor would clear the flag while the first scope
    // still holds it.
    BusyScope() { commandBusy = true; }
    ~BusyScope() { commandBusy = false; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// The second line of the box that refuses a parameter file: why it was refused.
QString refusalReason(const DataFileFault &fault)
{
    // None and Unreadable fall through to the general text. Example: a WrongSize fault with size
    // 10 gives the byte-count text with 10 and imageSize filled in.
    switch (fault.kind) {
    case DataFileFault::Missing:
        return runtimeText("该文件不存在。");
    case DataFileFault::PermissionDenied:
        return runtimeText("没有读取该文件的权限。");
    case DataFileFault::NotAFile:
        return runtimeText("这不是普通文件。");
    case DataFileFault::WrongSize:
        return runtimeText("文件为 %1 字节，而不是 %2 字节。").arg(fault.size).arg(imageSize);
    case DataFileFault::OutOfRange:
        return runtimeText("偏移 %1 处的值超出其控件的范围。").arg(fault.offset);
    case DataFileFault::Unreadable:
    case DataFileFault::None:
        break;
    }
    return runtimeText("无法读取该文件。");
}

} // namespace

MainControl::MainControl(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::MainControl)
{
    ui->setupUi(this);

    // A window of its own, kept for the whole run.
    systemControl = new SystemControl();
    systemControl->setModal(true);
    connect(systemControl, SIGNAL(ChangeLanguage(int)), this, SIGNAL(ChangeLanguage(int)));
    connect(systemControl, SIGNAL(Max_VOL_Change(int)), this, SLOT(Max_VOL_Change(int)));

    saveDialog = new SaveToDevicesDialog(&saveSlot, this);

    // Needs the widgets that setupUi has just built.
    setFontSize();

    // The mappers live as long as the strip, which lives until exit.
    modeMapper = new QSignalMapper(this);
    muteMapper = new QSignalMapper(this);
    sliderMapper = new QSignalMapper(this);
    editMapper = new QSignalMapper(this);
    // Each mapper turns one widget signal into a single slot call carrying its number; a click on
    // mode_5, for example, calls button_mode_slot(5).
    for (int mode = 1; mode <= modeCount; ++mode)
        mapConnector.connectClicked(modeButton(mode), modeMapper, mode);
    connect(modeMapper, SIGNAL(mapped(int)), this, SLOT(button_mode_slot(int)));
    for (int num = 0; num < volumeCount; ++num)
        mapConnector.connectClicked(muteButton(num), muteMapper, num);
    connect(muteMapper, SIGNAL(mapped(int)), this, SLOT(button_volume_slot(int)));
    for (int num = 0; num < volumeCount; ++num)
        mapConnector.connectValueChanged(volumeSlider(num), sliderMapper, num);
    connect(sliderMapper, SIGNAL(mapped(int)), this, SLOT(Slider_slot(int)));

    CommunicationThread *link = CommunicationThread::getInstance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), link, SLOT(Write(QByteArray,QByteArray)));
    connect(this, SIGNAL(CommunicationStart(int)), link, SLOT(init(int)));

    // One validator, owned by this widget, serves all three boxes. It allows 0..volumeTop but not
    // the channel maximum, which Edit_slot checks.
    auto *validator = new QIntValidator(0, volumeTop, this);
    for (int num = 0; num < volumeCount; ++num) {
        volumeEdit(num)->setValidator(validator);
        mapConnector.connectEditingFinished(volumeEdit(num), editMapper, num);
    }
    connect(editMapper, SIGNAL(mapped(int)), this, SLOT(Edit_slot(int)));

    updating = false;
    applyingDeviceData = false;
    clampingToMax = false;
    // A zero in mutedVolume means the row is not muted; otherwise it holds the volume from before
    // muting.
    std::fill(std::begin(mutedVolume), std::end(mutedVolume), 0);

    promptDialog = new PromptDialog(runtimeText("错误提示"), runtimeText("错误文本"), 0, this);

    // The hidden buttons stay connected and are still styled by highlightMode.
    for (QPushButton *hidden : {ui->mode_3, ui->mode_7, ui->mode_4, ui->mode_8})
        hidden->hide();
    ui->pushButton_conn->installEventFilter(this);
}

MainControl::~MainControl()
{
    delete ui;
}

QPushButton *MainControl::muteButton(int num) const
{
    QPushButton *const buttons[volumeCount] = {ui->pushButton_4, ui->pushButton_5, ui->pushButton_6};
    // A number out of range gives nullptr, and the slots test for it before use.
    return num >= 0 && num < volumeCount ? buttons[num] : nullptr;
}

QSlider *MainControl::volumeSlider(int num) const
{
    QSlider *const sliders[volumeCount] = {ui->verticalSlider_1, ui->verticalSlider_2, ui->verticalSlider_3};
    return num >= 0 && num < volumeCount ? sliders[num] : nullptr;
}

QLineEdit *MainControl::volumeEdit(int num) const
{
    QLineEdit *const edits[volumeCount] = {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3};
    return num >= 0 && num < volumeCount ? edits[num] : nullptr;
}

QPushButton *MainControl::modeButton(int mode) const
{
    QPushButton *const buttons[modeCount] = {ui->mode_1, ui->mode_2, ui->mode_3, ui->mode_4,
                                             ui->mode_5, ui->mode_6, ui->mode_7, ui->mode_8};
    return mode >= 1 && mode <= modeCount ? buttons[mode - 1] : nullptr;
}

// num must be 0..2, since it indexes volumeChannels without a check.
void MainControl::sendVolume(int num, int value)
{
    const CommandPair pair = CommandPair::byteSetting(volumeChannels[num].command, value);
    emit CommunicationWrite(pair.flag, pair.frame);
}

void MainControl::showMuteGlyph(int num, bool muted)
{
    muteButton(num)->setFont(iconFont);
    muteButton(num)->setText(muted ? mutedGlyph : soundGlyph);
}

void MainControl::highlightMode()
{
    for (int mode = 1; mode <= modeCount; ++mode)
        modeButton(mode)->setStyleSheet(normalButtonStyle);
    if (QPushButton *current = modeButton(currentMode))
        current->setStyleSheet(selectedButtonStyle);
}

void MainControl::on_pushButton_conn_clicked()
{
    CommunicationThread *link = CommunicationThread::getInstance();
    // Over a network link the button does nothing.
    if (link->linkType == CommunicationThread::NetworkLink)
        return;
    if (commandBusy)
        return;
    // Left set here; MainView clears it when the connect fails or after the last block of the
    // connect read, and after the offline acknowledgement.
    commandBusy = true;
    if (link->connected) {
        // The reply dispatcher closes the link and shows it on the acknowledgement.
        const CommandPair offline = CommandPair::link(CmdLinkOffline);
        emit CommunicationWrite(offline.flag, offline.frame);
        return;
    }
    // The new status text changes the layout, so the button is made square again.
    ui->pushButton_conn->setStyleSheet(QStringLiteral("border-image: url(:/Image/img/off.png);"));
    ui->label_conn->setText(runtimeText("请稍后......"));
    ui->label_conn->setStyleSheet(QStringLiteral("color: rgb(255,140,0);"));
    fitConnectButton();
    emit CommunicationStart(CommunicationThread::InitSerial);
}

void MainControl::button_mode_slot(int num)
{
    // Pressing the mode already shown sends nothing.
    if (commandBusy || num == currentMode)
        return;
    // The mode's reply or a link failure clears it.
    if (linkOpen()) {
        // Only with the link open, since offline no reply or link failure would come to clear it.
        commandBusy = true;
        // Example: going from mode 2 to mode 5 keeps 2 here, so recallFailed can show mode 2
        // again.
        modeBeforeRecall = currentMode;
    }
    // The new mode is highlighted at once, before any reply arrives.
    currentMode = num;
    highlightMode();
    qDebug() << "MainControl::button_mode_slot" << num;
    const CommandPair recall = CommandPair::recall(currentMode);
    emit CommunicationWrite(recall.flag, recall.frame);
}

void MainControl::recallAnswered()
{
    modeBeforeRecall = noRecallWaiting;
}

void MainControl::recallFailed()
{
    // The mode was not recalled: show the one before, so that pressing the
    // same button again asks for it once more.
    if (modeBeforeRecall == noRecallWaiting)
        return;
    currentMode = modeBeforeRecall;
    modeBeforeRecall = noRecallWaiting;
    highlightMode();
}

// Toggles mute. Example: music at 40 is pressed, so mutedVolume[0] becomes 40, the stored value
// and the slider become 0, and 0 is sent; a second press puts 40 back and clears mutedVolume[0]. A
// row at 0 stays at 0 either way.
void MainControl::button_volume_slot(int num)
{
    if (!muteButton(num))
        return;
    int &stored = *volumeChannels[num].stored;
    showMuteGlyph(num, mutedVolume[num] == 0);
    // Keeps Slider_slot out when setValue runs, so the value is sent once, here.
    updating = true;
    if (mutedVolume[num] != 0) {
        stored = mutedVolume[num];
        mutedVolume[num] = 0;
    } else {
        mutedVolume[num] = stored;
        stored = 0;
    }
    volumeEdit(num)->setText(QString::number(stored));
    volumeSlider(num)->setValue(stored);
    sendVolume(num, stored);
    updating = false;
}

// With maximum 60 and stored 45, a drag to 70 sets the slider back to 45; that reruns this slot,
// which then stores, shows and sends 45.
void MainControl::Slider_slot(int num)
{
    if (updating || !volumeSlider(num))
        return;
    const VolumeChannel &channel = volumeChannels[num];
    const int value = volumeSlider(num)->value();
    // Stored values from the processor are shown as they are, also above the
    // maximum, so the box always agrees with the slider.
    if (value > *channel.maximum && !applyingDeviceData) {
        // Runs this slot again with the stored volume, which is then sent again.
        volumeSlider(num)->setValue(*channel.stored);
        return;
    }
    showMuteGlyph(num, value == 0);
    *channel.stored = value;
    volumeEdit(num)->setText(QString::number(value));
    // Moving the slider ends a mute: the volume kept from before it is dropped.
    mutedVolume[num] = 0;
    // Max_VOL_Change and refresh move the slider without sending anything to the processor.
    if (!clampingToMax && !applyingDeviceData)
        sendVolume(num, value);
}

void MainControl::Edit_slot(int num)
{
    if (!volumeEdit(num))
        return;
    const VolumeChannel &channel = volumeChannels[num];
    const std::optional<int> value = ValueBox::readInt(volumeEdit(num), 0, volumeTop);
    // A value readInt rejects, or one above the channel maximum, puts the stored value back in the
    // box and sends nothing.
    if (!value || *value > *channel.maximum) {
        volumeEdit(num)->setText(QString::number(*channel.stored));
        return;
    }
    showMuteGlyph(num, *value == 0);
    // Without this, setValue would run Slider_slot and send the value a second time.
    updating = true;
    *channel.stored = *value;
    volumeSlider(num)->setValue(*value);
    mutedVolume[num] = 0;
    sendVolume(num, *value);
    updating = false;
}

// Example: the maximum drops to 50 while the stored value is 65. The slider goes to 50,
// Slider_slot stores and shows 50, and clampingToMax keeps it from sending.
void MainControl::Max_VOL_Change(int num)
{
    if (!volumeSlider(num))
        return;
    clampingToMax = true;
    const VolumeChannel &channel = volumeChannels[num];
    if (*channel.maximum < *channel.stored)
        volumeSlider(num)->setValue(*channel.maximum);
    clampingToMax = false;
}

void MainControl::refresh()
{
    systemControl->refresh();
    // While set, Slider_slot accepts values above the maximum and sends nothing.
    applyingDeviceData = true;
    for (int num = 0; num < volumeCount; ++num)
        volumeSlider(num)->setValue(*volumeChannels[num].stored);
    applyingDeviceData = false;
    for (int num = 0; num < volumeCount; ++num)
        showMuteGlyph(num, *volumeChannels[num].stored == 0);
    highlightMode();
}

void MainControl::setGlyphTexts()
{
    ui->pushButton_save->setText(QChar(0xE614) + runtimeText(" 上传数据到电脑"));
    ui->pushButton_outDevice->setText(QChar(0xE73C) + runtimeText(" 导出数据到设备"));
    ui->pushButton_systemSet->setText(QChar(0xE67B) + runtimeText(" 系统设置"));
}

void MainControl::retranslate()
{
    qDebug() << "AllData::Language" << AllData::Language;
    // The button names the language it switches to: Language 0 offers English.
    ui->pushButton_ChEn->setText(AllData::Language == 0 ? QStringLiteral("英文") : QStringLiteral("Chinese"));
    ui->label_conn->setText(linkOpen() ? runtimeText("已连接") : runtimeText("设备未连接"));
    QLabel *const captions[volumeCount] = {ui->label_1, ui->label_2, ui->label_3};
    for (int num = 0; num < volumeCount; ++num)
        captions[num]->setText(QCoreApplication::translate("MainControl", volumeChannels[num].caption));
    ui->groupBox->setTitle(runtimeText("模式加载"));
    QFont modeFont(QStringLiteral("Microsoft YaHei"), 8, QFont::Normal);
    for (int mode = 1; mode <= modeCount; ++mode) {
        modeButton(mode)->setFont(modeFont);
        modeButton(mode)->setText(runtimeText(modeTexts[mode - 1]));
    }
    setGlyphTexts();
    systemControl->retranslate();
}

void MainControl::on_pushButton_ChEn_clicked()
{
    if (applyingDeviceData)
        return;
    if (AllData::Language == 0) {
        AllData::Language = 1;
        ui->pushButton_ChEn->setText(QStringLiteral("Chinese"));
    } else {
        AllData::Language = 0;
        ui->pushButton_ChEn->setText(QStringLiteral("英文"));
    }
    // MainView forwards this, and the language is applied from there.
    emit ChangeLanguage(AllData::Language);
}

void MainControl::setFontSize()
{
    const QFont normal = yaheiFont(10);
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->pushButton_ChEn, ui->label_1, ui->label_2, ui->label_3})
        widget->setFont(normal);
    QFont glyphs = iconFont;
    // The glyph buttons get a pixel size from screenFontPixelSize instead of a point size.
    glyphs.setPixelSize(screenFontPixelSize(10));
    for (QPushButton *button : {ui->pushButton_save, ui->pushButton_outDevice, ui->pushButton_systemSet})
        button->setFont(glyphs);
    setGlyphTexts();
    ui->label_conn->setFont(yaheiFont(12));
}

void MainControl::fitConnectButton()
{
    const QRect area = ui->pushButton_conn->geometry();
    const int x = area.x(), y = area.y(), w = area.width(), h = area.height();
    // Example: 100 wide and 60 high becomes 60 by 60, moved right by (100 - 60) / 2 = 20.
    if (w >= h)
        ui->pushButton_conn->setGeometry(x + (w - h) / 2, y, h, h);
    else
        ui->pushButton_conn->setGeometry(x, y + (h - w) / 2, w, w);
}

void MainControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitConnectButton();
}

void MainControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitConnectButton();
}

bool MainControl::eventFilter(QObject *watched, QEvent *event)
{
    // Fitting a square button changes nothing, so this ends after one round.
    if (watched == ui->pushButton_conn && event->type() == QEvent::Resize)
        fitConnectButton();
    return QWidget::eventFilter(watched, event);
}

void MainControl::on_pushButton_systemSet_clicked()
{
    systemControl->exec();
}

void MainControl::prompt(const char *title, const char *text, int kind)
{
    promptDialog->setPrompt(runtimeText(title), runtimeText(text), kind);
    promptDialog->setModal(true);
    promptDialog->exec();
}

void MainControl::inform(const QString &text)
{
    QMessageBox::information(this, QString(), text, QMessageBox::Ok, QMessageBox::NoButton);
}

QString MainControl::askFileName(int purpose, const char *offlineTitle)
{
    // Offline, the user is told so and no dialog opens.
    if (!linkOpen()) {
        prompt(offlineTitle, "此功能在联机状态下才可使用！", 0);
        return QString();
    }
    return DataFileDialog::chooseFileName(this, DataFileDialog::Purpose(purpose));
}

void MainControl::on_pushButton_save_clicked()
{
    if (commandBusy)
        return;
    // Its destructor clears commandBusy on every return below, cancel included.
    BusyScope busy;
    const QString fileName = askFileName(DataFileDialog::Save, "存储到电脑");
    if (fileName.isEmpty())
        return;
    const QByteArray image = serializeStore();
    // An image of any other size is not written.
    if (image.size() != imageSize) {
        inform(runtimeText("数据保存中，出现未知错误!"));
        return;
    }
    // Written beside the old file and put in its place only when complete, so
    // a failed save leaves the old file as it was.
    QString error;
    if (!writeDataFile(fileName, image, &error)) {
        inform(runtimeText("数据保存失败！") + QLatin1Char('\n') + error);
        return;
    }
    // Noted only after a successful write, so the next dialog opens in this file's folder.
    DataFileDialog::rememberFile(fileName);
    prompt("保存数据", "数据保存完成", 1);
}

void MainControl::on_pushButton_outDevice_clicked()
{
    if (commandBusy)
        return;
    BusyScope busy;
    const QString fileName = askFileName(DataFileDialog::Open, "从电脑调用");
    if (fileName.isEmpty())
        return;
    QByteArray image;
    DataFileFault fault;
    if (!readDataFile(fileName, &image, nullptr, &fault)) {
        // A refused file leaves no earlier loaded image behind.
        loadedFileData.clear();
        inform(runtimeText("数据错误，请核对数据!") + QLatin1Char('\n') + refusalReason(fault));
        return;
    }
    loadedFileData = image;
    DataFileDialog::rememberFile(fileName);
    // The store is filled from the file before refreshData asks MainView to redraw, so the windows
    // show the loaded values.
    parseStore(loadedFileData);
    emit CommunicationWrite(makeFlag(-1, FlagDownload, -1, -1),
                            makeFrame(FrameStoreDownload, -1, -1, -1, -1, -1, -1, -1, -1));
    emit refreshData();
    // The processor's acknowledgement needs no action, so the prompt need not wait for it.
    prompt("从电脑调用", "参数导入完成！", 1);
}
