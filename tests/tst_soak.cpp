// The whole panel against a processor on a poor line. A thousand edits, made
// with keys, the wheel, the mouse and value boxes on every page, band table,
// chart, master volume and system setting, while the processor loses a tenth
// of its replies, splits a tenth over two polls and sends a tenth late. Once
// the link is idle the processor must hold exactly what the panel's store
// holds, with no give-up on the way. Then the processor falls silent for
// longer than the link waits, while edits and a parameter file load are made:
// once it answers again the panel shows what it holds, and after more editing
// the two agree again. Then the port is pulled in the middle of a burst: the
// panel reports it, connects again and shows what the processor holds. Last,
// a processor quick for the connect turns slow: three minutes of edits while
// it works through its frames one at a time, 300 ms each, losing some answers
// and splitting others; no give-up, and once idle the panel stores and shows
// what it holds.
//
// The line is random from a seed, printed at the start; WRENFIELD_SOAK_SEED
// repeats a run.

#define QTEST_QPA_MOUSE_HANDLING
#include "app/datafiledialog.h"
#include "app/maincontrol.h"
#include "app/mainwindow.h"
#include "app/systemcontrol.h"
#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "equaliser/mainform.h"
#include "support/fieldinput.h"
#include "support/linkclient.h"
#include "support/modalanswerer.h"
#include "support/shownmatch.h"
#include "support/simulatedprocessor.h"
#include "support/storematch.h"
#include "support/threadlog.h"
#include "support/wheelinput.h"
#include "widgets/chartview.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QAbstractSlider>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>

namespace {

constexpr int editCount = 1000;
constexpr double lostShare = 0.1;
constexpr double splitShare = 0.1;
constexpr double lateShare = 0.1;
constexpr int lateMinMs = 40;
constexpr int lateMaxMs = 300;
// The link sends a copy of an unanswered command once the processor has had
// its usual time over a frame and four times its variation; on these lines
// that is well under a second (a reply 300 ms late or split over a pause,
// then a poll), so this long without a frame means it has nothing left to
// send.
constexpr int idleQuietMs = 3000;
constexpr int roadWaitMs = 60000;
// The silent spell: edits made in it, then the processor stays silent until
// the link has given up on them and this long in all.
constexpr int silentEdits = 24;
constexpr int silenceMs = 9500;
constexpr int plainEditsAfterSilence = 30;
constexpr int editsAfterSilence = 120;
// The processor that turns slow after the connect, and its line.
constexpr int slowPaceMs = 300;
constexpr double slowLostShare = 0.05;
constexpr double slowSplitShare = 0.2;
constexpr int slowEditingMs = 180000;
// Longer than the link waits for an answer before it gives up: while an
// answer is owed, a copy or a give-up comes before the line is this quiet.
constexpr int slowIdleQuietMs = 9000;
// At 300 ms a frame the processor has a line of edits to work off after the last one.
constexpr int slowDrainWaitMs = 150000;

const QString connectedTitle = QStringLiteral("连接完成！");
const QString noResponseTitle = QStringLiteral("设备没反应了！");
const QString restoredTitle = QStringLiteral("恢复成功！");
const QString portLostText = QStringLiteral("USB接口已断开！");
const QString fileLoadedText = QStringLiteral("参数导入完成！");

// The band gains in the processor's image, by channel: first offset and count.
struct GainArea {
    int first;
    int count;
};
const GainArea gainAreas[] = {{0, 10}, {88, 10}, {130, 3}, {57, 3}, {71, 3}};

// The link's own trace is one line per poll; the soak keeps count of the
// commands queued and the give-ups and passes on everything but debug lines.
int queuedCommands = 0;
int giveUps = 0;
QtMessageHandler passOn = nullptr;

void countLinkTrace(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtDebugMsg) {
        if (message.contains(QStringLiteral("发送的数据")))
            ++queuedCommands;
        else if (message.startsWith(QStringLiteral("error error")))
            ++giveUps;
        // WRENFIELD_SOAK_TRACE keeps the link's trace, with the time, on the
        // error stream, to follow a failing run.
        static const bool traced = qEnvironmentVariableIsSet("WRENFIELD_SOAK_TRACE");
        if (traced)
            std::fprintf(stderr, "%lld %s\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch() % 1000000),
                         qPrintable(message));
        return;
    }
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    passOn(type, context, message);
}

