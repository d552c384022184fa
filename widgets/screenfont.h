#ifndef SCREENFONT_H
#define SCREENFONT_H

#include <QtGlobal>

// Windows are sized for the screen they open on: a font of N points gets
// dots-per-inch × N / 72 pixels, computed in floating point and cut toward zero.
int fontPixelSize(qreal dotsPerInch, int points);

// The same for the primary screen's logical dots per inch.
int screenFontPixelSize(int points);

#endif // SCREENFONT_H
