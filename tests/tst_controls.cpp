/*
 * Drives the project's custom controls through mouse, key, wheel and focus events shaped like real
 * ones, then checks their values, emitted signals and grabbed pixels. Windows are shown and
 * activated first, since focus, keys and many mouse paths depend on an active window. Wheel and
 * move events are sent as spontaneous so that an ignored one travels up to the parents; ScrollPage
 * uses this to show whether a notch leaks from a control into a scrolling page, and MoveRecorder
 * to show whether a drag leaks to the window. FocusPair gives each control a neighbour to lose
 * focus to, and the pixel helpers locate knobs, captions and images by their exact colours.
 */
#include "widgets/animationbutton.h"
#include "widgets/dslider.h"
#include "widgets/hslider.h"
#include "widgets/mybutton.h"
#include "widgets/mylineedit.h"
#include "widgets/switchbutton.h"

#include <QApplication>
#include <QCursor>
#include <QIntValidator>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Shows a top-level window and waits until it is the active one, so that focus,
// key and mouse events behave as they do for a user.
bool activate(QWidget *window)
{
    window->show();
    // The active window is set before waiting, so the wait ends once the window system agrees;
    // callers wrap the result in QVERIFY.
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// One wheel notch, delivered as the window system would: spontaneous, so an
// ignored event travels on to the parents. sendEvent() would clear the flag.
bool wheel(QWidget *target, int delta)
{
    const QPoint pos = target->rect().center();
    // One notch is 120 in angleDelta; a negative delta is a notch downwards, and the pixel delta
    // is left empty.
    QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
    // A parent may accept what the target ignored, so true alone does not prove the target took
    // the notch; ScrollPage also checks its scroll bar.
    return event.isAccepted();
}

// A move with buttons held and none changing, as in a drag, made spontaneous so an ignored move
// reaches the parent.
void mouseMoveWithButton(QWidget *target, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(pos), QPointF(target->mapToGlobal(pos)),
                      Qt::NoButton, buttons, Qt::NoModifier);
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// Gives the tests the slider's own style option, to find its groove and handle.
class ProbeSlider : public DSlider
{
public:
    using DSlider::DSlider;
    using DSlider::initStyleOption;

    // Asks the style with the slider's own option, so the rectangle matches what the slider
    // paints.
    QRect subRect(QStyle::SubControl control)
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, control, this);
    }

    // A point on the groove, outside the handle, whose press aims at `target`.
    QPoint groovePointFor(int target)
    {
        const QRect groove = subRect(QStyle::SC_SliderGroove);
        const QRect handle = subRect(QStyle::SC_SliderHandle);
        const int x = groove.center().x();
        // Scans the groove's centre column from top to bottom and returns the first row that
        // converts to the target and lies outside the handle.
        for (int y = groove.top(); y <= groove.bottom(); ++y) {
            // Shifts y by the handle's centre-to-top offset before converting it to a value.
            const int p = y - handle.center().y() + handle.top();
            if (pixelPosToRangeValue(p) == target && !handle.contains(x, y))
                return QPoint(x, y);
        }
        // No row fits; callers check x >= 0 before pressing.
        return QPoint(-1, -1);
    }
};

class ScrollPage
{
public:
    // The layout reparents the control into the page's content, which the scroll area then owns.
    explicit ScrollPage(QWidget *control)
    {
        QWidget *content = new QWidget;
        QVBoxLayout *layout = new QVBoxLayout(content);
        label = new QLabel(QStringLiteral("row"), content);
        layout->addWidget(label);
        layout->addWidget(control);
        // A label, the control and 1000 pixels of spacing are far taller than the 200 pixel area,
        // so the page has room to scroll.
        layout->addSpacing(1000);
        area.setWidget(content);
        area.resize(300, 200);
    }

    // The page scrolls under a notch on its own rows, so that a notch leaking
    // from a control would show; it is left at the top again.
    bool scrollsUnderWheel()
    {
        // A notch down over the label should move the page.
        wheel(label, -120);
        const bool scrolled = area.verticalScrollBar()->value() > 0;
        // Reset to the top, so controlKeepsWheel can demand a value of exactly 0.
        area.verticalScrollBar()->setValue(0);
        return scrolled;
    }

    // The control takes the notch, and the page stays where it was.
    bool controlKeepsWheel(QWidget *control, int delta)
    {
        return wheel(control, delta) && area.verticalScrollBar()->value() == 0;
    }

    QScrollArea area;
    QLabel *label;
};

// A window with a control above a value field that can take the focus from it.
class FocusPair
{
public:
    // The control is moved into the window before the line edit, so Tab from it reaches the line
    // edit and Backtab comes back.
    explicit FocusPair(QWidget *control)
    {
        QVBoxLayout *layout = new QVBoxLayout(&window);
        control->setParent(&window);
        other = new MyLineEdit(&window);
        layout->addWidget(control);
        layout->addWidget(other);
    }

    QWidget window;
    MyLineEdit *other;
};

// Records the parent's view of mouse moves that its children let through.
class MoveRecorder : public QWidget
{
public:
    int moves = 0;

protected:
    // Counts and accepts each move that reaches the window, so a move a child ignored shows as one
    // more count.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        ++moves;
        event->accept();
    }
};

// Exact colours the switch tests look for; a pixel counts only when every channel matches, so
// antialiased edges are not found.
const QColor knobOff(80, 80, 80);
const QColor knobOn(100, 184, 255);
const QColor trackOn(209, 233, 255);

