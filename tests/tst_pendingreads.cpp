// Which store fields a reply may still write: an edit sent after a read was
// sent is newer than the read's answer, an edit sent before it is in the
// answer. Frames are written out by hand from the command tables.

#include "data/alldata.h"
#include "data/pendingreads.h"

#include <QtTest>

namespace {

const QByteArray header = QByteArray::fromHex("a57138323634");

QByteArray frame(const char *hex) { return header + QByteArray::fromHex(hex); }

const QByteArray online = frame("02017f");
const QByteArray blockRead1 = frame("050000100108");
const QByteArray blockRead3 = frame("050000100308");
const QByteArray blockRead5 = frame("050000100508");
const QByteArray recall5 = frame("050905100108");
const QByteArray effectEcho = frame("04041b001f");
const QByteArray effectReverb = frame("04041b0423");
const QByteArray centreMusic48 = frame("0406023038");        // 06 02 30, sum 38
const QByteArray musicMax30 = frame("0408021e28");           // 08 02 1E, sum 28
const QByteArray musicBand1 = frame("080201010a960014b8");   // band 1 of music
const QByteArray musicReset = frame("0402040006");
const QByteArray echoSetting2 = frame("0404080511");         // echo + echo setting 2: 5
const QByteArray reverbSetting9 = frame("0404170722");       // echo + reverb setting 9: 7
const QByteArray factoryReset = frame("0308ff07");

QByteArray download()
{
    return header + QByteArray::fromHex("d513") + QByteArray(213, 0);
}

using Fields = QList<const void *>;

} // namespace

Q_DECLARE_METATYPE(PendingReads::Reply)
Q_DECLARE_METATYPE(Fields)

class TestPendingReads : public QObject
{
    Q_OBJECT

private slots:
    void editsAfterTheRead_data();
    void editsAfterTheRead();
    void editBeforeTheReadIsInTheAnswer();
    void unaskedReplyWritesEverything();
    void answerDropsOlderReads();
    void replacedMemoryWritesNothing_data();
    void replacedMemoryWritesNothing();
    void effectModes();
    void clearForgetsReads();
    void nothingWhileLinkDown();
};

void TestPendingReads::editsAfterTheRead_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<PendingReads::Reply>("reply");
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<Fields>("kept");
    QTest::addColumn<Fields>("written");

    QTest::newRow("centre level during block 1") << blockRead1 << PendingReads::Block1 << centreMusic48
        << Fields{&centreMusicVolume} << Fields{&centreMicVolume, &musicOutLimit, &channelRecords[0].gain[1]};
    QTest::newRow("music band 1 during a recall") << recall5 << PendingReads::ModeRecall << musicBand1
        << Fields{&channelRecords[0].gain[1], &channelRecords[0].q[1], &channelRecords[0].freq[1]}
        << Fields{&channelRecords[0].gain[0], &channelRecords[0].gain[2], &channelRecords[1].gain[1]};
    QTest::newRow("music maximum during block 5") << blockRead5 << PendingReads::Block5 << musicMax30
        << Fields{&musicMaxVolume, &musicVolume, &musicPowerOnVolume} << Fields{&micVolume, &micMaxVolume};
    QTest::newRow("music reset during a recall") << recall5 << PendingReads::ModeRecall << musicReset
        << Fields{&channelRecords[0].gain[0], &channelRecords[0].q[9], &channelRecords[0].freq[30]}
        << Fields{&channelRecords[3].gain[0], &musicOutLimit};
    QTest::newRow("echo setting during block 3") << blockRead3 << PendingReads::Block3 << echoSetting2
        << Fields{&echoEchoParams[2]} << Fields{&echoEchoParams[1], &echoRevParams[2]};
    QTest::newRow("reverb setting during block 3") << blockRead3 << PendingReads::Block3 << reverbSetting9
        << Fields{&echoRevParams[9]} << Fields{&echoEchoParams[9], &echoRevParams[8]};
    QTest::newRow("effect mode during block 3") << blockRead3 << PendingReads::Block3 << effectEcho
        << Fields{&effectMode} << Fields{&echoEchoParams[0], &echoRevParams[0]};
    QTest::newRow("a recall during block 5") << blockRead5 << PendingReads::Block5 << recall5
        << Fields{&currentMode} << Fields{&musicVolume};
}

void TestPendingReads::editsAfterTheRead()
{
    QFETCH(QByteArray, read);
    QFETCH(PendingReads::Reply, reply);
    QFETCH(QByteArray, edit);
    QFETCH(Fields, kept);
    QFETCH(Fields, written);

    PendingReads reads;
    reads.sent(QByteArray(), read);
    reads.sent(QByteArray(), edit);
    const PendingReads::Answer answer = reads.answered(reply);
    QVERIFY(answer.asked);
    for (const void *field : kept)
        QVERIFY(!answer.writes(field));
    for (const void *field : written)
        QVERIFY(answer.writes(field));
    QVERIFY(!reads.isOpen(reply));
}