quint32 soakSeed()
{
    bool given = false;
    const quint32 seed = qEnvironmentVariable("WRENFIELD_SOAK_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}

// A re-send is a frame the processor receives again right after itself.
int resendsIn(const QList<QByteArray> &frames)
{
    int resends = 0;
    for (int i = 1; i < frames.size(); ++i)
        resends += frames.at(i) == frames.at(i - 1) ? 1 : 0;
    return resends;
}

QPoint centreOf(const QRectF &rect) { return rect.center().toPoint(); }

} // namespace

class SoakTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lossyEditsAllArrive();
    void silenceLongerThanTheLinkWaits();
    void portPulledMidBurst();
    void slowAfterConnectEditsAllArrive();
    void cleanupTestCase();

private:
    bool connectPanel();
    bool waitIdle(SimulatedProcessor &on, int quietMs = idleQuietMs, int timeoutMs = roadWaitMs);
    int promptsTitled(const QString &title) const;
    int promptsSaying(const QString &text) const;
    void makeActive();

    // User actions somewhere in the panel (one, or several in the system
    // settings dialog); returns how many were made.
    int edit();
    bool editStrip(int channel);
    bool editChart(int channel);
    bool editControl(QWidget *control);
    bool editMasterVolume();
    bool recallMode();
    void openSystemSettings();
    void editSystemSettings(SystemControl *dialog);
    void answerPrompt(QWidget *prompt);
    // Loads a parameter file holding the given image, as the user does.
    bool loadFile(const QByteArray &image);

    QRandomGenerator random;
    quint32 seed = 0;
    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<ModalAnswerer> answerer;
    std::unique_ptr<MainWindow> window;
    QTabWidget *tabs = nullptr;
    MainControl *control = nullptr;
    QList<MainForm *> strips;
    QList<int> statuses;
    int edits = 0;
    int dialogEdits = 0;
    bool inSystemSettings = false;
    // No action that waits for an idle line or an answer, or that has the
    // panel read the processor's memory (a recall, an effect mode, the
    // factory reset): while the processor is silent, and right after.
    bool plainEditsOnly = false;
    QTemporaryDir files;
};

void SoakTest::initTestCase()
{
    ThreadLog::install();
    passOn = qInstallMessageHandler(countLinkTrace);
    seed = soakSeed();
    random.seed(seed);
    qInfo("soak: seed %u (WRENFIELD_SOAK_SEED=%u repeats this run)", seed, seed);

    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    processor->setLossy(seed, lostShare, splitShare, lateShare, lateMinMs, lateMaxMs);
    LinkClient::setSerialPorts(processor->portPath());

    answerer = std::make_unique<ModalAnswerer>();
    answerer->setHandler([this](QWidget *modal) {
        if (auto *dialog = qobject_cast<SystemControl *>(modal)) {
            // Edited from the event queue: the answerer's timer does not fire
            // while its handler runs, and the factory reset opens a prompt.
            if (!inSystemSettings) {
                inSystemSettings = true;
                QMetaObject::invokeMethod(this, [this, dialog] { editSystemSettings(dialog); }, Qt::QueuedConnection);
            }
            return;
        }
        answerPrompt(modal);
    });

    window = std::make_unique<MainWindow>();
    connect(CommunicationThread::getInstance(), &CommunicationThread::CommunicationCheckout, this,
            [this](int status) { statuses.append(status); }, Qt::QueuedConnection);
    window->resize(1100, 666);
    QVERIFY(FieldInput::showActive(window.get()));
    tabs = window->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    control = window->findChild<MainControl *>(QStringLiteral("widget_MainControl"));
    QVERIFY(tabs && control);
    for (int channel = 0; channel < 5; ++channel) {
        strips.append(window->findChild<MainForm *>(QStringLiteral("widget_%1").arg(channel)));
        QVERIFY(strips.last());
    }
}

