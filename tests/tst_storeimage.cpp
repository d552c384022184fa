// The 213-byte image of the parameter store: its layout, the encoding of each
// field, what it checks when read and the store-all frame.

#include "data/alldata.h"
#include "data/codec.h"
#include "data/storeimage.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks that serializeStore writes channelRecords and the scalar page values into a 213-byte
// image at fixed offsets, that parseStore reads each field back from the same place, and that
// outOfRangeValue and readDataFile refuse bytes that no control holds. init() calls initAllData
// before each case. Cases that change scalar page values zero them again themselves or restore
// them through ScalarGuard. The anonymous-namespace helpers build a store with a distinct value in
// every field, together with the exact image that store must produce. imageHoldsEveryFieldInPlace
// and parseTakesEveryFieldFromItsPlace check that pair in opposite directions, serializing and
// parsing.
class TestStoreImage : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void startupImageLayout();
    void imageEncodings_data();
    void imageEncodings();
    void imageRoundTrip();
    void everyGainAndQByteComesBack();
    void checksWhatEachControlHolds_data();
    void checksWhatEachControlHolds();
    void writesWhatTheControlsHold_data();
    void writesWhatTheControlsHold();
    void imageHoldsEveryFieldInPlace();
    void parseTakesEveryFieldFromItsPlace();
    void parseLeavesFieldsOutsideTheImage();
    void parseShortImageReadsZeros();
    void storeAllFrame();
};

