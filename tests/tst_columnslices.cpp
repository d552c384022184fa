// Drawing in slices of columns must give exactly the pixels of one call.

#include "widgets/columnslices.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

// Canvas size; every curve and outline below is built to run from x = 25 to x = 655, inside this
// width.
constexpr int width = 670;
constexpr int height = 210;
constexpr double zeroY = 73.33333587646484;   // where the chart's 0 dB line lies

// An opaque background of every colour, so that a pixel blended twice, or with
// another coverage, shows.
QPixmap noisyBackground()
{
    QImage image(width, height, QImage::Format_RGB32);
    // A fixed seed, so both drawings of a comparison start from the same pixels and any difference
    // comes from the drawing alone.
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return QPixmap::fromImage(image);
}

// A curve across the plot: a sum of bumps, plus the given shape, sampled at
// log-spaced x as the chart samples its curves.
QVector<QPointF> curve(quint32 seed, int shape)
{
    // The seed fixes the whole curve, so a failing "seed N" message can be reproduced exactly.
    QRandomGenerator random(seed);
    double centres[6];
    double heights[6];
    double widths[6];
    // Six bumps with centres in 25..655, heights of -40..40 pixels and widths of 3..63 pixels; a
    // positive height lifts the curve above the 0 dB line, since y grows downwards.
    for (int i = 0; i < 6; ++i) {
        centres[i] = 25 + random.bounded(630.0);
        heights[i] = random.bounded(80.0) - 40;
        widths[i] = 3 + random.bounded(60.0);
    }
    QVector<QPointF> points;
    const int count = shape == 2 ? 12 : 300;   // shape 2: few, long segments
    for (int k = 0; k < count; ++k) {
        // Maps k = 0 to x = 25 and k = count - 1 to x = 655, crowding points to the left; with
        // count 300, k = 150 gives (e^1.5 - 1) / (e^3 - 1) ≈ 0.18, so x ≈ 141, and half the points
        // lie left of it.
        const double x = 25 + 630 * (std::exp(3.0 * k / (count - 1)) - 1) / (std::exp(3.0) - 1);
        double y = zeroY;
        for (int i = 0; i < 6; ++i) {
            const double d = (x - centres[i]) / widths[i];
            y -= heights[i] * std::exp(-d * d);
        }
        // At x = 25 this adds (95 / 10)^3 ≈ 857 pixels, far below the canvas, and it shrinks to 1
        // pixel at x = 110, so the curve falls steeply off the bottom edge.
        if (shape == 1 && x < 120)   // a steep filter edge
            y += std::pow((120 - x) / 10, 3);
        points.append(QPointF(x, y));
        // Every 25th sample gets a 30 pixel vertical segment down and back up at the same x.
        if (shape == 3 && k % 25 == 0) {   // straight down and back, on one x
            points.append(QPointF(x, y + 30));
            points.append(QPointF(x, y));
        }
        // Every 7th sample is repeated, giving zero-length segments.
        if (shape == 4 && k % 7 == 0)   // a point twice
            points.append(QPointF(x, y));
    }
    // Past x = 200 the curve sinks by only 1e-4 pixel per pixel, reaching about 0.045 below the
    // line at x = 655, so it nearly coincides with the area's closing edge.
    if (shape == 5) {   // flat along the 0 dB line for most of the way
        for (QPointF &point : points) {
            if (point.x() > 200)
                point.setY(zeroY + (point.x() - 200) * 1e-4);
        }
    }
    return points;
}

// Paints on a copy of the background, so each drawing starts from the same pixels, and returns an
// image for an exact comparison.
QImage drawn(const QPixmap &background, const std::function<void(QPainter *)> &draw)
{
    QPixmap pixmap = background;
    QPainter painter(&pixmap);
    // Antialiasing makes partial coverage visible, so a seam between slices that blends a pixel
    // twice or with other coverage changes the result.
    painter.setRenderHint(QPainter::Antialiasing);
    draw(&painter);
    painter.end();
    return pixmap.toImage();
}

// The area between a curve and the 0 dB line, as the chart builds it.
QVector<QPointF> areaOutline(const QVector<QPointF> &points, bool startOnLine)
{
    // Starts on the 0 dB line, then follows the curve and returns to the line at x = 655.
    QVector<QPointF> outline;
    outline.append(QPointF(startOnLine ? points.constFirst().x() : 25.0, zeroY));
    for (const QPointF &point : points) {
        // A point is kept only when its x exceeds the last kept x, so repeated points, the extra
        // points of a vertical step and a first point sharing the start's x are all dropped; kept
        // y values are clamped to 15..190.
        if (point.x() > outline.constLast().x())
            outline.append(QPointF(point.x(), std::min(std::max(point.y(), 15.0), 190.0)));
    }
    outline.append(QPointF(655, zeroY));
    return outline;
}

// Indexed by the shape number that curve() takes, 0 to 5.
const char *const shapeNames[] = {"bumps", "steep edge", "long segments", "vertical steps", "repeated points",
                                  "flat along 0 dB"};

} // namespace

// Each comparison draws the same thing twice on copies of one background, once with a single
// QPainter call and once through the slice helper, and demands identical images.
class TestColumnSlices : public QObject
{
    Q_OBJECT

private slots:
    void strokeMatchesOneCall_data();
    void strokeMatchesOneCall();
    void fillMatchesOneCall_data();
    void fillMatchesOneCall();
    void clippingIsLeftOff();
    void clippedOrScaledPainterDrawsWhole_data();
    void clippedOrScaledPainterDrawsWhole();
};

