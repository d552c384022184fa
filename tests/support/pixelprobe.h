#ifndef PIXELPROBE_H
#define PIXELPROBE_H

// Looks at what a widget drew: colours of single pixels and the extent of the
// pixels of one colour.

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace PixelProbe {

// The widget as it paints itself, at one image pixel per widget pixel.
QImage capture(QWidget *widget);

// Each channel within tolerance.
bool near(const QColor &actual, const QColor &expected, int tolerance = 8);

// The smallest rectangle holding every pixel of `region` near `colour`; empty
// when there is none.
QRect extentOf(const QImage &image, const QColor &colour, int tolerance = 8, QRect region = QRect());

// The bounding box of the widget's pixels of exactly `colour`, alpha included,
// as it paints itself; empty when there is none.
QRect exactColourBox(QWidget *widget, const QColor &colour);

} // namespace PixelProbe

#endif // PIXELPROBE_H
