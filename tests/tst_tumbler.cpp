// Mouse events go through the window system layer, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "widgets/tumbler.h"

#include "support/pixelprobe.h"
#include "support/wheelinput.h"

#include <QSignalSpy>
#include <QtTest>

using PixelProbe::capture;
using PixelProbe::extentOf;

namespace {

// The colours a drum is expected to draw the current item's text, its neighbours' text and its
// background in; the tests look for them in captures with extentOf.
const QColor currentText(255, 255, 255);
const QColor neighbourText(140, 140, 140);
const QColor drumBackground(40, 40, 40);

// A drum of 50 x 150 (vertical) or 150 x 50 (horizontal), shown.
void prepare(Tumbler &drum, bool horizontal, int index)
{
    drum.setHorizontal(horizontal);
    // The coordinates in the tests assume this size: along the 150-pixel axis the current item
    // sits in the middle third, 50 to 100, and clicks act on the thirds.
    drum.resize(horizontal ? QSize(150, 50) : QSize(50, 150));
    drum.setCurrentIndex(index);
    drum.show();
}

// A point at a coordinate along the drum's axis, across its middle.
QPoint along(const Tumbler &drum, int coordinate)
{
    // 25 is half the drum's 50-pixel thickness, so every point lies on the centre line and only
    // the coordinate along the axis varies.
    return drum.getHorizontal() ? QPoint(coordinate, 25) : QPoint(25, coordinate);
}

// Where the current item's text is centred along the drum's axis.
int currentTextCentre(Tumbler &drum)
{
    // Only the current item is drawn near white, so the centre of the near-white pixels' bounding
    // box shows how far the drum is scrolled.
    const QRect text = extentOf(capture(&drum), currentText, 30);
    return drum.getHorizontal() ? text.center().x() : text.center().y();
}

} // namespace

class TestTumbler : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: it relies on no drag having happened in this process.
    void firstDragMoveAnnouncesCurrentItem();
    void restingDrawing();
    void drags_data();
    void drags();
    void dragPastARowAnnouncesOnNextMove();
    void clicks_data();
    void clicks();
    void wheel_data();
    void wheel();
    void indexAndValueSetters();
    void listSetter();
    void drumsShareTheLastAnnouncement();
};

void TestTumbler::firstDragMoveAnnouncesCurrentItem()
{
    Tumbler drum;
    prepare(drum, false, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&drum));
    QSignalSpy index(&drum, SIGNAL(currentIndexChanged(int)));
    QSignalSpy value(&drum, SIGNAL(currentValueChanged(QString)));

    QTest::mousePress(&drum, Qt::LeftButton, Qt::NoModifier, along(drum, 75));
    QTest::mouseMove(&drum, along(drum, 70));

    // A 5-pixel move is too short to change the item, yet as the first drag move it announces the
    // current item: index 0, value "1".
    QCOMPARE(index.count(), 1);
    QCOMPARE(index.first().first().toInt(), 0);
    QCOMPARE(value.first().first().toString(), QString("1"));
    QTest::mouseRelease(&drum, Qt::LeftButton, Qt::NoModifier, along(drum, 70));
}

void TestTumbler::restingDrawing()
{
    Tumbler drum;
    drum.resize(50, 150);
    const QImage image = capture(&drum);

    const QRect current = extentOf(image, currentText, 30);
    // The current item's antialiased edges pass through the neighbours' grey,
    // so the neighbour is looked for below the middle band only.
    const QRect next = extentOf(image, neighbourText, 30, QRect(0, 102, 50, 48));
    QVERIFY(!current.isEmpty());
    QVERIFY(!next.isEmpty());
    // The current text must lie wholly inside the middle third of the 150-pixel height.
    QVERIFY(current.top() > 50 && current.bottom() < 100);
    // Nothing above the first item.
    QVERIFY(extentOf(image, neighbourText, 30, QRect(0, 0, 50, 48)).isEmpty());
    // Pixel sizes 18 and 12.
    const double ratio = double(current.height()) / next.height();
    // Glyph heights follow pixel size, so 18 over 12 gives 1.5; the 0.25 margin allows for
    // rounding and antialiased edges, and a failure reports both heights.
    QVERIFY2(qAbs(ratio - 1.5) < 0.25, qPrintable(QString("%1 / %2").arg(current.height()).arg(next.height())));
}

