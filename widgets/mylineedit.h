#ifndef MYLINEEDIT_H
#define MYLINEEDIT_H

#include <QLineEdit>

// Value field: turns the navigation keys and (while focused) the wheel into
// signals for its page, and commits with editingFinished() on every loss of
// focus, also when the text did not change.
class MyLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MyLineEdit(QWidget *parent = nullptr);

signals:
    void InSelected();
    void OutSelected();
    void IswheelTo();
    void IswheelDown();
    void keyPressTo();
    void keyPressDown();
    void keyPressPgUp();
    void keyPressPgDn();
    void keyPressHome();
    void keyPressEnd();
    void keyPressLeft();
    void keyPressRight();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private slots:
    void noteEditingFinished();

private:
    bool focused;
    bool finishedDuringFocusOut;
};

#endif // MYLINEEDIT_H
