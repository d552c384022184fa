// Frames, reply patterns and wire forms, byte for byte.

#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"

#include <QtTest>

#include <climits>
#include <cmath>
#include <limits>

using namespace Protocol;

// Checks the codec against fixed numbers: the frequency index steps and their rounding, the gain
// and Q bytes, each frame and flag layout byte for byte with its checksum, and behaviour at the
// ends of int and on non-finite floats.
class TestCodec : public QObject
{
    Q_OBJECT

private slots:
    void freqIndex_data();
    void freqIndex();
    void everyFrequencyFallsToItsLowerStep();
    void indexToFreqHoldsAtIntEnd_data();
    void indexToFreqHoldsAtIntEnd();
    void valueBytes_data();
    void valueBytes();
    void everyByteComesBackAsItWas();
    void gainGoesToItsTenth_data();
    void gainGoesToItsTenth();
    void frames_data();
    void frames();
    void flags_data();
    void flags();
    void blockFlagsCarryTheBlockLength();
    void downloadFrame();
    void nonFiniteValuesGiveZero();
};

// Index from frequency, traced: index = hz - 20 up to 150 Hz. Then 130 + (hz - 150) / 2 up to 500,
// which gives 305, and 305 + (hz - 500) / 3 up to 1400, which gives 605. Then 605 + (hz - 1400) /
// 4 up to 4000, which gives 1255, and 1255 + (hz - 4000) / 10 above that, reaching 2855 at 20000.
// Integer division cuts, so a frequency between two steps falls to the lower one.
void TestCodec::freqIndex_data()
{
    QTest::addColumn<int>("hz");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("lowerStep");
    // Steps of 1 Hz up to 150, 2 Hz to 500, 3 Hz to 1400, 4 Hz to 4000, 10 Hz
    // above; a frequency between two steps falls to the lower one.
    QTest::newRow("20") << 20 << 0 << 20;
    QTest::newRow("149") << 149 << 129 << 149;
    QTest::newRow("150") << 150 << 130 << 150;
    QTest::newRow("151 falls to 150") << 151 << 130 << 150;
    QTest::newRow("152") << 152 << 131 << 152;
    QTest::newRow("333 falls to 332") << 333 << 221 << 332;
    QTest::newRow("499 falls to 498") << 499 << 304 << 498;
    QTest::newRow("500") << 500 << 305 << 500;
    QTest::newRow("502 falls to 500") << 502 << 305 << 500;
    QTest::newRow("999 falls to 998") << 999 << 471 << 998;
    // The 3 Hz steps from 500 run ..., 998, 1001, so 1000 is not a step: (1000 - 500) / 3 = 166
    // gives index 471 and frequency 500 + 3 * 166 = 998.
    QTest::newRow("1000 falls to 998") << 1000 << 471 << 998;
    QTest::newRow("1001") << 1001 << 472 << 1001;
    QTest::newRow("1399 falls to 1397") << 1399 << 604 << 1397;
    QTest::newRow("1400") << 1400 << 605 << 1400;
    QTest::newRow("1402 falls to 1400") << 1402 << 605 << 1400;
    QTest::newRow("2345 falls to 2344") << 2345 << 841 << 2344;
    QTest::newRow("3999 falls to 3996") << 3999 << 1254 << 3996;
    QTest::newRow("4000") << 4000 << 1255 << 4000;
    QTest::newRow("4005 falls to 4000") << 4005 << 1255 << 4000;
    QTest::newRow("4009 falls to 4000") << 4009 << 1255 << 4000;
    QTest::newRow("4010") << 4010 << 1256 << 4010;
    // 1255 + 5488 / 10 = 1803, which maps back to 4000 + 548 * 10 = 9480.
    QTest::newRow("9488 falls to 9480") << 9488 << 1803 << 9480;
    QTest::newRow("19999 falls to 19990") << 19999 << 2854 << 19990;
    QTest::newRow("20000") << 20000 << 2855 << 20000;
    // Outside the range the same formulas hold, up to the ends of int.
    QTest::newRow("negative") << -5 << -25 << -5;
    // 1255 + (2147483647 - 4000) / 10 = 214749219, which maps back to 4000 + 214748364 * 10 =
    // 2147483640.
    QTest::newRow("highest int") << INT_MAX << 214749219 << 2147483640;
    QTest::newRow("lowest int that fits") << INT_MIN + 20 << INT_MIN << INT_MIN + 20;
    // INT_MIN - 20 would overflow, so the index holds at INT_MIN, which in turn maps to INT_MIN +
    // 20.
    QTest::newRow("lowest int holds") << INT_MIN << INT_MIN << INT_MIN + 20;
}

