/*
 * Turns point sizes into pixel sizes from the primary screen's logical dots per inch, or from 96
 * when there is no screen. At 96 dots per inch, 9 points give 12 pixels.
 */
#include "widgets/screenfont.h"

#include <QGuiApplication>
#include <QScreen>

int fontPixelSize(qreal dotsPerInch, int points)
{
    return int(dotsPerInch * points / 72.0);
}

int screenFontPixelSize(int points)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return fontPixelSize(screen ? screen->logicalDotsPerInch() : 96.0, points);
}

QFont yaheiFont(int points, int weight)
{
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setWeight(weight);
    font.setPixelSize(screenFontPixelSize(points));
    return font;
}
