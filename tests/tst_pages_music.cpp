// The music page: each control driven with mouse, keys and wheel, the command
// pair each edit sends, the store it leaves, and refresh showing the store
// without sending.

#define QTEST_QPA_MOUSE_HANDLING
#include "data/alldata.h"
#include "pages/music.h"
#include "support/pagedriver.h"
#include "support/threadlog.h"
#include "widgets/switchbutton.h"

#include <QPushButton>
#include <QTranslator>
#include <QtTest>

// Request frame header; each expected frame below goes on with its length byte.
#define H "A5 71 38 32 36 34 "

namespace {

// Expected sent entry for a source button: the "35 82 08 0B" pair with its frame, formatted by
// PageDriver. In these frames the byte before the last is the stored value, e.g. source 6 goes out
// as 06.
QString input(const char *frame) { return PageDriver::pair("35 82 08 0B", frame); }
// Key edits use the "35 82 08 0A" pair; the byte before the last is the key, 00 to 0A.
QString key(const char *frame) { return PageDriver::pair("35 82 08 0A", frame); }
// Limit slider edits use "35 82 02 02"; the byte before the last is the slider value.
QString limit(const char *frame) { return PageDriver::pair("35 82 02 02", frame); }
// Exciter switch edits use "35 82 02 03"; the byte before the last is FF when on and 00 when off.
QString exciter(const char *frame) { return PageDriver::pair("35 82 02 03", frame); }

// Steps for the three key buttons; PageDriver runs each "click" step on the named object.
const QString flat = "click pushButton_Failing_Tone";
const QString sharp = "click pushButton_Raising_Tone";
const QString natural = "click pushButton_Normal_Tone";

// Repeats one step n times, so times(6, flat) means six flat presses in a row; an n of zero or
// less gives an empty list.
QStringList times(int n, const QString &step) { QStringList steps; for (int i = 0; i < n; ++i) steps << step; return steps; }

// Source buttons in stored-value order: entry i is the button for musicInput i+1. That is why
// pushButton_input_7 (value 6, OPT) comes before pushButton_input_6 (value 7).
const char *const inputButtons[] = {"pushButton_input_1", "pushButton_input_2", "pushButton_input_3",
                                    "pushButton_input_4", "pushButton_input_5", "pushButton_input_7",
                                    "pushButton_input_6", "pushButton_input_8", "pushButton_input_9"};

// Builds a fresh Music page over a known store: source 1, key 5 (natural), limit 0 and exciter
// off. PageDriver gets the page, the globals by name for "set" steps and field(), and the refresh
// callback behind "refresh" steps. The first refresh's output is cleared, so sent() holds only
// what later steps cause.
struct MusicFixture {
    MusicFixture()
    {
        musicInput = 1;
        musicKey = 5;
        musicOutLimit = 0;
        musicExciter = 0;
        page = new Music;
        driver.reset(new PageDriver(page, {page},
                                    {{"musicInput", &musicInput}, {"musicKey", &musicKey},
                                     {"musicOutLimit", &musicOutLimit}, {"musicExciter", &musicExciter}},
                                    [this] { page->refresh(); }));
        page->refresh();
        driver->clearSent();
    }
    Music *page;
    QScopedPointer<PageDriver> driver;
};

} // namespace

class TestMusicPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThreadLog::install(); }
    void edits_data();
    void edits();
    void limitTrace();
    void refreshShowsStore_data();
    void refreshShowsStore();
    void retranslate_data();
    void retranslate();
    void visibleSources();
};

