/*
 * Reads back what a widget painted: capture grabs it at one image pixel per widget pixel, and the
 * extent functions scan an image or region for one colour and return the bounding rectangle.
 */
#include "pixelprobe.h"

#include <QPixmap>
#include <QWidget>

namespace PixelProbe {

QImage capture(QWidget *widget)
{
    QPixmap pixmap = widget->grab();
    // With the ratio forced to 1, scaled works in raw pixels, so a 100-pixel-wide widget grabbed
    // at 200 pixels on a 2x screen comes back 100 wide.
    pixmap.setDevicePixelRatio(1);
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32).scaled(widget->size());
}

bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance
        && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

QRect extentOf(const QImage &image, const QColor &colour, int tolerance, QRect region)
{
    if (region.isNull())
        region = image.rect();
    region &= image.rect();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (!near(image.pixelColor(x, y), colour, tolerance))
                continue;
            left = qMin(left, x);
            right = qMax(right, x);
            top = qMin(top, y);
            bottom = qMax(bottom, y);
        }
    }
    // right stays -1 only when no pixel matched.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect exactColourBox(QWidget *widget, const QColor &colour)
{
    const QImage image = widget->grab().toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace PixelProbe