void TestCodec::freqIndex()
{
    QFETCH(int, hz);
    QFETCH(int, index);
    QFETCH(int, lowerStep);
    QCOMPARE(freqToIndex(hz), index);
    QCOMPARE(indexToFreq(index), lowerStep);
    QCOMPARE(freqOnStep(hz), lowerStep);
}

// Every step is its own index again, and every frequency in range falls to
// the step at or below it.
void TestCodec::everyFrequencyFallsToItsLowerStep()
{
    // Every index from 0 to 2855 survives the round trip, so no two indices share a frequency.
    for (int index = 0; index <= 2855; ++index)
        QCOMPARE(freqToIndex(indexToFreq(index)), index);
    // Each whole frequency in 20..20000 maps to the greatest step not above it: its own step is at
    // or below it, and the next step is above it.
    for (int hz = 20; hz <= 20000; ++hz) {
        const int index = freqToIndex(hz);
        QVERIFY2(indexToFreq(index) <= hz, qPrintable(QString::number(hz)));
        if (index < 2855)
            QVERIFY2(indexToFreq(index + 1) > hz, qPrintable(QString::number(hz)));
    }
}

void TestCodec::indexToFreqHoldsAtIntEnd_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("hz");
    QTest::newRow("last index that fits") << 214749219 << 2147483640;
    // One more index would give 2147483650, past the end of int, so the result holds at INT_MAX,
    // as it does for every larger index.
    QTest::newRow("first index past it") << 214749220 << INT_MAX;
    QTest::newRow("highest int") << INT_MAX << INT_MAX;
    QTest::newRow("lowest int") << INT_MIN << INT_MIN + 20;
}

void TestCodec::indexToFreqHoldsAtIntEnd()
{
    QFETCH(int, index);
    QFETCH(int, hz);
    QCOMPARE(indexToFreq(index), hz);
}

void TestCodec::valueBytes_data()
{
    // The Q byte is Q * 10 to the nearest whole, so Q 0.3..15 covers 3..150. The gain byte is gain
    // * 10 + 120 to the nearest whole, so -12..+12 dB covers 0..240, with 0 dB at 120 and 1.4 dB
    // at 134.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("byte");
    // A float holds 2.3 as 2.2999999..., 4.6 as 4.5999999...: the byte is the
    // nearest tenth, the value shown.
    QTest::newRow("Q 2.3 to the nearest tenth") << "q" << 2.3f << 23;
    QTest::newRow("Q 0.3") << "q" << 0.3f << 3;
    QTest::newRow("Q 0.7") << "q" << 0.7f << 7;
    QTest::newRow("Q 1.0") << "q" << 1.0f << 10;
    QTest::newRow("Q 15") << "q" << 15.0f << 150;
    QTest::newRow("gain -12") << "gain" << -12.0f << 0;
    QTest::newRow("gain -0.2 to the nearest tenth") << "gain" << -0.2f << 118;
    QTest::newRow("gain 0") << "gain" << 0.0f << 120;
    QTest::newRow("gain 1.4") << "gain" << 1.4f << 134;
    QTest::newRow("gain 4.6") << "gain" << 4.6f << 166;
    QTest::newRow("gain +12") << "gain" << 12.0f << 240;
}

