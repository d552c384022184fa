// The effect page with its echo and reverb sub-pages: filter sliders and
// boxes, the mode buttons and every sub-page row, driven with mouse, keys and
// wheel; the command pair each edit sends, the store it leaves, and refresh
// showing the store without sending.

#define QTEST_QPA_MOUSE_HANDLING
#include "data/alldata.h"
#include "pages/effect.h"
#include "pages/mode_effect1.h"
#include "pages/mode_effect2.h"
#include "support/pagedriver.h"
#include "support/stylechangecounter.h"
#include "support/threadlog.h"
#include "widgets/hslider.h"
#include "widgets/mylineedit.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScrollBar>

#include <QStackedLayout>
#include <QTranslator>
#include <QtTest>

// Request frame header; each expected frame below goes on with its length byte.
#define H "A5 71 38 32 36 34 "

namespace {

// Each helper pairs a frame with a setting's flag string, and setting takes the flag as an
// argument for sub-page rows. Filter frames carry the value as two bytes, high byte first: index
// 130 is 00 82. The last byte is the low byte of the sum after the length byte, e.g. 04+02+00+82 =
// 88.
QString reverbHighPass(const char *frame) { return PageDriver::pair("35 82 04 02", frame); }
QString reverbLowPass_(const char *frame) { return PageDriver::pair("35 82 04 03", frame); }
QString echoHighPass(const char *frame) { return PageDriver::pair("35 82 04 04", frame); }
QString echoLowPass_(const char *frame) { return PageDriver::pair("35 82 04 05", frame); }
QString mode(const char *frame) { return PageDriver::pair("35 82 04 1B", frame); }
QString setting(const char *flag, const char *frame) { return PageDriver::pair(flag, frame); }

// Zeroes the mode, the four filter fields and both ten-entry parameter arrays. It names each of
// them, array entries as echoEchoParams[i] and echoRevParams[i], so set steps and field checks can
// reach them. The driver takes the page and both sub-pages as roots, so a step can name a sub-page
// widget as mode_effect1/name. Frames from the first refresh are cleared.
struct EffectFixture {
    EffectFixture()
    {
        effectMode = 0;
        reverbHighPassIndex = reverbLowPass = echoHighPassIndex = echoLowPass = 0;
        std::fill(std::begin(echoEchoParams), std::end(echoEchoParams), 0);
        std::fill(std::begin(echoRevParams), std::end(echoRevParams), 0);

        QHash<QString, int *> fields = {{"effectMode", &effectMode},
                                        {"reverbHighPassIndex", &reverbHighPassIndex},
                                        {"reverbLowPass", &reverbLowPass},
                                        {"echoHighPassIndex", &echoHighPassIndex},
                                        {"echoLowPass", &echoLowPass}};
        for (int i = 0; i < 10; ++i) {
            fields.insert(QString("echoEchoParams[%1]").arg(i), &echoEchoParams[i]);
            fields.insert(QString("echoRevParams[%1]").arg(i), &echoRevParams[i]);
        }
        page = new Effect;
        driver.reset(new PageDriver(page, {page, page->findChild<mode_effect1 *>(), page->findChild<mode_effect2 *>()},
                                    fields, [this] { page->refresh(); }));
        page->refresh();
        driver->clearSent();
    }
    // Takes the layout of the widget named widget as a QStackedLayout and returns the object name
    // of its current page. The result is an empty string when that layout is not stacked or has no
    // current page.
    QString shownSubPage() const
    {
        auto *stack = qobject_cast<QStackedLayout *>(driver->widget("widget")->layout());
        return stack && stack->currentWidget() ? stack->currentWidget()->objectName() : QString();
    }
    Effect *page;
    QScopedPointer<PageDriver> driver;
};

} // namespace

class TestEffectPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThreadLog::install(); }
    void edits_data();
    void edits();
    void subPageRows_data();
    void subPageRows();
    void echoDelayTable();
    void modeShowsSubPageUnrefreshed();
    void lockedSubPage();
    void refreshShowsStore_data();
    void refreshShowsStore();
    void retranslate();
    void subPageScrollBarsTakeTheAreaSheet();
    void subPageRowsAreStyledOnce();
};

