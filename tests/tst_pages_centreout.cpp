// The centre output page: level boxes and sliders and the effect switch,
// driven with mouse, keys and wheel; the command pair each edit sends, the
// store it leaves, and refresh showing the store without sending.

#define QTEST_QPA_MOUSE_HANDLING
#include "data/alldata.h"
#include "pages/centreout.h"
#include "support/pagedriver.h"
#include "support/threadlog.h"
#include "widgets/hslider.h"
#include "widgets/switchbutton.h"

#include <QTranslator>
#include <QtTest>

// Request frame header; each expected frame below goes on with its length byte.
#define H "A5 71 38 32 36 34 "

namespace {

// Each helper pairs a frame with the flag string of one setting. In every expected frame the byte
// after the header counts the bytes that follow it. The last byte is the low byte of the sum of
// the bytes between the two, e.g. 06+02+23 = 2B for a music level of 35 (0x23).
QString music(const char *frame) { return PageDriver::pair("35 82 06 02", frame); }
QString mic(const char *frame) { return PageDriver::pair("35 82 06 03", frame); }
QString effectIn(const char *frame) { return PageDriver::pair("35 82 06 04", frame); }

// Zeroes the three store fields and builds the page. The driver reaches widgets by object name and
// fields by their names, and uses refresh as its refresh step. The first refresh is followed by
// clearSent, so a row's expected frames hold only what its own steps send.
struct CentreFixture {
    CentreFixture()
    {
        centreMusicVolume = centreMicVolume = centreEffectIn = 0;
        page = new CentreOut;
        driver.reset(new PageDriver(page, {page},
                                    {{"centreMusicVolume", &centreMusicVolume},
                                     {"centreMicVolume", &centreMicVolume},
                                     {"centreEffectIn", &centreEffectIn}},
                                    [this] { page->refresh(); }));
        page->refresh();
        driver->clearSent();
    }
    CentreOut *page;
    QScopedPointer<PageDriver> driver;
};

} // namespace

class TestCentreOutPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ThreadLog::install(); }
    void edits_data();
    void edits();
    void refreshShowsStore_data();
    void refreshShowsStore();
    void noRunTimeTexts();
};

void TestCentreOutPage::edits_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("shown");     // "object=text or value"; "focus=" the focused object

    // Return commits, and the box then gives up the focus, which commits once more.
    QTest::newRow("music box: 35 and Return") << QStringList{"type lineEdit_1 35", "key lineEdit_1 Return"}
        << QStringList{music(H "04 06 02 23 2B"), music(H "04 06 02 23 2B")} << "centreMusicVolume" << 35
        << QStringList{"lineEdit_1=35", "horizontalSlider_1=35", "focus="};
    // Tab commits once. The box keeps the typed leading zeros, while the slider and the frame
    // carry 7.
    QTest::newRow("music box: 007 and Tab") << QStringList{"type lineEdit_1 007", "key lineEdit_1 Tab"}
        << QStringList{music(H "04 06 02 07 0F")} << "centreMusicVolume" << 7
        << QStringList{"lineEdit_1=007", "horizontalSlider_1=7"};
    // The comma is read as a group separator, so 0,80 is 80 and the box is rewritten as 80.
    QTest::newRow("mic box: group separator 0,80") << QStringList{"type lineEdit_2 0,80", "key lineEdit_2 Tab"}
        << QStringList{mic(H "04 06 03 50 59")} << "centreMicVolume" << 80
        << QStringList{"lineEdit_2=80", "horizontalSlider_2=80"};
    // 80 is the top of the range. 81 sends nothing and leaves the store and slider at 0, but the
    // box keeps the typed text.
    QTest::newRow("mic box: 81 held back") << QStringList{"type lineEdit_2 81", "key lineEdit_2 Return"}
        << QStringList() << "centreMicVolume" << 0 << QStringList{"lineEdit_2=81", "horizontalSlider_2=0"};
    // Leaving the box without typing still commits, so the current level 0 is sent.
    QTest::newRow("music box: left unchanged sends again") << QStringList{"focus lineEdit_1", "key lineEdit_1 Tab"}
        << QStringList{music(H "04 06 02 00 08")} << "centreMusicVolume" << 0 << QStringList{"lineEdit_1=0"};
    // The box has no step keys or wheel: none of these steps sends a frame or changes the level.
    QTest::newRow("music box: keys and wheel do nothing")
        << QStringList{"focus lineEdit_1", "key lineEdit_1 Up", "key lineEdit_1 Down", "key lineEdit_1 PgUp",
                       "key lineEdit_1 End", "wheel lineEdit_1 2"}
        << QStringList() << "centreMusicVolume" << 0 << QStringList{"lineEdit_1=0"};

    // Right steps the slider by one, and the slider writes the new level into the box.
    QTest::newRow("music slider: Right") << QStringList{"focus horizontalSlider_1", "key horizontalSlider_1 Right"}
        << QStringList{music(H "04 06 02 01 09")} << "centreMusicVolume" << 1 << QStringList{"lineEdit_1=1"};
    // End jumps to the slider's maximum, 80 (0x50).
    QTest::newRow("music slider: End") << QStringList{"focus horizontalSlider_1", "key horizontalSlider_1 End"}
        << QStringList{music(H "04 06 02 50 58")} << "centreMusicVolume" << 80 << QStringList{"lineEdit_1=80"};
    // The wheel moves the slider one step only while the slider has focus; the next row shows that
    // a wheel turn without focus sends nothing.
    QTest::newRow("mic slider: wheel with focus") << QStringList{"focus horizontalSlider_2", "wheel horizontalSlider_2 1"}
        << QStringList{mic(H "04 06 03 01 0A")} << "centreMicVolume" << 1 << QStringList{"lineEdit_2=1"};
    QTest::newRow("mic slider: wheel without focus") << QStringList{"wheel horizontalSlider_2 1"}
        << QStringList() << "centreMicVolume" << 0 << QStringList{"lineEdit_2=0"};
    // The slider ignores Up and Down, though it takes Right and End.
    QTest::newRow("mic slider: Up and Down do not move it")
        << QStringList{"focus horizontalSlider_2", "key horizontalSlider_2 Up", "key horizontalSlider_2 Down"}
        << QStringList() << "centreMicVolume" << 0 << QStringList{"horizontalSlider_2=0"};
    // The typed 007 is sent as 7. Stepping the slider then sends 8 and replaces the box text with
    // the unpadded 8.
    QTest::newRow("mic slider: after a typed value") << QStringList{"type lineEdit_2 007", "key lineEdit_2 Tab",
                                                                    "focus horizontalSlider_2",
                                                                    "key horizontalSlider_2 Right"}
        << QStringList{mic(H "04 06 03 07 10"), mic(H "04 06 03 08 11")} << "centreMicVolume" << 8
        << QStringList{"lineEdit_2=8"};

    // Switching the feed on stores and sends 71 (0x47); switching it off sends and stores 0.
    QTest::newRow("effect feed: on") << QStringList{"click widget_ONOFF"}
        << QStringList{effectIn(H "04 06 04 47 51")} << "centreEffectIn" << 71 << QStringList();
    QTest::newRow("effect feed: on and off") << QStringList{"click widget_ONOFF", "click widget_ONOFF"}
        << QStringList{effectIn(H "04 06 04 47 51"), effectIn(H "04 06 04 00 0A")} << "centreEffectIn" << 0
        << QStringList();
}

