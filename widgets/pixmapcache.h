#ifndef PIXMAPCACHE_H
#define PIXMAPCACHE_H

#include <QPixmap>

class QPainter;
class QWidget;

// A widget's drawing kept in a pixmap of the widget's size, so that its
// paintEvent only copies it. The owner marks it stale when what it shows
// changes; a new size or pixel ratio makes it stale by itself.
class PixmapCache
{
public:
    void invalidate();
    bool isStale(const QWidget *widget) const;

    // Starts the drawing again on a clear pixmap of the widget's size, with the
    // painter set up as one on the widget would be: the widget's font, and its
    // text colour as the pen. False when the widget has no area to draw on.
    bool redraw(const QWidget *widget, QPainter *painter);

    // Copies the drawing onto the widget, from its paintEvent.
    void paint(QWidget *widget) const;

private:
    QPixmap pixmap;
    bool valid = false;
};

#endif // PIXMAPCACHE_H
