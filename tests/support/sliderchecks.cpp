/*
 * Drives a slider with Qt Test key presses, mouse clicks and wheel notches, then compares the
 * counts of its custom signals and its value. Each check first activates the window so that keys
 * and focus changes reach the slider.
 */
#include "support/sliderchecks.h"

#include "support/controlinput.h"
#include "support/focuspair.h"
#include "widgets/mylineedit.h"

#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

namespace SliderChecks {

void checkKey(QSlider *slider, QWidget *window, int key, int lefts, int rights, int expected)
{
    QVERIFY(ControlInput::activate(window));
    slider->setFocus();
    // The spies are created after setFocus, so only signals from the key press below are counted.
    QSignalSpy left(slider, SIGNAL(keyPressLeft()));
    QSignalSpy right(slider, SIGNAL(keyPressRight()));

    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(left.count(), lefts);
    QCOMPARE(right.count(), rights);
    QCOMPARE(slider->value(), expected);
}

void checkFocusSignals(QSlider *slider, int unfocusedNotch)
{
    slider->setFocusPolicy(Qt::StrongFocus);
    FocusPair pair(slider);
    QVERIFY(ControlInput::activate(&pair.window));
    // Focus starts on the other widget, so the click below must raise exactly one InSelected.
    pair.other->setFocus();

    QSignalSpy in(slider, SIGNAL(InSelected()));
    QSignalSpy out(slider, SIGNAL(OutSelected()));
    QTest::mouseClick(slider, Qt::LeftButton);
    QVERIFY(slider->hasFocus());
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 0);
    QTest::keyClick(slider, Qt::Key_Tab);
    QVERIFY(pair.other->hasFocus());
    QCOMPARE(in.count(), 1);
    QCOMPARE(out.count(), 1);

    QTest::keyClick(pair.other, Qt::Key_Backtab);
    QVERIFY(slider->hasFocus());
    QCOMPARE(in.count(), 2);
    int value = slider->value();
    ControlInput::wheel(slider, 120);
    QCOMPARE(slider->value(), value + 1);

    // Once the click moves focus away, a 120 notch must move the value by unfocusedNotch instead
    // of one.
    QTest::mouseClick(pair.other, Qt::LeftButton);
    QVERIFY(pair.other->hasFocus());
    QCOMPARE(out.count(), 2);
    value = slider->value();
    ControlInput::wheel(slider, 120);
    QCOMPARE(slider->value(), value + unfocusedNotch);
}

} // namespace SliderChecks