// Runs each row's steps on a fresh fixture. It then checks the frames in send order, the named
// store field and each shown value. The text before the first = names the object, and the rest is
// the expected value.
void TestCentreOutPage::edits()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, frames);
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(QStringList, shown);

    CentreFixture fixture;
    QVERIFY(fixture.driver->run(steps));
    QCOMPARE(fixture.driver->sent(), frames);
    QCOMPARE(fixture.driver->field(field), stored);
    for (const QString &expected : shown)
        QCOMPARE(fixture.driver->shown(expected.section('=', 0, 0)), expected.section('=', 1));
}

void TestCentreOutPage::refreshShowsStore_data()
{
    QTest::addColumn<QStringList>("before");     // steps before the store is set
    QTest::addColumn<QList<int>>("store");       // music, mic, effect feed
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QList<int>>("storedAfter");

    // The store values are written straight into the fields, so these rows test refresh on its
    // own.
    QTest::newRow("levels and feed on") << QStringList() << QList<int>{35, 60, 71}
        << QStringList{"35", "60"} << QList<int>{35, 60, 71};
    // 90 is above the slider's 80, so the box shows 80 and refresh writes 80 back to the store.
    // The feed value -1 is kept and, because it is nonzero, the switch is checked.
    QTest::newRow("level beyond 80, feed byte -1") << QStringList() << QList<int>{90, 0, -1}
        << QStringList{"80", "0"} << QList<int>{80, 0, -1};
    // Refresh leaves the box text as typed when the box's level already matches the store, so 007
    // stays.
    QTest::newRow("typed text stays when the level is unchanged")
        << QStringList{"type lineEdit_1 007", "key lineEdit_1 Tab"} << QList<int>{7, 12, 0}
        << QStringList{"007", "12"} << QList<int>{7, 12, 0};
}

void TestCentreOutPage::refreshShowsStore()
{
    QFETCH(QStringList, before);
    QFETCH(QList<int>, store);
    QFETCH(QStringList, boxes);
    QFETCH(QList<int>, storedAfter);

    CentreFixture fixture;
    QVERIFY(fixture.driver->run(before));
    // The before steps may send frames. Clearing them means the check after refresh sees only what
    // refresh itself sends, which must be nothing.
    fixture.driver->clearSent();
    centreMusicVolume = store.at(0);
    centreMicVolume = store.at(1);
    centreEffectIn = store.at(2);
    fixture.page->refresh();

    QCOMPARE(fixture.driver->sent(), QStringList());
    // The two level boxes and sliders are compared; the switch is checked against whether the feed
    // value is nonzero.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(fixture.driver->text(QString("lineEdit_%1").arg(i + 1)), boxes.at(i));
        QCOMPARE(fixture.page->getSlider(i)->value(), storedAfter.at(i));
    }
    QCOMPARE(static_cast<SwitchButton *>(fixture.driver->widget("widget_ONOFF"))->isChecked(), store.at(2) != 0);
    // The store after refresh shows which values refresh clamps and writes back.
    QCOMPARE(QList<int>({centreMusicVolume, centreMicVolume, centreEffectIn}), storedAfter);
}

void TestCentreOutPage::noRunTimeTexts()
{
    CentreFixture fixture;
    QTranslator translator;
    QVERIFY(translator.load(":/language/en.qm"));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // The translator is removed right after retranslate, so the checked texts are the ones
    // retranslate left on the widgets. The box still shows its level 0.
    fixture.page->retranslate();
    QCoreApplication::removeTranslator(&translator);
    const QStringList texts = {"label_2=C Music Vol:", "label_3=C MIC Vol:", "label_6=EFF IN C:", "lineEdit_1=0"};
    for (const QString &expected : texts)
        QCOMPARE(fixture.driver->text(expected.section('=', 0, 0)), expected.section('=', 1));
}

QTEST_MAIN(TestCentreOutPage)
#include "tst_pages_centreout.moc"