void TestTumbler::drags_data()
{
    // Columns: orientation, starting index, press coordinate, the coordinates moved to in order,
    // the index while the button is down, the index after release, and how many pixels the current
    // text then sits from its resting centre.
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("press");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("whileHeld");
    QTest::addColumn<int>("afterRelease");
    QTest::addColumn<int>("displacement");

    // From 75 to 15 is 60 pixels up, more than one 50-pixel item, so index 1 is current while the
    // button is still held.
    QTest::newRow("up past a row") << false << 0 << 75 << QList<int>{15} << 1 << 1 << 0;
    // From index 3: 10 pixels up snaps on to 4 at release, 5 pixels down stays offset by 5, and 25
    // pixels down snaps back to 2.
    QTest::newRow("short up, advances on release") << false << 3 << 75 << QList<int>{65} << 3 << 4 << 0;
    QTest::newRow("short down, stays displaced") << false << 3 << 75 << QList<int>{80} << 3 << 3 << 5;
    QTest::newRow("longer down, back one on release") << false << 3 << 75 << QList<int>{100} << 3 << 2 << 0;
    // At either end a drag away from the list changes nothing and leaves no offset.
    QTest::newRow("down at the first item is ignored") << false << 0 << 75 << QList<int>{120} << 0 << 0 << 0;
    QTest::newRow("up at the last item is ignored") << false << 11 << 75 << QList<int>{10} << 11 << 11 << 0;
    // From a press at 20, reaching 120 is 100 pixels down, two items, so 5 becomes 3; the last
    // move to 124 adds 4 pixels that release keeps.
    QTest::newRow("down across two rows") << false << 5 << 20 << QList<int>{70, 120, 124} << 3 << 3 << 4;
    // Horizontally, left plays the part of up: 10 pixels left from 3 advances to 4 at release, and
    // 55 pixels right passes an item back to 2.
    QTest::newRow("horizontal, short left advances") << true << 3 << 75 << QList<int>{65} << 3 << 4 << 0;
    QTest::newRow("horizontal, right past a row") << true << 3 << 75 << QList<int>{130} << 2 << 2 << 0;
}

void TestTumbler::drags()
{
    QFETCH(bool, horizontal);
    QFETCH(int, start);
    QFETCH(int, press);
    QFETCH(QList<int>, moves);
    QFETCH(int, whileHeld);
    QFETCH(int, afterRelease);
    QFETCH(int, displacement);

    Tumbler drum;
    prepare(drum, horizontal, start);
    QVERIFY(QTest::qWaitForWindowExposed(&drum));

    QTest::mousePress(&drum, Qt::LeftButton, Qt::NoModifier, along(drum, press));
    for (int move : moves)
        QTest::mouseMove(&drum, along(drum, move));
    // Checked before release, since release may snap to another item.
    QCOMPARE(drum.getCurrentIndex(), whileHeld);
    QTest::mouseRelease(&drum, Qt::LeftButton, Qt::NoModifier, along(drum, moves.last()));

    QCOMPARE(drum.getCurrentIndex(), afterRelease);
    QCOMPARE(drum.getCurrentValue(), QString::number(afterRelease + 1));

    // A second drum, never shown or dragged, at the final index gives the text centre with no
    // scroll offset; the dragged drum's centre minus it must equal displacement within one pixel.
    Tumbler resting;
    resting.setHorizontal(horizontal);
    resting.resize(drum.size());
    resting.setCurrentIndex(afterRelease);
    QVERIFY(qAbs(currentTextCentre(drum) - currentTextCentre(resting) - displacement) <= 1);
}