namespace {

// A store whose every image field holds a value of its own. Band j, counted
// over the image's bands in image order (music 0..9, centre 0..2, subwoofer
// 0..2, microphone 0..9, effect 0..2), has gain 0.5 (j + 1) - 12 dB, Q 15 - 0.5 j
// and 5000 + 100 j Hz; the other fields take the values of distinctValues().
struct BandArea {
    // Index into channelRecords.
    int channel;
    // Bands this record has in the image, which can be fewer than the record holds.
    int count;
};
// The five records in image order: music is channelRecords[0], centre 3, subwoofer 4, microphone
// 1, effect 2. That makes 29 bands in all, so j runs 0..28.
const BandArea imageBandOrder[] = {{0, 10}, {3, 3}, {4, 3}, {1, 10}, {2, 3}};

// Each gain lies on a 0.5 dB step, so its image byte 10 × (gain + 12) is exact. For example, j = 0
// gives -11.5 dB and byte 5 (05), and j = 28 gives 2.5 dB and byte 145 (91).
float distinctGain(int j) { return 0.5f * float(j + 1) - 12.0f; }
// The Q byte is 10 × Q, so j = 0 gives 150 (96) and j = 28 gives Q 1.0, byte 10 (0a).
float distinctQ(int j) { return 15.0f - 0.5f * float(j); }
// Frequencies run 5000..7800 Hz. The parse test compares them with ==, so each must come back
// exactly from its index word.
float distinctFreq(int j) { return 5000.0f + 100.0f * float(j); }

// Every value is nonzero and differs from the others, so a field written to or read from the wrong
// offset shows up. ScalarGuard matches saved values to these pairs by position, so the order must
// stay the same between calls.
QVector<QPair<int *, int>> distinctValues()
{
    QVector<QPair<int *, int>> values = {
        {&musicOutLimit, 0x06}, {&centreMusicVolume, 0x22}, {&centreMicVolume, 0x23}, {&centreEffectIn, 0x24},
        {&subHighPassIndex, 0x25}, {&subLowPassIndex, 0x26}, {&subVolume, 0x27}, {&subMicVolume, 0x28},
        {&subInvert, 0x29}, {&micHighPassIndex, 0x2A}, {&micHCurve, 0x03}, {&effectMode, 0x04},
        {&echoHighPassIndex, 0x0111}, {&echoLowPass, 0x0222}, {&reverbHighPassIndex, 0x01D3},
        {&reverbLowPass, 0x0444},
    };
    // Each within what its slider holds: repeats and delays 0..15, reverb
    // times 0..60, reverb delay 0..40.
    const int echoEcho[10] = {0x0D, 0x0E, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A};
    // Entries follow image offsets 152..161, so the volumes (154, 155) stay within 80 and the high
    // cuts (160, 161) within 100, as the checks data requires.
    const int echoRev[10] = {0x0B, 0x0C, 0x43, 0x44, 0x2C, 0x2B, 0x21, 0x20, 0x49, 0x4A};
    for (int i = 0; i < 10; ++i) {
        values.append({&echoEchoParams[i], echoEcho[i]});
        values.append({&echoRevParams[i], echoRev[i]});
    }
    return values;
}

// The image of that store, written out field by field from the layout.
QByteArray distinctImage()
{
    // Offsets in the trailing comments are decimal. Two-byte fields are high byte first, as the
    // word lambda in startupImageLayout reads them. The listed fields fill 171 bytes, and the 42
    // zeros bring the image to 213.
    return QByteArray::fromHex(
               "050a0f14191e23282d32 96918c87827d78736e69"          //   0 music gains,  10 Qs
               "054b 0555 055f 0569 0573 057d 0587 0591 059b 05a5"  //  20 music frequencies
               "06 00000000000000000000000000"                      //  40 output limit, 41 zeros
               "22 23 24"                                            //  54 centre music, microphone, effect in
               "373c41 645f5a 05af05b905c3"                          //  57 centre gains, 60 Qs, 63 frequencies
               "25 26"                                               //  69 subwoofer low cut, high cut
               "464b50 55504b 05cd05d705e1"                          //  71 subwoofer gains, 74 Qs, 77 frequencies
               "27 28 29 0000"                                       //  83 subwoofer volume, microphone, phase; 86 zeros
               "555a5f64696e73787d82 46413c37322d28231e19"          //  88 microphone gains, 98 Qs
               "05eb 05f5 05ff 0609 0613 061d 0627 0631 063b 0645"  // 108 microphone frequencies
               "2a 03"                                               // 128 low cut, H curve
               "878c91 140f0a 064f06590663"                          // 130 effect gains, 133 Qs, 136 frequencies
               "0d0e333435363738393a 0b0c43442c2b2120494a"          // 142 echo + echo, 152 echo + reverb
               "0111 0222 01d3 0444 04")                             // 162 filter words, 170 effect mode
        + QByteArray(42, 0);                                         // 171 zeros
}

// Puts the store's single values back as they were when it goes.
class ScalarGuard
{
public:
    // Records the current value of each scalar that distinctValues lists, in that list's order.
    ScalarGuard()
    {
        for (const auto &value : distinctValues())
            saved.append(*value.first);
    }
    // Writes the values back by index. The destructor runs even when a QVERIFY returns early, so a
    // failing case still leaves the scalars as it found them.
    ~ScalarGuard()
    {
        const auto values = distinctValues();
        for (int i = 0; i < values.size(); ++i)
            *values[i].first = saved[i];
    }

private:
    // One entry per distinctValues pair, at the same index.
    QVector<int> saved;
};

} // namespace

void TestStoreImage::init()
{
    // Gives every case the startup channel records that startupImageLayout checks: gain 0 dB, Q
    // 1.0 and the default band frequencies.
    initAllData();
}