void SoakTest::cleanupTestCase()
{
    window.reset();
    answerer.reset();
    processor.reset();
    qInstallMessageHandler(passOn);
}

void SoakTest::answerPrompt(QWidget *prompt)
{
    auto *buttons = prompt->findChild<QDialogButtonBox *>();
    QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (ok && ok->isVisible())
        ok->click();
    else if (auto *dialog = qobject_cast<QDialog *>(prompt))
        dialog->accept();
}

int SoakTest::promptsTitled(const QString &title) const
{
    int count = 0;
    for (const ModalAnswerer::Seen &seen : answerer->seen)
        count += seen.title == title ? 1 : 0;
    return count;
}

int SoakTest::promptsSaying(const QString &text) const
{
    int count = 0;
    for (const ModalAnswerer::Seen &seen : answerer->seen)
        count += seen.text == text ? 1 : 0;
    return count;
}

void SoakTest::makeActive()
{
    if (QApplication::activeWindow() != window.get()) {
        QApplication::setActiveWindow(window.get());
        if (!QTest::qWaitForWindowActive(window.get(), 2000))
            qWarning("soak: the main window did not become active");
    }
}

bool SoakTest::waitIdle(SimulatedProcessor &on, int quietMs, int timeoutMs)
{
    QElapsedTimer quiet;
    quiet.start();
    int frames = on.frameCount();
    return QTest::qWaitFor(
        [&] {
            const int now = on.frameCount();
            // A prompt still open may be about to send (the factory reset's);
            // a slow processor may still be working through frames.
            QWidget *modal = QApplication::activeModalWidget();
            if (now != frames || on.framesInLine() > 0 || (modal && !qobject_cast<SystemControl *>(modal))) {
                frames = now;
                quiet.restart();
            }
            return quiet.elapsed() >= quietMs;
        },
        timeoutMs);
}

bool SoakTest::connectPanel()
{
    const int before = promptsTitled(connectedTitle);
    makeActive();
    QTest::mouseClick(control->findChild<QPushButton *>(QStringLiteral("pushButton_conn")), Qt::LeftButton);
    return QTest::qWaitFor([&] { return promptsTitled(connectedTitle) > before; }, roadWaitMs);
}

bool SoakTest::editControl(QWidget *target)
{
    if (auto *slider = qobject_cast<QAbstractSlider *>(target)) {
        if (!FieldInput::focus(slider))
            return false;
        if (random.bounded(3) == 0) {
            WheelInput::turnAtCentre(slider, QPoint(0, random.bounded(2) ? 120 : -120));
            return true;
        }
        static const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                                       Qt::Key_PageDown};
        QTest::keyClick(slider, keys[random.bounded(int(std::size(keys)))]);
        return true;
    }
    if (auto *box = qobject_cast<QLineEdit *>(target)) {
        // A nearby value, typed as a user would: the number without its unit.
        static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
        const QRegularExpressionMatch match = number.match(box->text());
        const double shown = match.hasMatch() ? match.captured().toDouble() : 0.0;
        QString typed;
        if (match.hasMatch() && !match.captured(1).isEmpty())
            typed = QString::number(shown + random.bounded(-20, 21) / 10.0, 'f', 1);
        else
            typed = QString::number(int(shown) + random.bounded(-5, 6) * (shown >= 100 ? 10 : 1));
        return FieldInput::retype(box, typed);
    }
    QTest::mouseClick(target, Qt::LeftButton);
    return true;
}