QColor pixel(QWidget *widget, int x, int y)
{
    // Renders the widget afresh on every call, so the pixel reflects the latest state.
    return widget->grab().toImage().pixelColor(x, y);
}

// Left edge of the knob on the middle row, found by its colour; -1 when absent.
int knobLeft(SwitchButton *button)
{
    const QImage image = button->grab().toImage();
    // Which colour to look for follows the checked state, so this only finds the knob once the
    // colours have switched.
    const QColor knob = button->isChecked() ? knobOn : knobOff;
    const int y = image.height() / 2;
    // Scans the middle row left to right; the first pixel of the knob colour gives its left edge,
    // for example 2 for an unchecked 100 x 30 switch.
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == knob)
            return x;
    }
    return -1;
}

bool slideRunning(SwitchButton *button)
{
    // Takes the first QTimer child of the switch as its slide timer.
    return button->findChild<QTimer *>()->isActive();
}

// Bounding box of the pixels of exactly one colour.
QRect colourBox(QWidget *widget, const QColor &colour)
{
    const QImage image = widget->grab().toImage();
    // A null QRect united with a pixel gives that pixel, so the box grows from nothing and stays
    // empty when no pixel matches.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Bounding box of the pure red pixels the image test paints with.
QRect redBox(QWidget *widget)
{
    return colourBox(widget, Qt::red);
}

bool isUniform(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    // Every pixel is compared with the top-left one; any other value means something was painted.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

} // namespace

class TestControls : public QObject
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

    void hsliderWheel_data();
    void hsliderWheel();

    void sliderKeys_data();
    void sliderKeys();
    void sliderFocusSignals_data();
    void sliderFocusSignals();

    void lineEditKeys_data();
    void lineEditKeys();
    void lineEditWheel_data();
    void lineEditWheel();
    void lineEditCommitsOnEveryFocusLoss_data();
    void lineEditCommitsOnEveryFocusLoss();
    void lineEditFocusInAfterBase();

    void buttonDoubleClickCloses();
    void buttonSwallowsMoves();

    void switchPressToggles_data();
    void switchPressToggles();
    void switchDoubleClickTogglesTwice();
    void switchSetCheckedIsSilent();
    void switchSetCheckedSlidesAfterChangeBug();
    void switchPressDuringSlideReverses();
    void switchResizeMovesKnob();
    void switchNarrowSlideEnds();
    void switchStyleEnds_data();
    void switchStyleEnds();
    void switchCaption_data();
    void switchCaption();
    void switchCaptionFollowsFont();

    void animationWithoutImagePaintsNothing();
    void animationHoverZooms();
    void animationEnterDuringLeave();
    void animationTwoEnters();
    void animationCaptionColour();
};

// ---- DSlider ---------------------------------------------------------------

static ProbeSlider *bandSlider(QWidget *window)
{
    // Upright, 30 x 260, range 0..120 at 60, with a page step of 1; rowSlider raises the page step
    // to 10.
    ProbeSlider *slider = new ProbeSlider(window);
    slider->setOrientation(Qt::Vertical);
    slider->setGeometry(10, 10, 30, 260);
    slider->setRange(0, 120);
    slider->setPageStep(1);
    slider->setValue(60);
    return slider;
}

enum SliderKind { BandSlider, PageSlider };
Q_DECLARE_METATYPE(SliderKind)

// A band slider at 60 of 0..120 standing upright, or a page slider at 50 of
// 0..100 lying; both with a page step of 10.
static QSlider *rowSlider(SliderKind kind, QWidget *window)
{
    // Both kinds end with a page step of 10, so Page Up moves the band slider from 60 to 70.
    QSlider *slider;
    if (kind == BandSlider) {
        slider = bandSlider(window);
    } else {
        slider = new HSlider(window);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(50);
    }
    slider->setPageStep(10);
    return slider;
}

void TestControls::dsliderGroovePressClimbsInSteps()
{
    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    QVERIFY(activate(&window));

    // A press at this point aims at 100, above the current 60.
    const QPoint point = slider->groovePointFor(100);
    QVERIFY(point.x() >= 0);
    QList<int> values;
    connect(slider, &QSlider::valueChanged, [&values](int v) { values << v; });

    QTest::mousePress(slider, Qt::LeftButton, {}, point);
    // The press itself moves one page step, to 61.
    QCOMPARE(slider->value(), 61);
    // Holding the button repeats the step until the value has climbed at least to 65.
    QTRY_VERIFY(slider->value() >= 65);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, point);
    const int released = slider->value();
    // 350 ms after release the value must not have changed, so the repeat stops with the release
    // and never reaches the target of 100.
    QTest::qWait(350);
    QCOMPARE(slider->value(), released);
    QVERIFY(released < 100);

    // One page step at a time, never a jump.
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(values.at(i), 61 + i);
}

void TestControls::dsliderGroovePressBelowUsesBasePaging()
{
    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    QVERIFY(activate(&window));

    // Aims at 20, below the handle at 60.
    const QPoint point = slider->groovePointFor(20);
    QVERIFY(point.x() >= 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, point);
    // One step down, to 59, and no repeat timer left running.
    QCOMPARE(slider->value(), 59);
    QVERIFY(!slider->findChild<QTimer *>()->isActive());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, point);
}

enum CapAction { GroovePress, WheelUp, HandleDrag, KeyEnd };
Q_DECLARE_METATYPE(CapAction)

