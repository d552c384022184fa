#ifndef TITLE_H
#define TITLE_H

#include <QIcon>
#include <QPoint>
#include <QWidget>

class QPushButton;

namespace Ui {
class Title;
}

// The frameless window's own title bar: logo, caption and the minimise,
// maximise/restore and close buttons. It only reports; the window carries out
// the commands and follows the drag.
class Title : public QWidget
{
    Q_OBJECT

public:
    explicit Title(QWidget *parent = nullptr);
    ~Title() override;

signals:
    // 0 close, 1 minimise, 2 maximise, 3 normal.
    void windowChange(int way);
    // How far the mouse moved since the last step of a drag.
    void titlePull(QPoint pos);

private slots:
    void on_pushButton_Min_clicked();
    void on_pushButton_Max_clicked();
    void on_pushButton_Close_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setWindowButton(QPushButton *button, const QIcon &icon);

    Ui::Title *ui;
    bool pressed = false;
    int pressX = 0;
    int pressY = 0;
    QIcon minimiseIcon;
    QIcon maximiseIcon;
    QIcon closeIcon;
    QIcon restoreIcon;
    QIcon logoIcon;
};

#endif // TITLE_H
