// The switch: presses toggle it, its knob slides to either end, its captions.

#include "support/controlinput.h"
#include "support/pixelprobe.h"
#include "widgets/switchbutton.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using ControlInput::activate;

namespace {

// Drives SwitchButton with mouse events and setChecked, then reads its state back from rendered
// pixels. knobLeft scans the grabbed image's middle row for the knob colour, which changes with
// the checked state. slideRunning treats the button's first QTimer child as the slide animation.
// Each case builds its button with shownSwitch, activates the window, and waits with QTRY_VERIFY
// for the slide to stop before checking where the knob rests.
const QColor knobOff(80, 80, 80);
const QColor knobOn(100, 184, 255);
const QColor trackOn(209, 233, 255);

QColor pixel(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

// Left edge of the knob on the middle row, found by its colour; -1 when absent.
int knobLeft(SwitchButton *button)
{
    // Colours must match exactly, so a knob drawn in any other shade gives -1.
    const QImage image = button->grab().toImage();
    const QColor knob = button->isChecked() ? knobOn : knobOff;
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == knob)
            return x;
    }
    return -1;
}

bool slideRunning(SwitchButton *button)
{
    // Assumes the button owns a QTimer; findChild returns the first one it finds.
    return button->findChild<QTimer *>()->isActive();
}

} // namespace

class TestSwitchButton : public QObject
{
    Q_OBJECT

private slots:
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
};

static SwitchButton *shownSwitch(QWidget *window, int width = 100, int height = 30)
{
    // The button sits 10 pixels inside a window 20 pixels wider and taller.
    SwitchButton *button = new SwitchButton(window);
    button->setGeometry(10, 10, width, height);
    window->resize(width + 20, height + 20);
    return button;
}

void TestSwitchButton::switchPressToggles_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestSwitchButton::switchPressToggles()
{
    QFETCH(int, button);

    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));
    QCOMPARE(knobLeft(sw), 2);

    // The change is reported before the knob has moved.
    int knobWhenReported = -1;
    // Records where the knob is at the moment the signal fires.
    connect(sw, &SwitchButton::checkedChanged, [&](bool) { knobWhenReported = knobLeft(sw); });
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    // A press alone toggles the switch, with the left, right or middle button alike.
    QTest::mousePress(sw, Qt::MouseButton(button));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toBool(), true);
    QCOMPARE(knobWhenReported, 2);
    QTest::mouseRelease(sw, Qt::MouseButton(button));

    QTRY_VERIFY(!slideRunning(sw));
    // The knob comes to rest at width / 2 + 2, so a 100-pixel-wide switch gives 52.
    QCOMPARE(knobLeft(sw), 50 + 2);
    // Once the knob has left, x = 20 shows the on-state track.
    QCOMPARE(pixel(sw, 20, 15), trackOn);

    QTest::mouseClick(sw, Qt::MouseButton(button));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
}

void TestSwitchButton::switchDoubleClickTogglesTwice()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    QTest::mousePress(sw, Qt::LeftButton);
    QTest::mouseRelease(sw, Qt::LeftButton);
    // The double-click makes the second toggle, so the switch ends off after two signals.
    QTest::mouseDClick(sw, Qt::LeftButton);
    QTest::mouseRelease(sw, Qt::LeftButton);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toBool(), false);
    QVERIFY(!sw->isChecked());
}

void TestSwitchButton::switchSetCheckedIsSilent()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    // Called before the window is shown, so every later setChecked slides.
    sw->ChangeBug();
    QVERIFY(activate(&window));
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    // The switch is already off, so nothing happens.
    sw->setChecked(false);
    QVERIFY(!slideRunning(sw));
    sw->setChecked(true);
    QVERIFY(slideRunning(sw));
    QTRY_VERIFY(!slideRunning(sw));
    // Setting the state the switch already has starts no slide.
    sw->setChecked(true);
    QVERIFY(!slideRunning(sw));
    // setChecked never emits checkedChanged; only presses do.
    QCOMPARE(changed.count(), 0);
}

void TestSwitchButton::switchSetCheckedSlidesAfterChangeBug()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));

    // Before ChangeBug: colours change at once, the knob waits for a resize.
    sw->setChecked(true);
    QVERIFY(!slideRunning(sw));
    QCOMPARE(pixel(sw, 75, 15), trackOn);
    QCOMPARE(knobLeft(sw), 2);
    // A one-pixel resize is enough to move the knob to its on end at once.
    sw->resize(100, 31);
    QCOMPARE(knobLeft(sw), 52);

    // After it, every programmatic change slides.
    sw->ChangeBug();
    sw->setChecked(false);
    QVERIFY(slideRunning(sw));
    // The knob is caught somewhere strictly between the two ends, so it slides rather than jumps.
    QTRY_VERIFY(knobLeft(sw) > 2 && knobLeft(sw) < 52);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
}