void TestControls::dsliderCap_data()
{
    QTest::addColumn<CapAction>("action");
    QTest::addColumn<int>("expected");

    // Pointer and wheel paths stop at the limit of 70 set by setMaxLimit, while End still reaches
    // the range maximum of 120.
    QTest::newRow("groove press stops at the cap") << GroovePress << 70;
    QTest::newRow("wheel stops at the cap") << WheelUp << 70;
    QTest::newRow("handle drag stops at the cap") << HandleDrag << 70;
    QTest::newRow("base keys go past the cap") << KeyEnd << 120;
}

void TestControls::dsliderCap()
{
    QFETCH(CapAction, action);
    QFETCH(int, expected);

    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    // Cap 70, start 66 and wheel step 3, so one notch gives 69 and the next would give 72 without
    // the cap.
    slider->setMaxLimit(70);
    slider->setValue(66);
    slider->setStep(3);
    QVERIFY(activate(&window));
    // Focus so that the key click of KeyEnd reaches the slider.
    slider->setFocus();

    switch (action) {
    case GroovePress: {
        // Aims at 110, past the cap; the value must reach 70 and still be 70 after another 250 ms
        // of holding.
        const QPoint point = slider->groovePointFor(110);
        QVERIFY(point.x() >= 0);
        QTest::mousePress(slider, Qt::LeftButton, {}, point);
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
        // Dragging the handle 20 pixels up must raise the value; the drag to the top must then
        // stop at 70.
        mouseMoveWithButton(slider, QPoint(grab.x(), grab.y() - 20), Qt::LeftButton);
        QVERIFY(slider->value() > 66);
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

void TestControls::dsliderWheel_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");

    // Each listed step goes to setStep in order; with none a notch moves by 1, and the refused
    // rows show that 0 and -3 leave the previous step, 1 or 4, in force.
    QTest::newRow("up from 119 reaches the cap") << 119 << QList<int>() << 120 << 120;
    QTest::newRow("up at the cap stays") << 120 << QList<int>() << 120 << 120;
    QTest::newRow("up by a step of 5") << 60 << QList<int>{5} << 120 << 65;
    QTest::newRow("up by 5 near the cap stops at it") << 118 << QList<int>{5} << 120 << 120;
    QTest::newRow("down by a step of 5") << 60 << QList<int>{5} << -120 << 55;
    QTest::newRow("down at the minimum stays") << 0 << QList<int>() << -120 << 0;
    // A zero delta is handled as a downward notch.
    QTest::newRow("zero delta steps down") << 60 << QList<int>() << 0 << 59;
    QTest::newRow("step 0 is refused") << 60 << QList<int>{0} << 120 << 61;
    QTest::newRow("step -3 is refused") << 60 << QList<int>{4, -3} << 120 << 64;
}

void TestControls::dsliderWheel()
{
    QFETCH(int, start);
    QFETCH(QList<int>, steps);
    QFETCH(int, delta);
    QFETCH(int, expected);

    // Unfocused on purpose: the band slider takes the wheel without focus.
    DSlider *slider = new DSlider;
    ScrollPage page(slider);
    slider->setRange(0, 120);
    slider->setValue(start);
    for (int s : steps)
        slider->setStep(s);
    QVERIFY(activate(&page.area));
    // The page itself must scroll under a notch, or the next check could not show a leak.
    QVERIFY(page.scrollsUnderWheel());

    // The notch must be accepted and the page left at the top, whatever the resulting value.
    QVERIFY(page.controlKeepsWheel(slider, delta));
    QCOMPARE(slider->value(), expected);
}

void TestControls::dsliderTicks_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("ticks");

    QTest::newRow("both sides") << int(QSlider::TicksBothSides) << true;
    QTest::newRow("left only") << int(QSlider::TicksLeft) << false;
    QTest::newRow("none") << int(QSlider::NoTicks) << false;
}

void TestControls::dsliderTicks()
{
    QFETCH(int, position);
    QFETCH(bool, ticks);

    QWidget window;
    window.resize(100, 300);
    ProbeSlider *slider = bandSlider(&window);
    // Widened to 60 pixels, so there is room for tick lines on both sides.
    slider->setGeometry(10, 10, 60, 260);
    slider->setTickPosition(QSlider::TickPosition(position));
    QVERIFY(activate(&window));

    // The first long tick line runs along y = 5 from x = 1; the last short one
    // ends at the right edge.
    const QImage image = slider->grab().toImage();
    // The first long tick line is expected in grey 150 at (1, 5).
    QCOMPARE(image.pixelColor(1, 5) == QColor(150, 150, 150), ticks);
    // For a height of 260: interval = 250 x 0.125 = 31.25, and lastShort = int(6 x 31.25 + 5 +
    // 31.25) = int(223.75) = 223.
    const float interval = (slider->height() - 10) * 0.125f;
    const int lastShort = int(6 * interval + 5 + interval);
    // Only the both-sides row draws the short tick at the right edge, x = 59, in grey 100.
    QCOMPARE(image.pixelColor(slider->width() - 1, lastShort) == QColor(100, 100, 100), ticks);
}

// ---- HSlider ---------------------------------------------------------------

void TestControls::hsliderWheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");

    // Unfocused rows still require the notch accepted and the page unmoved, so the slider swallows
    // a notch it does not act on.
    QTest::newRow("unfocused ignores up") << false << 50 << 120 << 50;
    QTest::newRow("unfocused ignores down") << false << 50 << -120 << 50;
    // The single step is set to 7, yet one focused notch moves the value by 1.
    QTest::newRow("focused up moves 1 whatever the single step") << true << 50 << 120 << 51;
    QTest::newRow("focused down moves 1") << true << 50 << -120 << 49;
    QTest::newRow("focused up at the maximum stays") << true << 100 << 120 << 100;
    QTest::newRow("focused down at the minimum stays") << true << 0 << -120 << 0;
}