// Eighteen rows cover every shape with each of three pens; two more try a dash pattern and miter
// joins on a single shape.
void TestColumnSlices::strokeMatchesOneCall_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QPen>("pen");
    const QPen chartPen(QBrush(QColor(0, 255, 0)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen roundPen(QBrush(QColor(255, 0, 0, 80)), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen thinPen(QBrush(QColor(0, 0, 255, 200)), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin);
    const QPen dashedPen(QBrush(Qt::white), 2, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen miterPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    for (int shape = 0; shape < 6; ++shape) {
        QTest::addRow("%s, chart pen", shapeNames[shape]) << shape << chartPen;
        QTest::addRow("%s, round pen", shapeNames[shape]) << shape << roundPen;
        QTest::addRow("%s, thin pen", shapeNames[shape]) << shape << thinPen;
    }
    QTest::newRow("dashed pen, drawn whole") << 0 << dashedPen;
    QTest::newRow("miter joins, drawn whole") << 1 << miterPen;
}

void TestColumnSlices::strokeMatchesOneCall()
{
    QFETCH(int, shape);
    QFETCH(QPen, pen);
    const QPixmap background = noisyBackground();
    // Twelve curves per row.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        const QVector<QPointF> points = curve(seed, shape);
        const QImage whole = drawn(background, [&](QPainter *painter) {
            painter->setPen(pen);
            painter->drawPolyline(points.constData(), points.size());
        });
        const QImage sliced = drawn(background, [&](QPainter *painter) {
            painter->setPen(pen);
            strokeInColumnSlices(painter, points);
        });
        // QImage equality compares every pixel, so even one channel off by one fails the row.
        QVERIFY2(sliced == whole, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

// Each shape is filled with a translucent pattern brush and with a translucent solid brush.
void TestColumnSlices::fillMatchesOneCall_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<bool>("startOnLine");
    const QBrush pattern(QColor(255, 0, 0, 80), Qt::Dense3Pattern);
    const QBrush solid(QColor(0, 128, 255, 150));
    for (int shape = 0; shape < 6; ++shape) {
        QTest::addRow("%s, pattern", shapeNames[shape]) << shape << pattern << false;
        QTest::addRow("%s, solid, starting on the line", shapeNames[shape]) << shape << solid << true;
    }
}

void TestColumnSlices::fillMatchesOneCall()
{
    QFETCH(int, shape);
    QFETCH(QBrush, brush);
    QFETCH(bool, startOnLine);
    const QPixmap background = noisyBackground();
    for (quint32 seed = 1; seed <= 12; ++seed) {
        const QVector<QPointF> outline = areaOutline(curve(seed, shape), startOnLine);
        const QImage whole = drawn(background, [&](QPainter *painter) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush);
            // The single-call reference uses the odd-even rule.
            painter->drawPolygon(outline.constData(), outline.size(), Qt::OddEvenFill);
        });
        const QImage sliced = drawn(background, [&](QPainter *painter) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush);
            fillInColumnSlices(painter, outline);
        });
        QVERIFY2(sliced == whole, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

// Without antialiasing or a set background; only the painter's clip state after each helper is
// checked, and none must be left set.
void TestColumnSlices::clippingIsLeftOff()
{
    QPixmap pixmap(width, height);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QBrush(Qt::green), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    strokeInColumnSlices(&painter, curve(1, 0));
    QVERIFY(!painter.hasClipping());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    fillInColumnSlices(&painter, areaOutline(curve(2, 0), false));
    QVERIFY(!painter.hasClipping());
}

// The helpers must also match a painter that already has a clip rectangle or a non-unit scale.
void TestColumnSlices::clippedOrScaledPainterDrawsWhole_data()
{
    QTest::addColumn<bool>("scaled");
    QTest::newRow("clipped") << false;
    QTest::newRow("scaled") << true;
}

void TestColumnSlices::clippedOrScaledPainterDrawsWhole()
{
    QFETCH(bool, scaled);
    const QVector<QPointF> points = curve(3, 0);
    const QVector<QPointF> outline = areaOutline(curve(4, 0), false);
    const auto prepare = [&](QPainter *painter) {
        painter->setPen(QPen(QBrush(Qt::green), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(QColor(255, 0, 0, 120));
        if (scaled)
            painter->scale(0.7, 1.3);
        else
            painter->setClipRect(QRect(100, 30, 300, 120));
    };
    const QPixmap background = noisyBackground();
    const QImage whole = drawn(background, [&](QPainter *painter) {
        prepare(painter);
        painter->drawPolyline(points.constData(), points.size());
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(outline.constData(), outline.size(), Qt::OddEvenFill);
    });
    const QImage sliced = drawn(background, [&](QPainter *painter) {
        prepare(painter);
        strokeInColumnSlices(painter, points);
        painter->setPen(Qt::NoPen);
        fillInColumnSlices(painter, outline);
        // The clip set by prepare must survive both helpers: present for the clipped row, absent
        // for the scaled one.
        QCOMPARE(painter->hasClipping(), !scaled);
    });
    QVERIFY(sliced == whole);
}

QTEST_MAIN(TestColumnSlices)
#include "tst_columnslices.moc"