void TestStoreImage::startupImageLayout()
{
    // Reset the page values the other cases change.
    musicOutLimit = centreMusicVolume = centreMicVolume = centreEffectIn = 0;
    subVolume = subMicVolume = subInvert = micHCurve = effectMode = 0;
    echoHighPassIndex = echoLowPass = reverbHighPassIndex = reverbLowPass = 0;
    micHighPassIndex = subHighPassIndex = 10;
    subLowPassIndex = 255;
    std::fill(std::begin(echoRevParams), std::end(echoRevParams), 0);

    // Offsets 0..39 hold music gains, Qs and frequency words, and the other records follow at 57,
    // 71, 88 and 130, with the single values between them.
    const QByteArray image = serializeStore();
    QCOMPARE(image.size(), 213);
    // Reads a byte as unsigned, so 255 compares as 255 and not as -1.
    auto at = [&](int offset) { return static_cast<unsigned char>(image.at(offset)); };
    // Reads two bytes high byte first. For example, 01 D7 gives 1 × 256 + 215 = 471.
    auto word = [&](int offset) { return at(offset) * 256 + at(offset + 1); };

    // Gain and Q areas of the five records: offset, band count.
    const QList<QPair<int, int>> bandAreas = {{0, 10}, {57, 3}, {71, 3}, {88, 10}, {130, 3}};
    // Gain byte 120 is 0 dB, since 10 × (0 + 12) = 120, and Q byte 10 is Q 1.0. The Qs start count
    // bytes after the gains.
    for (const auto &area : bandAreas) {
        for (int band = 0; band < area.second; ++band) {
            QCOMPARE(at(area.first + band), 120u);
            QCOMPARE(at(area.first + area.second + band), 10u);
        }
    }
    // Frequency words: 57 Hz is index 37, 16000 Hz index 2455; 1000 Hz lies
    // between two steps and falls to 998 Hz, index 471 (01 D7).
    QCOMPARE(word(20), 37);
    // Band n's word sits at 20 + 2n, so this is band 3 and the next line is band 6.
    QCOMPARE(word(20 + 2 * 3), 471);
    QCOMPARE(word(20 + 2 * 6), 2455);
    QCOMPARE(word(108 + 2 * 3), 471);
    // These compare with freqToIndex rather than fixed numbers, so only the placement is checked
    // here.
    QCOMPARE(word(63), freqToIndex(100));
    QCOMPARE(word(77), freqToIndex(63));
    QCOMPARE(word(108), 37);
    QCOMPARE(word(136 + 4), freqToIndex(6300));
    // The two subwoofer filter indexes are single bytes, written 10 and 255 as set above.
    QCOMPARE(at(69), 10u);
    QCOMPARE(at(70), 255u);
    QCOMPARE(at(128), 10u);
    for (int offset : {40, 54, 55, 56, 83, 84, 85, 129, 170})
        QCOMPARE(at(offset), 0u);
    for (int offset = 41; offset <= 53; ++offset)
        QCOMPARE(at(offset), 0u);
    QCOMPARE(at(86), 0u);
    QCOMPARE(at(87), 0u);
    // From 142 to the end lie the echo and reverb parameters, the four filter words, the effect
    // mode and the 42 trailing zeros.
    for (int offset = 142; offset < 213; ++offset)
        QCOMPARE(at(offset), 0u);
}

// Each row sets one field, then compares the bytes at offset. Gain is written as 10 × (dB + 12):
// -0.2 gives 118 (76) and 4.6 gives 166 (A6). Q is written as 10 × Q: 2.3 gives 23 (17).
void TestStoreImage::imageEncodings_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("gain -12") << "gain" << -12.0f << 0 << QByteArray::fromHex("00");
    QTest::newRow("gain +12") << "gain" << 12.0f << 0 << QByteArray::fromHex("F0");
    QTest::newRow("gain -0.2") << "gain" << -0.2f << 0 << QByteArray::fromHex("76");
    QTest::newRow("gain 4.6") << "gain" << 4.6f << 0 << QByteArray::fromHex("A6");
    QTest::newRow("q 15") << "q" << 15.0f << 10 << QByteArray::fromHex("96");
    QTest::newRow("q 2.3") << "q" << 2.3f << 10 << QByteArray::fromHex("17");
    QTest::newRow("freq 57") << "freq" << 57.0f << 20 << QByteArray::fromHex("0025");
    QTest::newRow("freq 16000") << "freq" << 16000.0f << 20 << QByteArray::fromHex("0997");
    QTest::newRow("sub invert -1") << "subInvert" << -1.0f << 85 << QByteArray::fromHex("FF");
    // The echo and reverb filter values go out as plain big-endian numbers: 1400 is 05 78 and 472
    // is 01 D8.
    QTest::newRow("echo low pass 1400") << "echoLowPass" << 1400.0f << 164 << QByteArray::fromHex("0578");
    QTest::newRow("reverb high pass 472") << "reverbHighPassIndex" << 472.0f << 166 << QByteArray::fromHex("01D8");
    QTest::newRow("effect mode 4") << "effectMode" << 4.0f << 170 << QByteArray::fromHex("04");
    // Values no control holds go out as the control shows them.
    QTest::newRow("gain 13.5 as 12") << "gain" << 13.5f << 0 << QByteArray::fromHex("F0");
    QTest::newRow("gain -12.5 as -12") << "gain" << -12.5f << 0 << QByteArray::fromHex("00");
    QTest::newRow("q 25.5 as 15") << "q" << 25.5f << 10 << QByteArray::fromHex("96");
    QTest::newRow("q 0.1 as 0.3") << "q" << 0.1f << 10 << QByteArray::fromHex("03");
    // 0B27 is the same word that the checks data accepts as the 20 kHz limit.
    QTest::newRow("freq 646800 as 20000") << "freq" << 646800.0f << 20 << QByteArray::fromHex("0B27");
    QTest::newRow("echo low pass 65535 as 1400") << "echoLowPass" << 65535.0f << 164 << QByteArray::fromHex("0578");
    QTest::newRow("reverb high pass -1 as 0") << "reverbHighPassIndex" << -1.0f << 166 << QByteArray::fromHex("0000");
    // Only 0 and 4 are written for the effect mode. In these rows 1 and -1 go out as 0, and 3 and
    // 9 go out as 4.
    QTest::newRow("effect mode 1 as 0") << "effectMode" << 1.0f << 170 << QByteArray::fromHex("00");
    QTest::newRow("effect mode 3 as 4") << "effectMode" << 3.0f << 170 << QByteArray::fromHex("04");
    QTest::newRow("effect mode 9 as 4") << "effectMode" << 9.0f << 170 << QByteArray::fromHex("04");
    QTest::newRow("effect mode -1 as 0") << "effectMode" << -1.0f << 170 << QByteArray::fromHex("00");
}