void TestControls::hsliderWheel()
{
    QFETCH(bool, focused);
    QFETCH(int, start);
    QFETCH(int, delta);
    QFETCH(int, expected);

    HSlider *slider = new HSlider;
    ScrollPage page(slider);
    slider->setOrientation(Qt::Horizontal);
    slider->setFocusPolicy(Qt::StrongFocus);
    slider->setRange(0, 100);
    slider->setSingleStep(7);
    slider->setValue(start);
    QVERIFY(activate(&page.area));
    if (focused)
        slider->setFocus();
    else
        slider->clearFocus();
    // Confirms the focus state took effect before the notch is sent.
    QCOMPARE(slider->hasFocus(), focused);
    QVERIFY(page.scrollsUnderWheel());

    QVERIFY(page.controlKeepsWheel(slider, delta));
    QCOMPARE(slider->value(), expected);
}

// ---- DSlider and HSlider ---------------------------------------------------

void TestControls::sliderKeys_data()
{
    QTest::addColumn<SliderKind>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("lefts");
    QTest::addColumn<int>("rights");
    QTest::addColumn<int>("expected");

    // Band rows start at 60 of 0..120 and page rows at 50 of 0..100, both with a page step of 10.
    QTest::newRow("band: Left is a signal") << BandSlider << int(Qt::Key_Left) << 1 << 0 << 60;
    QTest::newRow("band: Right is a signal") << BandSlider << int(Qt::Key_Right) << 0 << 1 << 60;
    QTest::newRow("band: Up moves") << BandSlider << int(Qt::Key_Up) << 0 << 0 << 61;
    QTest::newRow("band: Down moves") << BandSlider << int(Qt::Key_Down) << 0 << 0 << 59;
    QTest::newRow("band: Page Up moves") << BandSlider << int(Qt::Key_PageUp) << 0 << 0 << 70;
    QTest::newRow("band: Home moves") << BandSlider << int(Qt::Key_Home) << 0 << 0 << 0;
    // On the lying page slider Up counts on keyPressLeft and Down on keyPressRight, and neither
    // moves the value.
    QTest::newRow("page: Up is a signal") << PageSlider << int(Qt::Key_Up) << 1 << 0 << 50;
    QTest::newRow("page: Down is a signal") << PageSlider << int(Qt::Key_Down) << 0 << 1 << 50;
    QTest::newRow("page: Right moves") << PageSlider << int(Qt::Key_Right) << 0 << 0 << 51;
    QTest::newRow("page: Left moves") << PageSlider << int(Qt::Key_Left) << 0 << 0 << 49;
    QTest::newRow("page: End moves") << PageSlider << int(Qt::Key_End) << 0 << 0 << 100;
}

void TestControls::sliderKeys()
{
    QFETCH(SliderKind, kind);
    QFETCH(int, key);
    QFETCH(int, lefts);
    QFETCH(int, rights);
    QFETCH(int, expected);

    QWidget window;
    window.resize(100, 300);
    QSlider *slider = rowSlider(kind, &window);
    QVERIFY(activate(&window));
    // Focus so that the key click reaches the slider.
    slider->setFocus();
    QSignalSpy left(slider, SIGNAL(keyPressLeft()));
    QSignalSpy right(slider, SIGNAL(keyPressRight()));

    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(left.count(), lefts);
    QCOMPARE(right.count(), rights);
    QCOMPARE(slider->value(), expected);
}

void TestControls::sliderFocusSignals_data()
{
    QTest::addColumn<SliderKind>("kind");
    QTest::addColumn<int>("unfocusedNotch");

    // The band slider takes the wheel without focus too; the page slider does not.
    QTest::newRow("band") << BandSlider << 1;
    QTest::newRow("page") << PageSlider << 0;
}

void TestControls::sliderFocusSignals()
{
    QFETCH(SliderKind, kind);
    QFETCH(int, unfocusedNotch);

    // Created without a parent; FocusPair moves it into its window.
    QSlider *slider = rowSlider(kind, nullptr);
    // Strong focus, so a click and Tab can both give the slider focus.
    slider->setFocusPolicy(Qt::StrongFocus);
    FocusPair pair(slider);
    QVERIFY(activate(&pair.window));
    // Focus starts on the neighbour, so the click is a real focus gain.
    pair.other->setFocus();

    QSignalSpy in(slider, SIGNAL(InSelected()));
    QSignalSpy out(slider, SIGNAL(OutSelected()));
    QTest::mouseClick(slider, Qt::LeftButton);
    QVERIFY(slider->hasFocus());
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 0);
    // Tab from the slider moves focus to the neighbour and emits OutSelected once.
    QTest::keyClick(slider, Qt::Key_Tab);
    QVERIFY(pair.other->hasFocus());
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 1);

    // Backtab returns focus, a second InSelected.
    QTest::keyClick(pair.other, Qt::Key_Backtab);
    QVERIFY(slider->hasFocus());
    QCOMPARE(in.count(), 2);
    int value = slider->value();
    wheel(slider, 120);
    // Focused, one notch moves both kinds by 1, not by the page step of 10.
    QCOMPARE(slider->value(), value + 1);

    QTest::mouseClick(pair.other, Qt::LeftButton);
    QVERIFY(pair.other->hasFocus());
    QCOMPARE(out.count(), 2);
    value = slider->value();
    wheel(slider, 120);
    // After a click on the neighbour, only the band slider still moves under a notch.
    QCOMPARE(slider->value(), value + unfocusedNotch);
}

