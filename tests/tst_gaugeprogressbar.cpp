// Mouse events go through the window system layer, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "widgets/gaugeprogressbar.h"

#include "support/pixelprobe.h"
#include "support/wheelinput.h"

#include <QSignalSpy>
#include <QtMath>
#include <QtTest>

using PixelProbe::capture;
using PixelProbe::near;

namespace {

// The colours the tests expect in the default painting: the filled arc, the unfilled rest of the
// arc, the background outside it, and the value text. near() compares them with a tolerance.
const QColor progress(100, 184, 255);
const QColor progressRest(50, 50, 50);
const QColor dialBackground(30, 30, 30);
const QColor number(200, 200, 200);

// A point of a 200 x 200 gauge at a distance from the centre and an angle
// measured clockwise from straight down, the way the dial runs.
QPoint dialPoint(double radius, double degreesFromBottom)
{
    // Example with radius 90: at 0 degrees the point is (100, 190), straight below the centre; at
    // 90 degrees the sine is 1, giving (10, 100) on the left, so angles run bottom, left, top,
    // right.
    const double a = qDegreesToRadians(degreesFromBottom);
    return QPoint(qRound(100 - radius * qSin(a)), qRound(100 + radius * qCos(a)));
}

} // namespace

class TestGaugeProgressBar : public QObject
{
    Q_OBJECT

private slots:
    void arcsAndPointer_data();
    void arcsAndPointer();
    void pressSetsValue_data();
    void pressSetsValue();
    void dragFollowsPointerUntilRelease();
    void wheelSteps_data();
    void wheelSteps();
    void setValueRules_data();
    void setValueRules();
    void rangeRules();
    void precisionAndText();
    void numberFontFollowsPointer();
    void settersRedraw_data();
    void settersRedraw();
    void hoverShrinksDisc();
};

void TestGaugeProgressBar::arcsAndPointer_data()
{
    // start and end are the angles kept free on each side of the bottom, and the value lies in the
    // default range of 0 to 100. Points at radius 90 are expected to show the filled, unfilled or
    // background colour, and pointerAt is the angle expected for the pointer.
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<int>>("progressAt");
    QTest::addColumn<QList<int>>("restAt");
    QTest::addColumn<QList<int>>("gapAt");
    QTest::addColumn<int>("pointerAt");

    // Every row expects the pointer at start + (360 - start - end) * value / 100. Here that is 0 +
    // 360 * 0.25 = 90; for "gap only on the left" it is 90 + 270 * 0.5 = 225; for "ends overlap"
    // it is 200 - 40 * 0.3 = 188.
    QTest::newRow("full circle, a quarter fills bottom to left")
        << 0 << 0 << 25.0 << QList<int>{10, 45, 80} << QList<int>{100, 180, 270, 350} << QList<int>{} << 90;
    QTest::newRow("full circle at the minimum")
        << 0 << 0 << 0.0 << QList<int>{} << QList<int>{10, 90, 180, 270, 350} << QList<int>{} << 0;
    QTest::newRow("full circle at the maximum")
        << 0 << 0 << 100.0 << QList<int>{10, 90, 180, 270, 350} << QList<int>{} << QList<int>{} << 0;
    // The arc runs from 45 to 315, which is 270 degrees, and half of it ends at 45 + 135 = 180,
    // straight up.
    QTest::newRow("gap of 90 around the bottom, half")
        << 45 << 45 << 50.0 << QList<int>{60, 120, 170} << QList<int>{190, 250, 300}
        << QList<int>{0, 30, 330} << 180;
    QTest::newRow("gap only on the left")
        << 90 << 0 << 50.0 << QList<int>{100, 200} << QList<int>{240, 300, 350} << QList<int>{10, 45, 80} << 225;
    // With start and end both at 180 the arc is 0 degrees long: every probe is expected to show
    // background, and the pointer is expected to stay at the start angle.
    QTest::newRow("no arc left")
        << 180 << 180 << 30.0 << QList<int>{} << QList<int>{} << QList<int>{0, 90, 180, 270} << 180;
    // L = -40: the dial runs backwards from 200 to 160 degrees past the bottom.
    QTest::newRow("ends overlap")
        << 200 << 200 << 30.0 << QList<int>{192, 197} << QList<int>{164, 175, 184}
        << QList<int>{0, 90, 150, 210, 270} << 188;
}