void TestEffectPage::edits_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("shown");     // "object=text"

    // Builds a type step and a leave step for one box; the leave key defaults to Return.
    auto type = [](const char *box, const char *text, const char *leave = "Return") {
        return QStringList{QString("type %1 %2").arg(box, text), QString("key %1 %2").arg(box, leave)};
    };

    // High-pass entry snaps down to a frequency the page knows: 151 becomes 150Hz at index 130,
    // sent as 00 82.
    QTest::newRow("high-pass box: 151 falls to 150") << type("lineEdit_1", "151")
        << QStringList{reverbHighPass(H "05 04 02 00 82 88")} << "reverbHighPassIndex" << 130
        << QStringList{"lineEdit_1=150Hz", "horizontalSlider_1=130"};
    // 1001Hz is the top of the range, index 472 (01 D8), the same value that End on the slider
    // reaches.
    QTest::newRow("high-pass box: 1001") << type("lineEdit_1", "1001")
        << QStringList{reverbHighPass(H "05 04 02 01 D8 DF")} << "reverbHighPassIndex" << 472
        << QStringList{"lineEdit_1=1001Hz"};
    // 999 also snaps down, to 998Hz at index 471.
    QTest::newRow("high-pass box: 999 falls to 998") << type("lineEdit_1", "999")
        << QStringList{reverbHighPass(H "05 04 02 01 D7 DE")} << "reverbHighPassIndex" << 471
        << QStringList{"lineEdit_1=998Hz"};
    // The comma is taken as a group separator, so 0,200 is 200Hz at index 155.
    QTest::newRow("high-pass box: group separator 0,200") << type("lineEdit_3", "0,200")
        << QStringList{echoHighPass(H "05 04 04 00 9B A3")} << "echoHighPassIndex" << 155
        << QStringList{"lineEdit_3=200Hz", "horizontalSlider_3=155"};
    QTest::newRow("high-pass box: group separator 1,001") << type("lineEdit_3", "1,001")
        << QStringList{echoHighPass(H "05 04 04 01 D8 E1")} << "echoHighPassIndex" << 472
        << QStringList{"lineEdit_3=1001Hz"};
    // Above 1001 nothing is sent and the store stays 0. The box keeps the bare typed text, without
    // Hz.
    QTest::newRow("high-pass box: 1002 held back") << type("lineEdit_1", "1002")
        << QStringList() << "reverbHighPassIndex" << 0 << QStringList{"lineEdit_1=1002"};
    // Leaving the high-pass box untouched sends nothing and keeps its 20Hz text. The low-pass box
    // does send in this case, as a later row shows.
    QTest::newRow("high-pass box: left with its Hz text") << QStringList{"focus lineEdit_1", "key lineEdit_1 Tab"}
        << QStringList() << "reverbHighPassIndex" << 0 << QStringList{"lineEdit_1=20Hz"};

    // The low-pass store counts hundredths of a kHz above 4: 18 gives (18 - 4) * 100 = 1400, sent
    // as 05 78. A typed KHz suffix is accepted.
    QTest::newRow("low-pass box: 18") << type("lineEdit_2", "18")
        << QStringList{reverbLowPass_(H "05 04 03 05 78 84")} << "reverbLowPass" << 1400
        << QStringList{"lineEdit_2=18KHz", "horizontalSlider_2=1400"};
    QTest::newRow("low-pass box: 18KHz") << type("lineEdit_2", "18KHz")
        << QStringList{reverbLowPass_(H "05 04 03 05 78 84")} << "reverbLowPass" << 1400
        << QStringList{"lineEdit_2=18KHz"};
    // The value is cut, not rounded: 4.35KHz is stored as 34 and shown as 4.34KHz.
    QTest::newRow("low-pass box: 4.35KHz is cut to 4.34") << type("lineEdit_2", "4.35KHz")
        << QStringList{reverbLowPass_(H "05 04 03 00 22 29")} << "reverbLowPass" << 34
        << QStringList{"lineEdit_2=4.34KHz"};
    // The store starts at 50 through set and refresh, so the typed 4.001 is a change. It is cut to
    // 0 and shown as 4KHz.
    QTest::newRow("low-pass box: 4.001") << QStringList{"set reverbLowPass 50", "refresh"} + type("lineEdit_2", "4.001")
        << QStringList{reverbLowPass_(H "05 04 03 00 00 07")} << "reverbLowPass" << 0
        << QStringList{"lineEdit_2=4KHz"};
    // For the echo low-pass box, 4.5 gives (4.5 - 4) * 100 = 50.
    QTest::newRow("low-pass box: echo 4.5") << type("lineEdit_4", "4.5")
        << QStringList{echoLowPass_(H "05 04 05 00 32 3B")} << "echoLowPass" << 50
        << QStringList{"lineEdit_4=4.5KHz", "horizontalSlider_4=50"};
    // Leaving the low-pass box unchanged still sends its current value 0.
    QTest::newRow("low-pass box: left unchanged sends again") << QStringList{"focus lineEdit_2", "key lineEdit_2 Tab"}
        << QStringList{reverbLowPass_(H "05 04 03 00 00 07")} << "reverbLowPass" << 0
        << QStringList{"lineEdit_2=4KHz"};
    // Each of these texts is outside 4 to 18 kHz, has a lowercase suffix, is infinite, is not a
    // number, is far out of range, or holds no number. None of them sends, and the store stays 50.
    // Unlike the high-pass box, the box goes back to 4.5KHz.
    for (const char *refused : {"18.5", "3.9", "18khz", "inf", "-inf", "nan", "1e300", "-1e300", "abc", "KHz"}) {
        QTest::newRow(qPrintable(QString("low-pass box: '%1' refused").arg(refused)))
            << QStringList{"set echoLowPass 50", "refresh"} + type("lineEdit_4", refused)
            << QStringList() << "echoLowPass" << 50 << QStringList{"lineEdit_4=4.5KHz", "horizontalSlider_4=50"};
    }

    // Each Right is one step of 0.01 kHz and sends its own frame.
    QTest::newRow("slider: Right twice") << QStringList{"focus horizontalSlider_2", "key horizontalSlider_2 Right",
                                                        "key horizontalSlider_2 Right"}
        << QStringList{reverbLowPass_(H "05 04 03 00 01 08"), reverbLowPass_(H "05 04 03 00 02 09")}
        << "reverbLowPass" << 2 << QStringList{"lineEdit_2=4.02KHz"};
    QTest::newRow("slider: End") << QStringList{"focus horizontalSlider_1", "key horizontalSlider_1 End"}
        << QStringList{reverbHighPass(H "05 04 02 01 D8 DF")} << "reverbHighPassIndex" << 472
        << QStringList{"lineEdit_1=1001Hz"};
    // One wheel step on the focused echo high-pass slider moves it to index 1, shown as 21Hz.
    QTest::newRow("slider: wheel with focus") << QStringList{"focus horizontalSlider_3", "wheel horizontalSlider_3 1"}
        << QStringList{echoHighPass(H "05 04 04 00 01 09")} << "echoHighPassIndex" << 1
        << QStringList{"lineEdit_3=21Hz"};
    QTest::newRow("slider: Up does not move it") << QStringList{"focus horizontalSlider_4", "key horizontalSlider_4 Up"}
        << QStringList() << "echoLowPass" << 0 << QStringList{"lineEdit_4=4KHz"};

    // The mode buttons send 4 for echo + reverb and 0 for echo + echo, under the flag 35 82 04 1B.
    QTest::newRow("mode: echo + reverb") << QStringList{"click pushButton_Echo_Rev"}
        << QStringList{mode(H "04 04 1B 04 23")} << "effectMode" << 4 << QStringList();
    // Clicking the button of the mode already stored sends nothing.
    QTest::newRow("mode: current mode sends nothing") << QStringList{"click pushButton_Echo_Echo"}
        << QStringList() << "effectMode" << 0 << QStringList();
    // Mode 4 is set through the store. The first click is on the current mode and sends nothing,
    // so only the switch back is sent.
    QTest::newRow("mode: back to echo + echo")
        << QStringList{"set effectMode 4", "refresh", "click pushButton_Echo_Rev", "click pushButton_Echo_Echo"}
        << QStringList{mode(H "04 04 1B 00 1F")} << "effectMode" << 0 << QStringList();

    // Each echo sub-page slider sends under its own flag; one delay step shows 24ms.
    QTest::newRow("echo: A delay step") << QStringList{"focus mode_effect1/horizontalSlider_2",
                                                       "key mode_effect1/horizontalSlider_2 Right"}
        << QStringList{setting("35 82 04 07", H "04 04 07 01 0C")} << "echoEchoParams[1]" << 1
        << QStringList{"mode_effect1/label_2=24ms"};
    // The wheel on a focused repeat slider steps it by one.
    QTest::newRow("echo: A repeat") << QStringList{"focus mode_effect1/horizontalSlider_1",
                                                   "wheel mode_effect1/horizontalSlider_1 1"}
        << QStringList{setting("35 82 04 06", H "04 04 06 01 0B")} << "echoEchoParams[0]" << 1
        << QStringList{"mode_effect1/label_1=1"};
    // Up does not move sub-page sliders either.
    QTest::newRow("echo: Up does not move it") << QStringList{"focus mode_effect1/horizontalSlider_3",
                                                              "key mode_effect1/horizontalSlider_3 Up"}
        << QStringList() << "echoEchoParams[2]" << 0 << QStringList{"mode_effect1/label_3=0"};
    // The reverb sub-page is shown by storing mode 4 and refreshing; one time step shows 0.1s.
    QTest::newRow("reverb: time 1 step") << QStringList{"set effectMode 4", "refresh",
                                                        "focus mode_effect2/horizontalSlider_5",
                                                        "key mode_effect2/horizontalSlider_5 Right"}
        << QStringList{setting("35 82 04 12", H "04 04 12 01 17")} << "echoRevParams[4]" << 1
        << QStringList{"mode_effect2/label_5=0.1s"};
    // PgUp moves this slider by one, the same as a single step.
    QTest::newRow("reverb: high cut 2") << QStringList{"set effectMode 4", "refresh",
                                                       "focus mode_effect2/horizontalSlider_10",
                                                       "key mode_effect2/horizontalSlider_10 PgUp"}
        << QStringList{setting("35 82 04 17", H "04 04 17 01 1C")} << "echoRevParams[9]" << 1
        << QStringList{"mode_effect2/label_10=1"};
}