// Each row is a step script, the frames it must send in order, one global read back afterwards,
// and object texts that must then be shown.
void TestMusicPage::edits_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("shown");     // "object=text"

    // Clicking the source already marked sends nothing. After "set musicInput 4" and a refresh,
    // button 4 is marked and clicking it sends nothing too, so the mark follows the store.
    QTest::newRow("input: marked source sends nothing") << QStringList{"click pushButton_input_1"}
        << QStringList() << "musicInput" << 1 << QStringList();
    QTest::newRow("input: second source") << QStringList{"click pushButton_input_2"}
        << QStringList{input(H "04 08 0B 02 15")} << "musicInput" << 2 << QStringList();
    QTest::newRow("input: OPT is source 6") << QStringList{"click pushButton_input_7"}
        << QStringList{input(H "04 08 0B 06 19")} << "musicInput" << 6 << QStringList();
    QTest::newRow("input: marked after refresh") << QStringList{"set musicInput 4", "refresh", "click pushButton_input_4"}
        << QStringList() << "musicInput" << 4 << QStringList();

    // The limit slider runs 0..6. Its texts include OFF at 0, 1V at 2, 1.2V at 3 and 2V at 6. Each
    // key or wheel step sends its own frame, so three Rights send three frames.
    QTest::newRow("limit: Right three times") << QStringList{"focus horizontalSlider", "key horizontalSlider Right",
                                                             "key horizontalSlider Right", "key horizontalSlider Right"}
        << QStringList{limit(H "04 02 02 01 05"), limit(H "04 02 02 02 06"), limit(H "04 02 02 03 07")}
        << "musicOutLimit" << 3 << QStringList{"lineEdit=1.2V"};
    QTest::newRow("limit: End") << QStringList{"focus horizontalSlider", "key horizontalSlider End"}
        << QStringList{limit(H "04 02 02 06 0A")} << "musicOutLimit" << 6 << QStringList{"lineEdit=2V"};
    // Up and Down leave the slider where it is, and without focus the wheel does nothing.
    QTest::newRow("limit: Up and Down do not move it") << QStringList{"focus horizontalSlider", "key horizontalSlider Up",
                                                                      "key horizontalSlider Down"}
        << QStringList() << "musicOutLimit" << 0 << QStringList{"lineEdit=OFF"};
    QTest::newRow("limit: wheel with focus") << QStringList{"focus horizontalSlider", "wheel horizontalSlider 2"}
        << QStringList{limit(H "04 02 02 01 05"), limit(H "04 02 02 02 06")} << "musicOutLimit" << 2
        << QStringList{"lineEdit=1V"};
    QTest::newRow("limit: wheel without focus") << QStringList{"wheel horizontalSlider 1"}
        << QStringList() << "musicOutLimit" << 0 << QStringList();

    // The exciter switch stores 255 when on and 0 when off, and sends a frame on each change.
    QTest::newRow("exciter: on") << QStringList{"click widget_ONOFF"}
        << QStringList{exciter(H "04 02 03 FF 04")} << "musicExciter" << 255 << QStringList();
    QTest::newRow("exciter: on and off") << QStringList{"click widget_ONOFF", "click widget_ONOFF"}
        << QStringList{exciter(H "04 02 03 FF 04"), exciter(H "04 02 03 00 05")} << "musicExciter" << 0
        << QStringList();

    // Keys run 0..10 with 5 as natural. Flat steps down from 4 (b1) to 0 (b5) and sharp steps up
    // from 6 (#1) to 10 (#5). The pressed button's text names the key it sent.
    QTest::newRow("key: flat from natural") << QStringList{flat} << QStringList{key(H "04 08 0A 04 16")}
        << "musicKey" << 4 << QStringList{"pushButton_Failing_Tone=b1"};
    QTest::newRow("key: sharp from natural") << QStringList{sharp} << QStringList{key(H "04 08 0A 06 18")}
        << "musicKey" << 6 << QStringList{"pushButton_Raising_Tone=#1"};
    // A sixth flat after b5 (0) wraps back to b1 (4) instead of stopping; sharp wraps from #5 (10)
    // to #1 (6) the same way.
    QTest::newRow("key: flat wraps at b5") << times(6, flat)
        << QStringList{key(H "04 08 0A 04 16"), key(H "04 08 0A 03 15"), key(H "04 08 0A 02 14"),
                       key(H "04 08 0A 01 13"), key(H "04 08 0A 00 12"), key(H "04 08 0A 04 16")}
        << "musicKey" << 4 << QStringList{"pushButton_Failing_Tone=b1"};
    QTest::newRow("key: sharp wraps at #5") << times(6, sharp)
        << QStringList{key(H "04 08 0A 06 18"), key(H "04 08 0A 07 19"), key(H "04 08 0A 08 1A"),
                       key(H "04 08 0A 09 1B"), key(H "04 08 0A 0A 1C"), key(H "04 08 0A 06 18")}
        << "musicKey" << 6 << QStringList{"pushButton_Raising_Tone=#1"};
    // Each side remembers the key last sent on it. After three flats reach b3 (2), sharp sends #1,
    // and the next flat returns to b3 instead of b1.
    QTest::newRow("key: crossing sides returns to the key left") << (times(3, flat) << sharp << flat << sharp)
        << QStringList{key(H "04 08 0A 04 16"), key(H "04 08 0A 03 15"), key(H "04 08 0A 02 14"),
                       key(H "04 08 0A 06 18"), key(H "04 08 0A 02 14"), key(H "04 08 0A 06 18")}
        << "musicKey" << 6 << QStringList{"pushButton_Failing_Tone=b3", "pushButton_Raising_Tone=#1"};
    // Natural sends 5 on every press, even twice in a row, and clears both memories, so the flat
    // after it starts again at b1.
    QTest::newRow("key: natural sends each time and forgets") << (times(3, flat) << natural << natural << flat)
        << QStringList{key(H "04 08 0A 04 16"), key(H "04 08 0A 03 15"), key(H "04 08 0A 02 14"),
                       key(H "04 08 0A 05 17"), key(H "04 08 0A 05 17"), key(H "04 08 0A 04 16")}
        << "musicKey" << 4 << QStringList{"pushButton_Failing_Tone=b1", "pushButton_Raising_Tone=#1"};
    QTest::newRow("key: natural shows b1 and #1 again") << (times(3, flat) << natural)
        << QStringList{key(H "04 08 0A 04 16"), key(H "04 08 0A 03 15"), key(H "04 08 0A 02 14"),
                       key(H "04 08 0A 05 17")}
        << "musicKey" << 5 << QStringList{"pushButton_Failing_Tone=b1", "pushButton_Raising_Tone=#1"};
    // A refresh seeds the memory from the store. At b3 (2) the next flat sends b4 (1), and at #5
    // (10) sharp wraps to #1.
    QTest::newRow("key: refresh at b3, flat steps on") << QStringList{"set musicKey 2", "refresh", flat}
        << QStringList{key(H "04 08 0A 01 13")} << "musicKey" << 1 << QStringList{"pushButton_Failing_Tone=b4"};
    QTest::newRow("key: refresh at #5, sharp wraps") << QStringList{"set musicKey 10", "refresh", sharp}
        << QStringList{key(H "04 08 0A 06 18")} << "musicKey" << 6 << QStringList{"pushButton_Raising_Tone=#1"};
    // A key byte of 200 arrives as -56; keys outside 0..10 name no key.
    QTest::newRow("key: byte -56, flat") << QStringList{"set musicKey -56", "refresh", flat}
        << QStringList{key(H "04 08 0A 04 16")} << "musicKey" << 4 << QStringList{"pushButton_Failing_Tone=b1"};
    QTest::newRow("key: byte -56, sharp") << QStringList{"set musicKey -56", "refresh", sharp}
        << QStringList{key(H "04 08 0A 06 18")} << "musicKey" << 6 << QStringList{"pushButton_Raising_Tone=#1"};
    // For stored values such as 11 and 127, the first press on either side starts from b1 or #1; a
    // second sharp from 127 goes on to #2 (7).
    QTest::newRow("key: 11, flat") << QStringList{"set musicKey 11", "refresh", flat}
        << QStringList{key(H "04 08 0A 04 16")} << "musicKey" << 4 << QStringList{"pushButton_Failing_Tone=b1"};
    QTest::newRow("key: 127, sharp twice") << QStringList{"set musicKey 127", "refresh", sharp, sharp}
        << QStringList{key(H "04 08 0A 06 18"), key(H "04 08 0A 07 19")} << "musicKey" << 7
        << QStringList{"pushButton_Raising_Tone=#2"};
    // A key outside 0..10 counts towards its side: a refresh remembers it one
    // step on, a crossing remembers it as it is; either way the next press on
    // that side wraps instead of going back to a key remembered before.
    QTest::newRow("key: 12 after a refresh, sharp wraps") << (times(3, sharp) << flat << "set musicKey 12" << "refresh" << sharp)
        << QStringList{key(H "04 08 0A 06 18"), key(H "04 08 0A 07 19"), key(H "04 08 0A 08 1A"),
                       key(H "04 08 0A 04 16"), key(H "04 08 0A 06 18")}
        << "musicKey" << 6 << QStringList{"pushButton_Raising_Tone=#1"};
    // Here the store changes with no refresh. The flat then sends b1 (4), and the sharp after it
    // sends #1 (6) rather than stepping on from the #3 sent earlier.
    QTest::newRow("key: 12 left by flat, sharp wraps") << (times(3, sharp) << flat << "set musicKey 12" << flat << sharp)
        << QStringList{key(H "04 08 0A 06 18"), key(H "04 08 0A 07 19"), key(H "04 08 0A 08 1A"),
                       key(H "04 08 0A 04 16"), key(H "04 08 0A 04 16"), key(H "04 08 0A 06 18")}
        << "musicKey" << 6 << QStringList{"pushButton_Raising_Tone=#1", "pushButton_Failing_Tone=b1"};
    QTest::newRow("key: -3 after a refresh, flat wraps") << (times(3, flat) << sharp << "set musicKey -3" << "refresh" << flat)
        << QStringList{key(H "04 08 0A 04 16"), key(H "04 08 0A 03 15"), key(H "04 08 0A 02 14"),
                       key(H "04 08 0A 06 18"), key(H "04 08 0A 04 16")}
        << "musicKey" << 4 << QStringList{"pushButton_Failing_Tone=b1"};
    QTest::newRow("key: -3 left by sharp, flat wraps") << (times(3, flat) << sharp << "set musicKey -3" << sharp << flat)
        << QStringList{key(H "04 08 0A 04 16"), key(H "04 08 0A 03 15"), key(H "04 08 0A 02 14"),
                       key(H "04 08 0A 06 18"), key(H "04 08 0A 06 18"), key(H "04 08 0A 04 16")}
        << "musicKey" << 4 << QStringList{"pushButton_Failing_Tone=b1"};
}

