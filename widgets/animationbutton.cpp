/*
 * Draws a pixmap centred a little above a one-line caption and zooms it by 5 pixels per animation
 * tick as the mouse enters or leaves. setImage records the natural size and sets the drawn size 25
 * pixels smaller. enterEvent lowers the base by 25, so the enter ticks climb back to the natural
 * size, and leaveEvent restores the base so the leave ticks step down by 25 again. Drawing goes
 * through a PixmapCache that each size, text, font or palette change invalidates and paintEvent
 * rebuilds only when stale.
 */
#include "widgets/animationbutton.h"

#include <QEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
const int zoomPixels = 25;
const int zoomStepPixels = 5;
const int zoomDurationMs = 200;
const int captionHeight = 20;
const int imageLift = 10;
}

AnimationButton::AnimationButton(QWidget *parent)
    : QWidget(parent),
      enterFlag(true),
      leaveFlag(false),
      baseWidth(0),
      baseHeight(0),
      fullWidth(0),
      fullHeight(0),
      enterAnimation(nullptr),
      leaveAnimation(nullptr),
      drawnWidth(0),
      drawnHeight(0)
{
    enterAnimation = makeTicker(SLOT(enterImageChanged(QVariant)));
    leaveAnimation = makeTicker(SLOT(leaveImageChanged(QVariant)));
}

AnimationButton::~AnimationButton()
{
    // The animations were given this widget as target but no parent, so the destructor is what
    // frees them.
    delete enterAnimation;
    delete leaveAnimation;
}

// The animations only tick the values 0..5 over 200 ms; the property they
// nominally drive plays no part.
QPropertyAnimation *AnimationButton::makeTicker(const char *slot)
{
    QPropertyAnimation *animation = new QPropertyAnimation(this, QByteArray());
    animation->setStartValue(0);
    // 25 / 5 gives an end value of 5, so each value in the slots is one 5-pixel step and the last
    // completes the full 25.
    animation->setEndValue(zoomPixels / zoomStepPixels);
    animation->setDuration(zoomDurationMs);
    connect(animation, SIGNAL(valueChanged(QVariant)), this, slot);
    return animation;
}

void AnimationButton::setText(QString text)
{
    this->text = text;
    cache.invalidate();
    update();
}

void AnimationButton::setImage(QString image)
{
    this->image = image;
    source = QPixmap(image);
    // full* keeps the natural size for leaveEvent to restore; base* is the size the animation
    // ticks are added to or taken from.
    fullWidth = baseWidth = source.width();
    fullHeight = baseHeight = source.height();
    setDrawnSize(source.width() - zoomPixels, source.height() - zoomPixels);
}

void AnimationButton::setDrawnSize(int w, int h)
{
    drawnWidth = w;
    drawnHeight = h;
    cache.invalidate();
    update();
}

void AnimationButton::enterImageChanged(QVariant index)
{
    const int v = index.toInt();
    // For a 100-pixel source, enter sets the base to 75 and the ticks 0 to 5 draw at 75, 80 and so
    // on up to 100.
    setDrawnSize(baseWidth + zoomStepPixels * v, baseHeight + zoomStepPixels * v);
}

void AnimationButton::leaveImageChanged(QVariant index)
{
    const int v = index.toInt();
    // With the base back at 100, the ticks draw at 100 down to 75, the resting size setImage
    // chose.
    setDrawnSize(baseWidth - zoomStepPixels * v, baseHeight - zoomStepPixels * v);
}

void AnimationButton::enterEvent(QEvent *event)
{
    baseWidth -= zoomPixels;
    baseHeight -= zoomPixels;
    enterFlag = true;
    leaveFlag = false;
    enterAnimation->start();
    QWidget::enterEvent(event);
}

void AnimationButton::leaveEvent(QEvent *event)
{
    enterFlag = false;
    leaveFlag = true;
    baseWidth = fullWidth;
    baseHeight = fullHeight;
    leaveAnimation->start();
    QWidget::leaveEvent(event);
}

void AnimationButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        cache.invalidate();
    QWidget::changeEvent(event);
}

void AnimationButton::paintEvent(QPaintEvent *)
{
    if (image.isEmpty())
        return;
    // The cache is redrawn only when it reports stale, so a repaint with nothing changed just
    // copies it out.
    if (cache.isStale(this))
        rebuildCache();
    cache.paint(this);
}

void AnimationButton::rebuildCache()
{
    QPainter painter;
    if (!cache.redraw(this, &painter))
        return;
    painter.setRenderHint(QPainter::Antialiasing);

    // Placed by the box it is scaled into, not by the scaled image itself.
    const QPixmap scaled = source.scaled(drawnWidth, drawnHeight, Qt::KeepAspectRatio,
                                         Qt::SmoothTransformation);
    const QPoint centre = rect().center();
    // With KeepAspectRatio the scaled pixmap may be smaller than the box on one side and then sits
    // toward its top left; the whole is raised 10 pixels to clear the caption.
    painter.drawPixmap(centre.x() - drawnWidth / 2, centre.y() - drawnHeight / 2 - imageLift, scaled);
    // The caption fills the bottom 20 pixels across the whole width, centred.
    painter.drawText(QRect(0, height() - captionHeight, width(), captionHeight), Qt::AlignCenter, text);
}