void TestCodec::valueBytes()
{
    QFETCH(QString, kind);
    QFETCH(float, value);
    QFETCH(int, byte);
    QCOMPARE(kind == "q" ? qToByte(value) : gainToByte(value), byte);
    // The band frame carries the same bytes (Q at payload 3, gain at payload 4).
    const QByteArray frame = makeFrame(FrameEqBand, 0x02, 0, kind == "q" ? value : 0.0f,
                                       kind == "gain" ? value : 0.0f, 1000, -1, -1, -1);
    // A band frame starts with six header bytes and a length byte, so payload byte 3 is frame byte
    // 10 and payload byte 4 is frame byte 11.
    QCOMPARE(static_cast<unsigned char>(frame.at(kind == "q" ? 10 : 11)), static_cast<unsigned>(byte));
}

// A gain or Q byte read from the processor or a file goes out again unchanged,
// in a band frame as in the image.
void TestCodec::everyByteComesBackAsItWas()
{
    // Gain bytes 0..240 and Q bytes 3..150 each go to a value and back to the same byte, both
    // through the byte functions and through makeFrame.
    for (int byte = 0; byte <= 240; ++byte) {
        QCOMPARE(gainToByte(byteToGain(byte)), byte);
        const QByteArray frame = makeFrame(FrameEqBand, 0x02, 0, 1.0f, byteToGain(byte), 1000, -1, -1, -1);
        QCOMPARE(static_cast<unsigned char>(frame.at(11)), static_cast<unsigned>(byte));
    }
    for (int byte = 3; byte <= 150; ++byte) {
        QCOMPARE(qToByte(byteToQ(byte)), byte);
        const QByteArray frame = makeFrame(FrameEqBand, 0x02, 0, byteToQ(byte), 0.0f, 1000, -1, -1, -1);
        QCOMPARE(static_cast<unsigned char>(frame.at(10)), static_cast<unsigned>(byte));
    }
}

// Ties round up, toward plus: -0.25 is 117.5 on the byte scale and becomes 118, which is -0.2, not
// 117.
void TestCodec::gainGoesToItsTenth_data()
{
    QTest::addColumn<float>("db");
    QTest::addColumn<int>("byte");
    QTest::addColumn<float>("held");
    // Halfway between two tenths the byte takes the upper one, below zero as above.
    QTest::newRow("-0.25 to -0.2") << -0.25f << 118 << -0.2f;
    QTest::newRow("-3.75 to -3.7") << -3.75f << 83 << -3.7f;
    QTest::newRow("-11.75 to -11.7") << -11.75f << 3 << -11.7f;
    QTest::newRow("3.25 to 3.3") << 3.25f << 153 << 3.3f;
    QTest::newRow("3.45, a float just above, to 3.5") << 3.45f << 155 << 3.5f;
    QTest::newRow("-0.04 to 0") << -0.04f << 120 << 0.0f;
    QTest::newRow("4.6 stays") << 4.6f << 166 << 4.6f;
}

void TestCodec::gainGoesToItsTenth()
{
    QFETCH(float, db);
    QFETCH(int, byte);
    QFETCH(float, held);
    // gainOnTenth gives the value the byte stands for, so putting it through gainToByte again
    // yields the same byte.
    QCOMPARE(gainToByte(db), byte);
    QCOMPARE(gainOnTenth(db), held);
    QCOMPARE(gainToByte(gainOnTenth(db)), byte);
    // A gain that rounds to nothing is zero, never minus zero ("-0.0dB").
    QVERIFY(!std::signbit(gainOnTenth(db)) || held < 0);
}