void TestStoreImage::imageEncodings()
{
    QFETCH(QString, field);
    QFETCH(float, value);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    // Only music band 0 or a single scalar is changed, and only its bytes are compared.
    if (field == "gain")
        channelRecords[0].gain[0] = value;
    else if (field == "q")
        channelRecords[0].q[0] = value;
    else if (field == "freq")
        channelRecords[0].freq[0] = value;
    else if (field == "subInvert")
        subInvert = int(value);
    else if (field == "echoLowPass")
        echoLowPass = int(value);
    else if (field == "reverbHighPassIndex")
        reverbHighPassIndex = int(value);
    else if (field == "effectMode")
        effectMode = int(value);
    QCOMPARE(serializeStore().mid(offset, bytes.size()).toHex(), bytes.toHex());
    // Puts the scalars back to 0 for later rows and cases. The channel fields are left for init()
    // to reset.
    subInvert = echoLowPass = reverbHighPassIndex = effectMode = 0;
}

void TestStoreImage::imageRoundTrip()
{
    channelRecords[0].gain[0] = -0.2f;
    channelRecords[1].q[9] = 2.3f;
    // 151 Hz is not a frequency step, so it is written as the step at 150 Hz, which comes back at
    // the check below.
    channelRecords[4].freq[2] = 151.0f;
    // Written as byte FF and read back unsigned, as 255.
    subInvert = -1;
    echoRevParams[9] = 33;
    reverbLowPass = 1400;
    const QByteArray image = serializeStore();

    // The scalars are zeroed as well, so the values compared below can only have come from
    // parseStore.
    initAllData();
    subInvert = 0;
    echoRevParams[9] = 0;
    reverbLowPass = 0;
    parseStore(image);
    QCOMPARE(channelRecords[0].gain[0], -0.2f);
    QCOMPARE(channelRecords[1].q[9], 2.3f);
    QCOMPARE(channelRecords[4].freq[2], 150.0f);
    QCOMPARE(subInvert, 255);
    QCOMPARE(echoRevParams[9], 33);
    QCOMPARE(reverbLowPass, 1400);
    // The parsed store, including the 255 phase byte, serializes to the same bytes again.
    QCOMPARE(serializeStore(), image);
    subInvert = 0;
    echoRevParams[9] = 0;
    reverbLowPass = 0;
}