bool SoakTest::editChart(int channel)
{
    auto *chart = strips.at(channel)->findChild<Chartview *>();
    if (!chart)
        return false;
    const bool marker = (channel == 1 || channel == 4) && random.bounded(4) == 0;
    if (marker) {
        const int which = channel == 4 ? random.bounded(2) : 0;
        const QPoint from = centreOf(chart->markerRect(which));
        const QPoint to(qBound(1, from.x() + random.bounded(-60, 61), chart->width() - 2), from.y());
        QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, to);
        return true;
    }
    const int band = random.bounded(qMax(1, channelRecords[channel].bandCount));
    const QPoint handle = centreOf(chart->handleRect(band));
    if (random.bounded(2) == 0) {
        QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, handle);
        WheelInput::turnAtCentre(chart, QPoint(0, random.bounded(2) ? 120 : -120));
        return true;
    }
    const QPoint to(qBound(1, handle.x() + random.bounded(-40, 41), chart->width() - 2),
                    qBound(1, handle.y() + random.bounded(-40, 41), chart->height() - 2));
    QTest::mousePress(chart, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, Qt::NoModifier, to);
    return true;
}

bool SoakTest::editStrip(int channel)
{
    if (tabs->currentIndex() != channel) {
        // A tab scrolled out of the bar is reached with the arrow keys.
        QTabBar *bar = tabs->tabBar();
        const QPoint tab = bar->tabRect(channel).center();
        if (bar->rect().contains(tab) && bar->mapTo(window.get(), tab).x() < window->width()) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, tab);
        } else if (FieldInput::focus(bar)) {
            while (tabs->currentIndex() != channel)
                QTest::keyClick(bar, tabs->currentIndex() < channel ? Qt::Key_Right : Qt::Key_Left);
        }
        if (tabs->currentIndex() != channel)
            return false;
    }
    if (random.bounded(5) == 0)
        return editChart(channel);

    // Every control the strip shows: its page, its band table, reset and bypass.
    QList<QWidget *> targets;
    const QList<QWidget *> widgets = strips.at(channel)->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        auto *box = qobject_cast<QLineEdit *>(widget);
        if (plainEditsOnly && widget->objectName().startsWith(QLatin1String("pushButton_Echo_")))
            continue;
        if (qobject_cast<QAbstractSlider *>(widget) || (box && !box->isReadOnly())
            || qobject_cast<QPushButton *>(widget) || qobject_cast<SwitchButton *>(widget))
            targets.append(widget);
    }
    if (targets.isEmpty())
        return false;
    QWidget *target = targets.at(random.bounded(targets.size()));
    // The effect mode's reply brings that mode's settings; a user reads its
    // prompt before going on, and so does the soak.
    const bool modeButton = target->objectName().startsWith(QLatin1String("pushButton_Echo_"));
    if (modeButton && !waitIdle(*processor))
        return false;
    const bool made = editControl(target);
    if (modeButton && !waitIdle(*processor))
        return false;
    return made;
}

bool SoakTest::editMasterVolume()
{
    const int channel = random.bounded(3);
    switch (random.bounded(3)) {
    case 0:
        return editControl(control->volumeSlider(channel));
    case 1:
        return FieldInput::retype(control->volumeEdit(channel), QString::number(random.bounded(81)));
    default:
        QTest::mouseClick(control->muteButton(channel), Qt::LeftButton);
        return true;
    }
}

bool SoakTest::recallMode()
{
    // The recall's reply replaces the whole image; the user waits for it.
    static const int shownModes[] = {1, 2, 5, 6};
    if (!waitIdle(*processor))
        return false;
    QTest::mouseClick(control->modeButton(shownModes[random.bounded(4)]), Qt::LeftButton);
    return waitIdle(*processor);
}

void SoakTest::openSystemSettings()
{
    QTest::mouseClick(control->findChild<QPushButton *>(QStringLiteral("pushButton_systemSet")), Qt::LeftButton);
}

