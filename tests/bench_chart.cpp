// Redraw costs of the response chart, each beside the floor: the drawing that no
// chart of this look can avoid (background, grid lines, labels and eleven
// antialiased polylines across the plot, into a pixmap that already exists).
// The four measurements take turns, so that a busy machine slows all of them
// alike, and each is timed in the processor time of this thread, which time
// spent waiting for a processor does not inflate; medians of many single runs
// are printed, with their ratio to the floor.

#include "widgets/chartview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int warmUpRounds = 20;
constexpr int rounds = 1000;

qint64 threadTimeNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double medianMs(std::vector<qint64> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    const qint64 median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return median / 1e6;
}

// Ten bands across the range and both filters at four sections each, band 4 selected.
EqCurveParams benchParams()
{
    EqCurveParams p{};
    const float freqs[10] = {57, 134, 400, 1000, 2500, 6300, 16000, 250, 800, 4000};
    for (int i = 0; i < 10; ++i) {
        p.freq[i] = freqs[i];
        p.gain[i] = (i % 2 ? -1.f : 1.f) * float(2 + i % 5);
        p.q[i] = 0.7f + 0.4f * float(i);
    }
    p.count = 10;
    p.hpfFreq = 40;
    p.lpfFreq = 18000;
    p.hpfType = 9;
    p.lpfType = 9;
    return p;
}

// What any chart of this size and look has to draw for one frame.
class FloorDrawing
{
public:
    FloorDrawing()
        : pixmap(670, 210)
    {
        for (int line = 0; line < 11; ++line) {
            QVector<QPointF> points;
            for (int k = 0; k < 670; ++k) {
                const double x = 25 + k * 630.0 / 669;
                // One bump per line, as a band's response has.
                const double from = (x - 60 - 55 * line) / 40;
                points.append(QPointF(x, 73 - 25 * std::exp(-from * from)));
            }
            curves.append(points);
        }
    }

    void draw()
    {
        pixmap.fill(QColor(45, 45, 45));
        QPainter painter(&pixmap);
        painter.setFont(QFont(QStringLiteral("Norasi"), 8));
        const QPen gridPen(QBrush(QColor(255, 255, 255, 100)), 0.8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        const QPen labelPen(QBrush(Qt::white), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(gridPen);
        for (int row = 0; row < 13; ++row)
            painter.drawLine(25, 15 + row * 14, 655, 15 + row * 14);
        for (int column = 0; column < 28; ++column)
            painter.drawLine(25 + column * 23, 15, 25 + column * 23, 190);
        painter.setPen(labelPen);
        for (int label = 0; label < 8; ++label)
            painter.drawText(QRectF(5, 7 + label * 25, 20, 16), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(12 - 6 * label));
        for (int label = 0; label < 9; ++label)
            painter.drawText(QPoint(17 + label * 70, 207), QString::number(50 * (label + 1)));
        painter.setRenderHint(QPainter::Antialiasing);
        for (int line = 0; line < curves.size(); ++line) {
            const QColor colour = line == 0 ? QColor(0, 255, 0) : QColor(255, 0, 0, 80);
            painter.setPen(QPen(QBrush(colour), line == 0 ? 2 : 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawPolyline(curves[line].constData(), curves[line].size());
        }
    }

private:
    QPixmap pixmap;
    QVector<QVector<QPointF>> curves;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    selectedHandle = noHandle;
    Chartview chart;
    chart.show();
    if (!QTest::qWaitForWindowExposed(&chart) || chart.size() != QSize(670, 210)) {
        std::fprintf(stderr, "benchmark failed: the chart was not shown at 670 x 210\n");
        return 1;
    }
    chart.setParams(benchParams());
    chart.setMarkersMovable(true, true);
    chart.setSelected(3);

    // Press on band 4 once; every drag step then moves it a little.
    const QPointF handle = chart.curvePoint(1000, chart.params().gain[3]);
    const QPointF press(std::round(handle.x()), std::round(handle.y()));
    QMouseEvent down(QEvent::MouseButtonPress, press, QPointF(chart.mapToGlobal(press.toPoint())), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &down);
    if (chart.selectedHandle() != 3) {
        std::fprintf(stderr, "benchmark failed: the press did not select band 4\n");
        return 1;
    }

    FloorDrawing floor;
    int dragStep = 0;
    int wheelStep = 0;
    const QResizeEvent sameSize(chart.size(), chart.size());
    struct Measure {
        const char *name;
        std::function<void()> run;
        std::vector<qint64> samples;
    };
    std::vector<Measure> measures = {
        {"floor drawing", [&] { floor.draw(); }, {}},
        // A resize at the same size, then the frame asked for (a resize leaves
        // the drawing to whoever needs the frame next): layout, grid, band
        // areas and frame all drawn again.
        {"full redraw",
         [&] {
             QApplication::sendEvent(&chart, const_cast<QResizeEvent *>(&sameSize));
             chart.frame();
         },
         {}},
        {"drag step",
         [&] {
             const QPointF to(press.x() + (dragStep % 20), press.y() + (dragStep % 7));
             ++dragStep;
             QMouseEvent move(QEvent::MouseMove, to, QPointF(chart.mapToGlobal(to.toPoint())), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&chart, &move);
         },
         {}},
        {"wheel step",
         [&] {
             const QPointF at(300, 100);
             QWheelEvent wheel(at, QPointF(chart.mapToGlobal(at.toPoint())), QPoint(),
                               QPoint(0, wheelStep++ % 2 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(&chart, &wheel);
         },
         {}},
    };

    for (int round = 0; round < warmUpRounds + rounds; ++round) {
        for (Measure &measure : measures) {
            const qint64 start = threadTimeNs();
            measure.run();
            const qint64 ns = threadTimeNs() - start;
            if (round >= warmUpRounds)
                measure.samples.push_back(ns);
        }
        // Let the widget paint now and then, as it would on screen.
        if (round % 10 == 0)
            QCoreApplication::processEvents();
    }

    const double floorMs = medianMs(measures.front().samples);
    std::printf("Response chart 670 x 210, ten bands, both filters; medians of %d runs each\n", rounds);
    for (const Measure &measure : measures) {
        const double ms = medianMs(measure.samples);
        std::printf("%-14s median %6.3f ms  = %4.2f x floor\n", measure.name, ms, ms / floorMs);
    }
    return 0;
}