// Every gain byte 0..240 and Q byte 3..150, loaded from a file or a reply,
// is saved back as it was.
void TestStoreImage::everyGainAndQByteComesBack()
{
    // Where each record's gains begin in the image, its Qs following.
    const QPair<int, int> areas[] = {{0, 10}, {57, 3}, {71, 3}, {88, 10}, {130, 3}};
    // Starts from the startup image, so every other field is already accepted.
    QByteArray image = serializeStore();
    for (int gain = 0; gain <= 240; ++gain) {
        // Q bytes cycle through 3..150 while gain runs 0..240. For example, gain 147 pairs with Q
        // 150, and gain 148 pairs with Q 3 again, so every Q byte is covered.
        const int q = 3 + gain % 148;
        for (const auto &area : areas) {
            for (int band = 0; band < area.second; ++band) {
                image[area.first + band] = static_cast<char>(gain);
                image[area.first + area.second + band] = static_cast<char>(q);
            }
        }
        // The image is confirmed acceptable before it is parsed, so a failed comparison points at
        // the float round trip rather than the range check.
        QVERIFY(outOfRangeValue(image).isEmpty());
        parseStore(image);
        QVERIFY2(serializeStore() == image, qPrintable(QStringLiteral("gain byte %1, Q byte %2").arg(gain).arg(q)));
    }
}

// Each row overwrites the first byte or bytes of one field. held says whether outOfRangeValue and
// readDataFile should accept the result.
void TestStoreImage::checksWhatEachControlHolds_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("held");
    auto row = [](const char *name, int offset, const char *hex, bool held) {
        QTest::newRow(name) << offset << QByteArray::fromHex(hex) << held;
    };
    row("band frequency 20 kHz", 20, "0b27", true);
    row("band frequency one step past 20 kHz", 20, "0b28", false);
    // Offset 140 is the effect record's band 2 word (136 + 2 × 2).
    row("effect band frequency 65535", 140, "ffff", false);
    row("microphone band frequency past 20 kHz", 126, "0b28", false);
    row("gain +12", 0, "f0", true);
    row("gain past +12", 0, "f1", false);
    row("subwoofer gain past +12", 73, "ff", false);
    row("Q 0.3", 10, "03", true);
    row("Q below 0.3", 10, "02", false);
    row("Q 15", 10, "96", true);
    row("Q past 15", 10, "97", false);
    row("microphone Q 0", 98, "00", false);
    row("centre Q past 15", 62, "ff", false);
    row("output limit 2V", 40, "06", true);
    row("output limit past its texts", 40, "07", false);
    // The spare bytes at 41..53, the echo + echo entries at 150..151 and the trailing bytes from
    // 171 accept any value.
    row("spare area", 41, "ff", true);
    row("centre music level 80", 54, "50", true);
    row("centre music level 81", 54, "51", false);
    row("centre microphone level 81", 55, "51", false);
    row("centre effect switch, any byte", 56, "ff", true);
    row("subwoofer filters 400 Hz", 69, "ffff", true);
    row("subwoofer level 81", 83, "51", false);
    row("subwoofer microphone level 81", 84, "51", false);
    row("subwoofer phase switch, any byte", 85, "7f", true);
    row("microphone low cut 200 Hz", 128, "9b", true);
    row("microphone low cut past 200 Hz", 128, "9c", false);
    row("microphone curve 3", 129, "03", true);
    row("microphone curve 4", 129, "04", false);
    row("echo A repeat 15", 142, "0f", true);
    row("echo A repeat 16", 142, "10", false);
    row("echo A delay past its table", 143, "10", false);
    row("echo A volume 81", 144, "51", false);
    row("echo B volume 81", 145, "51", false);
    row("echo B high cut 100", 146, "64", true);
    row("echo B high cut 101", 146, "65", false);
    row("echo B balance 127", 147, "7f", true);
    row("echo B balance 128", 147, "80", false);
    row("echo B repeat 101", 148, "65", false);
    row("echo B delay 128", 149, "80", false);
    row("echo + echo entries without a control", 150, "ffff", true);
    row("echo repeat 16", 152, "10", false);
    row("echo delay past its table", 153, "10", false);
    row("echo volume 81", 154, "51", false);
    row("reverb volume 81", 155, "51", false);
    row("reverb time 1 6 s", 156, "3c", true);
    row("reverb time 1 past 6 s", 156, "3d", false);
    row("reverb time 2 past 6 s", 157, "3d", false);
    row("reverb time 3 past 6 s", 158, "3d", false);
    row("reverb delay 40", 159, "28", true);
    row("reverb delay 41", 159, "29", false);
    row("reverb high cut 1 101", 160, "65", false);
    row("reverb high cut 2 101", 161, "65", false);
    row("echo low cut 1001 Hz", 162, "01d8", true);
    row("echo low cut past 1001 Hz", 162, "01d9", false);
    row("echo high cut 18 kHz", 164, "0578", true);
    row("echo high cut past 18 kHz", 164, "0579", false);
    row("reverb low cut past 1001 Hz", 166, "01d9", false);
    row("reverb high cut 65535", 168, "ffff", false);
    row("effect mode echo + echo", 170, "00", true);
    row("effect mode echo + reverb", 170, "04", true);
    row("effect mode 1", 170, "01", false);
    row("effect mode 2", 170, "02", false);
    row("effect mode 5", 170, "05", false);
    row("effect mode 255", 170, "ff", false);
    row("trailing area", 171, "ffffffff", true);
}

