// Reading the processor's replies into the store: the parameter image as a
// preset-mode reply and blocks 1 to 3 carry it, and the system values of
// block 5. Signedness, placement and short replies.

#include "data/alldata.h"
#include "data/storeimage.h"
#include "data/systemblock.h"
#include "support/threadlog.h"

#include <QtTest>

#include <functional>

using Getter = std::function<int()>;
// Declared as a metatype so a std::function reading one store field can travel as a test column
// and be called after parsing.
Q_DECLARE_METATYPE(Getter)

class TestReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThreadLog::install(); }
    void init();

    void imageFields_data();
    void imageFields();
    void blockReadsOnlyItsSlice();
    void shortModeReplyReadsZeros();

    void systemBlock_data();
    void systemBlock();
    void shortSystemBlockReadsZeros();
};

void TestReplies::init()
{
    // Resets the whole store before each row, since the parsers and several tests write shared
    // globals.
    initAllData();
}

// A reply with one byte set: base bytes of header, then zeros.
static QByteArray replyWith(const QByteArray &head, int size, int offset, int value)
{
    // Pads with zeros to `size`, so every byte but `offset` reads as zero; `offset` must be at
    // least the header's length or it overwrites a header byte.
    QByteArray reply = head + QByteArray(size - head.size(), 0);
    reply[offset] = static_cast<char>(value);
    return reply;
}

void TestReplies::imageFields_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("replyOffset");
    QTest::addColumn<int>("value");
    QTest::addColumn<Getter>("field");
    QTest::addColumn<int>("expected");

    // Header bytes of a preset-mode reply; the block headers that follow differ only in their
    // second byte.
    const QByteArray mode = QByteArray::fromHex("35820902");
    const QByteArray block1 = QByteArray::fromHex("1001");
    const QByteArray block2 = QByteArray::fromHex("1002");
    const QByteArray block3 = QByteArray::fromHex("1003");

    // Mode reply: image offset k at reply byte k + 4.
    QTest::newRow("output limit signed") << mode << 4 << 0 << 171 << 44 << 0xFF
                                         << Getter([] { return musicOutLimit; }) << -1;
    // A reply byte sits at image offset plus `base`, and only image offsets from `first` up to but
    // not including `end` are read: 60 − 4 is image offset 56.
    QTest::newRow("centre effect feed") << mode << 4 << 0 << 171 << 60 << 0x47
                                        << Getter([] { return centreEffectIn; }) << 71;
    QTest::newRow("sub high-pass unsigned") << mode << 4 << 0 << 171 << 73 << 0xC8
                                            << Getter([] { return subHighPassIndex; }) << 200;
    QTest::newRow("sub low-pass unsigned") << mode << 4 << 0 << 171 << 74 << 0xFA
                                           << Getter([] { return subLowPassIndex; }) << 250;
    QTest::newRow("sub phase signed") << mode << 4 << 0 << 171 << 89 << 0xFF
                                      << Getter([] { return subInvert; }) << -1;
    QTest::newRow("mic low cut unsigned") << mode << 4 << 0 << 171 << 132 << 0x9B
                                          << Getter([] { return micHighPassIndex; }) << 155;
    QTest::newRow("mic curve signed") << mode << 4 << 0 << 171 << 133 << 0x80
                                      << Getter([] { return micHCurve; }) << -128;
    QTest::newRow("echo setting 9 signed") << mode << 4 << 0 << 171 << 155 << 0xC8
                                           << Getter([] { return echoEchoParams[9]; }) << -56;
    QTest::newRow("reverb setting 0 signed") << mode << 4 << 0 << 171 << 156 << 0x7F
                                             << Getter([] { return echoRevParams[0]; }) << 127;
    QTest::newRow("effect mode") << mode << 4 << 0 << 171 << 174 << 0x04
                                 << Getter([] { return effectMode; }) << 4;
    // The gain byte is read unsigned and stored as byte / 10 − 12 dB: 0xF0 is 240, so 24.0 − 12 =
    // 12.0, shown here multiplied by 10 as 120.
    QTest::newRow("music gain 0 unsigned") << mode << 4 << 0 << 171 << 4 << 0xF0
                                           << Getter([] { return int(channelRecords[0].gain[0] * 10); }) << 120;
    // Block 1: image offset k at reply byte k + 2.
    QTest::newRow("block 1 sub volume") << block1 << 2 << 0 << 88 << 85 << 0xFE
                                        << Getter([] { return subVolume; }) << -2;
    // Block 2: image offset 88 + k at reply byte k + 2.
    QTest::newRow("block 2 mic low cut") << block2 << -86 << 88 << 130 << 42 << 0x50
                                         << Getter([] { return micHighPassIndex; }) << 80;
    // Q is byte / 10: 0x0F gives 1.5; adding 0.5 before the cast rounds away float error in the
    // ×10.
    QTest::newRow("block 2 mic Q band 0") << block2 << -86 << 88 << 130 << 12 << 0x0F
                                          << Getter([] { return int(channelRecords[1].q[0] * 10 + 0.5f); }) << 15;
    // Block 3: image offset 130 + k at reply byte k + 2; words high byte first.
    QTest::newRow("block 3 reverb low-pass word") << block3 << -128 << 130 << 171 << 40 << 0x05
                                                  << Getter([] { return reverbLowPass; }) << 0x0500;
    // Reply byte 42 is image offset 42 − (−128) = 170, the same field the mode reply carries at
    // byte 174.
    QTest::newRow("block 3 effect mode") << block3 << -128 << 130 << 171 << 42 << 0x04
                                         << Getter([] { return effectMode; }) << 4;
}

