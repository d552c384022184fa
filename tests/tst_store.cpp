// The parameter store's values at start and its reset of band frequencies.

#include "data/alldata.h"

#include <QtTest>

// Each test reads or changes the global parameter store declared in alldata.h, so init() rebuilds
// it before every run and the tests that change currentChannel put it back to 0 before they
// return.
class TestStore : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and before each data row, so every row starts
    // from the values that initAllData sets.
    void init();

    void startupRecords_data();
    void startupRecords();
    void startupScalars();
    void buttonStyles();
    void resetBandFreqs_data();
    void resetBandFreqs();
    void resetOfCurrentChannel();
    void resetOfNoChannelChangesNothing_data();
    void resetOfNoChannelChangesNothing();
};

// Copies the first count entries of record.freq into a vector so a whole run of frequencies can be
// compared in one QCOMPARE; count must stay within the freq array, and the callers use 31 and 10.
static QVector<float> bands(const EqChannelData &record, int count)
{
    return QVector<float>(record.freq, record.freq + count);
}

void TestStore::init()
{
    initAllData();
}

void TestStore::startupRecords_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QVector<float>>("freqs");
    QTest::addColumn<int>("bandCount");
    // The 21 values here fill bands 10 to 30 of every channel, so each channel's 31 frequencies
    // are a 10-value head followed by this shared tail.
    const QVector<float> upper = {200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600, 2000,
                                  2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    const QVector<float> music = QVector<float>{57, 134, 400, 1000, 2500, 6300, 16000, 6300, 10000, 16000} + upper;
    const QVector<float> effect = QVector<float>{100, 1001, 6300, 400, 629, 1001, 2500, 6300, 10000, 16000} + upper;
    const QVector<float> sub = QVector<float>{63, 120, 250, 400, 629, 1001, 2500, 6300, 10000, 16000} + upper;
    // Music and microphone share one frequency table and 7 bands, effect and centre share another
    // with 3 bands, and the subwoofer has its own head with 3 bands.
    QTest::newRow("music") << 0 << music << 7;
    QTest::newRow("microphone") << 1 << music << 7;
    QTest::newRow("effect") << 2 << effect << 3;
    QTest::newRow("centre") << 3 << effect << 3;
    QTest::newRow("subwoofer") << 4 << sub << 3;
}

void TestStore::startupRecords()
{
    QFETCH(int, channel);
    QFETCH(QVector<float>, freqs);
    QFETCH(int, bandCount);
    const EqChannelData &r = channelRecords[channel];
    QCOMPARE(bands(r, 31), freqs);
    QCOMPARE(r.bandCount, bandCount);
    for (int band = 0; band < 31; ++band) {
        QCOMPARE(r.gain[band], 0.0f);
        QCOMPARE(r.q[band], 1.0f);
    }
    QCOMPARE(r.hpfFreq, 50.0f);
    QCOMPARE(r.lpfFreq, 20000.0f);
    QCOMPARE(r.hpfOn, 1);
    QCOMPARE(r.lpfOn, 0);
    // Reads markerFlags as four raw bytes, each of which must equal 1.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.markerFlags), 4), QByteArray(4, 1));
    QCOMPARE(r.channel, channel);
    QCOMPARE(r.bypass, 0);
    QCOMPARE(r.eqType, 127);
}

void TestStore::startupScalars()
{
    QCOMPARE(musicMaxVolume, 80);
    QCOMPARE(micMaxVolume, 80);
    QCOMPARE(effectMaxVolume, 80);
    QCOMPARE(panelLock, 255);
    QCOMPARE(currentMode, 1);
    QCOMPARE(spareSystemValue4, 1);
    QCOMPARE(musicInput, 1);
    QCOMPARE(musicKey, 5);
    QCOMPARE(micHighPassIndex, 10);
    QCOMPARE(subHighPassIndex, 10);
    QCOMPARE(subLowPassIndex, 255);
    QCOMPARE(windowState, 3);
    QCOMPARE(devicePort, QString("8080"));
    QVERIFY(!deviceAddress.isEmpty());
    // This test never builds a window, so every entry of charts must still be null.
    for (Chartview *chart : charts)
        QVERIFY(!chart);
}