void TestEffectPage::edits()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, frames);
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(QStringList, shown);

    EffectFixture fixture;
    QVERIFY(fixture.driver->run(steps));
    QCOMPARE(fixture.driver->sent(), frames);
    QCOMPARE(fixture.driver->field(field), stored);
    for (const QString &expected : shown)
        QCOMPARE(fixture.driver->shown(expected.section('=', 0, 0)), expected.section('=', 1));
}

void TestEffectPage::subPageRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("textAtMaximum");
    QTest::addColumn<QString>("frame");     // sent by End

    // There is one entry per sub-page row, in display order: mode 0 entries are the echo sub-page
    // and mode 4 entries the reverb sub-page. The frame is what End sends, carrying the maximum.
    const struct {
        int mode;
        const char *caption;
        int maximum;
        const char *text;
        const char *flag;
        const char *frame;
    } rows[] = {
        {0, "Echo-A Rep", 15, "15", "35 82 04 06", H "04 04 06 0F 19"},
        {0, "Echo-A Dly", 15, "196ms", "35 82 04 07", H "04 04 07 0F 1A"},
        {0, "Echo-A Vol", 80, "80", "35 82 04 08", H "04 04 08 50 5C"},
        {0, "Echo-B Vol", 80, "80", "35 82 04 09", H "04 04 09 50 5D"},
        {0, "Echo-B H_Cut", 100, "100", "35 82 04 0A", H "04 04 0A 64 72"},
        {0, "Echo-B L/R", 127, "127", "35 82 04 0B", H "04 04 0B 7F 8E"},
        {0, "Echo-B Rep", 100, "100", "35 82 04 0C", H "04 04 0C 64 74"},
        {0, "Echo-B Dly", 127, "381ms", "35 82 04 0D", H "04 04 0D 7F 90"},
        {4, "Echo Rep", 15, "15", "35 82 04 0E", H "04 04 0E 0F 21"},
        {4, "Echo Dly", 15, "196ms", "35 82 04 0F", H "04 04 0F 0F 22"},
        {4, "Echo Vol", 80, "80", "35 82 04 10", H "04 04 10 50 64"},
        {4, "REV Vol", 80, "80", "35 82 04 11", H "04 04 11 50 65"},
        {4, "REV 1 Time", 60, "6s", "35 82 04 12", H "04 04 12 3C 52"},
        {4, "REV 2 Time", 60, "6s", "35 82 04 13", H "04 04 13 3C 53"},
        {4, "REV 3 Time", 60, "6s", "35 82 04 14", H "04 04 14 3C 54"},
        {4, "REV Dly", 40, "40ms", "35 82 04 15", H "04 04 15 28 41"},
        {4, "REV H_Cut1", 100, "100", "35 82 04 16", H "04 04 16 64 7E"},
        {4, "REV H_Cut2", 100, "100", "35 82 04 17", H "04 04 17 64 7F"},
    };
    int row = 0;
    int lastMode = 0;
    for (const auto &r : rows) {
        // Row numbers restart at 0 when the mode changes, so each is an index within its own
        // sub-page. The first mode 4 entry, Echo Rep, finds lastMode 0 and gets row 0.
        row = r.mode == lastMode ? row : 0;
        lastMode = r.mode;
        QTest::newRow(r.caption) << r.mode << row++ << r.caption << r.maximum << r.text
                                 << setting(r.flag, r.frame);
    }
}