// ---- MyLineEdit ------------------------------------------------------------

void TestControls::lineEditKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("Home") << int(Qt::Key_Home) << QByteArray(SIGNAL(keyPressHome()));
    QTest::newRow("End") << int(Qt::Key_End) << QByteArray(SIGNAL(keyPressEnd()));
    QTest::newRow("Left") << int(Qt::Key_Left) << QByteArray(SIGNAL(keyPressLeft()));
    // Up is reported through keyPressTo.
    QTest::newRow("Up") << int(Qt::Key_Up) << QByteArray(SIGNAL(keyPressTo()));
    QTest::newRow("Right") << int(Qt::Key_Right) << QByteArray(SIGNAL(keyPressRight()));
    QTest::newRow("Down") << int(Qt::Key_Down) << QByteArray(SIGNAL(keyPressDown()));
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << QByteArray(SIGNAL(keyPressPgUp()));
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << QByteArray(SIGNAL(keyPressPgDn()));
}

void TestControls::lineEditKeys()
{
    QFETCH(int, key);
    QFETCH(QByteArray, signal);

    // Includes the two wheel signals, which no key may fire.
    static const char *const allSignals[] = {
        SIGNAL(keyPressHome()), SIGNAL(keyPressEnd()), SIGNAL(keyPressLeft()),
        SIGNAL(keyPressTo()), SIGNAL(keyPressRight()), SIGNAL(keyPressDown()),
        SIGNAL(keyPressPgUp()), SIGNAL(keyPressPgDn()), SIGNAL(IswheelTo()), SIGNAL(IswheelDown())
    };

    QWidget window;
    MyLineEdit *edit = new MyLineEdit(&window);
    edit->setText(QStringLiteral("123"));
    QVERIFY(activate(&window));
    edit->setFocus();
    // Cursor inside the text, so a navigation key that moved it would show.
    edit->setCursorPosition(1);

    QList<QSignalSpy *> spies;
    for (const char *s : allSignals)
        spies << new QSignalSpy(edit, s);

    QTest::keyClick(edit, Qt::Key(key));
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies.at(i)->count(), signal == allSignals[i] ? 1 : 0);
    // The key is turned into a signal only: cursor and text stay as they were.
    QCOMPARE(edit->cursorPosition(), 1);
    QCOMPARE(edit->text(), QStringLiteral("123"));
    qDeleteAll(spies);

    // Everything else is still plain editing.
    QTest::keyClick(edit, Qt::Key_4);
    // An ordinary key is inserted at the cursor position 1: "123" becomes "1423".
    QCOMPARE(edit->text(), QStringLiteral("1423"));
}

void TestControls::lineEditWheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");

    QTest::newRow("focused up") << true << 120 << 1 << 0;
    QTest::newRow("focused down") << true << -120 << 0 << 1;
    // A zero delta counts as a downward notch.
    QTest::newRow("focused zero counts as down") << true << 0 << 0 << 1;
    // Unfocused, no signal fires, yet the notch is still accepted and the page does not scroll.
    QTest::newRow("unfocused up") << false << 120 << 0 << 0;
    QTest::newRow("unfocused down") << false << -120 << 0 << 0;
}

void TestControls::lineEditWheel()
{
    QFETCH(bool, focused);
    QFETCH(int, delta);
    QFETCH(int, ups);
    QFETCH(int, downs);

    MyLineEdit *edit = new MyLineEdit;
    ScrollPage page(edit);
    edit->setText(QStringLiteral("5"));
    QVERIFY(activate(&page.area));
    if (focused)
        edit->setFocus();
    else
        edit->clearFocus();
    QCOMPARE(edit->hasFocus(), focused);
    QSignalSpy up(edit, SIGNAL(IswheelTo()));
    QSignalSpy down(edit, SIGNAL(IswheelDown()));

    QVERIFY(page.scrollsUnderWheel());

    QVERIFY(page.controlKeepsWheel(edit, delta));
    QCOMPARE(up.count(), ups);
    QCOMPARE(down.count(), downs);
    // The wheel only signals; the text is never changed.
    QCOMPARE(edit->text(), QStringLiteral("5"));
}

enum LeaveBy { LeaveByTab, LeaveByClick, LeaveByWindow };
Q_DECLARE_METATYPE(LeaveBy)

void TestControls::lineEditCommitsOnEveryFocusLoss_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("returnFirst");
    QTest::addColumn<LeaveBy>("leaveBy");
    QTest::addColumn<QStringList>("expected");

    // editingFinished is expected before OutSelected.
    const QStringList commit{QStringLiteral("finished"), QStringLiteral("out")};
    const QStringList noCommit{QStringLiteral("out")};
    // The field takes 10..80, so a lone "5" is still being typed.
    QTest::newRow("unchanged, Tab") << QString() << false << LeaveByTab << commit;
    QTest::newRow("unchanged, click elsewhere") << QString() << false << LeaveByClick << commit;
    QTest::newRow("unchanged, other window") << QString() << false << LeaveByWindow << commit;
    QTest::newRow("edited, Tab") << QStringLiteral("70") << false << LeaveByTab << commit;
    QTest::newRow("edited, click elsewhere") << QStringLiteral("70") << false << LeaveByClick << commit;
    // Return commits once and the following Tab commits again.
    QTest::newRow("Return, then Tab commits again")
            << QStringLiteral("70") << true << LeaveByTab
            << QStringList{QStringLiteral("finished"), QStringLiteral("finished"), QStringLiteral("out")};
    // "5" fails the 10..80 validator, so only OutSelected is logged.
    QTest::newRow("unacceptable text is not committed") << QStringLiteral("5") << false << LeaveByTab << noCommit;
}