void TestStore::buttonStyles()
{
    // Checks only the start, one inner fragment, the end and the total length of each style sheet.
    QVERIFY(normalButtonStyle.startsWith("QPushButton {border: 1px solid #0097FB;"));
    QVERIFY(normalButtonStyle.contains("color:#1E1E1E;}           QPushButton:hover{"));
    QVERIFY(normalButtonStyle.endsWith("border-radius:3px;color:#141414;}"));
    QVERIFY(selectedButtonStyle.startsWith("QPushButton {border: 1px solid #FA8C00;"));
    QVERIFY(selectedButtonStyle.contains("color:#1E1E1E;}   QPushButton:hover{"));
    QCOMPARE(normalButtonStyle.size(), 528);
    QCOMPARE(selectedButtonStyle.size(), 370);
}

void TestStore::resetBandFreqs_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("bandCount");
    QTest::addColumn<QVector<float>>("freqs");
    // The 111 values mark entries that the reset leaves alone: with 3 or 7 bands only frequencies
    // 0 to 6 are rewritten, and only the 10-band row rewrites all ten.
    QTest::newRow("subwoofer, 3 bands") << 4 << 3
        << QVector<float>{63, 120, 250, 400, 630, 1000, 2500, 111, 111, 111};
    QTest::newRow("effect, 3 bands") << 2 << 3
        << QVector<float>{100, 1001, 6300, 400, 630, 1000, 2500, 111, 111, 111};
    QTest::newRow("music, 7 bands") << 0 << 7
        << QVector<float>{57, 134, 400, 1000, 2500, 6300, 16000, 111, 111, 111};
    QTest::newRow("centre, 10 bands") << 3 << 10
        << QVector<float>{100, 1001, 6300, 400, 630, 1000, 2500, 6300, 10000, 16000};
}

void TestStore::resetBandFreqs()
{
    QFETCH(int, channel);
    QFETCH(int, bandCount);
    QFETCH(QVector<float>, freqs);
    EqChannelData &r = channelRecords[channel];
    // Fills every band with the marker values 111, 3 and 5, so any entry the reset skips still
    // shows its marker afterwards.
    r.bandCount = bandCount;
    for (int band = 0; band < 31; ++band) {
        r.freq[band] = 111;
        r.gain[band] = 3;
        r.q[band] = 5;
    }
    ::resetBandFreqs(channel);
    QCOMPARE(bands(r, 10), freqs);
    for (int band = 0; band < 31; ++band) {
        // Gain and Q go back to 0 and 1 only for bands below bandCount. For example, the subwoofer
        // with 3 bands gets zero gain on bands 0 to 2, and bands 3 to 30 keep gain 3.
        QCOMPARE(r.gain[band], band < bandCount ? 0.0f : 3.0f);
        QCOMPARE(r.q[band], band < bandCount ? 1.0f : 5.0f);
    }
    // Band 10 keeps its marker in every row, including the 10-band one.
    QCOMPARE(r.freq[10], 111.0f);
}

void TestStore::resetOfCurrentChannel()
{
    currentChannel = 1;
    channelRecords[1].gain[0] = 6;
    channelRecords[0].gain[0] = 6;
    ::resetBandFreqs(-1);
    QCOMPARE(channelRecords[1].gain[0], 0.0f);
    QCOMPARE(channelRecords[0].gain[0], 6.0f);
    currentChannel = 0;
}

void TestStore::resetOfNoChannelChangesNothing_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("current");
    // The first two rows pass a channel outside 0 to 4, and the last two pass -1 while
    // currentChannel is outside that range.
    QTest::newRow("channel 5") << 5 << 0;
    QTest::newRow("channel -2") << -2 << 0;
    QTest::newRow("current channel -3") << -1 << -3;
    QTest::newRow("current channel 5") << -1 << 5;
}

void TestStore::resetOfNoChannelChangesNothing()
{
    QFETCH(int, channel);
    QFETCH(int, current);
    for (EqChannelData &record : channelRecords)
        record.gain[0] = 6;
    // Takes a raw byte copy of the whole channelRecords array, so the later comparison catches a
    // change to any field of any channel.
    const QByteArray before(reinterpret_cast<const char *>(channelRecords), sizeof channelRecords);
    currentChannel = current;
    ::resetBandFreqs(channel);
    currentChannel = 0;
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(channelRecords), sizeof channelRecords), before);
}

QTEST_MAIN(TestStore)
#include "tst_store.moc"