void TestCodec::frames_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("expected");
    // A checksummed frame is six header bytes, a length byte counting the bytes after it, and a
    // payload whose last byte is the low byte of the sum of those before it: 03 + 02 + 11 = 16
    // here.
    QTest::newRow("mic low cut index 17") << makeFrame(FrameParamByte, 0x03, 0x02, 17, -1, -1, -1, -1, -1)
                                          << QByteArray::fromHex("A57138323634 04 03021116");
    // 1000 Hz falls to the step 998 Hz: index (1000 - 500) / 3 + 305 = 471 = 01 D7;
    // checksum 02+01+00+0A+78+01+D7 = 0x15D, so 5D.
    QTest::newRow("band 0 of group 2, checksum wraps")
        << makeFrame(FrameEqBand, 0x02, 0, 1.0f, 0.0f, 1000, -1, -1, -1)
        << QByteArray::fromHex("A57138323634 08 0201000A7801D75D");
    // Group 03, band 4, Q 2.3 = 17, 4.6 dB = A6, 16000 Hz = index 2455 = 09 97;
    // checksum 03+01+04+17+A6+09+97 = 0x165, so 65.
    QTest::newRow("band typed as 4.6 dB, Q 2.3")
        << makeFrame(FrameEqBand, 0x03, 4, 2.3f, 4.6f, 16000, -1, -1, -1)
        << QByteArray::fromHex("A57138323634 08 03010417A6099765");
    // A word frame carries the value itself in two bytes, high first, not its index: 1400 = 05 78,
    // and 04 + 03 + 05 + 78 = 84. Likewise 472 = 01 D8.
    QTest::newRow("word 1400") << makeFrame(FrameParamWord, 0x04, 0x03, 1400, -1, -1, -1, -1, -1)
                               << QByteArray::fromHex("A57138323634 05 0403057884");
    QTest::newRow("word 472") << makeFrame(FrameParamWord, 0x04, 0x02, 472, -1, -1, -1, -1, -1)
                              << QByteArray::fromHex("A57138323634 05 040201D8DF");
    // 08 + FF = 0x107, so the checksum is 07.
    QTest::newRow("factory reset") << makeFrame(FrameParamOnly, 0x08, 0xFF, -1, -1, -1, -1, -1, -1)
                                   << QByteArray::fromHex("A57138323634 03 08FF07");
    // A block read payload is 00 00 10, the block number, then 08, and makeFrame with
    // FrameBlockRead builds the same layout.
    QTest::newRow("block read 3") << makeBlockReadFrame(3) << QByteArray::fromHex("A57138323634 05 0000100308");
    QTest::newRow("block read via makeFrame") << makeFrame(FrameBlockRead, 5, -1, -1, -1, -1, -1, -1, -1)
                                              << QByteArray::fromHex("A57138323634 05 0000100508");
    // makeReadFrame and makeFrame with FrameReadRequest give identical bytes; group 0x04 lands in
    // the fourth payload byte in both.
    QTest::newRow("read frame") << makeReadFrame(0x11, 0x02, 0x04) << QByteArray::fromHex("A57138323634 05 1102100408");
    QTest::newRow("read request") << makeFrame(FrameReadRequest, 0x04, 0x02, -1, -1, -1, -1, -1, -1)
                                  << QByteArray::fromHex("A57138323634 05 1102100408");
    // Pair frames, like save-slot frames, carry two payload bytes and no checksum.
    QTest::newRow("online") << makeFrame(FramePair, 0x01, 0x7F, -1, -1, -1, -1, -1, -1)
                            << QByteArray::fromHex("A57138323634 02 017F");
    QTest::newRow("mode recall 5") << makeFrame(FrameRecall, 0x09, 5, 1, -1, -1, -1, -1, -1)
                                   << QByteArray::fromHex("A57138323634 05 0905100108");
    // The value 04 comes before 0x1B here, and 04 + 1B + 04 = 23.
    QTest::newRow("effect mode reverb") << makeFrame(FrameEffectByte, 0x1B, 4, -1, -1, -1, -1, -1, -1)
                                        << QByteArray::fromHex("A57138323634 04 041B0423");
    // A value of -1 is sent as its low eight bits, FF; 07 + 06 + FF = 0x10C, so the checksum is
    // 0C.
    QTest::newRow("byte value keeps low 8 bits") << makeFrame(FrameParamByte, 0x07, 0x06, -1, -1, -1, -1, -1, -1)
                                                 << QByteArray::fromHex("A57138323634 04 0706FF0C");
    QTest::newRow("fixed param type 5") << makeFrame(5, 0x02, 0x33, -1, -1, -1, -1, -1, -1)
                                        << QByteArray::fromHex("A57138323634 04 0205333A");
    // Type 4 sends the step index of 1000 Hz, 471 = 01 D7, unlike the word frame, which sends the
    // value itself.
    QTest::newRow("fixed freq type 4") << makeFrame(4, 0x02, 1000, -1, -1, -1, -1, -1, -1)
                                       << QByteArray::fromHex("A57138323634 05 020401D7DE");
    // 02 + 0C + 01 + 00 + 02 + 03 = 14.
    QTest::newRow("fixed triple") << makeFrame(12, 0x02, -1, -1, -1, -1, 1, 2, 3)
                                  << QByteArray::fromHex("A57138323634 07 020C0100020314");
    QTest::newRow("save slot") << makeFrame(FrameSaveSlot, 3, -1, -1, -1, -1, -1, -1, -1)
                               << QByteArray::fromHex("A57138323634 02 1203");
    QTest::newRow("fixed mark") << makeFrame(FrameFixedMark, 0x02, -1, -1, -1, -1, -1, -1, -1)
                                << QByteArray::fromHex("A57138323634 04 020F7F90");
    QTest::newRow("type 18") << makeFrame(18, 0x03, 0x09, -1, -1, -1, -1, -1, -1)
                             << QByteArray::fromHex("A57138323634 04 0302090E");
    // The two float arguments are cut toward zero, 3.9 to 03 and 4.2 to 04; 1 + 2 + 3 + 4 + 5 + 6
    // = 0x15.
    QTest::newRow("four values") << makeFrame(FrameFourValues, 1, 2, 3.9f, 4.2f, 5, 6, -1, -1)
                                 << QByteArray::fromHex("A57138323634 07 01020304050615");
    // A NaN Q and an infinite gain give byte 0, and INT_MIN gives index bytes 00 00, leaving a
    // checksum of 02 + 01 = 03.
    QTest::newRow("band frame, no numbers and the lowest int")
        << makeFrame(FrameEqBand, 0x02, 0, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity(), INT_MIN, -1, -1, -1)
        << QByteArray::fromHex("A57138323634 08 02010000000000 03");
    // The 1e30 gain gives FF while the -infinity Q gives 00; 02 + 01 + FF + D0 + 23 = 0x1F5, so
    // the checksum is F5.
    QTest::newRow("band frame, huge gain and the highest int")
        << makeFrame(FrameEqBand, 0x02, 0, -std::numeric_limits<float>::infinity(), 1e30f, INT_MAX, -1, -1, -1)
        << QByteArray::fromHex("A57138323634 08 02010000FFD023 F5");
    QTest::newRow("fixed freq at the lowest int") << makeFrame(4, 0x02, INT_MIN, -1, -1, -1, -1, -1, -1)
                                                  << QByteArray::fromHex("A57138323634 05 02040000 06");
    // Types 0, 25 and -4 give an empty array.
    QTest::newRow("type 0 is empty") << makeFrame(0, 1, 2, 3, 4, 5, 6, 7, 8) << QByteArray();
    QTest::newRow("type 25 is empty") << makeFrame(25, 1, 2, 3, 4, 5, 6, 7, 8) << QByteArray();
    QTest::newRow("type -4 is empty") << makeFrame(-4, 1, 2, 3, 4, 5, 6, 7, 8) << QByteArray();
}