void TestTumbler::dragPastARowAnnouncesOnNextMove()
{
    Tumbler drum;
    prepare(drum, false, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&drum));
    QTest::mousePress(&drum, Qt::LeftButton, Qt::NoModifier, along(drum, 75));
    // This first 1-pixel move starts the drag before the spies exist, so whatever it emits is not
    // counted.
    QTest::mouseMove(&drum, along(drum, 74));

    QSignalSpy index(&drum, SIGNAL(currentIndexChanged(int)));
    QSignalSpy value(&drum, SIGNAL(currentValueChanged(QString)));
    // Up by 60: held at one row, and the paint that follows makes "2" current
    // with the press position a row higher.
    QTest::mouseMove(&drum, along(drum, 15));
    // Passing a row changes the index at once, but nothing is emitted on that move.
    QCOMPARE(index.count(), 0);
    QCOMPARE(drum.getCurrentIndex(), 1);

    // One more pixel emits both signals once, for the new item.
    QTest::mouseMove(&drum, along(drum, 14));
    QCOMPARE(index.count(), 1);
    QCOMPARE(index.first().first().toInt(), 1);
    QCOMPARE(value.count(), 1);
    QCOMPARE(value.first().first().toString(), QString("2"));

    // 14 is 11 above the moved press position.
    Tumbler resting;
    resting.resize(drum.size());
    resting.setCurrentIndex(1);
    // The dragged text sits 11 pixels above its resting place, so drum minus resting is -11.
    QVERIFY(qAbs(currentTextCentre(drum) - currentTextCentre(resting) + 11) <= 1);
    QTest::mouseRelease(&drum, Qt::LeftButton, Qt::NoModifier, along(drum, 14));
}

void TestTumbler::clicks_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("expected");

    // Clicks at 50 and 100 still step, so the edges of the middle third belong to the outer
    // thirds; only points between them, such as 75, keep the index, and an outer click at the
    // matching end of the list changes nothing.
    QTest::newRow("top third steps back") << 3 << 20 << true << 2;
    QTest::newRow("top edge of the middle") << 3 << 50 << true << 2;
    QTest::newRow("top third at the first item") << 0 << 20 << true << 0;
    QTest::newRow("bottom third steps on") << 3 << 130 << true << 4;
    QTest::newRow("bottom edge of the middle") << 3 << 100 << true << 4;
    QTest::newRow("bottom third at the last item") << 11 << 130 << true << 11;
    QTest::newRow("middle third") << 3 << 75 << true << 3;
    QTest::newRow("clicks switched off") << 3 << 20 << false << 3;
}

void TestTumbler::clicks()
{
    QFETCH(int, start);
    QFETCH(int, at);
    QFETCH(bool, enabled);
    QFETCH(int, expected);

    Tumbler drum;
    prepare(drum, false, start);
    drum.setClickEnable(enabled);
    QVERIFY(QTest::qWaitForWindowExposed(&drum));
    QSignalSpy clicked(&drum, SIGNAL(clicked()));
    QSignalSpy index(&drum, SIGNAL(currentIndexChanged(int)));

    QTest::mouseClick(&drum, Qt::LeftButton, Qt::NoModifier, along(drum, at));

    QCOMPARE(drum.getCurrentIndex(), expected);
    // Both signals fire once when the index moved and not at all otherwise, including at the ends
    // and with clicks switched off.
    QCOMPARE(clicked.count(), expected == start ? 0 : 1);
    QCOMPARE(index.count(), expected == start ? 0 : 1);
}

void TestTumbler::wheel_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("expected");

    // Angles are in eighths of a degree, 120 per notch; positive y moves toward lower indices and
    // negative toward higher, stopping at an end, so 1 up three notches gives 0 and 10 down two
    // gives 11.
    QTest::newRow("up at the first item") << 0 << QPoint(0, 120) << 0;
    QTest::newRow("up one") << 5 << QPoint(0, 120) << 4;
    QTest::newRow("up three from the second") << 1 << QPoint(0, 360) << 0;
    QTest::newRow("down two near the end") << 10 << QPoint(0, -240) << 11;
    QTest::newRow("down at the last item") << 11 << QPoint(0, -120) << 11;
    QTest::newRow("down one") << 5 << QPoint(0, -120) << 6;
    // 90 is short of one notch and leaves the index alone.
    QTest::newRow("less than a step") << 5 << QPoint(0, 90) << 5;
    QTest::newRow("sideways is ignored") << 5 << QPoint(120, 0) << 5;
}

