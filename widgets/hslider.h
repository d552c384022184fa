#ifndef HSLIDER_H
#define HSLIDER_H

#include <QSlider>

// Page row slider: takes the wheel only while it has keyboard focus, so a page
// can be scrolled past it, and hands Up/Down to the page for row navigation.
class HSlider : public QSlider
{
    Q_OBJECT

public:
    explicit HSlider(QWidget *parent = nullptr);

signals:
    void InSelected();
    void OutSelected();
    void keyPressLeft();
    void keyPressRight();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool focused;
};

#endif // HSLIDER_H