void TestControls::lineEditCommitsOnEveryFocusLoss()
{
    QFETCH(QString, typed);
    QFETCH(bool, returnFirst);
    QFETCH(LeaveBy, leaveBy);
    QFETCH(QStringList, expected);

    MyLineEdit *edit = new MyLineEdit;
    // Accepts 10..80; the starting "50" is acceptable.
    edit->setValidator(new QIntValidator(10, 80, edit));
    edit->setText(QStringLiteral("50"));
    FocusPair pair(edit);
    MyLineEdit *other = pair.other;
    QVERIFY(activate(&pair.window));
    // One visit first, so that the base line edit holds the text as committed.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());

    QStringList log;
    connect(edit, &QLineEdit::editingFinished, [&log] { log << QStringLiteral("finished"); });
    connect(edit, &MyLineEdit::OutSelected, [&log, edit] {
        log << QStringLiteral("out");
        // The base handling has run by now: the selection is gone.
        QVERIFY(!edit->hasSelectedText());
    });

    if (!typed.isEmpty()) {
        // Selected first, so the typed text replaces "50" instead of joining it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    if (returnFirst)
        QTest::keyClick(edit, Qt::Key_Return);

    // Declared before the switch, because a case label may not jump past its construction, and it
    // must stay alive until the log is checked.
    QWidget otherWindow;
    switch (leaveBy) {
    case LeaveByTab:
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(other->hasFocus());
        break;
    case LeaveByClick:
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(other->hasFocus());
        break;
    case LeaveByWindow:
        // Activating another window takes focus from the pair's window.
        QVERIFY(activate(&otherWindow));
        break;
    }
    QCOMPARE(log, expected);
}

void TestControls::lineEditFocusInAfterBase()
{
    MyLineEdit *edit = new MyLineEdit;
    edit->setText(QStringLiteral("42"));
    FocusPair pair(edit);
    QVERIFY(activate(&pair.window));
    // Focus starts on the neighbour, so Backtab moves it into the edit.
    pair.other->setFocus();

    // Focus by Backtab selects the whole text in the base handling; InSelected comes after.
    bool selectedWhenReported = false;
    // Records whether the text was selected at the moment InSelected fired.
    connect(edit, &MyLineEdit::InSelected, [&] { selectedWhenReported = edit->hasSelectedText(); });
    QSignalSpy in(edit, SIGNAL(InSelected()));
    QTest::keyClick(pair.other, Qt::Key_Backtab);
    QCOMPARE(in.count(), 1);
    QVERIFY(selectedWhenReported);
}

// ---- MyButton --------------------------------------------------------------

void TestControls::buttonDoubleClickCloses()
{
    QWidget window;
    MyButton *button = new MyButton(&window);
    QVERIFY(activate(&window));
    QSignalSpy close(button, SIGNAL(execClose()));

    // A lone click must not close.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(close.count(), 0);
    // Press, release, double-click, release: the order a real double click delivers, which must
    // close exactly once.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(close.count(), 1);
}

void TestControls::buttonSwallowsMoves()
{
    // The window itself counts the moves its children let through.
    MoveRecorder window;
    MyButton *button = new MyButton(&window);
    button->setGeometry(10, 10, 40, 40);
    QPushButton *plain = new QPushButton(&window);
    plain->setGeometry(60, 10, 40, 40);
    QVERIFY(activate(&window));

    // A plain button lets a drag over it through to the window; ours does not.
    mouseMoveWithButton(plain, QPoint(5, 5), Qt::LeftButton);
    // The plain button's ignored move reached the window, once.
    QCOMPARE(window.moves, 1);
    mouseMoveWithButton(button, QPoint(5, 5), Qt::LeftButton);
    // No new count, so MyButton kept the move.
    QCOMPARE(window.moves, 1);
}

// ---- SwitchButton ----------------------------------------------------------

static SwitchButton *shownSwitch(QWidget *window, int width = 100, int height = 30)
{
    SwitchButton *button = new SwitchButton(window);
    button->setGeometry(10, 10, width, height);
    // The window is 20 pixels larger each way than the switch at (10, 10).
    window->resize(width + 20, height + 20);
    return button;
}

void TestControls::switchPressToggles_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestControls::switchPressToggles()
{
    QFETCH(int, button);

    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));
    // Unchecked, the knob rests 2 pixels from the left edge.
    QCOMPARE(knobLeft(sw), 2);

    // The change is reported before the knob has moved.
    int knobWhenReported = -1;
    // Records the knob's position at the moment the change is reported.
    connect(sw, &SwitchButton::checkedChanged, [&](bool) { knobWhenReported = knobLeft(sw); });
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    // The press alone toggles, with any of the three buttons.
    QTest::mousePress(sw, Qt::MouseButton(button));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(knobWhenReported, 2);
    QTest::mouseRelease(sw, Qt::MouseButton(button));

    // Waits for the slide to finish before checking the rest position.
    QTRY_VERIFY(!slideRunning(sw));
    // Checked, a 100 pixel wide switch has its knob at half the width plus 2.
    QCOMPARE(knobLeft(sw), 50 + 2);
    // The left half, behind the knob's old place, now shows the checked track colour.
    QCOMPARE(pixel(sw, 20, 15), trackOn);

    // A second click toggles back and reports false.
    QTest::mouseClick(sw, Qt::MouseButton(button));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
}

