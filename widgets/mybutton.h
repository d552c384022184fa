#ifndef MYBUTTON_H
#define MYBUTTON_H

#include <QPushButton>

// Title-bar logo button: a double click asks for the window to close; mouse
// moves over it are swallowed so they do not drag the frameless window.
class MyButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MyButton(QWidget *parent = nullptr);

signals:
    void execClose();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

#endif // MYBUTTON_H
