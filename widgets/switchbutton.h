#ifndef SWITCHBUTTON_H
#define SWITCHBUTTON_H

#include "widgets/pixmapcache.h"

#include <QColor>
#include <QWidget>

class QTimer;

// On/off switch that draws itself: a track in the colour of its state and a knob
// that slides to the other end when the state changes. Only a press reports a
// change; setChecked() shows a stored value and emits nothing.
class SwitchButton : public QWidget
{
    Q_OBJECT

public:
    enum ButtonStyle {
        RectStyle = 0,
        PillStyle = 1,
        InsetStyle = 2,
        ImageStyle = 3
    };
    Q_ENUM(ButtonStyle)

    explicit SwitchButton(QWidget *parent = nullptr);

    bool isChecked() const;

signals:
    void checkedChanged(bool checked);

public slots:
    void updateValue();
    void setChecked(bool checked);
    void setButtonStyle(ButtonStyle buttonStyle);
    void setBgColor(QColor bgColorOff, QColor bgColorOn);
    void setSliderColor(QColor sliderColorOff, QColor sliderColorOn);
    void setTextColor(QColor textColorOff, QColor textColorOn);
    void setText(QString textOff, QString textOn);
    void setImage(QString imageOff, QString imageOn);
    void setSpace(int space);
    void setRectRadius(int rectRadius);
    void ChangeBug();
    void setFontSize(QFont font);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    void drawBg(QPainter *painter);
    void drawSlider(QPainter *painter);
    void drawText(QPainter *painter);
    void drawImage(QPainter *painter);

private:
    int endOffset(bool on, int held) const;
    int stepForWidth() const;
    void startSlide();
    void redraw();
    void rebuildCache();

    bool checked;
    ButtonStyle buttonStyle;
    QColor bgColorOff;
    QColor bgColorOn;
    QColor sliderColorOff;
    QColor sliderColorOn;
    QColor textColorOff;
    QColor textColorOn;
    QString textOff;
    QString textOn;
    QString imageOff;
    QString imageOn;
    int space;
    int rectRadius;
    int slideStep;
    int knobX;
    int knobTargetX;
    QTimer *slideTimer;
    bool animateSetChecked;

    PixmapCache cache;
};

#endif // SWITCHBUTTON_H
