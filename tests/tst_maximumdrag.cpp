// The whole panel against the simulated processor while the music maximum is
// pulled down and then dragged up on the System Set page, quickly, as a user
// drags it. The link coalesces it like any setting, keeping only the lowest
// waiting maximum besides the newest: the drag goes out as a few frames, its
// last value soon after it ends, and the lowest one still reaches the
// processor, which lowers its volumes just as the panel does.

#include "app/maincontrol.h"
#include "app/systemcontrol.h"
#include "data/alldata.h"
#include "support/idleline.h"
#include "support/modalanswerer.h"
#include "support/namedchild.h"
#include "support/panelrig.h"
#include "support/shownmatch.h"
#include "support/simulatedprocessor.h"
#include "support/storematch.h"
#include "widgets/hslider.h"

#include <QPushButton>
#include <QtTest>

#include <chrono>

namespace {

// Longer than the link waits before it sends a copy.
constexpr int idleQuietMs = 1500;

// The music maximum's group and parameter and where a frame has them and its
// value; its place in block 5 with the music volume and power-on volume it
// lowers.
const QByteArray musicMaximum = QByteArray::fromHex("0802");
constexpr int frameSettingAt = 7;
constexpr int frameValueAt = 9;
constexpr int musicVolumeAt = 0;
constexpr int musicMaximumAt = 1;
constexpr int musicPowerOnAt = 2;

// Down to the lowest in a few steps, then up one at a time.
constexpr int startMaximum = 80;
constexpr int lowestMaximum = 20;
constexpr int downStep = 10;
constexpr int stepMs = 15;
constexpr int upSteps = startMaximum - lowestMaximum;

using Paces = QList<int>;

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

class TestMaximumDrag : public PanelRig
{
    Q_OBJECT

private slots:
    void dragCoalescesAndLowersVolumes_data();
    void dragCoalescesAndLowersVolumes();

private:
    bool connectPanel();
    bool waitIdle() const { return IdleLine::wait(*processor, idleQuietMs, roadWaitMs); }
    // Opens System Set, moves its music maximum through the values 15 ms
    // apart and closes it; the time of the last step in lastStepNs, from the
    // first in dragMs.
    bool dragMusicMaximum(const QList<int> &values, qint64 *lastStepNs, qint64 *dragMs);
};

bool TestMaximumDrag::connectPanel()
{
    const auto completed = [this] {
        int count = 0;
        for (const ModalAnswerer::Seen &seen : answerer->seen)
            count += seen.title == QStringLiteral("连接完成！") ? 1 : 0;
        return count;
    };
    const int before = completed();
    QTest::mouseClick(NamedChild::find<QPushButton>(window.get(), QStringLiteral("pushButton_conn")), Qt::LeftButton);
    return QTest::qWaitFor([&] { return completed() > before || giveUps > 0; }, roadWaitMs) && completed() > before;
}

bool TestMaximumDrag::dragMusicMaximum(const QList<int> &values, qint64 *lastStepNs, qint64 *dragMs)
{
    bool dragged = false;
    answerer->setHandler([&](QWidget *modal) {
        if (auto *settings = qobject_cast<SystemControl *>(modal); settings && !dragged) {
            // Each step at its own time from the first, so that a late one
            // does not stretch the drag.
            const qint64 firstStepNs = steadyNowNs();
            for (int step = 0; step < values.size(); ++step) {
                const qint64 dueMs = step * stepMs - (steadyNowNs() - firstStepNs) / 1000000;
                QTest::qWait(int(qMax<qint64>(0, dueMs)));
                settings->valueSlider(0)->setValue(values.at(step));
                *lastStepNs = steadyNowNs();
            }
            *dragMs = (*lastStepNs - firstStepNs) / 1000000;
            dragged = true;
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    auto *control = NamedChild::find<MainControl>(window.get(), QStringLiteral("widget_MainControl"));
    QTest::mouseClick(NamedChild::find<QPushButton>(control, QStringLiteral("pushButton_systemSet")), Qt::LeftButton);
    answerer->setHandler(nullptr);
    return dragged;
}

void TestMaximumDrag::dragCoalescesAndLowersVolumes_data()
{
    // The processor's times per frame after a quick connect, and how soon
    // after the last step its frame must arrive: two of the processor's
    // frames and 0.6 s, a quick one's taken as 100 ms (about the link's poll).
    QTest::addColumn<Paces>("editPaces");
    QTest::addColumn<int>("lastWithinMs");
    QTest::newRow("quick") << Paces() << 2 * 100 + 600;
    QTest::newRow("300 ms a frame") << Paces{300} << 2 * 300 + 600;
}

void TestMaximumDrag::dragCoalescesAndLowersVolumes()
{
    QFETCH(Paces, editPaces);
    QFETCH(int, lastWithinMs);
    // Volumes above the lowest maximum: only a frame of 20 lowers them to 20.
    QByteArray system = processor->systemBlock();
    system[musicVolumeAt] = char(50);
    system[musicMaximumAt] = char(startMaximum);
    system[musicPowerOnAt] = char(40);
    processor->setSystemBlock(system);
    QVERIFY(connectPanel());
    QVERIFY(waitIdle());
    QCOMPARE(musicVolume, 50);
    processor->setSerialPaces(editPaces);
    processor->clearReceived();

    QList<int> values;
    for (int value = startMaximum - downStep; value >= lowestMaximum; value -= downStep)
        values << value;
    for (int value = lowestMaximum + 1; value <= startMaximum; ++value)
        values << value;
    qint64 lastStepNs = 0;
    qint64 dragMs = 0;
    QVERIFY(dragMusicMaximum(values, &lastStepNs, &dragMs));
    QVERIFY(waitIdle());

    int frames = 0;
    int lastValue = -1;
    qint64 lastFrameNs = 0;
    for (const SimulatedProcessor::ReceivedFrame &received : processor->receivedLog()) {
        if (received.bytes.mid(frameSettingAt, 2) == musicMaximum) {
            ++frames;
            lastValue = uchar(received.bytes.at(frameValueAt));
            lastFrameNs = received.arrivalNs;
        }
    }
    const qint64 lastAfterMs = (lastFrameNs - lastStepNs) / 1000000;
    qInfo("%d frames of the maximum for %d steps over %lld ms; the last %lld ms after the last step; %d give-ups",
          frames, int(values.size()), dragMs, lastAfterMs, giveUps);
    QCOMPARE(giveUps, 0);
    // Like any slider's: no more than a frame for three steps up.
    QVERIFY2(frames <= upSteps / 3, qPrintable(QStringLiteral("%1 frames").arg(frames)));
    QCOMPARE(lastValue, startMaximum);
    QVERIFY2(lastAfterMs <= lastWithinMs,
             qPrintable(QStringLiteral("the last frame %1 ms after the last step; at most %2").arg(lastAfterMs).arg(lastWithinMs)));
    const QByteArray held = processor->systemBlock();
    QCOMPARE(int(uchar(held.at(musicMaximumAt))), startMaximum);
    QCOMPARE(int(uchar(held.at(musicVolumeAt))), lowestMaximum);
    QCOMPARE(int(uchar(held.at(musicPowerOnAt))), lowestMaximum);
    const QStringList stored = StoreMatch::differences(processor->image(), held, processor->bypass());
    QVERIFY2(stored.isEmpty(), qPrintable(stored.join(QLatin1Char('\n'))));
    const QStringList shown = ShownMatch::differences(window.get(), processor->image(), held);
    QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestMaximumDrag)

#include "tst_maximumdrag.moc"
