// The whole panel against a slow processor on a serial line that loses a
// short burst of one edit's frames on the way in, or falls silent. The link
// sends a silent processor of up to 1 s a frame at least five transmissions
// of a command before it gives up, 7 to 10 s after the processor's last
// answer; so a burst of lost frames that a sixth of that would survive costs
// no give-up, and the edits after it go as one frame each.
//
// Only frames of the settings under test are counted: the link may put its
// settling read, a parameter block read, before a command.

#include "support/linklog.h"
#include "support/panelrig.h"
#include "support/settingframe.h"
#include "support/simulatedprocessor.h"

#include <QSlider>
#include <QtTest>

namespace {

using SettingFrame::sets;

QString joined(const QList<qint64> &numbers)
{
    QStringList texts;
    for (qint64 number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char('/'));
}

} // namespace

class TestBurstLoss : public PanelRig
{
    Q_OBJECT

public:
    TestBurstLoss() : PanelRig(LinkTiming::Timed) {}

private slots:
    void silentSlowUnitGetsFiveTransmissions_data();
    void silentSlowUnitGetsFiveTransmissions();
    void burstOfLostFramesArrives_data();
    void burstOfLostFramesArrives();

private:
    // The link's transmissions of frames that set this setting to this
    // value, timed from the first, up to `untilNs`.
    QList<qint64> sentMsOf(const QByteArray &setting, int value, qint64 untilNs) const;
};

QList<qint64> TestBurstLoss::sentMsOf(const QByteArray &setting, int value, qint64 untilNs) const
{
    QList<qint64> sentMs;
    qint64 firstNs = -1;
    for (const LinkLog::Event &event : linkLog->sent()) {
        if (!sets(event.frame, setting, value) || event.ns > untilNs)
            continue;
        firstNs = firstNs < 0 ? event.ns : firstNs;
        sentMs << LinkLog::msBetween(firstNs, event.ns);
    }
    return sentMs;
}

void TestBurstLoss::silentSlowUnitGetsFiveTransmissions_data()
{
    QTest::addColumn<int>("paceMs");
    QTest::newRow("300 ms a frame") << 300;
    QTest::newRow("600 ms a frame") << 600;
    QTest::newRow("1 s a frame") << 1000;
}

void TestBurstLoss::silentSlowUnitGetsFiveTransmissions()
{
    // Timed by the connect at its pace, the processor answers one more edit
    // and then falls silent as the next goes out. Doubled from the first
    // copy, the waits of such a unit left room for three or four
    // transmissions before the give-up; it gets five, and the box still
    // comes 7 to 10 s after its last answer (it came after 11 s at 1 s a
    // frame when the last copy was not in time).
    QFETCH(int, paceMs);
    const QByteArray setting = sixSettingEdits().first().setting;
    QVERIFY(connectThenPace({paceMs}, {paceMs}));
    centreLevel(1)->setValue(23);
    QVERIFY2(waitAnswered(setting, 23), "the edit before the silence was never answered");
    const qint64 lastAnswerNs = answeredNs(setting, 23);
    processor->setSilent(true);
    centreLevel(1)->setValue(24);
    QVERIFY(QTest::qWaitFor([&] { return !linkLog->giveUps().isEmpty(); }, roadWaitMs));
    const qint64 gaveUpNs = linkLog->giveUps().first();
    const QList<qint64> sentMs = sentMsOf(setting, 24, gaveUpNs);
    const qint64 boxAfterMs = LinkLog::msBetween(lastAnswerNs, gaveUpNs);
    qInfo("sent at %s ms; given up on %lld ms after the last answer", qPrintable(joined(sentMs)), boxAfterMs);
    QVERIFY2(sentMs.size() >= 5, qPrintable(QStringLiteral("%1 transmissions").arg(sentMs.size())));
    QVERIFY2(boxAfterMs >= 7000 && boxAfterMs <= 10000,
             qPrintable(QStringLiteral("given up on %1 ms after the last answer").arg(boxAfterMs)));
    QVERIFY(QTest::qWaitFor([&] { return noAnswerBoxes() > noAnswerBoxesBefore; }, roadWaitMs));
    processor->setSilent(false);
}

void TestBurstLoss::burstOfLostFramesArrives_data()
{
    QTest::addColumn<int>("paceMs");
    QTest::addColumn<int>("lostFrames");
    QTest::addColumn<bool>("twoSettings");
    QTest::newRow("600 ms a frame, 3 lost") << 600 << 3 << false;
    QTest::newRow("300 ms a frame, 5 lost") << 300 << 5 << false;
    QTest::newRow("1 s a frame, 4 lost") << 1000 << 4 << false;
    QTest::newRow("600 ms a frame, 3 lost, two settings by turns") << 600 << 3 << true;
    QTest::newRow("1 s a frame, 4 lost, two settings by turns") << 1000 << 4 << true;
}

void TestBurstLoss::burstOfLostFramesArrives()
{
    // The centre music level's edit to 30 is lost on the way in as often as
    // the row says; the transmission after that arrives and is answered,
    // with no give-up. Then four more edits, each once the one before is
    // answered, of that setting alone or of it and the centre microphone
    // level by turns: each reaches the processor as one frame.
    QFETCH(int, paceMs);
    QFETCH(int, lostFrames);
    QFETCH(bool, twoSettings);
    constexpr int first = 30;
    constexpr int later = 4;
    const QList<SettingEdit> edits = sixSettingEdits();
    const SettingEdit &music = edits.at(0);
    const SettingEdit &microphone = edits.at(1);
    QVERIFY(connectThenPace({paceMs}, {paceMs}));
    processor->loseFramesMatching([&](const QByteArray &frame) { return sets(frame, music.setting, first); },
                                  lostFrames);
    music.slider->setValue(first);
    QVERIFY2(waitAnswered(music.setting, first), "the edit whose frames were lost never arrived");
    QCOMPARE(int(processor->lostFrames().size()), lostFrames);
    QCOMPARE(receivedOf(music.setting, first), 1);

    QStringList frames;
    for (int edit = 1; edit <= later; ++edit) {
        const SettingEdit &next = twoSettings && edit % 2 == 1 ? microphone : music;
        next.slider->setValue(first + edit);
        QVERIFY2(waitAnswered(next.setting, first + edit),
                 qPrintable(QStringLiteral("%1 %2 was never answered").arg(next.name).arg(first + edit)));
        frames << QStringLiteral("%1 %2: %3").arg(next.name).arg(first + edit).arg(receivedOf(next.setting, first + edit));
    }
    QVERIFY(waitIdle(settledQuietMs));
    qInfo("%s; %d give-ups", qPrintable(frames.join(QStringLiteral(", "))), int(linkLog->giveUps().size()));
    QCOMPARE(linkLog->giveUps().size(), 0);
    QCOMPARE(noAnswerBoxes(), noAnswerBoxesBefore);
    for (int edit = 1; edit <= later; ++edit) {
        const SettingEdit &next = twoSettings && edit % 2 == 1 ? microphone : music;
        QVERIFY2(receivedOf(next.setting, first + edit) == 1, qPrintable(frames.join(QStringLiteral(", "))));
    }
    QCOMPARE(held(music), first + later);
    QVERIFY2(differences().isEmpty(), qPrintable(differences().join(QLatin1Char('\n'))));
    QVERIFY2(shownDifferences().isEmpty(), qPrintable(shownDifferences().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestBurstLoss)

#include "tst_burstloss.moc"