void TestControls::switchDoubleClickTogglesTwice()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    QTest::mousePress(sw, Qt::LeftButton);
    QTest::mouseRelease(sw, Qt::LeftButton);
    // The first press checks and the double-click unchecks, so two changes end unchecked.
    QTest::mouseDClick(sw, Qt::LeftButton);
    QTest::mouseRelease(sw, Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QVERIFY(!sw->isChecked());
}

void TestControls::switchSetCheckedIsSilent()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    // After ChangeBug, programmatic changes slide.
    sw->ChangeBug();
    QVERIFY(activate(&window));
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    // Already unchecked: no slide starts.
    sw->setChecked(false);
    QVERIFY(!slideRunning(sw));
    sw->setChecked(true);
    QVERIFY(slideRunning(sw));
    QTRY_VERIFY(!slideRunning(sw));
    sw->setChecked(true);
    QVERIFY(!slideRunning(sw));
    // setChecked never emits checkedChanged, whether it slides or not.
    QCOMPARE(changed.count(), 0);
}

void TestControls::switchSetCheckedSlidesAfterChangeBug()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));

    // Before ChangeBug: colours change at once, the knob waits for a resize.
    sw->setChecked(true);
    QVERIFY(!slideRunning(sw));
    // The track colour changed at once while the knob stayed at 2.
    QCOMPARE(pixel(sw, 75, 15), trackOn);
    QCOMPARE(knobLeft(sw), 2);
    sw->resize(100, 31);
    // A one pixel resize moves the knob to 52 without a slide.
    QCOMPARE(knobLeft(sw), 52);

    // After it, every programmatic change slides.
    sw->ChangeBug();
    sw->setChecked(false);
    QVERIFY(slideRunning(sw));
    // Catches the knob somewhere between its two ends, so it really slides.
    QTRY_VERIFY(knobLeft(sw) > 2 && knobLeft(sw) < 52);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
}

void TestControls::switchPressDuringSlideReverses()
{
    QWidget window;
    // A 250 pixel width makes the slide long enough to catch in the middle.
    SwitchButton *sw = shownSwitch(&window, 250, 30);
    QVERIFY(activate(&window));
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(knobLeft(sw) > 20);
    const int before = knobLeft(sw);
    // Pressing mid-slide reverses without a jump: the knob is where it was, and the slide
    // continues back to 2.
    QTest::mouseClick(sw, Qt::LeftButton);
    QCOMPARE(knobLeft(sw), before);
    QVERIFY(slideRunning(sw));
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
    // Each press reports a change, so both are counted.
    QCOMPARE(changed.count(), 2);
}

void TestControls::switchResizeMovesKnob()
{
    QWidget window;
    window.resize(400, 60);
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 52);

    // The knob follows the new width at once, 100 + 2, without sliding.
    sw->resize(200, 30);
    QCOMPARE(knobLeft(sw), 102);
    QVERIFY(!slideRunning(sw));

    // Resized in the middle of a slide, the knob still ends at the new end.
    QTest::mouseClick(sw, Qt::LeftButton);
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(slideRunning(sw));
    sw->resize(300, 30);
    QTRY_VERIFY(!slideRunning(sw));
    // Resized to 300 mid-slide, the knob ends at 150 + 2.
    QCOMPARE(knobLeft(sw), 152);
}

void TestControls::switchNarrowSlideEnds()
{
    QWidget window;
    // Only 20 pixels of travel; the slide must still end exactly at 20 + 2 and back at 2.
    SwitchButton *sw = shownSwitch(&window, 40, 20);
    QVERIFY(activate(&window));

    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 20 + 2);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
}

void TestControls::switchStyleEnds_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("offLeft");
    QTest::addColumn<int>("onLeft");

    // 100 x 30, space 2: the knob's left edge at rest.
    QTest::newRow("rect") << int(SwitchButton::RectStyle) << 2 << 52;
    QTest::newRow("pill") << int(SwitchButton::PillStyle) << 2 << 72;
    QTest::newRow("inset") << int(SwitchButton::InsetStyle) << 0 << 72;
}

void TestControls::switchStyleEnds()
{
    QFETCH(int, style);
    QFETCH(int, offLeft);
    QFETCH(int, onLeft);

    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    sw->setButtonStyle(SwitchButton::ButtonStyle(style));
    QVERIFY(activate(&window));

    // One pixel of tolerance either way at both ends.
    QVERIFY(qAbs(knobLeft(sw) - offLeft) <= 1);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    QVERIFY2(qAbs(knobLeft(sw) - onLeft) <= 1, qPrintable(QString::number(knobLeft(sw))));
}

void TestControls::switchCaption_data()
{
    QTest::addColumn<QString>("textOff");
    QTest::addColumn<QString>("textOn");
    QTest::addColumn<bool>("captioned");

    QTest::newRow("no captions") << QString() << QString() << false;
    QTest::newRow("captions") << QStringLiteral("OFF") << QStringLiteral("ON") << true;
}

void TestControls::switchCaption()
{
    QFETCH(QString, textOff);
    QFETCH(QString, textOn);
    QFETCH(bool, captioned);

    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    sw->setText(textOff, textOn);
    QVERIFY(activate(&window));

    auto textColourIn = [sw](const QRect &area, const QColor &colour) {
        const QImage image = sw->grab().toImage();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    };
    // Unchecked, a white caption pixel is expected in the right half, x 50..97.
    QCOMPARE(textColourIn(QRect(50, 0, 48, 30), QColor(255, 255, 255)), captioned);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    // Checked, a near-black caption pixel is expected in the left half, x 0..49.
    QCOMPARE(textColourIn(QRect(0, 0, 50, 30), QColor(10, 10, 10)), captioned);
}