// Each shown entry is split at its first '='. The object name is the part before it and the
// expected text is everything after it, so the text may itself contain '='.
void TestMusicPage::edits()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, frames);
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(QStringList, shown);

    MusicFixture fixture;
    QVERIFY(fixture.driver->run(steps));
    QCOMPARE(fixture.driver->sent(), frames);
    QCOMPARE(fixture.driver->field(field), stored);
    for (const QString &expected : shown)
        QCOMPARE(fixture.driver->shown(expected.section('=', 0, 0)), expected.section('=', 1));
}

// The page prints a debug trace for each limit edit. ignoreMessage requires exactly "music_limit
// 3", two spaces included, so the Right from 2 must trace the new value, not the old.
void TestMusicPage::limitTrace()
{
    MusicFixture fixture;
    musicOutLimit = 2;
    fixture.page->refresh();   // sends nothing, traces nothing
    QTest::ignoreMessage(QtDebugMsg, "music_limit  3");
    QVERIFY(fixture.driver->run({"focus horizontalSlider", "key horizontalSlider Right"}));
    QCOMPARE(fixture.driver->sent(), QStringList{limit(H "04 02 02 03 07")});
}

// Rows store values the controls may not take. Exciter -1 still counts as on. Source 7 marks the
// hidden pushButton_input_6. Source 12 and key -56 mark no button. Limit 9 puts the slider at its
// end, 6. Limit 1 reads 0.775V and limit 5 reads 1.75V.
void TestMusicPage::refreshShowsStore_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("exciter");
    QTest::addColumn<QString>("markedInput");   // empty: none marked
    QTest::addColumn<QString>("markedKey");     // empty: none marked
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<int>("sliderValue");
    QTest::addColumn<QString>("limitText");

    QTest::newRow("Bluetooth, #3, 1.75V, exciter on") << 4 << 8 << 5 << 255
        << "pushButton_input_4" << "pushButton_Raising_Tone" << "#3" << 5 << "1.75V";
    QTest::newRow("b5, exciter byte -1") << 2 << 0 << 1 << -1
        << "pushButton_input_2" << "pushButton_Failing_Tone" << "b5" << 1 << "0.775V";
    QTest::newRow("hidden source, natural") << 7 << 5 << 0 << 0
        << "pushButton_input_6" << "pushButton_Normal_Tone" << "" << 0 << "OFF";
    QTest::newRow("no source, key byte -56, limit 9") << 12 << -56 << 9 << 0
        << "" << "" << "" << 6 << "2V";
}