void TestPendingReads::editBeforeTheReadIsInTheAnswer()
{
    PendingReads reads;
    reads.sent(QByteArray(), centreMusic48);
    reads.sent(QByteArray(), blockRead1);
    QVERIFY(reads.answered(PendingReads::Block1).writes(&centreMusicVolume));
}

void TestPendingReads::unaskedReplyWritesEverything()
{
    PendingReads reads;
    reads.sent(QByteArray(), centreMusic48);
    const PendingReads::Answer answer = reads.answered(PendingReads::Block1);
    QVERIFY(!answer.asked);
    QVERIFY(answer.writes(&centreMusicVolume));
    // An effect answer nobody asked for goes under the current mode.
    effectMode = 4;
    QCOMPARE(reads.answered(PendingReads::EffectSettings).effectMode, 4);
}

void TestPendingReads::answerDropsOlderReads()
{
    // Answers come in order: a read still open when a later one is answered
    // will not be answered any more.
    PendingReads reads;
    reads.sent(QByteArray(), online);
    reads.sent(QByteArray(), effectEcho);
    reads.sent(QByteArray(), blockRead1);
    QVERIFY(reads.isOpen(PendingReads::LinkOnline));
    QVERIFY(reads.answered(PendingReads::Block1).asked);
    QVERIFY(!reads.isOpen(PendingReads::LinkOnline));
    QVERIFY(!reads.isOpen(PendingReads::EffectSettings));
}

void TestPendingReads::replacedMemoryWritesNothing_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::newRow("factory reset") << factoryReset;
    QTest::newRow("parameter image download") << download();
}

void TestPendingReads::replacedMemoryWritesNothing()
{
    QFETCH(QByteArray, edit);
    PendingReads reads;
    reads.sent(QByteArray(), blockRead5);
    reads.sent(QByteArray(), edit);
    const PendingReads::Answer answer = reads.answered(PendingReads::Block5);
    QVERIFY(!answer.writes(&musicVolume));
    QVERIFY(!answer.writes(&channelRecords[2].gain[0]));
}

void TestPendingReads::effectModes()
{
    PendingReads reads;
    // One choice at a time: each answer belongs to the mode asked for.
    reads.sent(QByteArray(), effectReverb);
    QCOMPARE(reads.answered(PendingReads::EffectSettings).effectMode, 4);
    reads.sent(QByteArray(), effectEcho);
    reads.sent(QByteArray(), echoSetting2);
    const PendingReads::Answer echo = reads.answered(PendingReads::EffectSettings);
    QCOMPARE(echo.effectMode, 0);
    QVERIFY(!echo.writes(&echoEchoParams[2]));
    QVERIFY(echo.writes(&echoEchoParams[3]));
    QVERIFY(!reads.effectResyncDue());

    // Two different choices on their way: neither answer is kept, and once
    // both are in the settings are read again, with block 3.
    reads.sent(QByteArray(), effectReverb);
    reads.sent(QByteArray(), effectEcho);
    QCOMPARE(reads.answered(PendingReads::EffectSettings).effectMode, PendingReads::noEffectMode);
    QVERIFY(!reads.effectResyncDue());
    QCOMPARE(reads.answered(PendingReads::EffectSettings).effectMode, PendingReads::noEffectMode);
    QVERIFY(reads.effectResyncDue());
    reads.effectResyncStarts();
    reads.sent(QByteArray(), blockRead3);
    QVERIFY(!reads.effectResyncDue());
    QVERIFY(reads.answered(PendingReads::Block3).effectResync);

    // A block 3 read of the connect road sent after the choices does it as well.
    reads.sent(QByteArray(), effectEcho);
    reads.sent(QByteArray(), effectReverb);
    reads.sent(QByteArray(), blockRead3);
    QVERIFY(!reads.answered(PendingReads::Block3).effectResync);
    QVERIFY(!reads.effectResyncDue());
}

void TestPendingReads::clearForgetsReads()
{
    PendingReads reads;
    reads.sent(QByteArray(), recall5);
    reads.clear();
    QVERIFY(!reads.isOpen(PendingReads::ModeRecall));
    reads.sent(QByteArray(), musicBand1);
    QVERIFY(reads.answered(PendingReads::ModeRecall).writes(&channelRecords[0].gain[1]));
}

void TestPendingReads::nothingWhileLinkDown()
{
    // The link drops what is sent while it is down: no answer will come.
    bool up = false;
    PendingReads reads;
    reads.setLinkCheck([&up] { return up; });
    reads.sent(QByteArray(), recall5);
    QVERIFY(!reads.isOpen(PendingReads::ModeRecall));
    up = true;
    reads.sent(QByteArray(), recall5);
    QVERIFY(reads.isOpen(PendingReads::ModeRecall));
}

QTEST_GUILESS_MAIN(TestPendingReads)

#include "tst_pendingreads.moc"