void TestGaugeProgressBar::arcsAndPointer()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(double, value);
    QFETCH(QList<int>, progressAt);
    QFETCH(QList<int>, restAt);
    QFETCH(QList<int>, gapAt);
    QFETCH(int, pointerAt);

    GaugeProgressBar gauge(nullptr);
    gauge.resize(200, 200);
    gauge.setStartAngle(start);
    gauge.setEndAngle(end);
    gauge.setValue(value);
    const QImage image = capture(&gauge);

    for (int angle : progressAt)
        QVERIFY2(near(image.pixelColor(dialPoint(90, angle)), progress), qPrintable(QString::number(angle)));
    for (int angle : restAt)
        QVERIFY2(near(image.pixelColor(dialPoint(90, angle)), progressRest), qPrintable(QString::number(angle)));
    for (int angle : gapAt)
        QVERIFY2(near(image.pixelColor(dialPoint(90, angle)), dialBackground), qPrintable(QString::number(angle)));

    // The pointer is probed at radius 50, inside the arcs. The point opposite must clearly differ
    // from the filled colour, with a tolerance of 40, so the check pins the pointer's direction
    // and not just that the colour appears at that radius.
    QVERIFY(near(image.pixelColor(dialPoint(50, pointerAt)), progress));
    QVERIFY(!near(image.pixelColor(dialPoint(50, pointerAt + 180)), progress, 40));
}

void TestGaugeProgressBar::pressSetsValue_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<double>("expected");

    // The centre of a 200 x 200 gauge is taken as (99, 99).
    QTest::newRow("full circle, left") << 0 << 0 << QPoint(20, 99) << 25.0;
    // Traced from the centre (99, 99): (20, 99) is straight left, 90 degrees, which gives 25; (99,
    // 20) is straight up, 180 degrees, which gives 50; (178, 99) is straight right, 270 degrees,
    // which gives 75.
    QTest::newRow("full circle, top") << 0 << 0 << QPoint(99, 20) << 50.0;
    QTest::newRow("full circle, right") << 0 << 0 << QPoint(178, 99) << 75.0;
    // The arc runs from 45 to 315. (49, 149) lies 50 left of and 50 below the centre, at 45
    // degrees, the start of the dial, so the value is 0; (149, 149) lies at 315 degrees, the end,
    // so it is 100.
    QTest::newRow("gap, start of the dial") << 45 << 45 << QPoint(49, 149) << 0.0;
    QTest::newRow("gap, top") << 45 << 45 << QPoint(99, 20) << 50.0;
    QTest::newRow("gap, end of the dial") << 45 << 45 << QPoint(149, 149) << 100.0;
    // (99, 180) lies straight below the centre, at 0 degrees, inside the gap; the expected 33
    // means a press off the arc keeps the value set before.
    QTest::newRow("gap, below the centre") << 45 << 45 << QPoint(99, 180) << 33.0;
    // The row below gives a negative length (360 - 200 - 200 = -40); along with this zero-length
    // arc, a press on it is expected to keep 33 rather than compute a value.
    QTest::newRow("no arc keeps the value") << 180 << 180 << QPoint(99, 20) << 33.0;
    QTest::newRow("overlapping ends keep the value") << 200 << 200 << QPoint(99, 20) << 33.0;
}

void TestGaugeProgressBar::pressSetsValue()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QPoint, press);
    QFETCH(double, expected);

    GaugeProgressBar gauge(nullptr);
    gauge.resize(200, 200);
    gauge.setStartAngle(start);
    gauge.setEndAngle(end);
    gauge.setValue(33.0);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    // The signal carries the value as an int, so only its whole part is announced.
    QSignalSpy changed(&gauge, SIGNAL(valueChanged(int)));

    // The right button is expected to set the value too, and a signal is expected only when the
    // value actually changes.
    QTest::mousePress(&gauge, Qt::RightButton, Qt::NoModifier, press);
    QTest::mouseRelease(&gauge, Qt::RightButton, Qt::NoModifier, press);

    // Checked on its own so that a non-finite result fails with a clear message.
    QVERIFY(qIsFinite(gauge.getValue()));
    QVERIFY2(qAbs(gauge.getValue() - expected) < 1e-9, qPrintable(QString::number(gauge.getValue())));
    QCOMPARE(changed.count(), expected == 33.0 ? 0 : 1);
}