void TestMusicPage::refreshShowsStore()
{
    QFETCH(int, input);
    QFETCH(int, key);
    QFETCH(int, limit);
    QFETCH(int, exciter);
    QFETCH(QString, markedInput);
    QFETCH(QString, markedKey);
    QFETCH(QString, keyText);
    QFETCH(int, sliderValue);
    QFETCH(QString, limitText);

    // The fixture's constructor has already refreshed once and cleared that output. The store is
    // then changed and refreshed again, so sent() covers only this refresh.
    MusicFixture fixture;
    musicInput = input;
    musicKey = key;
    musicOutLimit = limit;
    musicExciter = exciter;
    fixture.page->refresh();

    QCOMPARE(fixture.driver->sent(), QStringList());
    // Names are compared with markedInput by content, so an empty markedInput expects every button
    // in the normal style.
    for (const char *name : inputButtons)
        QCOMPARE(fixture.driver->widget(name)->styleSheet(),
                 name == markedInput ? selectedButtonStyle : normalButtonStyle);
    for (const char *name : {"pushButton_Failing_Tone", "pushButton_Normal_Tone", "pushButton_Raising_Tone"})
        QCOMPARE(fixture.driver->widget(name)->styleSheet(),
                 name == markedKey ? selectedButtonStyle : normalButtonStyle);
    // Rows with no marked key skip the text check, and so does the natural row, whose expected
    // text is empty.
    if (!keyText.isEmpty())
        QCOMPARE(fixture.driver->text(markedKey), keyText);
    QCOMPARE(fixture.driver->widget("horizontalSlider")->property("value").toInt(), sliderValue);
    QCOMPARE(fixture.driver->text("lineEdit"), limitText);
    QCOMPARE(static_cast<SwitchButton *>(fixture.driver->widget("widget_ONOFF"))->isChecked(), exciter != 0);
    // A limit outside 0..6 is stored back as the slider's end; the rest is kept.
    QCOMPARE(musicOutLimit, sliderValue);
    QCOMPARE(musicInput, input);
    QCOMPARE(musicKey, key);
    QCOMPARE(musicExciter, exciter);
}

