/*
 * Checks the single and stereo level meters by reading back pixels and stored values. Text steps
 * such as "left 50; min 200" are fed through the meters' slots; each capture is then scanned
 * column by column for the first coloured row, which gives how far the grey cover reaches down the
 * bar. Stored values are compared for both meter types, and colour slots are invoked by name to
 * see whether the picture changes. A repaint counter shows that changing the caption waits for an
 * explicit repaint.
 */
#include "widgets/onevumeter.h"
#include "widgets/vumeter.h"

#include "support/paintcounter.h"
#include "support/pixelprobe.h"

#include <QtTest>

using PixelProbe::capture;
using PixelProbe::near;

namespace {

// Grey, so its channel spread is zero and levelTop never stops on it.
const QColor coverColour(50, 50, 50);

// Applies "left 50; min 200"-style steps through the meters' slots.
template <typename Meter>
void apply(Meter &meter, const QString &steps)
{
    for (const QString &step : steps.split(';', Qt::SkipEmptyParts)) {
        const QStringList parts = step.simplified().split(' ');
        const double value = parts.at(1).toDouble();
        if (parts.at(0) == "left")
            meter.setLeftValue(value);
        else if (parts.at(0) == "right")
            meter.setRightValue(value);
        else if (parts.at(0) == "min")
            meter.setMinValue(value);
        else if (parts.at(0) == "max")
            meter.setMaxValue(value);
    }
}

// The first row of a bar, from the top, where the coloured gradient shows;
// the bar's bottom when it is covered entirely.
int levelTop(const QImage &image, int x, int top, int bottom)
{
    for (int y = top; y < bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        // A spread above 60 between the strongest and weakest channel tells the gradient from the
        // grey cover and background.
        if (qMax(c.red(), qMax(c.green(), c.blue())) - qMin(c.red(), qMin(c.green(), c.blue())) > 60)
            return y;
    }
    // No coloured row between top and bottom means the cover fills the whole bar.
    return bottom;
}

} // namespace

class TestLevelMeters : public QObject
{
    Q_OBJECT

private slots:
    void coverHeights_data();
    void coverHeights();
    void storedValues_data();
    void storedValues();
    void settersRepaint_data();
    void settersRepaint();
    void captionWaitsForRepaint();
};

void TestLevelMeters::coverHeights_data()
{
    QTest::addColumn<bool>("stereo");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("leftCover");
    QTest::addColumn<int>("rightCover");

    // At this size the bar runs from row 20 to row 500, 480 rows, and the cover is 480 times the
    // unfilled fraction: left 20 gives 480 × 0.8 = 384.
    const QSize natural(100, 540);
    QTest::newRow("above the range shows full") << false << natural << "left 150" << 0 << 0;
    QTest::newRow("below the range shows empty") << false << natural << "left -5" << 480 << 0;
    QTest::newRow("half") << false << natural << "left 50" << 240 << 0;
    // storedValues shows this step leaves a range of 100 to 200 with left still 50, yet the drawn
    // cover is the same 240 rows as plain "half".
    QTest::newRow("minimum past the maximum swaps") << false << natural << "left 50; min 200" << 240 << 0;
    QTest::newRow("maximum below the minimum swaps") << false << natural << "left 30; max -50" << 0 << 0;
    QTest::newRow("value beyond a narrowed range stays in the bar")
        << false << natural << "left 100; max 10" << 0 << 0;
    QTest::newRow("maximum equal to the minimum shows empty") << false << natural << "left 50; max 0" << 480 << 0;
    QTest::newRow("minimum equal to the maximum shows empty") << false << natural << "left 50; min 100" << 480 << 0;
    QTest::newRow("right value is not drawn") << false << natural << "left 20; right 90" << 384 << 0;
    // Covers are given in natural rows; the test scales them by the widget's height.
    QTest::newRow("half size") << false << QSize(50, 270) << "left 50" << 240 << 0;
    QTest::newRow("stretched wide") << false << QSize(300, 540) << "left 75" << 120 << 0;
    QTest::newRow("stereo") << true << natural << "left 25; right 75" << 360 << 120;
    QTest::newRow("stereo, one side clamped") << true << natural << "left -10; right 110" << 480 << 0;
    QTest::newRow("stereo, no width") << true << natural << "left 40; right 60; min 100" << 480 << 480;
    QTest::newRow("stereo, half size") << true << QSize(50, 270) << "left 50; right 100" << 240 << 0;
}