void TestStoreImage::checksWhatEachControlHolds()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, held);
    // The unmodified image must pass first, so only the replaced bytes can cause a refusal.
    QByteArray image = serializeStore();
    QVERIFY(outOfRangeValue(image).isEmpty());
    image.replace(offset, bytes.size(), bytes);
    // replace swaps in the same number of bytes, so the image keeps its 213 bytes and is not
    // rejected for its length.
    QCOMPARE(image.size(), 213);
    const QString problem = outOfRangeValue(image);
    QVERIFY2(problem.isEmpty() == held, qPrintable(problem));
    if (!held)
        QVERIFY2(problem.startsWith(QStringLiteral("offset %1 ").arg(offset)), qPrintable(problem));

    // The loader refuses the same files and leaves its caller's image alone.
    QTemporaryDir dir;
    const QString path = dir.filePath("data.tk");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(image), qint64(213));
    file.close();
    // A sentinel that shows a refused load wrote nothing into the caller's buffer.
    QByteArray loaded("untouched");
    QString error;
    DataFileFault fault;
    QCOMPARE(readDataFile(path, &loaded, &error, &fault), held);
    QCOMPARE(loaded, held ? image : QByteArray("untouched"));
    // On refusal, readDataFile reports the same text as outOfRangeValue; on acceptance, both are
    // empty.
    QCOMPARE(error, problem);
    // The offset that the user is told: the field's first byte.
    QCOMPARE(int(fault.kind), int(held ? DataFileFault::None : DataFileFault::OutOfRange));
    QCOMPARE(fault.offset, held ? -1 : offset);
}

