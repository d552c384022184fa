/*
 * Drives the whole main window against a fresh simulated processor for each test case. The window,
 * a ModalAnswerer that accepts every modal prompt and, on a timed rig, a LinkLog all live for the
 * whole run. Each case gets a new processor on the serial path and fresh counters. Cleanup makes
 * the port vanish and waits until the link is closed, no command is busy and no modal window is
 * up. The other helpers find the panel's widgets, count the prompts the answerer recorded, compare
 * the processor's memory with the panel's store and shown values, and find when the link took
 * answers to settings.
 */
#include "support/panelrig.h"

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "equaliser/mainform.h"
#include "support/idleline.h"
#include "support/linklog.h"
#include "support/modalanswerer.h"
#include "support/settingframe.h"
#include "support/shownmatch.h"
#include "support/simulatedprocessor.h"
#include "support/storematch.h"
#include "support/threadlog.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <algorithm>

namespace {

// Longer than the link waits before it sends a copy to a processor it has
// timed on the connect: this long without a frame, and nothing in the
// processor's line, means the connect is done.
constexpr int idleQuietMs = 1500;

// These are compared exactly with the titles and texts the answerer records from the panel's
// prompts.
const QString connectedTitle = QStringLiteral("连接完成！");
const QString noAnswerTitle = QStringLiteral("设备没反应了！");
const QString portLostText = QStringLiteral("USB接口已断开");

} // namespace

PanelRig::PanelRig(LinkTiming timing)
    : linkTiming(timing)
{
}

PanelRig::~PanelRig() = default;

MainForm *PanelRig::strip(int channel) const
{
    // Channel strips are found by the object name widget_N, so strip(3) looks up widget_3.
    return find<MainForm>(QStringLiteral("widget_%1").arg(channel));
}

QSlider *PanelRig::centreLevel(int row) const
{
    // The centre levels are looked up inside strip 3 only, by their row number.
    return find<QSlider>(QStringLiteral("horizontalSlider_%1").arg(row), strip(3));
}

QList<PanelRig::SettingEdit> PanelRig::sixSettingEdits() const
{
    return {
        {"centre music level", centreLevel(1), QByteArray::fromHex("0602"), false, 54, 11},
        {"centre microphone level", centreLevel(2), QByteArray::fromHex("0603"), false, 55, 12},
        {"subwoofer level", find<QSlider>("horizontalSlider_3", strip(4)), QByteArray::fromHex("0705"), false, 83, 13},
        {"music volume", find<QSlider>("verticalSlider_1"), QByteArray::fromHex("0206"), true, 0, 14},
        {"microphone volume", find<QSlider>("verticalSlider_2"), QByteArray::fromHex("0307"), true, 3, 15},
        {"effect volume", find<QSlider>("verticalSlider_3"), QByteArray::fromHex("041a"), true, 6, 16},
    };
}

int PanelRig::held(const SettingEdit &edit) const
{
    const QByteArray memory = edit.inSystemBlock ? processor->systemBlock() : processor->image();
    // The byte is read unsigned, so 0xFF gives 255 rather than -1; the offset must lie inside the
    // chosen memory.
    return int(uchar(memory.at(edit.offset)));
}

void PanelRig::initTestCase()
{
    ThreadLog::install();
    initAllData();
    // Counts each SerialNoResponse status for the whole run; init resets the count for each case.
    connect(CommunicationThread::getInstance(), &CommunicationThread::CommunicationCheckout, this, [this](int status) {
        giveUps += status == CommunicationThread::SerialNoResponse ? 1 : 0;
    });
    ModalAnswerer::quietOffscreenWarnings();
    // Parented to the rig, the answerer keeps its seen list across cases, which is why init takes
    // noAnswerBoxesBefore.
    answerer = new ModalAnswerer(ModalAnswerer::Accept, this);
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Only timed rigs listen to the link; connectThenPace and the answered-time helpers depend on
    // this log.
    if (linkTiming == LinkTiming::Timed)
        linkLog = new LinkLog(this);
}

void PanelRig::init()
{
    // Each case meets a processor of its own, quick and at its start-up
    // memory, with the panel not connected.
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    // Points the serial scan at this case's processor, the same way setSerialPorts does.
    qputenv("WRENFIELD_SERIAL_PORTS", processor->portPath().toLocal8Bit());
    giveUps = 0;
    // Records from earlier cases remain, so this case's no-answer boxes are counted from this
    // baseline.
    noAnswerBoxesBefore = noAnswerBoxes();
    if (linkLog)
        linkLog->forget();
}

