/*
 * A self-drawn switch whose knob offset, knobX, steps toward knobTargetX on a 5 ms timer. A press
 * flips checked, emits checkedChanged() and starts a slide. setChecked() changes the state
 * silently, and it slides only after ChangeBug() has turned animation on. Each change marks the
 * PixmapCache stale, and paintEvent rebuilds it by style: track, knob and caption, or a centred
 * picture for ImageStyle. A resize snaps the knob to the end of its new width.
 */
#include "widgets/switchbutton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {
const int slideIntervalMs = 5;
// Each tick moves width / 50 pixels. A 100-wide RectStyle switch has a step of 2 and an end offset
// of 50, so a full slide takes 25 ticks of 5 ms.
const int widthPerStep = 50;
}

SwitchButton::SwitchButton(QWidget *parent)
    : QWidget(parent),
      checked(false),
      buttonStyle(RectStyle),
      bgColorOff(190, 190, 190),
      bgColorOn(209, 233, 255),
      sliderColorOff(80, 80, 80),
      sliderColorOn(100, 184, 255),
      textColorOff(255, 255, 255),
      textColorOn(10, 10, 10),
      imageOff(QStringLiteral(":/image/btncheckoff1.png")),
      imageOn(QStringLiteral(":/image/btncheckon1.png")),
      space(2),
      rectRadius(5),
      slideStep(stepForWidth()),
      knobX(0),
      knobTargetX(0),
      slideTimer(new QTimer(this)),
      animateSetChecked(false)
{
    slideTimer->setInterval(slideIntervalMs);
    connect(slideTimer, SIGNAL(timeout()), this, SLOT(updateValue()));
    setFont(QFont(QStringLiteral("Microsoft Yahei"), 10, QFont::Bold, false));
    update();
}

bool SwitchButton::isChecked() const
{
    return checked;
}

int SwitchButton::stepForWidth() const
{
    // At least one pixel, or a switch narrower than 50 pixels would never
    // reach its end and its timer would run for ever.
    return qMax(1, width() / widthPerStep);
}

// Gives the knob's x at rest: 0 when off, and when on, the far end that keeps the knob inside the
// track for the style. ImageStyle has no knob, so it keeps the held value. At width 60 and height
// 24 with space 2, the ends are 30 for RectStyle, 36 for PillStyle and 38 for InsetStyle.
int SwitchButton::endOffset(bool on, int held) const
{
    if (!on)
        return 0;
    switch (buttonStyle) {
    case RectStyle:
        return width() - width() / 2;
    case PillStyle:
        return width() - height();
    case InsetStyle:
        return width() - height() + space;
    case ImageStyle:
        break;
    }
    return held;
}

void SwitchButton::startSlide()
{
    slideStep = stepForWidth();
    knobTargetX = endOffset(checked, knobTargetX);
    slideTimer->start();
}

void SwitchButton::redraw()
{
    cache.invalidate();
    update();
}

void SwitchButton::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // The state flips before the signal is emitted, so a slot that calls isChecked() sees the new
    // value.
    checked = !checked;
    redraw();
    emit checkedChanged(checked);
    // The knob is left where it is, so a press during a slide reverses it.
    startSlide();
}

void SwitchButton::updateValue()
{
    // The direction follows checked, so a press during a slide turns the knob back from where it
    // is. The last move can overshoot the target by less than one step; the next tick then puts
    // the knob exactly on the target and stops the timer. With a step of 2 from 0 to 5, the knob
    // goes 2, 4, 6, then 5.
    if (checked) {
        if (knobX < knobTargetX) {
            knobX += slideStep;
        } else {
            knobX = knobTargetX;
            slideTimer->stop();
        }
    } else {
        if (knobX > knobTargetX) {
            knobX -= slideStep;
        } else {
            knobX = knobTargetX;
            slideTimer->stop();
        }
    }
    redraw();
}

void SwitchButton::setChecked(bool checked)
{
    // An unchanged state does nothing, so a slide that is running is not restarted.
    if (this->checked == checked)
        return;
    this->checked = checked;
    if (!animateSetChecked) {
        // Not yet shown: the first resize puts the knob at its end.
        redraw();
        return;
    }
    startSlide();
}

void SwitchButton::setButtonStyle(ButtonStyle buttonStyle)
{
    this->buttonStyle = buttonStyle;
    redraw();
}

void SwitchButton::setBgColor(QColor bgColorOff, QColor bgColorOn)
{
    this->bgColorOff = bgColorOff;
    this->bgColorOn = bgColorOn;
    redraw();
}

void SwitchButton::setSliderColor(QColor sliderColorOff, QColor sliderColorOn)
{
    this->sliderColorOff = sliderColorOff;
    this->sliderColorOn = sliderColorOn;
    redraw();
}

void SwitchButton::setTextColor(QColor textColorOff, QColor textColorOn)
{
    this->textColorOff = textColorOff;
    this->textColorOn = textColorOn;
    redraw();
}

void SwitchButton::setText(QString textOff, QString textOn)
{
    this->textOff = textOff;
    this->textOn = textOn;
    redraw();
}