void TestReplies::imageFields()
{
    QFETCH(QByteArray, head);
    QFETCH(int, base);
    QFETCH(int, first);
    QFETCH(int, end);
    QFETCH(int, replyOffset);
    QFETCH(int, value);
    QFETCH(Getter, field);
    QFETCH(int, expected);

    // Every row uses a 217-byte reply, long enough to hold each slice at its own base.
    parseReplyImage(replyWith(head, 4 + 213, replyOffset, value), base, first, end);
    QCOMPARE(field(), expected);
}

void TestReplies::blockReadsOnlyItsSlice()
{
    // Block 2 carries the microphone's bands; the music bands and the
    // subwoofer values of block 1 stay as they are.
    musicOutLimit = 3;
    subVolume = 40;
    const float musicGain = channelRecords[0].gain[0];
    // Exactly 42 bytes of 0xFF fill image offsets 88 to 129 at reply bytes 2 to 43, so any field
    // written outside the slice would show up as changed.
    QByteArray block2 = QByteArray::fromHex("1002") + QByteArray(42, char(0xFF));
    parseReplyImage(block2, -86, 88, 130);
    QCOMPARE(musicOutLimit, 3);
    QCOMPARE(subVolume, 40);
    QCOMPARE(channelRecords[0].gain[0], musicGain);
    QCOMPARE(micHCurve, -1);
    // The same 0xFF byte reads −1 in a signed field and 255 in an unsigned one.
    QCOMPARE(micHighPassIndex, 255);
    QCOMPARE(channelRecords[1].gain[9], 13.5f);  // FF: 25.5 - 12
}

