// The band slider: paging by groove presses, its cap, the wheel, its ticks,
// keys and focus signals.

#include "support/controlinput.h"
#include "support/scrollpage.h"
#include "support/sliderchecks.h"
#include "widgets/dslider.h"

#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

using ControlInput::activate;
using ControlInput::mouseMoveWithButton;
using ControlInput::wheel;

namespace {

// Gives the tests the slider's own style option, to find its groove and handle.
class ProbeSlider : public DSlider
{
public:
    using DSlider::DSlider;
    using DSlider::initStyleOption;

    // Asks the current style for one subcontrol's rectangle, using the style option the slider
    // itself would paint with, so that tests press where the style really places the groove and
    // handle.
    QRect subRect(QStyle::SubControl control)
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
    }

    // A point on the groove, outside the handle, whose press aims at `target`.
    QPoint groovePointFor(int target)
    {
        // Scans the groove's middle column row by row and stops at the first row that fits.
        const QRect groove = subRect(QStyle::SC_SliderGroove);
        const QRect handle = subRect(QStyle::SC_SliderHandle);
        const int x = groove.center().x();
        for (int y = groove.top(); y <= groove.bottom(); ++y) {
            // The row's offset from the handle centre is added to the handle's top, giving the top
            // edge a handle centred on the press would have. pixelPosToRangeValue turns that edge
            // into a value.
            const int p = y - handle.center().y() + handle.top();
            // Rows inside the handle are skipped, because a press there grabs the handle instead
            // of pressing the groove.
            if (pixelPosToRangeValue(p) == target && !handle.contains(x, y))
                return QPoint(x, y);
        }
        // Returned when no groove row maps to the target. Callers check x >= 0 before pressing.
        return QPoint(-1, -1);
    }
};

} // namespace

// Each _data slot feeds rows to the slot of the same name, which runs once per row.
class TestDSlider : public QObject
{
    Q_OBJECT

private slots:
    void dsliderGroovePressClimbsInSteps();
    void dsliderGroovePressBelowUsesBasePaging();
    void dsliderCap_data();
    void dsliderCap();
    void dsliderWheel_data();
    void dsliderWheel();
    void dsliderTicks_data();
    void dsliderTicks();
    void sliderKeys_data();
    void sliderKeys();
    void sliderFocusSignals();
};

// Builds an upright slider, 30 by 260, at 60 of 0..120 with a page step of 1, so the groove-press
// tests can expect moves of exactly one.
static ProbeSlider *bandSlider(QWidget *window)
{
    ProbeSlider *slider = new ProbeSlider(window);
    slider->setOrientation(Qt::Vertical);
    slider->setGeometry(10, 10, 30, 260);
    slider->setRange(0, 120);
    slider->setPageStep(1);
    slider->setValue(60);
    return slider;
}

// A band slider at 60 of 0..120 standing upright, with a page step of 10.
static QSlider *keySlider(QWidget *window)
{
    // Only the page step changes, which is why Page Up from 60 is expected to reach 70.
    QSlider *slider = bandSlider(window);
    slider->setPageStep(10);
    return slider;
}

void TestDSlider::dsliderGroovePressClimbsInSteps()
{
    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    QVERIFY(activate(&window));

    // Target 100 lies above the value 60, so the press pages upward.
    const QPoint point = slider->groovePointFor(100);
    QVERIFY(point.x() >= 0);
    QList<int> values;
    connect(slider, &QSlider::valueChanged, [&values](int v) { values << v; });

    QTest::mousePress(slider, Qt::LeftButton, {}, point);
    // The press alone makes the first step: 60 + 1 = 61.
    QCOMPARE(slider->value(), 61);
    // Holding the button keeps stepping; QTRY polls until at least four more steps have come.
    QTRY_VERIFY(slider->value() >= 65);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, point);
    const int released = slider->value();
    // After release the value must stay still, so no repeat outlives the button.
    QTest::qWait(350);
    QCOMPARE(slider->value(), released);
    // Ending short of 100 shows that the release stopped the climb, not the target.
    QVERIFY(released < 100);

    // One page step at a time, never a jump.
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(values.at(i), 61 + i);
}