// Every row of both sub-pages: caption, range, value text at the end of the
// range and the command it sends.
void TestEffectPage::subPageRows()
{
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(int, maximum);
    QFETCH(QString, textAtMaximum);
    QFETCH(QString, frame);

    EffectFixture fixture;
    // Setting the mode and refreshing shows the sub-page whose row is checked.
    effectMode = mode;
    fixture.page->refresh();
    const QString subPage = mode == 4 ? "mode_effect2" : "mode_effect1";
    const QString slider = QString("%1/horizontalSlider_%2").arg(subPage).arg(row + 1);
    // Captions are label_111 onward and value labels label_1 onward. Both line up with
    // horizontalSlider_ at row plus one, e.g. row 0 uses label_111, label_1 and
    // horizontalSlider_1.
    QCOMPARE(fixture.driver->text(QString("%1/label_%2").arg(subPage).arg(111 + row)), caption);
    QCOMPARE(fixture.driver->widget(slider)->property("minimum").toInt(), 0);
    QCOMPARE(fixture.driver->widget(slider)->property("maximum").toInt(), maximum);
    // From the zeroed store, End sends exactly one frame with the maximum. The matching entry in
    // the shown sub-page's array is set to that maximum.
    QVERIFY(fixture.driver->run({"focus " + slider, "key " + slider + " End"}));
    QCOMPARE(fixture.driver->sent(), QStringList{frame});
    QCOMPARE(fixture.driver->text(QString("%1/label_%2").arg(subPage).arg(row + 1)), textAtMaximum);
    QCOMPARE((mode == 4 ? echoRevParams : echoEchoParams)[row], maximum);
}

