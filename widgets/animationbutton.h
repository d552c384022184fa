#ifndef ANIMATIONBUTTON_H
#define ANIMATIONBUTTON_H

#include "widgets/pixmapcache.h"

#include <QPixmap>
#include <QVariant>
#include <QWidget>

class QPropertyAnimation;

// Image with a caption under it that zooms in by 25 pixels while the mouse is
// over it and out again when the mouse leaves. Without an image it paints
// nothing and serves as a plain container.
class AnimationButton : public QWidget
{
    Q_OBJECT

public:
    explicit AnimationButton(QWidget *parent = nullptr);
    ~AnimationButton() override;

public slots:
    void setText(QString text);
    void setImage(QString image);

private slots:
    void enterImageChanged(QVariant index);
    void leaveImageChanged(QVariant index);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setDrawnSize(int w, int h);
    QPropertyAnimation *makeTicker(const char *slot);
    void rebuildCache();

    bool enterFlag;
    bool leaveFlag;
    int baseWidth;
    int baseHeight;
    int fullWidth;
    int fullHeight;
    QPropertyAnimation *enterAnimation;
    QPropertyAnimation *leaveAnimation;
    int drawnWidth;
    int drawnHeight;
    QString text;
    QString image;

    QPixmap source;
    PixmapCache cache;
};

#endif // ANIMATIONBUTTON_H
