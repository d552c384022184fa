// Redraw costs of the response chart. Run with -median 9 for medians.

#include "widgets/chartview.h"

#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QtTest>

#include <cmath>

class BenchChart : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fullRedraw();
    void dragStep();
    void wheelStep();

private:
    Chartview *chart = nullptr;
};

// Ten bands across the range and both filters at four sections each.
void BenchChart::init()
{
    selectedHandle = noHandle;
    chart = new Chartview;
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart));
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
    chart->setParams(p);
    chart->setMarkersMovable(true, true);
    chart->setSelected(3);
    QCOMPARE(chart->size(), QSize(670, 210));
}

void BenchChart::cleanup()
{
    delete chart;
    chart = nullptr;
}

// A resize at the same size: grid, band areas and frame all rebuilt.
void BenchChart::fullRedraw()
{
    QResizeEvent event(chart->size(), chart->size());
    QBENCHMARK {
        QApplication::sendEvent(chart, &event);
    }
}

// One left-drag move of band 4; the cached frame is ready when the event returns.
void BenchChart::dragStep()
{
    const QPointF handle = chart->curvePoint(1000, chart->params().gain[3]);
    const QPointF press(std::round(handle.x()), std::round(handle.y()));
    QMouseEvent down(QEvent::MouseButtonPress, press, QPointF(chart->mapToGlobal(press.toPoint())), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &down);
    QCOMPARE(chart->selectedHandle(), 3);
    int step = 0;
    QBENCHMARK {
        const QPointF to(press.x() + (step % 20), press.y() + (step % 7));
        QMouseEvent move(QEvent::MouseMove, to, QPointF(chart->mapToGlobal(to.toPoint())), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(chart, &move);
        ++step;
    }
}

void BenchChart::wheelStep()
{
    int step = 0;
    QBENCHMARK {
        const QPointF at(300, 100);
        QWheelEvent wheel(at, QPointF(chart->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, step++ % 2 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart, &wheel);
    }
}

QTEST_MAIN(BenchChart)
#include "bench_chart.moc"