void SwitchButton::setImage(QString imageOff, QString imageOn)
{
    this->imageOff = imageOff;
    this->imageOn = imageOn;
    redraw();
}

void SwitchButton::setSpace(int space)
{
    this->space = space;
    redraw();
}

void SwitchButton::setRectRadius(int rectRadius)
{
    this->rectRadius = rectRadius;
    redraw();
}

void SwitchButton::ChangeBug()
{
    // From here on, setChecked() slides the knob instead of only redrawing. Nothing in this class
    // clears the flag again.
    animateSetChecked = true;
}

void SwitchButton::setFontSize(QFont font)
{
    setFont(font);
    redraw();
}

void SwitchButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    slideStep = stepForWidth();
    // The knob jumps to the end of the new width; a running slide aims there too,
    // or it would stop at the end of the old width.
    knobX = checked ? endOffset(true, knobX) : 0;
    knobTargetX = endOffset(checked, knobTargetX);
    redraw();
}

void SwitchButton::changeEvent(QEvent *event)
{
    // The caption is drawn in the widget's font, however it was set.
    if (event->type() == QEvent::FontChange)
        cache.invalidate();
    QWidget::changeEvent(event);
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    if (cache.isStale(this))
        rebuildCache();
    cache.paint(this);
}

void SwitchButton::rebuildCache()
{
    QPainter painter;
    if (!cache.redraw(this, &painter))
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // ImageStyle draws only the picture; the track, knob and caption are skipped.
    if (buttonStyle == ImageStyle) {
        drawImage(&painter);
        return;
    }
    // Order matters: the knob is painted over the track, and the caption over both.
    drawBg(&painter);
    drawSlider(&painter);
    drawText(&painter);
}

void SwitchButton::drawBg(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? bgColorOn : bgColorOff);

    const int w = width();
    const int h = height();
    switch (buttonStyle) {
    case RectStyle:
        painter->drawRoundedRect(QRect(0, 0, w, h), rectRadius, rectRadius);
        break;
    case PillStyle: {
        QPainterPath path;
        // The outline is a left semicircle of diameter h, a straight bottom edge, a right
        // semicircle, and a straight top edge back to the start. At w 60 and h 24, the straight
        // edges run from x 12 to x 48.
        path.moveTo(h / 2, 0);
        path.arcTo(QRectF(0, 0, h, h), 90, 180);
        path.lineTo(w - h / 2, h);
        path.arcTo(QRectF(w - h, 0, h, h), 270, 180);
        path.lineTo(h / 2, 0);
        painter->drawPath(path);
        break;
    }
    case InsetStyle:
        // The track is shrunk by space on every side, and the InsetStyle knob overlaps that
        // margin.
        painter->drawRoundedRect(QRect(space, space, w - 2 * space, h - 2 * space), rectRadius, rectRadius);
        break;
    case ImageStyle:
        break;
    }
    painter->restore();
}

void SwitchButton::drawSlider(QPainter *painter)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(checked ? sliderColorOn : sliderColorOff);

    const int w = width();
    const int h = height();
    switch (buttonStyle) {
    case RectStyle:
        // The knob covers half the track, less space on each side. At w 60, h 24 and space 2 it is
        // a 26 by 20 rectangle at x knobX + 2, y 2.
        painter->drawRoundedRect(QRect(knobX + space, space, w / 2 - 2 * space, h - 2 * space),
                                 rectRadius, rectRadius);
        break;
    case PillStyle: {
        // A circle inset by space: h 24 and space 2 give a diameter of 20 at y 2.
        const int d = h - 2 * space;
        painter->drawEllipse(QRect(knobX + space, space, d, d));
        break;
    }
    case InsetStyle: {
        // This knob is larger than the inset track: h 24 and space 2 give a diameter of 22 at y 1,
        // while the track is 20 high from y 2.
        const int d = h - space;
        painter->drawEllipse(QRect(knobX, space / 2, d, d));
        break;
    }
    case ImageStyle:
        break;
    }
    painter->restore();
}

void SwitchButton::drawText(QPainter *painter)
{
    painter->save();
    painter->setPen(checked ? textColorOn : textColorOff);
    const int w = width();
    const int h = height();
    // The caption sits on the side the knob leaves free: the left half when checked, the right
    // half when unchecked.
    if (checked)
        painter->drawText(QRect(0, 0, w / 2 + 2 * space, h), Qt::AlignCenter, textOn);
    else
        painter->drawText(QRect(w / 2, 0, w / 2 - space, h), Qt::AlignCenter, textOff);
    painter->restore();
}

void SwitchButton::drawImage(QPainter *painter)
{
    painter->save();
    // A missing image draws nothing; the default paths are not embedded.
    const QPixmap image(checked ? imageOn : imageOff);
    if (!image.isNull()) {
        const QPixmap scaled = image.scaled(image.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centres with integer halves: a width of 41 and an image 20 wide give x = 20 - 10 = 10.
        const int x = (width() - 1) / 2 - scaled.width() / 2;
        const int y = (height() - 1) / 2 - scaled.height() / 2;
        painter->drawPixmap(x, y, scaled);
    }
    painter->restore();
}