// Runs inside the dialog's own event loop; closing it ends the click above.
void SoakTest::editSystemSettings(SystemControl *dialog)
{
    QApplication::setActiveWindow(dialog);
    if (!QTest::qWaitForWindowActive(dialog, 2000))
        qWarning("soak: the system settings did not become active");
    const int count = 1 + random.bounded(4);
    for (int i = 0; i < count && edits + dialogEdits < editCount; ++i) {
        const int kind = random.bounded(200);
        bool made = false;
        if (kind == 0 && !plainEditsOnly) {
            // Factory reset, confirmed in its prompt; the panel then reads the
            // processor's state again and says so. The line is quiet for the
            // reset's 800 ms before the panel asks, so the user waits for the
            // prompt, not for a quiet line.
            if (!waitIdle(*processor))
                break;
            const int restored = promptsTitled(restoredTitle);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_reset")), Qt::LeftButton);
            made = QTest::qWaitFor([&] { return promptsTitled(restoredTitle) > restored; }, roadWaitMs)
                && waitIdle(*processor);
        } else if (kind < 30) {
            const char *name = random.bounded(2) ? "widget_mute" : "widget_lock";
            QTest::mouseClick(dialog->findChild<SwitchButton *>(QLatin1String(name)), Qt::LeftButton);
            made = true;
        } else {
            const int row = random.bounded(6);
            made = random.bounded(2) ? editControl(dialog->valueSlider(row))
                                     : FieldInput::retype(dialog->valueEdit(row), QString::number(random.bounded(81)));
        }
        dialogEdits += made ? 1 : 0;
        QTest::qWait(random.bounded(20, 150));
    }
    dialog->reject();
    inSystemSettings = false;
}

int SoakTest::edit()
{
    makeActive();
    const int kind = random.bounded(100);
    if (kind < 70)
        return editStrip(random.bounded(5)) ? 1 : 0;
    if (kind < 90 || (plainEditsOnly && kind >= 99))
        return editMasterVolume() ? 1 : 0;
    if (kind < 99) {
        dialogEdits = 0;
        openSystemSettings();
        makeActive();
        return dialogEdits;
    }
    return recallMode() ? 1 : 0;
}

