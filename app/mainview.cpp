#include "app/mainview.h"
#include "ui_mainview.h"
#include "ui_maincontrol.h"

#include "app/maincontrol.h"
#include "app/promptdialog.h"
#include "app/systemcontrol.h"
#include "connect/communicationthread.h"
#include "data/commandpair.h"
#include "data/confirmedbypass.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/pendingreads.h"
#include "data/protocol.h"
#include "data/storeimage.h"
#include "data/systemblock.h"
#include "widgets/earlyparent.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

using namespace Protocol;

namespace {

constexpr int factoryResetRecallDelayMs = 800;

constexpr int promptWarning = 0;
constexpr int promptDone = 1;

const QString connectedButtonStyle = QStringLiteral("border-image: url(:/Image/img/on.png);");
const QString disconnectedButtonStyle = QStringLiteral("border-image: url(:/Image/img/off.png);");
const QString connectedLabelStyle = QStringLiteral("color:#00EE00;");
const QString disconnectedLabelStyle = QStringLiteral("color: rgb(255,140,0);");

// A byte of a reply, unsigned; bytes the reply does not have read as 0.
int replyByte(const QByteArray &reply, int offset)
{
    return offset >= 0 && offset < reply.size() ? static_cast<unsigned char>(reply.at(offset)) : 0;
}

StoreFieldFilter writableBy(const PendingReads::Answer &answer)
{
    return [answer](const void *field) { return answer.writes(field); };
}

PendingReads::Reply blockReply(int block) { return PendingReads::Reply(PendingReads::Block1 + block - 1); }

const char *const commandSignal = "CommunicationWrite(QByteArray,QByteArray)";

} // namespace

MainView::MainView(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::MainView())
{
    {
        // Each tab page joins the tab widget's page stack before its strip is built.
        EarlyParent tabPages(QStringLiteral("tab_"), [this]() -> QWidget * {
            return ui->tabWidget ? ui->tabWidget->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly)
                                 : nullptr;
        });
        ui->setupUi(this);
    }
    currentChannel = ui->tabWidget->currentIndex();

    CommunicationThread *link = CommunicationThread::getInstance();
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), link, SLOT(Write(QByteArray,QByteArray)));
    connect(this, SIGNAL(CommunicationClose()), link, SLOT(Close()));
    connect(link, SIGNAL(ReadyRead(QByteArray)), this, SLOT(CommunicationData(QByteArray)), Qt::QueuedConnection);
    connect(link, SIGNAL(CommunicationCheckout(int)), this, SLOT(CommunicationCheckout(int)), Qt::QueuedConnection);
    connect(ui->widget_5, SIGNAL(windowChange(int)), this, SIGNAL(windowChange(int)));
    connect(ui->widget_5, SIGNAL(titlePull(QPoint)), this, SIGNAL(titlePull(QPoint)));

    promptDialog = new PromptDialog(QLabel::tr("错误提示"), QLabel::tr("错误文本"), promptWarning, this);

    connect(ui->widget_MainControl, SIGNAL(refreshData()), this, SLOT(refreshData()));
    connect(ui->widget_MainControl, SIGNAL(ChangeLanguage(int)), this, SIGNAL(ChangeLanguage(int)));

    // Every command the panel sends, edits and reads alike, passes the read
    // tracker too, in the order it goes to the link; the link reports what
    // became of each.
    pendingReads = new PendingReads(this);
    QList<QObject *> senders = findChildren<QObject *>();
    senders << this << ui->widget_MainControl->settingsDialog();
    for (QObject *sender : senders) {
        if (sender->metaObject()->indexOfSignal(commandSignal) < 0)
            continue;
        connect(sender, SIGNAL(CommunicationWrite(QByteArray,QByteArray)), pendingReads,
                SLOT(sent(QByteArray,QByteArray)));
    }
    connect(link, SIGNAL(CommandQueued(QByteArray,QByteArray)), pendingReads, SLOT(queued(QByteArray,QByteArray)),
            Qt::QueuedConnection);
    connect(link, SIGNAL(CommandRefused(QByteArray)), pendingReads, SLOT(refused(QByteArray)), Qt::QueuedConnection);
    connect(link, SIGNAL(CommandAnswered(QByteArray)), pendingReads, SLOT(linkAnswered(QByteArray)),
            Qt::QueuedConnection);
    connect(link, SIGNAL(QueueDropped(bool)), pendingReads, SLOT(dropped(bool)), Qt::QueuedConnection);
    connect(link, SIGNAL(AnsweredAfterGiveUp()), this, SLOT(answeredAfterGiveUp()), Qt::QueuedConnection);
    confirmedBypass = new ConfirmedBypass(this);
    connect(link, SIGNAL(CommandAnswered(QByteArray)), confirmedBypass, SLOT(answered(QByteArray)),
            Qt::QueuedConnection);

    refresh();

    firstDataTimer = new QTimer(this);
    firstDataTimer->setSingleShot(true);
    connect(firstDataTimer, SIGNAL(timeout()), this, SLOT(SendFirstData()));
}