void TestDSlider::dsliderGroovePressBelowUsesBasePaging()
{
    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    QVERIFY(activate(&window));

    // Target 20 lies below 60, so the press must page down once, to 59.
    const QPoint point = slider->groovePointFor(20);
    QVERIFY(point.x() >= 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, point);
    QCOMPARE(slider->value(), 59);
    // The slider's first QTimer child must be idle, so pressing below repeats nothing here.
    QVERIFY(!slider->findChild<QTimer *>()->isActive());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, point);
}

// Chooses the input that dsliderCap drives. Q_DECLARE_METATYPE lets it serve as a QTest column.
enum CapAction { GroovePress, WheelUp, HandleDrag, KeyEnd };
Q_DECLARE_METATYPE(CapAction)

void TestDSlider::dsliderCap_data()
{
    QTest::addColumn<CapAction>("action");
    QTest::addColumn<int>("expected");

    QTest::newRow("groove press stops at the cap") << GroovePress << 70;
    QTest::newRow("wheel stops at the cap") << WheelUp << 70;
    QTest::newRow("handle drag stops at the cap") << HandleDrag << 70;
    // End ignores the cap and reaches the range maximum of 120.
    QTest::newRow("base keys go past the cap") << KeyEnd << 120;
}

void TestDSlider::dsliderCap()
{
    QFETCH(CapAction, action);
    QFETCH(int, expected);

    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    // Mouse and wheel moves may go no higher than 70. Starting at 66 with a step of 3, a notch
    // gives 69, and a second would give 72, so it must clamp to 70.
    slider->setMaxLimit(70);
    slider->setValue(66);
    slider->setStep(3);
    QVERIFY(activate(&window));
    slider->setFocus();

    switch (action) {
    case GroovePress: {
        const QPoint point = slider->groovePointFor(110);
        QVERIFY(point.x() >= 0);
        QTest::mousePress(slider, Qt::LeftButton, {}, point);
        // QTRY waits for 70. The value must then hold at 70 after 250 ms more, so repeats keep
        // stopping at the cap.
        QTRY_COMPARE(slider->value(), expected);
        QTest::qWait(250);
        QCOMPARE(slider->value(), expected);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, point);
        break;
    }
    case WheelUp:
        wheel(slider, 120);
        QCOMPARE(slider->value(), 69);
        wheel(slider, 120);
        break;
    case HandleDrag: {
        const QPoint grab = slider->subRect(QStyle::SC_SliderHandle).center();
        QTest::mousePress(slider, Qt::LeftButton, {}, grab);
        // A 20-pixel upward drag on an upright slider must raise the value.
        mouseMoveWithButton(slider, QPoint(grab.x(), grab.y() - 20), Qt::LeftButton);
        QVERIFY(slider->value() > 66);
        // Dragging to the top edge would overshoot 70 if nothing capped the drag.
        mouseMoveWithButton(slider, QPoint(grab.x(), 0), Qt::LeftButton);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(grab.x(), 0));
        break;
    }
    case KeyEnd:
        QTest::keyClick(slider, Qt::Key_End);
        break;
    }
    QCOMPARE(slider->value(), expected);
}

void TestDSlider::dsliderWheel_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");

    // With the default step of 1, 119 + 1 = 120.
    QTest::newRow("up from 119 reaches the cap") << 119 << QList<int>() << 120 << 120;
    QTest::newRow("up at the cap stays") << 120 << QList<int>() << 120 << 120;
    QTest::newRow("up by a step of 5") << 60 << QList<int>{5} << 120 << 65;
    QTest::newRow("up by 5 near the cap stops at it") << 118 << QList<int>{5} << 120 << 120;
    QTest::newRow("down by a step of 5") << 60 << QList<int>{5} << -120 << 55;
    QTest::newRow("down at the minimum stays") << 0 << QList<int>() << -120 << 0;
    // A zero delta counts as downward: 60 becomes 59.
    QTest::newRow("zero delta steps down") << 60 << QList<int>() << 0 << 59;
    // The refused step leaves the default of 1, giving 61.
    QTest::newRow("step 0 is refused") << 60 << QList<int>{0} << 120 << 61;
    // Steps are applied in order; -3 is refused, so step 4 stays and 60 + 4 = 64.
    QTest::newRow("step -3 is refused") << 60 << QList<int>{4, -3} << 120 << 64;
}

