// The page slider: the wheel only with focus, keys and focus signals.

#include "support/controlinput.h"
#include "support/scrollpage.h"
#include "support/sliderchecks.h"
#include "widgets/hslider.h"

#include <QtTest>

using ControlInput::activate;
using ControlInput::wheel;

// Tests the page slider through shared helpers: ScrollPage for the wheel and SliderChecks for keys
// and focus signals, each given a slider set up here.
class TestHSlider : public QObject
{
    Q_OBJECT

private slots:
    void hsliderWheel_data();
    void hsliderWheel();
    void sliderKeys_data();
    void sliderKeys();
    void sliderFocusSignals();
};

// A page slider at 50 of 0..100 lying, with a page step of 10.
static QSlider *keySlider(QWidget *window)
{
    // Parented to the window when one is given, so the window deletes it; the focus-signal check
    // passes no window.
    QSlider *slider = new HSlider(window);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(50);
    slider->setPageStep(10);
    return slider;
}

void TestHSlider::hsliderWheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");

    // Unfocused rows expect the value to stay at its start; focused rows expect a 120 notch to
    // move exactly 1, clamped at the range ends, e.g. 100 with +120 stays 100.
    QTest::newRow("unfocused ignores up") << false << 50 << 120 << 50;
    QTest::newRow("unfocused ignores down") << false << 50 << -120 << 50;
    QTest::newRow("focused up moves 1 whatever the single step") << true << 50 << 120 << 51;
    QTest::newRow("focused down moves 1") << true << 50 << -120 << 49;
    QTest::newRow("focused up at the maximum stays") << true << 100 << 120 << 100;
    QTest::newRow("focused down at the minimum stays") << true << 0 << -120 << 0;
}

void TestHSlider::hsliderWheel()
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
    // A single step of 7 tells a move by the single step (50 to 57) apart from the expected move
    // of 1 (50 to 51).
    slider->setSingleStep(7);
    slider->setValue(start);
    // Qt reports focus only in the active window, so the page is activated before focus is set or
    // cleared and then checked.
    QVERIFY(activate(&page.area));
    if (focused)
        slider->setFocus();
    else
        slider->clearFocus();
    QCOMPARE(slider->hasFocus(), focused);
    QVERIFY(page.scrollsUnderWheel());

    QVERIFY(page.controlKeepsWheel(slider, delta));
    QCOMPARE(slider->value(), expected);
}

void TestHSlider::sliderKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("lefts");
    QTest::addColumn<int>("rights");
    QTest::addColumn<int>("expected");

    // From 50, Up and Down leave the value and count one left or one right signal; Right and Left
    // move by 1, and End goes to the maximum of 100.
    QTest::newRow("page: Up is a signal") << int(Qt::Key_Up) << 1 << 0 << 50;
    QTest::newRow("page: Down is a signal") << int(Qt::Key_Down) << 0 << 1 << 50;
    QTest::newRow("page: Right moves") << int(Qt::Key_Right) << 0 << 0 << 51;
    QTest::newRow("page: Left moves") << int(Qt::Key_Left) << 0 << 0 << 49;
    QTest::newRow("page: End moves") << int(Qt::Key_End) << 0 << 0 << 100;
}

void TestHSlider::sliderKeys()
{
    QFETCH(int, key);
    QFETCH(int, lefts);
    QFETCH(int, rights);
    QFETCH(int, expected);

    QWidget window;
    window.resize(100, 300);
    SliderChecks::checkKey(keySlider(&window), &window, key, lefts, rights, expected);
}

void TestHSlider::sliderFocusSignals()
{
    // The page slider takes the wheel only with focus.
    SliderChecks::checkFocusSignals(keySlider(nullptr), 0);
}

QTEST_MAIN(TestHSlider)
#include "tst_hslider.moc"