void TestGaugeProgressBar::dragFollowsPointerUntilRelease()
{
    GaugeProgressBar gauge(nullptr);
    gauge.resize(200, 200);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));
    QSignalSpy changed(&gauge, SIGNAL(valueChanged(int)));

    // A move with no button held is expected to leave the value at 0.
    QTest::mouseMove(&gauge, QPoint(99, 20));
    QCOMPARE(gauge.getValue(), 0.0);
    QTest::mousePress(&gauge, Qt::LeftButton, Qt::NoModifier, QPoint(20, 99));
    QTest::mouseMove(&gauge, QPoint(99, 20));
    QTest::mouseMove(&gauge, QPoint(178, 99));
    QTest::mouseRelease(&gauge, Qt::LeftButton, Qt::NoModifier, QPoint(178, 99));
    // This move comes after the release, so it must not change the value: dragging ends with the
    // release, which leaves 75 and three signals.
    QTest::mouseMove(&gauge, QPoint(99, 20));

    QCOMPARE(gauge.getValue(), 75.0);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0).at(0).toInt(), 25);
    QCOMPARE(changed.at(1).at(0).toInt(), 50);
    QCOMPARE(changed.at(2).at(0).toInt(), 75);
}

void TestGaugeProgressBar::wheelSteps_data()
{
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("expected");

    // With the range exactly 20 to 20000 the rows expect steps whose size depends on the value,
    // and they are not symmetric: 151 goes up to 152 but down to 149, and 1002 goes to 1004 or
    // 998.
    QTest::newRow("grid, up from 151") << 20.0 << 20000.0 << 151.0 << 120 << 152.0;
    QTest::newRow("grid, down from 151") << 20.0 << 20000.0 << 151.0 << -120 << 149.0;
    QTest::newRow("grid, up from between points") << 20.0 << 20000.0 << 1002.0 << 120 << 1004.0;
    QTest::newRow("grid, down from between points") << 20.0 << 20000.0 << 1002.0 << -120 << 998.0;
    // The fraction is dropped first: 4000.9 becomes 4000, then one step up gives 4010.
    QTest::newRow("grid, fraction cut before stepping") << 20.0 << 20000.0 << 4000.9 << 120 << 4010.0;
    QTest::newRow("grid, top stays") << 20.0 << 20000.0 << 20000.0 << 120 << 20000.0;
    QTest::newRow("grid, bottom stays") << 20.0 << 20000.0 << 20.0 << -120 << 20.0;
    // A delta of 0 is expected to step down, the same as a negative one.
    QTest::newRow("grid, no delta counts as down") << 20.0 << 20000.0 << 500.0 << 0 << 498.0;
    QTest::newRow("plain, up") << 0.0 << 100.0 << 50.0 << 120 << 51.0;
    // Outside that range each turn moves by 1 whatever the size of the delta (here -15), and the
    // result is held inside the range.
    QTest::newRow("plain, down") << 0.0 << 100.0 << 50.0 << -15 << 49.0;
    QTest::newRow("plain, capped at the maximum") << 0.0 << 100.0 << 99.5 << 120 << 100.0;
    QTest::newRow("plain, floored at the minimum") << 0.0 << 100.0 << 0.5 << -120 << 0.0;
    // A maximum of 19999 is enough to leave the stepped range, so 151 moves by 1 both ways.
    QTest::newRow("near the grid range is plain") << 20.0 << 19999.0 << 151.0 << 120 << 152.0;
    QTest::newRow("near the grid range, down") << 20.0 << 19999.0 << 151.0 << -120 << 150.0;
}

void TestGaugeProgressBar::wheelSteps()
{
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QFETCH(int, delta);
    QFETCH(double, expected);

    GaugeProgressBar gauge(nullptr);
    gauge.resize(200, 200);
    gauge.setRange(minimum, maximum);
    gauge.setValue(value);
    // Confirms that the starting value was stored as given before the turn.
    QCOMPARE(gauge.getValue(), value);
    QSignalSpy changed(&gauge, SIGNAL(valueChanged(int)));

    // Sends the row's delta as a vertical wheel turn at the gauge's centre.
    WheelInput::turnAtCentre(&gauge, QPoint(0, delta));

    QCOMPARE(gauge.getValue(), expected);
    QCOMPARE(changed.count(), expected == value ? 0 : 1);
    if (!changed.isEmpty())
        QCOMPARE(changed.first().first().toInt(), int(expected));
}