// The delay label walks the echo delay table step by step.
void TestEffectPage::echoDelayTable()
{
    // Sixteen texts cover values 0 to 15. Fifteen Right presses from 0 collect values 1 to 15.
    // Home then returns to 0, whose text is put first, and sends a sixteenth frame.
    const QStringList table = {"12ms", "24ms", "36ms", "49ms", "61ms", "73ms", "86ms", "98ms",
                               "110ms", "122ms", "135ms", "147ms", "159ms", "172ms", "184ms", "196ms"};
    EffectFixture fixture;
    QVERIFY(fixture.driver->run({"focus mode_effect1/horizontalSlider_2"}));
    QStringList shown;
    for (int i = 0; i < 15; ++i) {
        QVERIFY(fixture.driver->run({"key mode_effect1/horizontalSlider_2 Right"}));
        shown << fixture.driver->text("mode_effect1/label_2");
    }
    QVERIFY(fixture.driver->run({"key mode_effect1/horizontalSlider_2 Home"}));
    shown.prepend(fixture.driver->text("mode_effect1/label_2"));
    QCOMPARE(shown, table);
    QCOMPARE(fixture.driver->sent().size(), 16);
}

// A mode click shows the other sub-page as it was; the processor's answer
// refreshes it later.
void TestEffectPage::modeShowsSubPageUnrefreshed()
{
    EffectFixture fixture;
    QCOMPARE(fixture.shownSubPage(), QString("mode_effect1"));
    // The store entry changes before the click, but the click only switches the shown sub-page.
    // Its label keeps the old 0 until refresh.
    echoRevParams[0] = 7;
    QVERIFY(fixture.driver->run({"click pushButton_Echo_Rev"}));
    QCOMPARE(fixture.shownSubPage(), QString("mode_effect2"));
    QCOMPARE(fixture.driver->text("mode_effect2/label_1"), QString("0"));
    QCOMPARE(fixture.driver->widget("pushButton_Echo_Rev")->styleSheet(), selectedButtonStyle);
    QCOMPARE(fixture.driver->widget("pushButton_Echo_Echo")->styleSheet(), normalButtonStyle);
    fixture.page->refresh();
    QCOMPARE(fixture.driver->text("mode_effect2/label_1"), QString("7"));
    // Refresh sends nothing, so the one frame is from the mode click.
    QCOMPARE(fixture.driver->sent(), QStringList{mode(H "04 04 1B 04 23")});
}

