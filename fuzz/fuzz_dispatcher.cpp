// The reply dispatcher: any bytes handed to MainView::CommunicationData as a
// reply, with a command of the panel outstanding. The view keeps no record of
// what it asked for; the link hands on a reply only when it matches the head
// command's expected pattern. So input bytes (taken from the end, as the data
// provider does) pick the command the panel waits for (the online command, a
// block read, a preset recall, the effect mode, a factory reset, the
// disconnect, or any other acknowledgement), the state its road left behind
// (commandBusy, the pending factory reset, the effect mode, the language, the
// current mode, the link type), and whether the rest goes in as it stands or
// in the shape the link hands on: the expected pattern and the data, filled up
// to the length the link waits for.
//
// Rules: no crash and no read out of bounds; the dispatcher never sets
// commandBusy; a reply the link hands on for the command ends or continues its
// road (the next block read, the cleared busy mark, the prompt); bytes that
// are neither an acknowledgement nor a block change nothing; afterwards every
// slider sits within its range, every value box shows a plain number within
// its validator's range, the effect rows' labels show plain values, a preset
// mode is marked only when it is the current one (so only within 1..8), and
// the link indicator shows one of its own texts. The view's prompts are
// answered as soon as they are shown; each input starts from the start-up
// values shown again once a reply was shown.

#include "fuzzsupport.h"

#include "app/maincontrol.h"
#include "app/mainview.h"
#include "app/promptdialog.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "data/storeimage.h"
#include "pages/mode_effect1.h"
#include "pages/mode_effect2.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDoubleValidator>
#include <QEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <vector>

using namespace Protocol;

namespace {

MainView *view = nullptr;
MainControl *control = nullptr;
QTimer *firstDataTimer = nullptr;
QList<QAbstractSlider *> sliders;
QList<QLineEdit *> valueBoxes;
QList<QLabel *> effectRowLabels;
QLabel *linkState = nullptr;
// The dispatcher refreshed what the view shows; the next input starts from
// the start-up values shown again.
bool viewShowsReply = false;
// The preset mode the control strip marks.
int shownMode = 0;
QList<QByteArray> sentFlags;
int closeRequests = 0;

// Answers the view's prompts as soon as they are shown and keeps their texts.
class PromptAnswerer : public QObject
{
public:
    struct Shown {
        QString title;
        QString text;
    };
    QList<Shown> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *dialog = static_cast<QDialog *>(watched);
            const QLabel *label = dialog->findChild<QLabel *>(QStringLiteral("label"));
            shown.append({dialog->windowTitle(), label ? label->text() : QString()});
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
        return false;
    }
};
PromptAnswerer *answerer = nullptr;

// The commands the panel waits on, by what their senders build.
enum Outstanding {
    Online,
    Block1,
    Block2,
    Block3,
    Block4,
    Block5,
    Offline,
    ModeRecall,
    EffectModeData,
    FactoryReset,
    OtherAck,
    OutstandingCount
};

QByteArray expectedPattern(Outstanding command, int choice)
{
    switch (command) {
    case Online:
        return makeFlag(CmdLinkOnline.group, FlagLink, CmdLinkOnline.param, -1);
    case Offline:
        return makeFlag(CmdLinkOffline.group, FlagLink, CmdLinkOffline.param, -1);
    case ModeRecall:
        return makeFlag(-1, FlagRecall, groupModes, 1 + choice % 8);
    case EffectModeData:
        return makeFlag(-1, FlagEffectByte, CmdEffectMode.group, CmdEffectMode.param);
    case FactoryReset:
        return makeFlag(-1, FlagFactoryReset, -1, -1);
    case OtherAck:
        return QByteArray() + ackByte0 + ackByte1 + char(choice >> 8) + char(choice);
    default:
        return makeFlag(command - Block1 + 1, FlagBlock, -1, -1);
    }
}

// How long the delivered reply is at least, counted from the pattern: the
// block's full length, the image or effect data after their acknowledgement.
int deliveredLength(Outstanding command, const QByteArray &pattern)
{
    if (command >= Block1 && command <= Block5)
        return blockLength(command - Block1 + 1);
    const int group = static_cast<unsigned char>(pattern.at(2));
    const int param = static_cast<unsigned char>(pattern.at(3));
    if (group == groupModes)
        return modeReplySize;
    if (group == CmdEffectMode.group && param == CmdEffectMode.param)
        return effectModeReplySize;
    return pattern.size();
}