void TestReplies::shortModeReplyReadsZeros()
{
    // 35 82 09 02 and image offsets 0..16 only: ten gains of 0 dB (byte 78),
    // seven Qs of 2.0 (byte 14).
    const QByteArray reply = QByteArray::fromHex("35820902") + QByteArray(10, char(0x78)) + QByteArray(7, char(0x14));
    // Four header bytes and seventeen data bytes, so image offsets 17 onward are missing from the
    // reply.
    QCOMPARE(reply.size(), 21);
    musicOutLimit = 5;
    effectMode = 4;
    echoHighPassIndex = 100;
    parseReplyImage(reply, 4, 0, 171);

    for (int band = 0; band < 10; ++band)
        QCOMPARE(channelRecords[0].gain[band], 0.0f);
    for (int band = 0; band < 7; ++band)
        QCOMPARE(channelRecords[0].q[band], 2.0f);
    for (int band = 7; band < 10; ++band)
        QCOMPARE(channelRecords[0].q[band], 0.0f);
    // Number of bands each of the five channel records holds: 10, 10, then 3, 3 and 3.
    const int counts[5] = {10, 10, 3, 3, 3};
    for (int channel = 0; channel < 5; ++channel)
        for (int band = 0; band < counts[channel]; ++band) {
            // Missing bytes read as zero and are scaled like present ones, so each frequency comes
            // out as 20 and each gain of channels 1 to 4 as 0 − 12 = −12 dB.
            QCOMPARE(channelRecords[channel].freq[band], 20.0f);
            if (channel > 0)
                QCOMPARE(channelRecords[channel].gain[band], -12.0f);
        }
    // Fields beyond the reply are overwritten with zero, not left at the values set above.
    QCOMPARE(musicOutLimit, 0);
    QCOMPARE(effectMode, 0);
    QCOMPARE(echoHighPassIndex, 0);
}

void TestReplies::systemBlock_data()
{
    QTest::addColumn<int>("replyOffset");
    QTest::addColumn<int>("value");
    QTest::addColumn<Getter>("field");
    QTest::addColumn<int>("expected");

    QTest::newRow("music volume") << 2 << 0x32 << Getter([] { return musicVolume; }) << 50;
    QTest::newRow("music maximum") << 3 << 0x3C << Getter([] { return musicMaxVolume; }) << 60;
    QTest::newRow("mic power-on") << 7 << 0x14 << Getter([] { return micPowerOnVolume; }) << 20;
    QTest::newRow("effect power-on") << 10 << 0x0A << Getter([] { return effectPowerOnVolume; }) << 10;
    QTest::newRow("current mode") << 11 << 0x05 << Getter([] { return currentMode; }) << 5;
    // 0x81 read signed is 129 − 256 = −127.
    QTest::newRow("spare 6") << 17 << 0x81 << Getter([] { return spareSystemValue6; }) << -127;
    QTest::newRow("mute FF signed") << 18 << 0xFF << Getter([] { return systemMute; }) << -1;
    QTest::newRow("feedback") << 19 << 0x02 << Getter([] { return micFeedbackSuppression; }) << 2;
    QTest::newRow("music input") << 20 << 0x09 << Getter([] { return musicInput; }) << 9;
    QTest::newRow("exciter FF signed") << 21 << 0xFF << Getter([] { return musicExciter; }) << -1;
    // System block byte 22 is stored in the fifth channel record's EQ type rather than in a plain
    // global.
    QTest::newRow("eq type to channel 4") << 22 << 0x01 << Getter([] { return channelRecords[4].eqType; }) << 1;
    QTest::newRow("key") << 23 << 0x07 << Getter([] { return musicKey; }) << 7;
    QTest::newRow("lock FF unsigned") << 24 << 0xFF << Getter([] { return panelLock; }) << 255;
}

void TestReplies::systemBlock()
{
    QFETCH(int, replyOffset);
    QFETCH(int, value);
    QFETCH(Getter, field);
    QFETCH(int, expected);

    // System block replies are 32 bytes here: header 10 05, then values from byte 2.
    parseSystemBlock(replyWith(QByteArray::fromHex("1005"), 32, replyOffset, value));
    QCOMPARE(field(), expected);
}

void TestReplies::shortSystemBlockReadsZeros()
{
    musicKey = 5;
    panelLock = 255;
    // Only the value byte 0x3C = 60 is present, so music volume reads 60 and every later field,
    // including those set above, reads zero.
    parseSystemBlock(QByteArray::fromHex("10053c"));
    QCOMPARE(musicVolume, 60);
    QCOMPARE(musicMaxVolume, 0);
    QCOMPARE(musicKey, 0);
    QCOMPARE(panelLock, 0);
}

QTEST_MAIN(TestReplies)
#include "tst_replies.moc"