void TestLevelMeters::coverHeights()
{
    QFETCH(bool, stereo);
    QFETCH(QSize, size);
    QFETCH(QString, steps);
    QFETCH(int, leftCover);
    QFETCH(int, rightCover);

    QImage image;
    if (stereo) {
        Vumeter meter;
        meter.resize(size);
        apply(meter, steps);
        image = capture(&meter);
    } else {
        OneVumeter meter;
        meter.resize(size);
        apply(meter, steps);
        image = capture(&meter);
    }

    // Scale factors from the natural 100 × 540 layout to the size under test.
    const double sx = size.width() / 100.0;
    const double sy = size.height() / 540.0;
    // Scan bounds: the first row inside the bar and the bar's bottom, both scaled.
    const int top = qRound(21 * sy);
    const int bottom = qRound(500 * sy);
    struct Probe { int x; int cover; };
    QVector<Probe> probes;
    // Stereo bars are probed at columns 32 and 67 of 100, the mono bar at its middle.
    if (stereo)
        probes = {{qRound(32 * sx), leftCover}, {qRound(67 * sx), rightCover}};
    else
        probes = {{qRound(50 * sx), leftCover}};

    for (const Probe &probe : probes) {
        // The level's edge may sit under a segment line, which hides up to 3 rows.
        const int expected = qRound((20 + probe.cover) * sy);
        // For "half size", sy is 0.5, so expected is qRound(260 × 0.5) = 130, and a level found
        // from row 129 to row 133 passes.
        const int actual = levelTop(image, probe.x, top, bottom);
        QVERIFY2(actual >= expected - 1 && actual <= expected + 3,
                 qPrintable(QString("x %1: level from %2, expected %3").arg(probe.x).arg(actual).arg(expected)));
        // Nothing of the cover is drawn above the bar.
        QVERIFY(!near(image.pixelColor(probe.x, qRound(12 * sy)), coverColour, 4));
    }
}

void TestLevelMeters::storedValues_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");

    QTest::newRow("clamped to the maximum") << "left 150; right 101" << 100.0 << 100.0 << 0.0 << 100.0;
    QTest::newRow("clamped to the minimum") << "left -5; right -0.5" << 0.0 << 0.0 << 0.0 << 100.0;
    // Setting a minimum above the maximum makes the old maximum the new minimum; the left value is
    // not clamped again afterwards.
    QTest::newRow("minimum past the maximum") << "left 50; min 200" << 50.0 << 0.0 << 100.0 << 200.0;
    QTest::newRow("maximum past the minimum") << "right 70; max -10" << 0.0 << 70.0 << -10.0 << 0.0;
    QTest::newRow("equal bounds allowed") << "min 100" << 0.0 << 0.0 << 100.0 << 100.0;
    // Values are clamped against the range in force when they are set, so 10 becomes 20 and 90
    // becomes 40.
    QTest::newRow("clamped to the new range") << "min 20; max 40; left 10; right 90" << 20.0 << 40.0 << 20.0 << 40.0;
}

void TestLevelMeters::storedValues()
{
    QFETCH(QString, steps);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, minimum);
    QFETCH(double, maximum);

    // Both meter types must store values the same way.
    OneVumeter one;
    Vumeter two;
    apply(one, steps);
    apply(two, steps);
    QCOMPARE(one.getLeftValue(), left);
    QCOMPARE(one.getRightValue(), right);
    QCOMPARE(one.getMinValue(), minimum);
    QCOMPARE(one.getMaxValue(), maximum);
    QCOMPARE(two.getLeftValue(), left);
    QCOMPARE(two.getRightValue(), right);
    QCOMPARE(two.getMinValue(), minimum);
    QCOMPARE(two.getMaxValue(), maximum);
}

void TestLevelMeters::settersRepaint_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<bool>("changesPicture");

    QTest::newRow("background") << QByteArray("setColorBg") << true;
    QTest::newRow("high") << QByteArray("setColorHigh") << true;
    QTest::newRow("low") << QByteArray("setColorLow") << true;
    QTest::newRow("value colour is not drawn") << QByteArray("setColorValue") << false;
}

void TestLevelMeters::settersRepaint()
{
    QFETCH(QByteArray, slot);
    QFETCH(bool, changesPicture);

    OneVumeter one;
    Vumeter two;
    for (QWidget *meter : {static_cast<QWidget *>(&one), static_cast<QWidget *>(&two)}) {
        meter->resize(100, 540);
        QMetaObject::invokeMethod(meter, "setLeftValue", Q_ARG(double, 60));
        QMetaObject::invokeMethod(meter, "setValueDim", Q_ARG(int, 40));
        const QImage before = capture(meter);
        // invokeMethod fails on a slot that does not exist, so a misspelt row name fails here
        // rather than passing silently.
        QVERIFY(QMetaObject::invokeMethod(meter, slot.constData(), Q_ARG(QColor, QColor(0, 0, 255))));
        // The value colour leaves the capture identical, so it is expected not to change the
        // picture.
        QCOMPARE(capture(meter) != before, changesPicture);
    }
}

void TestLevelMeters::captionWaitsForRepaint()
{
    OneVumeter meter;
    meter.resize(100, 540);
    meter.show();
    QVERIFY(QTest::qWaitForWindowExposed(&meter));
    const QRect caption(20, 505, 60, 20);
    const QImage before = capture(&meter).copy(caption);

    PaintCounter counter;
    meter.installEventFilter(&counter);
    // Lets paints still pending from show run before the count is reset, so only paints caused by
    // setText are counted.
    QCoreApplication::processEvents();
    counter.paints = 0;
    meter.setText("Mic");
    QCoreApplication::processEvents();
    // setText alone schedules no paint.
    QCOMPARE(counter.paints, 0);

    // repaint paints at once, so the new caption is visible in the next capture.
    meter.repaint();
    QVERIFY(counter.paints > 0);
    QVERIFY(capture(&meter).copy(caption) != before);
}

QTEST_MAIN(TestLevelMeters)
#include "tst_levelmeters.moc"