void TestDSlider::dsliderWheel()
{
    QFETCH(int, start);
    QFETCH(QList<int>, steps);
    QFETCH(int, delta);
    QFETCH(int, expected);

    // Unfocused on purpose: the band slider takes the wheel without focus.
    DSlider *slider = new DSlider;
    // Before the value is compared, the page's area must activate, scrollsUnderWheel must hold,
    // and controlKeepsWheel must hold for this slider and delta.
    ScrollPage page(slider);
    slider->setRange(0, 120);
    slider->setValue(start);
    // Each row's steps go through setStep in their listed order.
    for (int s : steps)
        slider->setStep(s);
    QVERIFY(activate(&page.area));
    QVERIFY(page.scrollsUnderWheel());

    QVERIFY(page.controlKeepsWheel(slider, delta));
    QCOMPARE(slider->value(), expected);
}

void TestDSlider::dsliderTicks_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("ticks");

    // Only TicksBothSides should show the grey at both probed pixels; TicksLeft and NoTicks should
    // show it at neither.
    QTest::newRow("both sides") << int(QSlider::TicksBothSides) << true;
    QTest::newRow("left only") << int(QSlider::TicksLeft) << false;
    QTest::newRow("none") << int(QSlider::NoTicks) << false;
}

void TestDSlider::dsliderTicks()
{
    QFETCH(int, position);
    QFETCH(bool, ticks);

    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    // Widened from 30 to 60 so there is room for ticks on both sides.
    slider->setGeometry(10, 10, 60, 260);
    slider->setTickPosition(QSlider::TickPosition(position));
    QVERIFY(activate(&window));

    // The first long tick line runs along y = 5 from x = 1; the last short one
    // ends at the right edge.
    const QImage image = slider->grab().toImage();
    QCOMPARE(image.pixelColor(1, 5) == QColor(150, 150, 150), ticks);
    // An eighth of the height less 10: (260 - 10) * 0.125 = 31.25.
    const float interval = (slider->height() - 10) * 0.125f;
    // int(6 * 31.25 + 5 + 31.25) = int(223.75) = row 223.
    const int lastShort = int(6 * interval + 5 + interval);
    QCOMPARE(image.pixelColor(slider->width() - 1, lastShort) == QColor(100, 100, 100), ticks);
}

void TestDSlider::sliderKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("lefts");
    QTest::addColumn<int>("rights");
    QTest::addColumn<int>("expected");

    // lefts and rights count the signals expected from one key press. Left and Right emit them and
    // leave the value at 60.
    QTest::newRow("band: Left is a signal") << int(Qt::Key_Left) << 1 << 0 << 60;
    QTest::newRow("band: Right is a signal") << int(Qt::Key_Right) << 0 << 1 << 60;
    QTest::newRow("band: Up moves") << int(Qt::Key_Up) << 0 << 0 << 61;
    QTest::newRow("band: Down moves") << int(Qt::Key_Down) << 0 << 0 << 59;
    QTest::newRow("band: Page Up moves") << int(Qt::Key_PageUp) << 0 << 0 << 70;
    QTest::newRow("band: Home moves") << int(Qt::Key_Home) << 0 << 0 << 0;
}

void TestDSlider::sliderKeys()
{
    QFETCH(int, key);
    QFETCH(int, lefts);
    QFETCH(int, rights);
    QFETCH(int, expected);

    QWidget window;
    window.resize(100, 300);
    // The slider comes from keySlider, so Page Up moves by 10 and Home goes to 0.
    SliderChecks::checkKey(keySlider(&window), &window, key, lefts, rights, expected);
}

// The slider is created with no parent window.
void TestDSlider::sliderFocusSignals()
{
    // The band slider takes the wheel without focus too.
    SliderChecks::checkFocusSignals(keySlider(nullptr), 1);
}

// QTEST_MAIN supplies main, which runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDSlider)
#include "tst_dslider.moc"