// What a reply may change in the store.
QByteArray storeSnapshot()
{
    QByteArray snapshot = serializeStore();
    snapshot.append(reinterpret_cast<const char *>(channelRecords), sizeof channelRecords);
    const int system[] = {musicVolume, musicMaxVolume, musicPowerOnVolume, micVolume, micMaxVolume,
                          micPowerOnVolume, effectVolume, effectMaxVolume, effectPowerOnVolume, currentMode,
                          spareSystemValue1, spareSystemValue2, spareSystemValue3, spareSystemValue4,
                          spareSystemValue5, spareSystemValue6, systemMute, micFeedbackSuppression, musicInput,
                          musicExciter, musicKey, panelLock, echoEchoParams[0], echoRevParams[0]};
    snapshot.append(reinterpret_cast<const char *>(system), sizeof system);
    return snapshot;
}

// A number as a value box or row label shows it, with its unit; the music
// output limit's box reads "OFF" at its lowest step.
const QRegularExpression plainValue(QStringLiteral("^(-?\\d+(\\.\\d+)?)(dB|Hz|KHz|V|ms|s)?$|^OFF$"));

void checkLineEdit(const QLineEdit *box)
{
    const QString text = box->text();
    if (text.isEmpty())
        return;
    const QRegularExpressionMatch match = plainValue.match(text);
    if (!match.hasMatch()) {
        std::fprintf(stderr, "%s shows \"%s\"\n", qPrintable(box->objectName()), qPrintable(text));
        require(false, "a value box shows a plain number");
    }
    if (match.captured(1).isEmpty())
        return;
    const double value = match.captured(1).toDouble();
    if (const auto *range = qobject_cast<const QIntValidator *>(box->validator())) {
        if (value < range->bottom() || value > range->top())
            std::fprintf(stderr, "%s shows %s, range %d..%d\n", qPrintable(box->objectName()), qPrintable(text),
                         range->bottom(), range->top());
        require(value >= range->bottom() && value <= range->top(), "a value box shows a value within its range");
    } else if (const auto *range = qobject_cast<const QDoubleValidator *>(box->validator())) {
        require(value >= range->bottom() && value <= range->top(), "a value box shows a value within its range");
    }
}

void checkShownValues()
{
    for (const QAbstractSlider *slider : qAsConst(sliders)) {
        require(slider->minimum() <= slider->value() && slider->value() <= slider->maximum(),
                "a slider within its range");
    }
    for (const QLineEdit *box : qAsConst(valueBoxes))
        checkLineEdit(box);
    for (const QLabel *label : qAsConst(effectRowLabels)) {
        if (!label->text().isEmpty() && !plainValue.match(label->text()).hasMatch())
            std::fprintf(stderr, "an effect row shows \"%s\"\n", qPrintable(label->text()));
        require(label->text().isEmpty() || plainValue.match(label->text()).hasMatch(),
                "an effect row shows a plain value");
    }

    for (int mode = 1; mode <= 8; ++mode) {
        if (control->modeButton(mode)->styleSheet() == selectedButtonStyle)
            require(mode == currentMode, "only the current preset mode is marked");
    }

    // The indicator shows what the view or the control strip wrote.
    const QString state = linkState->text();
    require(state == QLabel::tr("设备未连接") || state == QLabel::tr("已连接") || state == QLabel::tr("设备已断开"),
            "the link indicator shows one of its texts");
}