void TestGaugeProgressBar::setValueRules_data()
{
    QTest::addColumn<double>("offered");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("announced");   // -1: nothing emitted

    // The value is stored with its fraction but announced cut: 150.7 is kept as is and emits 150.
    QTest::newRow("fraction is announced cut") << 150.7 << 150.7 << 150;
    QTest::newRow("small fraction") << 0.5 << 0.5 << 0;
    QTest::newRow("maximum") << 200.0 << 200.0 << 200;
    QTest::newRow("minimum") << 0.0 << 0.0 << 0;
    // Values outside 0 to 200, and NaN, are expected to be dropped, leaving 100 and emitting
    // nothing; setting the value it already holds emits nothing either.
    QTest::newRow("below the range") << -0.5 << 100.0 << -1;
    QTest::newRow("above the range") << 200.5 << 100.0 << -1;
    QTest::newRow("unchanged") << 100.0 << 100.0 << -1;
    QTest::newRow("not a number") << qQNaN() << 100.0 << -1;
}

void TestGaugeProgressBar::setValueRules()
{
    QFETCH(double, offered);
    QFETCH(double, stored);
    QFETCH(int, announced);

    GaugeProgressBar gauge(nullptr);
    gauge.setRange(0, 200);
    gauge.setValue(100);
    QSignalSpy changed(&gauge, SIGNAL(valueChanged(int)));

    gauge.setValue(offered);

    QCOMPARE(gauge.getValue(), stored);
    QCOMPARE(changed.count(), announced < 0 ? 0 : 1);
    if (announced >= 0)
        QCOMPARE(changed.first().first().toInt(), announced);
}

void TestGaugeProgressBar::rangeRules()
{
    GaugeProgressBar gauge(nullptr);
    gauge.setValue(50);

    // Equal or reversed bounds are expected to be ignored, as are a minimum of 100 that would meet
    // the maximum and a maximum of -1 below the minimum, so the range stays 0 to 100.
    gauge.setRange(30.0, 30.0);
    gauge.setRange(40, 10);
    gauge.setMinValue(100);
    gauge.setMaxValue(-1);
    QCOMPARE(gauge.getMinValue(), 0.0);
    QCOMPARE(gauge.getMaxValue(), 100.0);

    QSignalSpy changed(&gauge, SIGNAL(valueChanged(int)));
    // The value 50 lies above the new maximum 40, so it is pulled down to 40, and that counts as
    // one change.
    gauge.setRange(10, 40);
    QCOMPARE(gauge.getMinValue(), 10.0);
    QCOMPARE(gauge.getMaxValue(), 40.0);
    QCOMPARE(gauge.getValue(), 40.0);   // moved into the new range
    QCOMPARE(changed.count(), 1);

    // 45.5 is ignored because it is above the current maximum of 40; once the maximum is 45.5, a
    // minimum of 42 pushes the value up from 40 to 42 and emits a second signal.
    gauge.setMinValue(45.5);
    QCOMPARE(gauge.getMinValue(), 10.0);
    gauge.setMaxValue(45.5);
    QCOMPARE(gauge.getMaxValue(), 45.5);
    gauge.setMinValue(42.0);
    QCOMPARE(gauge.getValue(), 42.0);
    QCOMPARE(changed.count(), 2);
}

void TestGaugeProgressBar::precisionAndText()
{
    GaugeProgressBar gauge(nullptr);
    gauge.setValue(12.5);
    // valueText shows the value with as many decimals as the precision, and the rejected 4 leaves
    // the precision at 1.
    gauge.setPrecision(1);
    QCOMPARE(gauge.valueText(), QString("12.5"));
    gauge.setPrecision(4);
    QCOMPARE(gauge.getPrecision(), 1);
    gauge.setPrecision(2);
    QCOMPARE(gauge.valueText(), QString("12.50"));
    gauge.setPrecision(3);
    QCOMPARE(gauge.valueText(), QString("12.500"));
}

void TestGaugeProgressBar::numberFontFollowsPointer()
{
    GaugeProgressBar gauge(nullptr);
    gauge.resize(200, 200);
    gauge.setShowValue(true);
    gauge.setValue(88);

    // The number overflows the inner disc only sideways; look inside the cover ring.
    const QRect dial(40, 40, 120, 120);
    const QRect withPointer = PixelProbe::extentOf(capture(&gauge), number, 40, dial);
    gauge.setShowPointer(false);
    const QRect without = PixelProbe::extentOf(capture(&gauge), number, 40, dial);

    QVERIFY(!withPointer.isEmpty());
    QVERIFY(!without.isEmpty());
    // Hiding the pointer is expected to make the number taller by about 85 / 50 = 1.7, within
    // 0.15.
    const double ratio = double(without.height()) / withPointer.height();
    QVERIFY2(qAbs(ratio - 85.0 / 50.0) < 0.15,
             qPrintable(QString("%1 / %2").arg(without.height()).arg(withPointer.height())));
    // Without the pointer the number is expected to be centred vertically, within 3 pixels of the
    // centre at 100.
    QVERIFY(qAbs(without.center().y() - 100) <= 3);
}