void TestCodec::frames()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, expected);
    QCOMPARE(frame.toHex(' '), expected.toHex(' '));
}

void TestCodec::flags_data()
{
    QTest::addColumn<QByteArray>("flag");
    QTest::addColumn<QByteArray>("expected");
    // A flag is 35 82 followed by two bytes that depend on the type: type 18 gives the same 02 02
    // as type 2, and type 15 puts 12 before its argument.
    QTest::newRow("param") << makeFlag(-1, FlagParam, 0x03, 0x02) << QByteArray::fromHex("35820302");
    QTest::newRow("link") << makeFlag(0x01, FlagLink, 0x7F, -1) << QByteArray::fromHex("3582017F");
    QTest::newRow("factory reset") << makeFlag(-1, FlagFactoryReset, -1, -1) << QByteArray::fromHex("358208FF");
    QTest::newRow("download") << makeFlag(-1, FlagDownload, -1, -1) << QByteArray::fromHex("358213D5");
    QTest::newRow("type 1") << makeFlag(0x02, 1, -1, -1) << QByteArray::fromHex("35820201");
    QTest::newRow("type 2") << makeFlag(0x02, 2, -1, -1) << QByteArray::fromHex("35820202");
    QTest::newRow("type 18") << makeFlag(0x02, 18, -1, -1) << QByteArray::fromHex("35820202");
    QTest::newRow("type 3 band") << makeFlag(-1, 3, 0x06, -1) << QByteArray::fromHex("35820601");
    QTest::newRow("type 9") << makeFlag(0x02, 9, -1, -1) << QByteArray::fromHex("35820209");
    QTest::newRow("type 15") << makeFlag(-1, 15, 4, -1) << QByteArray::fromHex("35821204");
    QTest::newRow("type 17") << makeFlag(0x07, 17, -1, -1) << QByteArray::fromHex("3582070F");
    QTest::newRow("effect byte") << makeFlag(-1, FlagEffectByte, 0x04, 0x1B) << QByteArray::fromHex("3582041B");
    QTest::newRow("recall") << makeFlag(-1, FlagRecall, 0x09, 6) << QByteArray::fromHex("35820906");
    // Types 0 and 20 give an empty flag, while a block flag for number 7 is just 10 07.
    QTest::newRow("type 0 empty") << makeFlag(1, 0, 2, 3) << QByteArray();
    QTest::newRow("type 20 empty") << makeFlag(1, 20, 2, 3) << QByteArray();
    QTest::newRow("block of unknown number") << makeFlag(7, FlagBlock, -1, -1) << QByteArray::fromHex("1007");
}

