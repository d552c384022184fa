#ifndef SCREENFONT_H
#define SCREENFONT_H

#include <QFont>
#include <QtGlobal>

// Windows are sized for the screen they open on: a font of N points gets
// dots-per-inch × N / 72 pixels, computed in floating point and cut toward zero.
int fontPixelSize(qreal dotsPerInch, int points);

// The same for the primary screen's logical dots per inch.
int screenFontPixelSize(int points);

// The windows' text font: "Microsoft YaHei" of the given weight, sized in
// pixels for the primary screen.
QFont yaheiFont(int points, int weight = QFont::Normal);

#endif // SCREENFONT_H