void TestEffectPage::lockedSubPage()
{
    EffectFixture fixture;
    auto *subPage = fixture.page->findChild<mode_effect2 *>();
    // Locking acts only on the reverb sub-page: its ten sliders are disabled and their value
    // labels recoloured. The echo sub-page's first slider stays enabled.
    subPage->lockSliders();
    for (int i = 0; i < 10; ++i) {
        QVERIFY(!subPage->getSlider(i)->isEnabled());
        QCOMPARE(subPage->getValueLabel(i)->styleSheet(), QString("color: rgb(255, 140, 0);"));
    }
    // Index 10, one past the last row, gives null.
    QVERIFY(!subPage->getSlider(10));
    QVERIFY(fixture.page->findChild<mode_effect1 *>()->getSlider(0)->isEnabled());
}

void TestEffectPage::refreshShowsStore_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("settings");
    QTest::addColumn<QString>("marked");         // empty: neither mode button
    QTest::addColumn<QString>("subPage");
    QTest::addColumn<QStringList>("labels");     // the shown sub-page's value labels
    QTest::addColumn<QList<int>>("storedAfter");

    // In mode 4 the ten reverb entries are shown as stored, e.g. time 5 as 0.5s and delay 40 as
    // 40ms.
    QTest::newRow("echo + reverb") << 4 << QList<int>{3, 15, 80, 40, 5, 60, 0, 40, 100, 7}
        << "pushButton_Echo_Rev" << "mode_effect2"
        << QStringList{"3", "196ms", "80", "40", "0.5s", "6s", "0", "40ms", "100", "7"}
        << QList<int>{3, 15, 80, 40, 5, 60, 0, 40, 100, 7};
    // 200 is beyond the repeat slider: its end is stored back. Entries 8 and 9
    // have no row and stay as they are.
    QTest::newRow("echo + echo, one value out of range") << 0 << QList<int>{200, 0, 1, 2, 3, 127, 4, 5, 9, 9}
        << "pushButton_Echo_Echo" << "mode_effect1"
        << QStringList{"15", "0", "1", "2", "3", "127", "4", "15ms"}
        << QList<int>{15, 0, 1, 2, 3, 127, 4, 5, 9, 9};
    // An unknown mode marks neither button and shows the echo sub-page. Its labels stay 0 although
    // its store entries are 5, and the store is left as set.
    QTest::newRow("unknown mode") << 7 << QList<int>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5}
        << "" << "mode_effect1"
        << QStringList{"0", "0", "0", "0", "0", "0", "0", "0"}
        << QList<int>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
}

