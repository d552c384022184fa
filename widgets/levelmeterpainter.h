#ifndef LEVELMETERPAINTER_H
#define LEVELMETERPAINTER_H

// Draws a level meter in its logical window of 100 x 540, stretched over the
// target: the shaded frame, the captions, and each gradient bar covered from the
// top and divided into 50 segments.

#include <QColor>
#include <QRect>
#include <QString>
#include <QVector>

class QPainter;

class LevelMeterPainter
{
public:
    struct Look {
        QColor background;
        QColor high;
        QColor low;
        QColor caption;
        QColor outline;
    };

    struct Bar {
        int x;
        int width;
        double cover;   // height of the dark cover, 0..barHeight
        QString caption;
    };

    static const QRect window;
    static constexpr int barTop = 20;
    static constexpr int barHeight = 480;

    static void paint(QPainter *painter, const QSize &size, const Look &look, const QVector<Bar> &bars);

private:
    static void paintBackground(QPainter *painter, const Look &look, const QVector<Bar> &bars);
    static void paintBars(QPainter *painter, const Look &look, const QVector<Bar> &bars);
};

#endif // LEVELMETERPAINTER_H