// The toolkit fills caches of its own (fonts, style sheets) as the view is
// refreshed and prompts are shown, so nearly every input ends with more
// allocations than frees, and the leak scan libFuzzer then runs after each
// one would take most of the time. Leaks are still checked when the run ends.
void skipLeakScanPerInput(int *argc, char ***argv)
{
    static std::vector<char *> arguments;
    static char flag[] = "-detect_leaks=0";
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(flag);
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    skipLeakScanPerInput(argc, argv);
    makeApplication<QApplication>();
    initAllData();
    view = new MainView();
    shownMode = currentMode;
    // The view's own single-shot timer: the delayed recall after a factory reset.
    const QList<QTimer *> timers = view->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    require(timers.size() == 1, "the view owns one timer of its own");
    firstDataTimer = timers.first();
    control = view->findChild<MainControl *>();
    linkState = control->findChild<QLabel *>(QStringLiteral("label_conn"));
    sliders = view->findChildren<QAbstractSlider *>();
    valueBoxes = view->findChildren<QLineEdit *>();
    // The echo and reverb rows show their values in labels beside the sliders.
    for (int row = 0; row < 16; ++row) {
        for (QLabel *label : {view->findChild<mode_effect1 *>()->getValueLabel(row),
                              view->findChild<mode_effect2 *>()->getValueLabel(row)}) {
            if (label)
                effectRowLabels.append(label);
        }
    }
    require(!sliders.isEmpty() && !valueBoxes.isEmpty() && !effectRowLabels.isEmpty(), "the view's controls");
    answerer = new PromptAnswerer;
    for (PromptDialog *dialog : view->findChildren<PromptDialog *>())
        dialog->installEventFilter(answerer);
    QObject::connect(view, &MainView::CommunicationWrite,
                     [](const QByteArray &flag, const QByteArray &) { sentFlags.append(flag); });
    QObject::connect(view, &MainView::CommunicationClose, [] { ++closeRequests; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const auto command = static_cast<Outstanding>(in.ConsumeIntegralInRange<int>(0, OutstandingCount - 1));
    const int choice = in.ConsumeIntegral<uint16_t>();
    const QByteArray pattern = expectedPattern(command, choice);

    // The state the command's road left behind.
    initAllData();
    if (viewShowsReply) {
        view->refresh();
        viewShowsReply = false;
        shownMode = currentMode;
    }
    commandBusy = in.ConsumeBool();
    factoryResetPending = in.ConsumeBool();
    effectMode = in.PickValueInArray({effectModeEcho, effectModeReverb, 1, -1});
    AllData::Language = in.PickValueInArray({0, 1, 2});
    currentMode = command == ModeRecall ? 1 + choice % 8 : in.ConsumeIntegralInRange(0, 9);
    CommunicationThread::getInstance()->linkType =
        in.ConsumeBool() ? CommunicationThread::SerialLink : CommunicationThread::NetworkLink;
    if (currentMode != shownMode) {
        control->refresh();
        shownMode = currentMode;
    }
    firstDataTimer->stop();

    // The reply as it stands, or as the link delivers it for this command: from
    // the expected pattern on (bytes of an earlier answer in front are not
    // handed on), filled up to the length the link waits for.
    const bool shaped = in.ConsumeBool();
    const bool blockRead = command >= Block1 && command <= Block5;
    QByteArray reply = QByteArray::fromStdString(in.ConsumeRemainingBytesAsString());
    if (shaped) {
        // A block's pattern is 10 n padded to its length; the padding is whatever came.
        reply.prepend(blockRead ? pattern.left(2) : pattern);
        const int length = deliveredLength(command, pattern);
        if (reply.size() < length)
            reply.append(QByteArray(length - reply.size(), '\0'));
    }

    const bool busyBefore = commandBusy;
    const bool pendingBefore = factoryResetPending;
    const QByteArray storeBefore = storeSnapshot();
    sentFlags.clear();
    answerer->shown.clear();
    closeRequests = 0;

    view->CommunicationData(reply);

    require(!commandBusy || busyBefore, "a reply never sets commandBusy");
    const bool ack = reply.size() >= 2 && reply.at(0) == ackByte0 && reply.at(1) == ackByte1;
    const bool block = !ack && !reply.isEmpty() && reply.at(0) == blockMarker;
    if (!ack && !block) {
        require(storeSnapshot() == storeBefore, "other bytes change nothing");
        require(sentFlags.isEmpty() && answerer->shown.isEmpty() && closeRequests == 0, "other bytes do nothing");
        require(commandBusy == busyBefore && factoryResetPending == pendingBefore, "other bytes do nothing");
    }

    // A reply the link delivers for the command is its answer: the road goes on.
    if (shaped) {
        switch (command) {
        case Online:
            require(sentFlags == QList<QByteArray>{makeFlag(1, FlagBlock, -1, -1)}, "online: block 1 is read");
            break;
        case Block1:
        case Block2:
        case Block3:
        case Block4:
            require(sentFlags == QList<QByteArray>{makeFlag(command - Block1 + 2, FlagBlock, -1, -1)},
                    "a block asks for the next one");
            require(answerer->shown.isEmpty(), "a block before the last prompts nothing");
            break;
        case Block5:
            require(!commandBusy && !factoryResetPending, "block 5 ends the road");
            require(sentFlags.isEmpty() && answerer->shown.size() == 1, "block 5 prompts once");
            break;
        case ModeRecall:
            require(!commandBusy, "the mode reply ends the recall");
            if (pendingBefore)
                require(sentFlags == QList<QByteArray>{makeFlag(5, FlagBlock, -1, -1)} && answerer->shown.isEmpty(),
                        "during a factory reset the mode reply reads block 5");
            else
                require(sentFlags.isEmpty() && answerer->shown.size() == 1, "a recall prompts once");
            break;
        case Offline:
            require(!commandBusy && closeRequests == 1, "the offline reply closes the link");
            break;
        case EffectModeData:
            require(answerer->shown.size() == 1, "the effect data prompts once");
            break;
        case FactoryReset:
            require(factoryResetPending && firstDataTimer->isActive(), "the reset acknowledgement starts the recall");
            break;
        default:
            break;
        }
    }

    checkShownValues();
    firstDataTimer->stop();
    // Every refresh of the dispatcher ends in a prompt.
    viewShowsReply = !answerer->shown.isEmpty();
    return 0;
}