void SoakTest::lossyEditsAllArrive()
{
    QElapsedTimer clock;
    clock.start();
    QVERIFY(connectPanel());
    QVERIFY(waitIdle(*processor));

    int missed = 0;
    while (edits < editCount) {
        const int made = edit();
        edits += made;
        missed += made == 0 ? 1 : 0;
        QVERIFY2(missed < 50, "controls could not be reached");
        // A user's pace: now and then a burst, now and then a pause.
        QTest::qWait(random.bounded(10) == 0 ? random.bounded(200, 600) : random.bounded(10, 120));
    }
    QVERIFY(waitIdle(*processor));

    const SimulatedProcessor::Losses losses = processor->losses();
    const QList<QByteArray> frames = processor->receivedFrames();
    qInfo("soak: %d edits, %d commands queued, %d frames received, %d re-sends; replies %d lost, %d split, %d late "
          "of %d; %.1f s",
          edits, queuedCommands, frames.size(), resendsIn(frames), losses.dropped, losses.split, losses.late,
          losses.replies, clock.elapsed() / 1000.0);

    QVERIFY(losses.dropped > 0 && losses.split > 0 && losses.late > 0);
    QCOMPARE(giveUps, 0);
    QVERIFY(!statuses.contains(CommunicationThread::SerialNoResponse));
    QCOMPARE(promptsTitled(noResponseTitle), 0);
    const QStringList differences =
        StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

bool SoakTest::loadFile(const QByteArray &image)
{
    const QString path = files.filePath(QStringLiteral("silence.tk"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(image) != image.size())
        return false;
    file.close();
    const int loaded = promptsSaying(fileLoadedText);
    makeActive();
    DataFileDialog::setChooser([path](QWidget *, DataFileDialog::Purpose) { return path; });
    QTest::mouseClick(control->findChild<QPushButton *>(QStringLiteral("pushButton_outDevice")), Qt::LeftButton);
    DataFileDialog::setChooser(nullptr);
    return promptsSaying(fileLoadedText) == loaded + 1;
}

void SoakTest::silenceLongerThanTheLinkWaits()
{
    QVERIFY2(CommunicationThread::getInstance()->connected, "needs the link of the soak");
    QVERIFY(files.isValid());
    QVERIFY(waitIdle(*processor));
    const int giveUpsBefore = giveUps;
    const int warned = promptsTitled(noResponseTitle);

    // A parameter file the processor does not hold: its own memory with a
    // few band gains changed.
    QByteArray fileImage = processor->image();
    for (int changed = 0; changed < 12; ++changed) {
        const GainArea &area = gainAreas[random.bounded(int(std::size(gainAreas)))];
        fileImage[area.first + random.bounded(area.count)] = char(random.bounded(241));
    }

    // Edits and the file load go out while nothing answers; the link gives up on them.
    plainEditsOnly = true;
    processor->setSilent(true);
    QElapsedTimer silence;
    silence.start();
    const int loadAt = random.bounded(silentEdits);
    for (int i = 0; i < silentEdits; ++i) {
        if (i == loadAt)
            QVERIFY2(loadFile(fileImage), "the parameter file was not loaded");
        edit();
        QTest::qWait(random.bounded(20, 200));
    }
    QVERIFY(QTest::qWaitFor([&] { return promptsTitled(noResponseTitle) > warned; }, roadWaitMs));
    QTest::qWait(int(qMax<qint64>(0, silenceMs - silence.elapsed())));
    processor->setSilent(false);
    qInfo("soak: silent for %.1f s, %d give-ups", silence.elapsed() / 1000.0, giveUps - giveUpsBefore);
    QVERIFY(giveUps > giveUpsBefore);

    // Editing goes on against the processor as it answers again: plain edits
    // first, so that only the panel's own doing brings back what it holds,
    // then every kind.
    for (int i = 0; i < plainEditsAfterSilence + editsAfterSilence; ++i) {
        if (i == plainEditsAfterSilence) {
            QVERIFY(waitIdle(*processor));
            const QStringList differences =
                StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
            QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
            const QStringList shown =
                ShownMatch::differences(window.get(), processor->image(), processor->systemBlock());
            QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
            plainEditsOnly = false;
        }
        edit();
        QTest::qWait(random.bounded(10) == 0 ? random.bounded(200, 600) : random.bounded(10, 120));
    }
    QVERIFY(waitIdle(*processor));

    const QStringList differences =
        StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    const QStringList shown = ShownMatch::differences(window.get(), processor->image(), processor->systemBlock());
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
}

void SoakTest::portPulledMidBurst()
{
    QVERIFY2(CommunicationThread::getInstance()->connected, "needs the link of the soak");
    const int giveUpsBefore = giveUps;
    const int burst = 24;
    const int pullAt = 8 + random.bounded(8);
    for (int i = 0; i < burst; ++i) {
        if (i == pullAt)
            processor->vanish();
        edit();
        QTest::qWait(random.bounded(5, 30));
    }
    QVERIFY(QTest::qWaitFor([&] { return promptsSaying(portLostText) > 0; }, roadWaitMs));
    QVERIFY(statuses.contains(CommunicationThread::SerialPortLost));
    QVERIFY(!CommunicationThread::getInstance()->connected);

    // The same unit plugged in again: it holds what reached it before the pull.
    SimulatedProcessor replugged;
    QVERIFY(replugged.isValid());
    replugged.setImage(processor->image());
    replugged.setSystemBlock(processor->systemBlock());
    replugged.setLossy(seed + 1, lostShare, splitShare, lateShare, lateMinMs, lateMaxMs);
    LinkClient::setSerialPorts(replugged.portPath());
    QVERIFY(connectPanel());
    QVERIFY(waitIdle(replugged));

    // What the processor holds is what the panel now stores and shows; the
    // bypass is not read back, so it is left out.
    const QStringList differences = StoreMatch::differences(replugged.image(), replugged.systemBlock(), QByteArray());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    for (int channel = 0; channel < 3; ++channel) {
        const int volume = static_cast<unsigned char>(replugged.systemBlock().at(3 * channel));
        QCOMPARE(control->volumeSlider(channel)->value(), volume);
        QCOMPARE(control->volumeEdit(channel)->text(), QString::number(volume));
    }
    // Each band table shows the gains the processor holds.
    const int gainBytes[] = {0, 88, 130, 57, 71};
    for (int channel = 0; channel < 5; ++channel) {
        for (int band = 0; band < channelRecords[channel].bandCount; ++band) {
            const int byte = static_cast<unsigned char>(replugged.image().at(gainBytes[channel] + band));
            auto *gain = strips.at(channel)->findChild<QLineEdit *>(QStringLiteral("lineEdit_Gain_%1").arg(band + 1));
            QVERIFY(gain);
            QCOMPARE(gain->text(), QString::number(byte / 10.0 - 12.0, 'f', 1) + QStringLiteral("dB"));
        }
    }
    QCOMPARE(control->findChild<QLabel *>(QStringLiteral("label_conn"))->text(), QStringLiteral("已连接"));
    QCOMPARE(giveUps, giveUpsBefore);
    processor.reset();
}

void SoakTest::slowAfterConnectEditsAllArrive()
{
    // After the port pull the unit the panel was connected to is gone.
    QVERIFY(QTest::qWaitFor([] { return !CommunicationThread::getInstance()->connected; }, roadWaitMs));
    processor = std::make_unique<SimulatedProcessor>();
    QVERIFY(processor->isValid());
    // The connect does not read the bypasses back: this unit holds what the
    // panel last set, so that they can be compared after the edits.
    QByteArray bypass;
    for (int channel = 0; channel < 5; ++channel)
        bypass.append(char(channelRecords[channel].bypass));
    processor->setBypass(bypass);
    LinkClient::setSerialPorts(processor->portPath());
    QVERIFY(connectPanel());
    QVERIFY(waitIdle(*processor));

    // Quick for the connect, slow for everything after it.
    processor->setSerialPace(slowPaceMs);
    processor->setLossy(seed + 2, slowLostShare, slowSplitShare, 0.0);
    processor->clearReceived();
    const int giveUpsBefore = giveUps;
    const int queuedBefore = queuedCommands;
    const int warned = promptsTitled(noResponseTitle);
    const auto noResponses = statuses.count(CommunicationThread::SerialNoResponse);

    QElapsedTimer clock;
    clock.start();
    edits = 0;
    int missed = 0;
    while (clock.elapsed() < slowEditingMs) {
        const int made = edit();
        edits += made;
        missed += made == 0 ? 1 : 0;
        QVERIFY2(missed < 50, "controls could not be reached");
        QTest::qWait(random.bounded(10) == 0 ? random.bounded(200, 600) : random.bounded(10, 120));
    }
    const qint64 editingEndedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count();
    const bool idle = waitIdle(*processor, slowIdleQuietMs, slowDrainWaitMs);

    const SimulatedProcessor::Losses losses = processor->losses();
    const QList<SimulatedProcessor::ReceivedFrame> log = processor->receivedLog();
    QList<QByteArray> frames;
    for (const SimulatedProcessor::ReceivedFrame &frame : log)
        frames.append(frame.bytes);
    const double quietAfterS = log.isEmpty() ? 0.0 : qMax<qint64>(0, log.last().arrivalNs - editingEndedNs) / 1e9;
    qInfo("soak: %d ms a frame after the connect: %d edits, %d commands queued, %d frames received, %d re-sends; "
          "replies %d lost, %d split of %d; %d give-ups; last frame %.1f s after the last edit%s; %.1f s",
          slowPaceMs, edits, queuedCommands - queuedBefore, frames.size(), resendsIn(frames), losses.dropped,
          losses.split, losses.replies, giveUps - giveUpsBefore, quietAfterS, idle ? "" : " (still sending)",
          clock.elapsed() / 1000.0);

    QVERIFY(losses.dropped > 0 && losses.split > 0);
    QCOMPARE(giveUps - giveUpsBefore, 0);
    QCOMPARE(statuses.count(CommunicationThread::SerialNoResponse), noResponses);
    QCOMPARE(promptsTitled(noResponseTitle), warned);
    QVERIFY2(idle, "the line did not fall quiet");
    const QStringList differences =
        StoreMatch::differences(processor->image(), processor->systemBlock(), processor->bypass());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
    const QStringList shown = ShownMatch::differences(window.get(), processor->image(), processor->systemBlock());
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
