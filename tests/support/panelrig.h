#ifndef PANELRIG_H
#define PANELRIG_H

// The whole panel, shown once, against a simulated processor made new for
// each test function on a serial line of its own, with the modal windows
// accepted and recorded, and, for a test that asks, what the link did and
// when. A test object derives from it; Qt Test runs its initTestCase, init,
// cleanup and cleanupTestCase.

#include "app/mainwindow.h"
#include "support/namedchild.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class LinkLog;
class MainForm;
class ModalAnswerer;
class QSlider;
class SimulatedProcessor;

class PanelRig : public QObject
{
    Q_OBJECT

protected:
    // Generous: a sanitizer build is several times slower.
    static constexpr int roadWaitMs = 60000;
    // Longer than the longest the link ever waits before a copy (6 s): with
    // nothing in the processor's line, this long without a frame means the link
    // has nothing left to send.
    static constexpr int settledQuietMs = 7000;

    // The processor's times per frame (SimulatedProcessor::setSerialPaces).
    using Paces = QList<int>;
    static inline const Paces quick;

    // Whether the rig keeps linkLog, what the link did and when.
    enum class LinkTiming { Untimed, Timed };

    explicit PanelRig(LinkTiming timing = LinkTiming::Untimed);
    ~PanelRig() override;

protected slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

protected:
    template <class T>
    T *find(const QString &name, QObject *under = nullptr) const
    {
        return NamedChild::find<T>(under ? under : window.get(), name);
    }
    // A setting a slider edits, where the processor keeps it, and the value
    // it is edited to.
    struct SettingEdit {
        const char *name;
        QSlider *slider;
        QByteArray setting;  // the frame's group and parameter
        bool inSystemBlock;  // else in the parameter image
        int offset;
        int value;
    };

    MainForm *strip(int channel) const;
    QSlider *centreLevel(int row) const;
    // Six settings on three pages, each to a value the processor does not hold.
    QList<SettingEdit> sixSettingEdits() const;
    // What the processor holds of the edit's setting.
    int held(const SettingEdit &edit) const;
    // Prompts the panel showed under this title.
    int promptsTitled(const QString &title) const;
    // Where the processor's memory and the panel's store disagree.
    QStringList differences() const;
    // Where the windows show other than the processor holds.
    QStringList shownDifferences() const;
    // The boxes that told of a give-up. A lost port is told under the same
    // title: the one the last case's vanished processor left may come late.
    int noAnswerBoxes() const;
    // Connects at the connect's times per frame, waits for the line to fall
    // idle, then gives the processor the edits' times and forgets what it
    // received and what the link did. Only a rig that times the link.
    bool connectThenPace(const Paces &connectPaces, const Paces &editPaces);
    bool waitIdle(int quietMs) const;
    // Only a rig that times the link: when the link took the answer to a
    // command that sets this setting to this value (0 if it has not), and a
    // wait for it (false when it did not come or the link gave up).
    qint64 answeredNs(const QByteArray &setting, int value) const;
    bool waitAnswered(const QByteArray &setting, int value) const;
    // Frames that set this setting to this value the processor received.
    int receivedOf(const QByteArray &setting, int value) const;

    std::unique_ptr<SimulatedProcessor> processor;
    std::unique_ptr<MainWindow> window;
    ModalAnswerer *answerer = nullptr;
    // The link's give-ups on an unanswered command since the case began.
    int giveUps = 0;
    // The give-up boxes shown before the case began.
    int noAnswerBoxesBefore = 0;
    // What the link did since the case began, or since connectThenPace
    // connected; only where the test asked for it, else null.
    LinkLog *linkLog = nullptr;

private:
    const LinkTiming linkTiming;
};

#endif // PANELRIG_H