MainView::~MainView()
{
    delete ui;
}

void MainView::resizeEvent(QResizeEvent *)
{
}

void MainView::showEvent(QShowEvent *)
{
}

std::array<MainForm *, 5> MainView::strips() const
{
    return {ui->widget_0, ui->widget_1, ui->widget_2, ui->widget_3, ui->widget_4};
}

void MainView::refresh()
{
    for (MainForm *strip : strips())
        strip->refresh();
    ui->widget_MainControl->refresh();
}

void MainView::refreshData()
{
    refresh();
}

void MainView::retranslate()
{
    const QString tabTexts[channelCount] = {QLabel::tr("音乐"), QLabel::tr("麦克风"), QLabel::tr("效果"),
                                            QLabel::tr("中置输出"), QLabel::tr("超低音输出")};
    for (int tab = 0; tab < channelCount; ++tab)
        ui->tabWidget->setTabText(tab, tabTexts[tab]);
    for (MainForm *strip : strips())
        strip->retranslate();
    ui->widget_MainControl->retranslate();
    promptDialog->retranslate();
}

void MainView::on_tabWidget_currentChanged(int index)
{
    currentChannel = index;
}

void MainView::SendFirstData()
{
    send(CommandPair::recall(currentMode));
}

void MainView::send(const CommandPair &pair)
{
    emit CommunicationWrite(pair.flag, pair.frame);
}

void MainView::readBlock(int block)
{
    emit CommunicationWrite(makeFlag(block, FlagBlock, -1, -1), makeBlockReadFrame(block));
}

// One prompt at a time: a status or reply that arrives while a prompt is open
// (its loop dispatches them) waits for it to close instead of taking over the
// open dialog.
void MainView::prompt(const QString &title, const QString &text, int kind)
{
    if (closing)
        return;
    waitingPrompts.append(Prompt{title, text, kind});
    if (prompting)
        return;
    prompting = true;
    while (!waitingPrompts.isEmpty()) {
        const Prompt next = waitingPrompts.takeFirst();
        promptDialog->setPrompt(next.title, next.text, next.kind);
        promptDialog->setModal(true);
        promptDialog->exec();
    }
    prompting = false;
}

void MainView::setClosing(bool going)
{
    closing = going;
}

void MainView::showConnected()
{
    Ui::MainControl *control = ui->widget_MainControl->ui;
    control->pushButton_conn->setStyleSheet(connectedButtonStyle);
    control->label_conn->setText(QLabel::tr("已连接"));
    control->label_conn->setStyleSheet(connectedLabelStyle);
    ui->widget_MainControl->fitConnectButton();
}

void MainView::showDisconnected(const QString &text)
{
    Ui::MainControl *control = ui->widget_MainControl->ui;
    control->pushButton_conn->setStyleSheet(disconnectedButtonStyle);
    control->label_conn->setText(text);
    control->label_conn->setStyleSheet(disconnectedLabelStyle);
    ui->widget_MainControl->fitConnectButton();
}