void TestCodec::flags()
{
    QFETCH(QByteArray, flag);
    QFETCH(QByteArray, expected);
    QCOMPARE(flag.toHex(' '), expected.toHex(' '));
}

void TestCodec::blockFlagsCarryTheBlockLength()
{
    // A block flag for blocks 1 to 5 is 10, the block number, then 0x01 filling out that block's
    // length; types -3 and -2 give the same flag.
    const QList<int> lengths = {90, 44, 43, 44, 32};
    for (int block = 1; block <= 5; ++block) {
        for (int type : {-3, -2}) {
            const QByteArray flag = makeFlag(block, type, -1, -1);
            QCOMPARE(flag.size(), lengths[block - 1]);
            QCOMPARE(flag.left(2), QByteArray::fromHex("10") + char(block));
            QCOMPARE(flag.mid(2), QByteArray(flag.size() - 2, 0x01));
        }
    }
}

void TestCodec::downloadFrame()
{
    // makeFrame reads the global loadedFileData. After the header come D5 = 213, the data's
    // length, then 13, then the data itself, making 8 + 213 = 221 bytes. The global is cleared at
    // the end so later tests see it empty.
    loadedFileData = QByteArray(213, 0x5A);
    const QByteArray frame = makeFrame(FrameStoreDownload, -1, -1, -1, -1, -1, -1, -1, -1);
    QCOMPARE(frame.size(), 221);
    QCOMPARE(frame.left(8), QByteArray::fromHex("A57138323634D513"));
    QCOMPARE(frame.mid(8), loadedFileData);
    loadedFileData.clear();
}

void TestCodec::nonFiniteValuesGiveZero()
{
    // A non-finite Q or gain gives byte 0.
    QCOMPARE(qToByte(std::numeric_limits<float>::quiet_NaN()), 0);
    QCOMPARE(gainToByte(std::numeric_limits<float>::infinity()), 0);
    // cutToInt cuts toward zero and holds at the ends of int: -2.9 becomes -2, and 1e12 becomes
    // INT_MAX.
    QCOMPARE(cutToInt(1e12), std::numeric_limits<int>::max());
    QCOMPARE(cutToInt(-2.9), -2);
    // Byte 117 is three tenths below the 120 of 0 dB.
    QCOMPARE(byteToGain(117), -0.3f);
    QCOMPARE(tenthsToGain(gainToTenths(1.4f)), 1.4f);
}

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_codec.moc"