void TestGaugeProgressBar::settersRedraw_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("newValue");

    QTest::newRow("minValue") << QByteArray("minValue") << QVariant(20.0);
    QTest::newRow("maxValue") << QByteArray("maxValue") << QVariant(60.0);
    QTest::newRow("value") << QByteArray("value") << QVariant(60.0);
    QTest::newRow("precision") << QByteArray("precision") << QVariant(2);
    QTest::newRow("startAngle") << QByteArray("startAngle") << QVariant(40);
    QTest::newRow("endAngle") << QByteArray("endAngle") << QVariant(40);
    QTest::newRow("bgColor") << QByteArray("bgColor") << QVariant(QColor(Qt::red));
    QTest::newRow("progressColor") << QByteArray("progressColor") << QVariant(QColor(Qt::red));
    QTest::newRow("progressBgColor") << QByteArray("progressBgColor") << QVariant(QColor(Qt::red));
    QTest::newRow("circleColorStart") << QByteArray("circleColorStart") << QVariant(QColor(Qt::red));
    QTest::newRow("circleColorEnd") << QByteArray("circleColorEnd") << QVariant(QColor(Qt::red));
    QTest::newRow("textColor") << QByteArray("textColor") << QVariant(QColor(Qt::red));
    QTest::newRow("showPointer") << QByteArray("showPointer") << QVariant(false);
    QTest::newRow("showValue") << QByteArray("showValue") << QVariant(false);
    QTest::newRow("pointerStyle indicator") << QByteArray("pointerStyle")
                                             << QVariant::fromValue(GaugeProgressBar::PointerStyle_Indicator);
    QTest::newRow("pointerStyle reversed indicator") << QByteArray("pointerStyle")
                                             << QVariant::fromValue(GaugeProgressBar::PointerStyle_IndicatorR);
    QTest::newRow("pointerStyle triangle") << QByteArray("pointerStyle")
                                            << QVariant::fromValue(GaugeProgressBar::PointerStyle_Triangle);
}

void TestGaugeProgressBar::settersRedraw()
{
    QFETCH(QByteArray, property);
    QFETCH(QVariant, newValue);

    GaugeProgressBar gauge(nullptr);
    gauge.resize(200, 200);
    gauge.setValue(40);
    // The value is shown so that changes to the text colour and the precision also change the
    // image.
    gauge.setShowValue(true);
    const QImage before = capture(&gauge);

    // setProperty returns true only for a declared property, so the row name must be a real
    // property; reading it back confirms that the setter stored the value.
    QVERIFY(gauge.setProperty(property, newValue));
    QCOMPARE(gauge.property(property), newValue);
    // A setter that stores the value but leaves the painting unchanged fails here. The values are
    // chosen so that each one changes the picture: a minimum of 20 changes what share of the range
    // the value 40 fills, from 40% to 25%.
    QVERIFY(capture(&gauge) != before);
}

void TestGaugeProgressBar::hoverShrinksDisc()
{
    GaugeProgressBar gauge(nullptr);
    gauge.resize(200, 200);
    // At the maximum the whole ring is filled, so any point on the ring shows the filled colour.
    gauge.setValue(100);
    gauge.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gauge));

    // 77 units above the centre: inside the inner disc at rest, on the ring while hovered.
    const QPoint probe(100, 23);
    QVERIFY(!near(capture(&gauge).pixelColor(probe), progress, 40));

    QEvent enter(QEvent::Enter);
    // The enter event is sent straight to the gauge rather than by moving the mouse; QTRY_VERIFY
    // retries until the check holds or times out, so the change does not have to be immediate.
    QApplication::sendEvent(&gauge, &enter);
    QTRY_VERIFY(near(capture(&gauge).pixelColor(probe), progress));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&gauge, &leave);
    QTRY_VERIFY(!near(capture(&gauge).pixelColor(probe), progress, 40));
}

QTEST_MAIN(TestGaugeProgressBar)
#include "tst_gaugeprogressbar.moc"