// Single bytes are read as signed, so FF is -1 and 7F is 127. Each value beyond what its control
// holds is saved as the nearest value the control can show.
void TestStoreImage::writesWhatTheControlsHold_data()
{
    QTest::addColumn<char>("fill");
    QTest::addColumn<QByteArray>("saved");
    // Image of a processor that answers a preset recall with this byte in
    // every place, saved after the reply is read (single bytes arrive signed,
    // the filter indexes unsigned).
    auto repeat = [](const char *hex, int times) { return QByteArray::fromHex(hex).repeated(times); };
    auto bands = [&](int count, const char *gain, const char *q, const char *freq) {
        return repeat(gain, count) + repeat(q, count) + repeat(freq, count);
    };
    // With -1, gains, Qs and frequencies go to their highest byte (F0, 96, 0B27), and levels, the
    // output limit, the curve and the effect mode go to 0. The centre effect and phase switches
    // keep FF, and the subwoofer filter indexes, read unsigned, keep 255.
    QTest::newRow("every byte FF")
        << char(0xFF)
        << bands(10, "f0", "96", "0b27") + QByteArray::fromHex("00") + repeat("00", 13)
               + QByteArray::fromHex("0000ff") + bands(3, "f0", "96", "0b27") + QByteArray::fromHex("ffff")
               + bands(3, "f0", "96", "0b27") + QByteArray::fromHex("0000ff 0000") + bands(10, "f0", "96", "0b27")
               + QByteArray::fromHex("9b00") + bands(3, "f0", "96", "0b27")
               + QByteArray::fromHex("0000000000000000ffff 00000000000000000000 01d8 0578 01d8 0578 00")
               + repeat("00", 42);
    // With 127, gains and Qs stay at 7F, the output limit becomes 06, levels 80 (50), the curve 3,
    // repeats and delays 15, reverb times 60 (3c), and the effect mode 4.
    QTest::newRow("every byte 7F")
        << char(0x7F)
        << bands(10, "7f", "7f", "0b27") + QByteArray::fromHex("06") + repeat("00", 13)
               + QByteArray::fromHex("50507f") + bands(3, "7f", "7f", "0b27") + QByteArray::fromHex("7f7f")
               + bands(3, "7f", "7f", "0b27") + QByteArray::fromHex("50507f 0000") + bands(10, "7f", "7f", "0b27")
               + QByteArray::fromHex("7f03") + bands(3, "7f", "7f", "0b27")
               + QByteArray::fromHex("0f0f5050647f647f7f7f 0f0f50503c3c3c286464 01d8 0578 01d8 0578 04")
               + repeat("00", 42);
    // With 0, everything is written as zero except each Q, which goes up to its lowest byte, 03.
    QTest::newRow("every byte 00")
        << char(0x00)
        << bands(10, "00", "03", "0000") + repeat("00", 14) + QByteArray::fromHex("000000")
               + bands(3, "00", "03", "0000") + QByteArray::fromHex("0000") + bands(3, "00", "03", "0000")
               + QByteArray::fromHex("000000 0000") + bands(10, "00", "03", "0000") + QByteArray::fromHex("0000")
               + bands(3, "00", "03", "0000") + repeat("00", 29) + repeat("00", 42);
}

// A store filled from values no control holds is saved as the controls show
// them, and the file loads again.
void TestStoreImage::writesWhatTheControlsHold()
{
    QFETCH(char, fill);
    QFETCH(QByteArray, saved);
    ScalarGuard guard;
    QCOMPARE(saved.size(), 213);
    // The reply carries four leading bytes ahead of a 213-byte image filled with one byte.
    const QByteArray reply = QByteArray::fromHex("35820901") + QByteArray(213, fill);
    parseReplyImage(reply, 4, 0, StoreImage::parsedLength);
    const QByteArray image = serializeStore();
    QCOMPARE(image.toHex(), saved.toHex());

    QTemporaryDir dir;
    const QString path = dir.filePath("data.tk");
    QString error;
    // The saved image must also pass readDataFile's checks and survive a second parse and
    // serialize.
    QVERIFY2(writeDataFile(path, image, &error), qPrintable(error));
    QByteArray loaded;
    QVERIFY2(readDataFile(path, &loaded, &error), qPrintable(error));
    QCOMPARE(loaded, image);
    parseStore(loaded);
    QCOMPARE(serializeStore(), image);
}

void TestStoreImage::imageHoldsEveryFieldInPlace()
{
    ScalarGuard guard;
    int j = 0;
    for (const BandArea &area : imageBandOrder) {
        for (int band = 0; band < area.count; ++band, ++j) {
            // Sets every band's gain, Q and frequency in image order, so j matches the helpers and
            // distinctImage.
            channelRecords[area.channel].gain[band] = distinctGain(j);
            channelRecords[area.channel].q[band] = distinctQ(j);
            channelRecords[area.channel].freq[band] = distinctFreq(j);
        }
    }
    for (const auto &value : distinctValues())
        *value.first = value.second;

    const QByteArray expected = distinctImage();
    QCOMPARE(expected.size(), 213);
    const QByteArray image = serializeStore();
    QCOMPARE(image.size(), 213);
    // Compares byte by byte, so a failure names the first differing offset and shows both bytes in
    // hex.
    for (int offset = 0; offset < 213; ++offset)
        QVERIFY2(image.at(offset) == expected.at(offset),
                 qPrintable(QStringLiteral("offset %1: %2, not %3")
                                .arg(offset)
                                .arg(QString::fromLatin1(image.mid(offset, 1).toHex()))
                                .arg(QString::fromLatin1(expected.mid(offset, 1).toHex()))));
}