void MainView::CommunicationCheckout(int num)
{
    switch (num) {
    case CommunicationThread::NetworkUp:
    case CommunicationThread::SerialUp:
        pendingReads->clear();
        rereadDue = false;
        blockRoad = BlockRoad::Connect;
        send(CommandPair::link(CmdLinkOnline));
        return;
    case CommunicationThread::SerialNoResponse:
    case CommunicationThread::NoSerialProcessor:
    case CommunicationThread::NetworkFailed:
    case CommunicationThread::NetworkNoResponse:
    case CommunicationThread::SerialPortLost:
        break;
    default:
        return;
    }

    // Whatever waited for the processor will not get its answer. (The link
    // has told the read tracker what it dropped.)
    commandBusy = false;
    factoryResetPending = false;
    ui->widget_MainControl->recallFailed();
    const BlockRoad droppedRoad = blockRoad;
    blockRoad = BlockRoad::None;
    rereadDue = false;

    if (num == CommunicationThread::SerialNoResponse || num == CommunicationThread::NetworkNoResponse) {
        linkGaveUp(num, droppedRoad);
        return;
    }
    switch (num) {
    case CommunicationThread::NoSerialProcessor:
        showDisconnected(QLabel::tr("设备未连接"));
        promptConnectFailed(true);
        break;
    case CommunicationThread::NetworkFailed:
        promptConnectFailed(false);
        break;
    case CommunicationThread::SerialPortLost:
        showDisconnected(QLabel::tr("设备未连接"));
        prompt(QLabel::tr("设备没反应了！"), QLabel::tr("USB接口已断开！"), promptWarning);
        break;
    }
}

void MainView::promptConnectFailed(bool serial)
{
    prompt(QLabel::tr("连接设备失败！"),
           serial ? QLabel::tr("连接设备失败！请检查数据连接线是否接好，以及软件版本是否与设备配套！")
                  : QLabel::tr("连接设备失败！请检查网络是否状态良好，以及软件版本是否与设备配套！"),
           promptWarning);
}

// The processor left a command unanswered until the link gave up; the link
// stays open unless that was the connect's read or the offline command.
void MainView::linkGaveUp(int num, BlockRoad droppedRoad)
{
    const bool serial = num == CommunicationThread::SerialNoResponse;
    if (droppedRoad == BlockRoad::Connect) {
        // A connect that could not read the processor is no connect: the
        // panel would show values the processor may not hold.
        emit CommunicationClose();
        showDisconnected(QLabel::tr("设备未连接"));
        promptConnectFailed(serial);
        return;
    }
    const bool disconnecting = pendingReads->lastDropHeld(CommandPair::link(CmdLinkOffline).frame);
    // What the processor did of the commands dropped, and whether it still
    // holds what it held, is unknown: once it answers again, it is read whole.
    rereadDue = !disconnecting;
    // A read of the whole memory cut short has filled the store but not the windows.
    refresh();
    promptNoAnswer(serial);
    if (disconnecting) {
        // The user asked to disconnect: once told that the processor did not
        // answer, the panel lets go of it whether it heard or not.
        emit CommunicationClose();
        showDisconnected(QLabel::tr("设备未连接"));
    }
}

void MainView::promptNoAnswer(bool serial)
{
    prompt(QLabel::tr("设备没反应了！"),
           serial ? QLabel::tr("请检查设备状态以及USB接口是否松动，并重复当前操作以确保通讯正常！")
                  : QLabel::tr("请检查网络状态以及设备状态，并重复当前操作以确保通讯正常！"),
           promptWarning);
}

void MainView::CommunicationData(QByteArray data)
{
    // The processor answers again after a give-up: the read goes first, so
    // that a prompt this reply raises does not hold it back.
    const bool offlineAnswer = data.size() >= 4 && data.at(0) == ackByte0 && data.at(1) == ackByte1
                            && replyByte(data, 2) == CmdLinkOffline.group && replyByte(data, 3) == CmdLinkOffline.param;
    if (!offlineAnswer)
        rereadIfDue();
    if (data.size() >= 2 && data.at(0) == ackByte0 && data.at(1) == ackByte1)
        acknowledged(replyByte(data, 2), replyByte(data, 3), data);
    else if (!data.isEmpty() && data.at(0) == blockMarker)
        blockArrived(replyByte(data, 1), data);
}

// After a give-up the processor answered what the link no longer waits for:
// it is back, unless the panel is letting go of it.
void MainView::answeredAfterGiveUp()
{
    if (!pendingReads->onItsWay(CommandPair::link(CmdLinkOffline).frame))
        rereadIfDue();
}

// What the processor did of the commands given up on is unknown: it is read whole.
void MainView::rereadIfDue()
{
    if (!rereadDue || closing)
        return;
    rereadDue = false;
    blockRoad = BlockRoad::Reread;
    readBlock(1);
}