void TestSwitchButton::switchPressDuringSlideReverses()
{
    QWidget window;
    // A 250-pixel width makes the slide long enough to catch partway.
    SwitchButton *sw = shownSwitch(&window, 250, 30);
    QVERIFY(activate(&window));
    QSignalSpy changed(sw, SIGNAL(checkedChanged(bool)));

    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(knobLeft(sw) > 20);
    const int before = knobLeft(sw);
    QTest::mouseClick(sw, Qt::LeftButton);
    // The reverse starts from wherever the knob is, without a jump.
    QCOMPARE(knobLeft(sw), before);
    QVERIFY(slideRunning(sw));
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
    QCOMPARE(changed.count(), 2);
}

void TestSwitchButton::switchResizeMovesKnob()
{
    QWidget window;
    // The window is made wide enough to take the button at 300 pixels later on.
    window.resize(400, 60);
    SwitchButton *sw = shownSwitch(&window);
    QVERIFY(activate(&window));
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 52);

    sw->resize(200, 30);
    // The resting knob moves to the new end, 200 / 2 + 2, at once and without a slide.
    QCOMPARE(knobLeft(sw), 102);
    QVERIFY(!slideRunning(sw));

    // Resized in the middle of a slide, the knob still ends at the new end.
    QTest::mouseClick(sw, Qt::LeftButton);
    QTest::mouseClick(sw, Qt::LeftButton);
    QVERIFY(slideRunning(sw));
    sw->resize(300, 30);
    QTRY_VERIFY(!slideRunning(sw));
    // The slide ends at the end for the new width, 300 / 2 + 2.
    QCOMPARE(knobLeft(sw), 152);
}

void TestSwitchButton::switchNarrowSlideEnds()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window, 40, 20);
    QVERIFY(activate(&window));

    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    // 40 / 2 + 2 = 22.
    QCOMPARE(knobLeft(sw), 20 + 2);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    QCOMPARE(knobLeft(sw), 2);
}

void TestSwitchButton::switchStyleEnds_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("offLeft");
    QTest::addColumn<int>("onLeft");

    // 100 x 30, space 2: the knob's left edge at rest.
    QTest::newRow("rect") << int(SwitchButton::RectStyle) << 2 << 52;
    QTest::newRow("pill") << int(SwitchButton::PillStyle) << 2 << 72;
    QTest::newRow("inset") << int(SwitchButton::InsetStyle) << 0 << 72;
}

void TestSwitchButton::switchStyleEnds()
{
    QFETCH(int, style);
    QFETCH(int, offLeft);
    QFETCH(int, onLeft);

    QWidget window;
    SwitchButton *sw = shownSwitch(&window);
    sw->setButtonStyle(SwitchButton::ButtonStyle(style));
    QVERIFY(activate(&window));

    // Allows one pixel either way.
    QVERIFY(qAbs(knobLeft(sw) - offLeft) <= 1);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    QVERIFY2(qAbs(knobLeft(sw) - onLeft) <= 1, qPrintable(QString::number(knobLeft(sw))));
}

void TestSwitchButton::switchCaption_data()
{
    QTest::addColumn<QString>("textOff");
    QTest::addColumn<QString>("textOn");
    QTest::addColumn<bool>("captioned");

    QTest::newRow("no captions") << QString() << QString() << false;
    QTest::newRow("captions") << QStringLiteral("OFF") << QStringLiteral("ON") << true;
}

void TestSwitchButton::switchCaption()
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
    // While the switch is off, the right half (x 50..97) holds white caption pixels only when
    // captions are set.
    QCOMPARE(textColourIn(QRect(50, 0, 48, 30), QColor(255, 255, 255)), captioned);
    QTest::mouseClick(sw, Qt::LeftButton);
    QTRY_VERIFY(!slideRunning(sw));
    // Once on, the left half holds text in (10, 10, 10) only when captions are set.
    QCOMPARE(textColourIn(QRect(0, 0, 50, 30), QColor(10, 10, 10)), captioned);
}

void TestSwitchButton::switchCaptionFollowsFont()
{
    QWidget window;
    SwitchButton *sw = shownSwitch(&window, 150, 40);
    sw->setText(QStringLiteral("OFF"), QStringLiteral("ON"));
    QVERIFY(activate(&window));
    const QRect small = PixelProbe::exactColourBox(sw, QColor(255, 255, 255));
    QVERIFY(!small.isEmpty());

    // A font set on the widget directly, not through setFontSize, shows too.
    QFont large = sw->font();
    large.setPointSize(18);
    sw->setFont(large);
    QVERIFY(PixelProbe::exactColourBox(sw, QColor(255, 255, 255)).height() > small.height());
}

QTEST_MAIN(TestSwitchButton)
#include "tst_switchbutton.moc"