void TestStoreImage::parseTakesEveryFieldFromItsPlace()
{
    ScalarGuard guard;
    // Every expected value is nonzero, so zeroing first makes any field that parseStore skips fail
    // the check below.
    for (const auto &value : distinctValues())
        *value.first = 0;
    parseStore(distinctImage());

    int j = 0;
    for (const BandArea &area : imageBandOrder) {
        for (int band = 0; band < area.count; ++band, ++j) {
            const QByteArray where = QStringLiteral("channel %1 band %2").arg(area.channel).arg(band).toLatin1();
            // Exact comparison works because each distinct value lies on a gain, Q or frequency
            // step.
            QVERIFY2(channelRecords[area.channel].gain[band] == distinctGain(j), where);
            QVERIFY2(channelRecords[area.channel].q[band] == distinctQ(j), where);
            QVERIFY2(channelRecords[area.channel].freq[band] == distinctFreq(j), where);
        }
    }
    const auto values = distinctValues();
    for (int i = 0; i < values.size(); ++i)
        QVERIFY2(*values[i].first == values[i].second,
                 qPrintable(QStringLiteral("value %1 is %2, not %3").arg(i).arg(*values[i].first).arg(values[i].second)));
}

void TestStoreImage::parseLeavesFieldsOutsideTheImage()
{
    // These fields have no place in the image: bandCount, bypass and eqType, music's band 10
    // beyond its ten image bands, and effect band 3 beyond its three.
    channelRecords[0].bandCount = 10;
    channelRecords[0].bypass = 255;
    channelRecords[0].eqType = 0;
    channelRecords[0].freq[10] = 777;
    channelRecords[2].gain[3] = 5;
    musicVolume = 44;
    QByteArray image(213, 0);
    parseStore(image);
    QCOMPARE(channelRecords[0].bandCount, 10);
    QCOMPARE(channelRecords[0].bypass, 255);
    QCOMPARE(channelRecords[0].eqType, 0);
    QCOMPARE(channelRecords[0].freq[10], 777.0f);
    QCOMPARE(channelRecords[2].gain[3], 5.0f);
    // A zero byte reads as -12 dB for a gain and 20 Hz for frequency index 0.
    QCOMPARE(channelRecords[0].gain[0], -12.0f);
    QCOMPARE(channelRecords[0].freq[0], 20.0f);
    QCOMPARE(musicVolume, 44);
    musicVolume = 0;
}

void TestStoreImage::parseShortImageReadsZeros()
{
    const QByteArray full = serializeStore();
    effectMode = 4;
    echoRevParams[0] = 9;
    // Only the first 100 bytes are given, and parseStore reads every byte past them as zero.
    parseStore(full.left(100));
    QCOMPARE(effectMode, 0);
    QCOMPARE(echoRevParams[0], 0);
    // Byte 0 still comes from the full image, where the startup gain of 0 dB was written as 120.
    QCOMPARE(channelRecords[0].gain[0], 0.0f);   // within the 100 bytes
    // The effect record's gains start at 130, past the given bytes.
    QCOMPARE(channelRecords[2].gain[0], -12.0f); // beyond them: byte 0
    // With no bytes at all, a Q byte of 0 reads as Q 0.0 and is not raised to 0.3.
    parseStore(QByteArray());
    QCOMPARE(channelRecords[0].q[0], 0.0f);
}

void TestStoreImage::storeAllFrame()
{
    const QByteArray frame = makeStoreAllFrame();
    // The frame is an 8-byte header followed by the 213-byte image.
    QCOMPARE(frame.size(), 221);
    QCOMPARE(frame.left(8).toHex(), QByteArray("a57138323634d513"));
    QCOMPARE(frame.mid(8), serializeStore());
}

QTEST_MAIN(TestStoreImage)
#include "tst_storeimage.moc"