// The fixed texts read the same under both catalogues, and both rows check them.
void TestMusicPage::retranslate_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QStringList>("texts");   // "object=text"

    const QStringList fixed = {"label_2=Music Out Limit:", "label_5=EXCITER:  ", "pushButton_input_5=MP3",
                               "pushButton_input_7=OPT"};
    QTest::newRow("English") << ":/language/en.qm"
        << (QStringList{"pushButton_input_1=DVD", "pushButton_input_2=VOD", "label_3=Music-KEY:",
                        "label_4=Music-Input:", "pushButton_input_3=Audio", "pushButton_input_4=BT"} + fixed);
    QTest::newRow("Chinese") << ":/language/ch.qm"
        << (QStringList{"pushButton_input_1=数字", "pushButton_input_2=模拟", "label_3=音乐变调：",
                        "label_4=音乐输入：", "pushButton_input_3=光纤", "pushButton_input_4=蓝牙"} + fixed);
}

void TestMusicPage::retranslate()
{
    QFETCH(QString, catalogue);
    QFETCH(QStringList, texts);

    MusicFixture fixture;
    QTranslator translator;
    QVERIFY(translator.load(catalogue));
    // The translator is removed right after retranslate(). The texts it set stay on the widgets,
    // and later rows and tests run with no catalogue installed.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    fixture.page->retranslate();
    QCoreApplication::removeTranslator(&translator);

    for (const QString &expected : texts)
        QCOMPARE(fixture.driver->text(expected.section('=', 0, 0)), expected.section('=', 1));
    QCOMPARE(fixture.driver->sent(), QStringList());
}

// Three of the nine source buttons are hidden; the user sees two rows of three.
void TestMusicPage::visibleSources()
{
    MusicFixture fixture;
    QTranslator translator;
    QVERIFY(translator.load(":/language/ch.qm"));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    fixture.page->retranslate();
    QCoreApplication::removeTranslator(&translator);

    // QMap keeps its keys sorted, so first() is the topmost row and values() run left to right.
    QMap<int, QMap<int, QString>> rows;   // y, then x, to text
    // getInputButton takes 0..8; 9 and -1 give null, as checked at the end.
    for (int i = 0; i < 9; ++i) {
        QWidget *button = fixture.page->getInputButton(i);
        if (button->isVisible())
            rows[button->mapTo(fixture.page, QPoint()).y()][button->mapTo(fixture.page, QPoint()).x()] =
                button->property("text").toString();
    }
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.first().values(), QStringList({"数字", "模拟", "OPT"}));
    QCOMPARE(rows.last().values(), QStringList({"光纤", "蓝牙", "MP3"}));
    QVERIFY(!fixture.page->getInputButton(9));
    QVERIFY(!fixture.page->getInputButton(-1));
}

QTEST_MAIN(TestMusicPage)
#include "tst_pages_music.moc"