void TestControls::switchCaptionFollowsFont()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window, 150, 40);
    sw->setText(QStringLiteral("OFF"), QStringLiteral("ON"));
    QVERIFY(activate(&window));
    // The box of white caption pixels at the default font.
    const QRect small = colourBox(sw, QColor(255, 255, 255));
    QVERIFY(!small.isEmpty());

    // A font set on the widget directly, not through setFontSize, shows too.
    QFont large = sw->font();
    large.setPointSize(18);
    sw->setFont(large);
    // At 18 points the caption's white pixels must span more rows.
    QVERIFY(colourBox(sw, QColor(255, 255, 255)).height() > small.height());
}

// ---- AnimationButton -------------------------------------------------------

namespace {
// Keeps the pointer off the windows to come, so that showing one does not
// bring a synthetic enter event.
void parkCursor()
{
    QCursor::setPos(QPoint(-500, -500));
    // Lets the cursor move be handled before any window is shown.
    QApplication::processEvents();
}

// A 200 x 150 button in a 300 x 200 window, given a 100 x 60 red image unless
// told otherwise; the pointer waits outside.
struct ButtonWindow
{
    explicit ButtonWindow(bool withImage = true)
    {
        // A plain red image written to the temporary directory, so pixels of exactly red mark
        // where it is drawn.
        QImage image(100, 60, QImage::Format_ARGB32);
        image.fill(Qt::red);
        imagePath = dir.filePath(QStringLiteral("red.png"));
        image.save(imagePath);

        // The pointer is parked before the window exists, so showing it brings no enter.
        parkCursor();
        window.resize(300, 200);
        button = new AnimationButton(&window);
        button->setGeometry(10, 10, 200, 150);
        if (withImage)
            button->setImage(imagePath);
    }

    // In from outside, so that the button sees an enter each time.
    void hover()
    {
        // Leaving first makes each hover a fresh enter.
        leave();
        QTest::mouseMove(&window, QPoint(100, 80));
    }

    void leave()
    {
        // Inside the window but outside the button, which covers x 10..209 and y 10..159.
        QTest::mouseMove(&window, QPoint(250, 180));
    }

    // Declared first, so it is destroyed last, after the window and its button.
    QTemporaryDir dir;
    QString imagePath;
    QWidget window;
    AnimationButton *button;
};

// The red image in the button, whose centre is (99, 74).
const QRect restBox(99 - 37, 74 - 17 - 10, 58, 35);
// fullBox is the image at its own 100 x 60 size; both boxes sit 10 pixels above the button's
// centre.
const QRect fullBox(99 - 50, 74 - 30 - 10, 100, 60);
}

void TestControls::animationWithoutImagePaintsNothing()
{
    ButtonWindow fixture(false);
    AnimationButton *button = fixture.button;
    button->setText(QStringLiteral("Caption"));
    QVERIFY(activate(&fixture.window));
    // With no image nothing at all is painted, not even the caption.
    QVERIFY(isUniform(button));

    button->setImage(fixture.imagePath);
    // Setting an image later makes the button paint.
    QVERIFY(!isUniform(button));
}

void TestControls::animationHoverZooms()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    button->setText(QStringLiteral("Caption"));
    QVERIFY(activate(&fixture.window));
    QCOMPARE(redBox(button), restBox);

    fixture.hover();
    // The zoom runs over time, so the box is polled until it reaches full size.
    QTRY_COMPARE(redBox(button), fullBox);
    fixture.leave();
    QTRY_COMPARE(redBox(button), restBox);
}

void TestControls::animationEnterDuringLeave()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    QVERIFY(activate(&fixture.window));

    fixture.hover();
    QTRY_COMPARE(redBox(button), fullBox);
    // hover() leaves and re-enters at once, so the enter interrupts the leave's shrinking.
    fixture.hover();
    QTRY_COMPARE(redBox(button), fullBox);
    QTest::qWait(300);
    // 300 ms later the image is still at full size.
    QCOMPARE(redBox(button), fullBox);
}

void TestControls::animationTwoEnters()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    QVERIFY(activate(&fixture.window));

    // Without a leave between them, the second enter counts from 25 pixels less.
    QEvent enter(QEvent::Enter);
    // Sent straight to the button, not by moving the pointer, so no leave comes between the two
    // enters.
    QApplication::sendEvent(button, &enter);
    QTRY_COMPARE(redBox(button), fullBox);
    QApplication::sendEvent(button, &enter);
    QTest::qWait(300);
    // After the second enter the image settles at the rest size.
    QCOMPARE(redBox(button), restBox);
}

void TestControls::animationCaptionColour()
{
    ButtonWindow fixture;
    AnimationButton *button = fixture.button;
    button->setText(QStringLiteral("Caption"));
    QPalette palette = button->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    button->setPalette(palette);
    QVERIFY(activate(&fixture.window));

    // The caption is written in the widget's text colour, and follows a change of it.
    const QRect captionStrip(0, 130, 200, 20);
    // All blue pixels, the caption, lie in the strip y 130..149.
    QVERIFY(captionStrip.contains(colourBox(button, QColor(0, 0, 255))));
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    button->setPalette(palette);
    const QRect red = colourBox(button, QColor(255, 0, 0));
    // Red is checked by overlap, not containment, because the red image shares the colour and
    // spreads the box beyond the strip.
    QVERIFY(captionStrip.intersects(red));
    // No pixel of the old text colour remains.
    QVERIFY(colourBox(button, QColor(0, 0, 255)).isEmpty());
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