void TestEffectPage::refreshShowsStore()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, settings);
    QFETCH(QString, marked);
    QFETCH(QString, subPage);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, storedAfter);

    EffectFixture fixture;
    effectMode = mode;
    // The filter indices are picked so each box text differs: 130 is 150Hz, 50 is 4.5KHz, 472 is
    // 1001Hz and 1400 is 18KHz.
    reverbHighPassIndex = 130;
    reverbLowPass = 50;
    echoHighPassIndex = 472;
    echoLowPass = 1400;
    // The settings go into the array of the sub-page the mode selects; for any mode but 4 that is
    // the echo array.
    int *array = mode == 4 ? echoRevParams : echoEchoParams;
    for (int i = 0; i < 10; ++i)
        array[i] = settings.at(i);
    fixture.page->refresh();

    QCOMPARE(fixture.driver->sent(), QStringList());
    for (const char *button : {"pushButton_Echo_Echo", "pushButton_Echo_Rev"})
        QCOMPARE(fixture.driver->widget(button)->styleSheet(), button == marked ? selectedButtonStyle : normalButtonStyle);
    QCOMPARE(fixture.shownSubPage(), subPage);
    const QStringList boxes = {"150Hz", "4.5KHz", "1001Hz", "18KHz"};
    const QList<int> sliders = {130, 50, 472, 1400};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(fixture.page->getLineEdit(i)->text(), boxes.at(i));
        QCOMPARE(fixture.driver->widget(QString("horizontalSlider_%1").arg(i + 1))->property("value").toInt(), sliders.at(i));
    }
    // Only as many value labels as the row lists are checked; the echo sub-page has eight.
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(fixture.driver->text(QString("%1/label_%2").arg(subPage).arg(i + 1)), labels.at(i));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(array[i], storedAfter.at(i));
    // Refresh leaves the filter fields as they were set.
    QCOMPARE(reverbHighPassIndex, 130);
    QCOMPARE(echoLowPass, 1400);
}

void TestEffectPage::retranslate()
{
    EffectFixture fixture;
    QTranslator translator;
    QVERIFY(translator.load(":/language/en.qm"));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The translator is removed before the checks, so these are texts retranslate wrote, sub-page
    // captions included. The high-pass box still shows 20Hz.
    fixture.page->retranslate();
    QCoreApplication::removeTranslator(&translator);

    const QStringList texts = {"label_2=REV-HP:", "label_3=REV-LP:", "label_4=Echo-HP:", "label_5=Echo-LP:",
                               "label=Eff-Mode: ", "pushButton_Echo_Echo=Echo + Echo", "lineEdit_1=20Hz",
                               "mode_effect1/label_111=Echo-A Rep", "mode_effect2/label_114=REV Vol"};
    for (const QString &expected : texts)
        QCOMPARE(fixture.driver->text(expected.section('=', 0, 0)), expected.section('=', 1));
}

// Each sub-page's scroll area gives its vertical scroll bar a 13 pixel width.
// The area styles its bars as it is made, before the form gives it that sheet.
void TestEffectPage::subPageScrollBarsTakeTheAreaSheet()
{
    EffectFixture f;
    for (QWidget *subPage : {static_cast<QWidget *>(f.page->findChild<mode_effect1 *>()),
                             static_cast<QWidget *>(f.page->findChild<mode_effect2 *>())}) {
        auto *area = subPage->findChild<QAbstractScrollArea *>();
        QVERIFY(area);
        QCOMPARE(area->verticalScrollBar()->sizeHint().width(), 13);
    }
}

// The rows of a sub-page take their style once, as they are made inside the
// scroll area; built apart and moved into it, they would be styled again.
void TestEffectPage::subPageRowsAreStyledOnce()
{
    // The counter is made before the page, so it sees every style change from the page's
    // construction onward.
    const StyleChangeCounter counter;
    Effect page;
    for (QWidget *subPage : {static_cast<QWidget *>(page.findChild<mode_effect1 *>()),
                             static_cast<QWidget *>(page.findChild<mode_effect2 *>())}) {
        for (const char *name : {"horizontalSlider_1", "label_1", "horizontalSlider_6"}) {
            QWidget *widget = subPage->findChild<QWidget *>(QLatin1String(name));
            QVERIFY(widget);
            // Each checked widget must have exactly one style change: the first slider, the first
            // value label and the sixth slider on both sub-pages.
            QCOMPARE(counter.count(widget), 1);
        }
    }
}

QTEST_MAIN(TestEffectPage)
#include "tst_pages_effect.moc"