void MainView::acknowledged(int group, int param, const QByteArray &reply)
{
    if (group == CmdLinkOnline.group && param == CmdLinkOnline.param) {
        pendingReads->answered(PendingReads::LinkOnline);
        readBlock(1);
    } else if (group == CmdLinkOffline.group && param == CmdLinkOffline.param) {
        commandBusy = false;
        blockRoad = BlockRoad::None;
        rereadDue = false;
        pendingReads->clear();
        emit CommunicationClose();
        showDisconnected(QLabel::tr("设备已断开"));
    } else if (group == CmdEffectMode.group && param == CmdEffectMode.param) {
        effectDataArrived(reply);
    } else if (group == CmdFactoryReset.group && param == CmdFactoryReset.param) {
        factoryResetPending = true;
        firstDataTimer->start(factoryResetRecallDelayMs);
    } else if (group == groupModes) {
        presetModeArrived(reply);
    } else if (group == groupDeviceSlots) {
        prompt(QLabel::tr("保存完成！"), QLabel::tr(" 保存完成！"), promptDone);
    }
}

void MainView::effectDataArrived(const QByteArray &reply)
{
    // The settings belong to the mode the command asked for.
    const PendingReads::Answer answer = pendingReads->answered(PendingReads::EffectSettings);
    int *settings = answer.effectMode == effectModeEcho ? echoEchoParams
                  : answer.effectMode == effectModeReverb ? echoRevParams
                                                          : nullptr;
    if (settings) {
        for (int i = 0; i < effectModeSettingCount; ++i)
            if (answer.writes(&settings[i]))
                settings[i] = replyByte(reply, ackDataOffset + i);
    }
    ui->widget_2->refresh();
    prompt(QLabel::tr("调用完成！"), QLabel::tr("效果模式调用完成！"), promptDone);
}

void MainView::presetModeArrived(const QByteArray &reply)
{
    const PendingReads::Answer answer = pendingReads->answered(PendingReads::ModeRecall);
    parseReplyImage(reply, ackDataOffset, 0, StoreImage::parsedLength, writableBy(answer));
    commandBusy = false;
    ui->widget_MainControl->recallAnswered();
    if (factoryResetPending) {
        // The refresh and the prompt wait for the system values.
        readBlock(blockCount);
        return;
    }
    refresh();
    // These two prompts are not translated: each language has its own text.
    if (AllData::Language == 1)
        prompt(QLabel::tr("Load！"), QStringLiteral("Load User Mode complete!"), promptDone);
    else
        prompt(QStringLiteral("调用完成！"), QStringLiteral("调用模式完成！"), promptDone);
}

void MainView::blockArrived(int block, const QByteArray &reply)
{
    if (block < 1 || block > blockCount)
        return;
    const PendingReads::Answer answer = pendingReads->answered(blockReply(block));
    switch (block) {
    case 1:
        parseReplyImage(reply, blockDataOffset - StoreImage::block1Start, StoreImage::block1Start,
                        StoreImage::block2Start, writableBy(answer));
        qDebug("get data :    %d", subLowPassIndex);
        readBlock(2);
        break;
    case 2:
        parseReplyImage(reply, blockDataOffset - StoreImage::block2Start, StoreImage::block2Start,
                        StoreImage::block3Start, writableBy(answer));
        readBlock(3);
        break;
    case 3:
        parseReplyImage(reply, blockDataOffset - StoreImage::block3Start, StoreImage::block3Start,
                        StoreImage::parsedLength, writableBy(answer));
        readBlock(4);
        break;
    case 4:
        readBlock(5);
        break;
    case 5:
        parseSystemBlock(reply, writableBy(answer));
        if (blockRoad == BlockRoad::Reread) {
            // A bypass edited since this read was sent is still on its way.
            for (int channel = 0; channel < channelCount; ++channel)
                if (answer.writes(&channelRecords[channel].bypass))
                    confirmedBypass->restore(channel);
            refresh();
            blockRoad = BlockRoad::None;
            return;
        }
        refresh();
        commandBusy = false;
        if (factoryResetPending) {
            factoryResetPending = false;
            prompt(QStringLiteral("恢复成功！"), QStringLiteral("成功恢复出厂设置！"), promptDone);
            return;
        }
        blockRoad = BlockRoad::None;
        confirmedBypass->takeStore();
        if (CommunicationThread::getInstance()->linkType == CommunicationThread::SerialLink)
            showConnected();
        prompt(QLabel::tr("连接完成！"), QLabel::tr("     设备连接完成！"), promptDone);
        break;
    default:
        break;
    }
}