void TestTumbler::wheel()
{
    QFETCH(int, start);
    QFETCH(QPoint, angle);
    QFETCH(int, expected);

    // Each row runs for both orientations with the same expectations, so a horizontal drum reads
    // the y angle exactly as a vertical one and ignores a purely sideways angle.
    for (bool horizontal : {false, true}) {
        Tumbler drum;
        drum.setHorizontal(horizontal);
        drum.setCurrentIndex(start);
        QSignalSpy index(&drum, SIGNAL(currentIndexChanged(int)));
        WheelInput::turnAtCentre(&drum, angle);
        QCOMPARE(drum.getCurrentIndex(), expected);
        QCOMPARE(index.count(), expected == start ? 0 : 1);
    }
}

void TestTumbler::indexAndValueSetters()
{
    Tumbler drum;
    QStringList order;
    connect(&drum, &Tumbler::currentIndexChanged, [&](int i) { order << QString("index %1").arg(i); });
    connect(&drum, &Tumbler::currentValueChanged, [&](const QString &v) { order << "value " + v; });

    // With the default twelve items "1" to "12", indices 12 and -1 and value "13" fall outside the
    // list, and index 0 and value "1" repeat the current item, so none of these five calls emits.
    drum.setCurrentIndex(12);
    drum.setCurrentIndex(-1);
    drum.setCurrentIndex(0);
    drum.setCurrentValue("13");
    drum.setCurrentValue("1");
    QVERIFY(order.isEmpty());

    drum.setCurrentIndex(11);
    drum.setCurrentValue("7");
    // Each change emits the index before the value, and "7" is found at index 6.
    QCOMPARE(order, QStringList({"index 11", "value 12", "index 6", "value 7"}));
    QCOMPARE(drum.getCurrentIndex(), 6);
    QCOMPARE(drum.getCurrentValue(), QString("7"));
}

void TestTumbler::listSetter()
{
    Tumbler drum;
    drum.resize(50, 150);
    drum.setCurrentIndex(4);

    // An empty list is refused: the twelve default items and index 4 stay.
    drum.setListValue(QStringList());
    QCOMPARE(drum.getListValue().count(), 12);
    QCOMPARE(drum.getCurrentIndex(), 4);

    QSignalSpy value(&drum, SIGNAL(currentValueChanged(QString)));
    // A new list resets the index to 0 and emits its first value once; of the two "mid" entries,
    // setCurrentValue picks the first, index 1.
    drum.setListValue({"low", "mid", "high", "mid"});
    QCOMPARE(drum.getCurrentIndex(), 0);
    QCOMPARE(drum.getCurrentValue(), QString("low"));
    QCOMPARE(value.count(), 1);
    drum.setCurrentValue("mid");
    QCOMPARE(drum.getCurrentIndex(), 1);

    // Four items leave some background colour visible while a single item leaves none.
    QVERIFY(!extentOf(capture(&drum), drumBackground, 2).isEmpty());
    drum.setListValue({"only"});
    QCOMPARE(drum.getCurrentValue(), QString("only"));
    QVERIFY(extentOf(capture(&drum), drumBackground, 2).isEmpty());
}

void TestTumbler::drumsShareTheLastAnnouncement()
{
    Tumbler first;
    prepare(first, false, 4);
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QTest::mousePress(&first, Qt::LeftButton, Qt::NoModifier, along(first, 75));
    QTest::mouseMove(&first, along(first, 74));
    QTest::mouseRelease(&first, Qt::LeftButton, Qt::NoModifier, along(first, 74));
    first.hide();

    Tumbler second;
    prepare(second, false, 4);
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    QSignalSpy index(&second, SIGNAL(currentIndexChanged(int)));
    QTest::mousePress(&second, Qt::LeftButton, Qt::NoModifier, along(second, 75));
    QTest::mouseMove(&second, along(second, 74));
    // The second drum's first move is on index 4, already announced by the other drum, so unlike
    // the opening test nothing is emitted.
    QCOMPARE(index.count(), 0);

    // Another item is announced again.
    QTest::mouseMove(&second, along(second, 10));
    QTest::mouseMove(&second, along(second, 9));
    QCOMPARE(index.count(), 1);
    QCOMPARE(index.first().first().toInt(), 5);
    QTest::mouseRelease(&second, Qt::LeftButton, Qt::NoModifier, along(second, 9));
}

QTEST_MAIN(TestTumbler)
#include "tst_tumbler.moc"