void PanelRig::cleanup()
{
    // A handler a case set must not answer the next case's windows.
    answerer->setHandler(nullptr);
    // The port goes: the link closes, and the panel shows it disconnected.
    processor->vanish();
    // The next case must meet a panel that is not connected, with no command under way and no
    // prompt up; this waits up to roadWaitMs for all three.
    QVERIFY(QTest::qWaitFor(
        [] {
            return !CommunicationThread::getInstance()->connected && !commandBusy && !QApplication::activeModalWidget();
        },
        roadWaitMs));
    processor.reset();
}

void PanelRig::cleanupTestCase()
{
    window.reset();
}

int PanelRig::promptsTitled(const QString &title) const
{
    int count = 0;
    for (const ModalAnswerer::Seen &seen : answerer->seen)
        count += seen.className == QLatin1String("PromptDialog") && seen.title == title ? 1 : 0;
    return count;
}

QStringList PanelRig::differences() const
{
    return StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
}

QStringList PanelRig::shownDifferences() const
{
    return ShownMatch::differences(window.get(), processor->image(), processor->systemBlock());
}

int PanelRig::noAnswerBoxes() const
{
    int count = 0;
    for (const ModalAnswerer::Seen &seen : answerer->seen)
        count += seen.className == QLatin1String("PromptDialog") && seen.title == noAnswerTitle
                && !seen.text.contains(portLostText)
            ? 1
            : 0;
    return count;
}

bool PanelRig::connectThenPace(const Paces &connectPaces, const Paces &editPaces)
{
    // Without a link log there are no give-ups or answers to read, so the call fails at once.
    if (!linkLog) {
        qWarning("connectThenPace wants a rig that times the link");
        return false;
    }
    // The connect paces apply while connecting; the edit paces replace them only after the line
    // has fallen idle.
    processor->setSerialPaces(connectPaces);
    // Counting from the prompts already seen lets a second connect wait for its own completion
    // prompt.
    const int completed = promptsTitled(connectedTitle);
    QTest::mouseClick(find<QPushButton>("pushButton_conn"), Qt::LeftButton);
    // Waits for a new completion prompt or any give-up, whichever comes first; a give-up fails the
    // connect even when the prompt also arrived.
    if (!QTest::qWaitFor([&] { return promptsTitled(connectedTitle) > completed || !linkLog->giveUps().isEmpty(); },
                         roadWaitMs)
        || !linkLog->giveUps().isEmpty()) {
        qWarning("the connect did not complete: %d give-ups", int(linkLog->giveUps().size()));
        return false;
    }
    if (!waitIdle(idleQuietMs)) {
        qWarning("the line did not fall idle after the connect");
        return false;
    }
    if (editPaces != connectPaces)
        processor->setSerialPaces(editPaces);
    // Clearing both the processor's record and the log after the pace change leaves the case only
    // the frames and answers of its own edits.
    processor->clearReceived();
    linkLog->forget();
    return true;
}

bool PanelRig::waitIdle(int quietMs) const
{
    return IdleLine::wait(*processor, quietMs, roadWaitMs);
}

qint64 PanelRig::answeredNs(const QByteArray &setting, int value) const
{
    // The first answered frame that sets this value wins; 0 means no such answer yet.
    for (const LinkLog::Event &event : linkLog->answered())
        if (SettingFrame::sets(event.frame, setting, value))
            return event.ns;
    return 0;
}

bool PanelRig::waitAnswered(const QByteArray &setting, int value) const
{
    // Stops early on a give-up, but then returns true only if the answer has also come.
    return QTest::qWaitFor([&] { return answeredNs(setting, value) != 0 || !linkLog->giveUps().isEmpty(); },
                           roadWaitMs)
        && answeredNs(setting, value) != 0;
}

int PanelRig::receivedOf(const QByteArray &setting, int value) const
{
    const QList<QByteArray> frames = processor->receivedFrames();
    // Every received frame that sets the value counts, copies included: a frame resent once gives
    // 2.
    return int(std::count_if(frames.begin(), frames.end(),
                             [&](const QByteArray &frame) { return SettingFrame::sets(frame, setting, value); }));
}
