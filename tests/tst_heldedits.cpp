// The edits a give-up dropped: kept until the processor answers again, the
// latest value of each setting in the order made, and forgotten when a newer
// command sets it again or the processor's memory is replaced. Frames are
// written out by hand from the command tables.

#include "data/heldedits.h"

#include "support/hexbytes.h"

#include <QtTest>

namespace {

QByteArray frame(const char *afterHeader) { return requestFrame(afterHeader); }

const QByteArray centreMusic48 = frame("0406023038");
const QByteArray centreMusic50 = frame("040602323a");
const QByteArray micVolume20 = frame("0403071434");
const QByteArray musicBand1 = frame("080201010a960014b8");
const QByteArray musicBand2 = frame("080201020a960014b9");
const QByteArray musicBand1Again = frame("080201010a7800149a");
const QByteArray effectEcho = frame("04041b001f");
const QByteArray effectReverb = frame("04041b0423");

QList<QByteArray> framesOf(const QList<CommandPair> &pairs)
{
    QList<QByteArray> frames;
    for (const CommandPair &pair : pairs)
        frames.append(pair.frame);
    return frames;
}

QList<QByteArray> flagsFor(const QList<QByteArray> &frames)
{
    QList<QByteArray> flags;
    for (const QByteArray &frame : frames)
        flags.append(QByteArray::fromHex("3582") + frame.mid(7, 2));
    return flags;
}

} // namespace

class TestHeldEdits : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheLatestOfEachInOrder();
    void newerCommandTakesItsPlace();
    void replacedMemoryDropsThemAll_data();
    void replacedMemoryDropsThemAll();
};

void TestHeldEdits::keepsTheLatestOfEachInOrder()
{
    HeldEdits held;
    const QList<QByteArray> first{centreMusic48, musicBand1, effectReverb};
    held.hold(flagsFor(first), first);
    // A second give-up: the centre level and the effect mode again, newer.
    const QList<QByteArray> second{micVolume20, centreMusic50, effectEcho};
    held.hold(flagsFor(second), second);
    const QList<CommandPair> taken = held.take();
    QCOMPARE(framesOf(taken), (QList<QByteArray>{musicBand1, micVolume20, centreMusic50, effectEcho}));
    QCOMPARE(taken.first().flag, QByteArray::fromHex("35820201"));
    QVERIFY(held.isEmpty());
    QVERIFY(held.take().isEmpty());
}

void TestHeldEdits::newerCommandTakesItsPlace()
{
    HeldEdits held;
    const QList<QByteArray> frames{centreMusic48, musicBand1, musicBand2, effectReverb};
    held.hold(flagsFor(frames), frames);
    held.sent(QByteArray(), centreMusic50);
    held.sent(QByteArray(), musicBand1Again);
    held.sent(QByteArray(), effectEcho);
    // Another band of the same channel is another setting.
    QCOMPARE(framesOf(held.take()), (QList<QByteArray>{musicBand2}));
}

void TestHeldEdits::replacedMemoryDropsThemAll_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::newRow("online") << frame("02017f");
    QTest::newRow("block read 3") << frame("050000100308");
    QTest::newRow("recall mode 5") << frame("050905100108");
    QTest::newRow("factory reset") << frame("0308ff07");
    QTest::newRow("parameter image download") << requestFrame("d513") + QByteArray(213, 0);
}

void TestHeldEdits::replacedMemoryDropsThemAll()
{
    QFETCH(QByteArray, command);
    HeldEdits held;
    const QList<QByteArray> frames{centreMusic48, musicBand1};
    held.hold(flagsFor(frames), frames);
    held.sent(QByteArray(), frame("020100"));   // offline replaces nothing
    QVERIFY(!held.isEmpty());
    held.sent(QByteArray(), command);
    QVERIFY(held.isEmpty());
}

QTEST_GUILESS_MAIN(TestHeldEdits)

#include "tst_heldedits.moc"
