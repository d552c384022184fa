// The title-bar button: a double click closes, drags over it stay with it.

#include "support/controlinput.h"
#include "widgets/mybutton.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using ControlInput::activate;
using ControlInput::mouseMoveWithButton;

namespace {

// Records the parent's view of mouse moves that its children let through.
class MoveRecorder : public QWidget
{
public:
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        ++moves;
        event->accept();
    }
};

} // namespace

class TestMyButton : public QObject
{
    Q_OBJECT

private slots:
    void buttonDoubleClickCloses();
    void buttonSwallowsMoves();
};

void TestMyButton::buttonDoubleClickCloses()
{
    QWidget window;
    MyButton *button = new MyButton(&window);
    QVERIFY(activate(&window));
    QSignalSpy close(button, SIGNAL(execClose()));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(close.count(), 0);
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QTest::mouseDClick(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(close.count(), 1);
}

void TestMyButton::buttonSwallowsMoves()
{
    MoveRecorder window;
    MyButton *button = new MyButton(&window);
    button->setGeometry(10, 10, 40, 40);
    QPushButton *plain = new QPushButton(&window);
    plain->setGeometry(60, 10, 40, 40);
    QVERIFY(activate(&window));

    // A plain button lets a drag over it through to the window; ours does not.
    mouseMoveWithButton(plain, QPoint(5, 5), Qt::LeftButton);
    QCOMPARE(window.moves, 1);
    mouseMoveWithButton(button, QPoint(5, 5), Qt::LeftButton);
    QCOMPARE(window.moves, 1);
}

QTEST_MAIN(TestMyButton)
#include "tst_mybutton.moc"
