// The title bar: its window commands, the maximise button's two states and
// dragging by the start-drag distance.

#include "app/title.h"
#include "data/alldata.h"

#include <QApplication>
#include <QLabel>
#include <QTranslator>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Title keeps its state in the global windowState and reports window commands through windowChange
// and drags through titlePull.
class TestTitle : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void buttons_data();
    void buttons();
    void maximiseThenRestore();
    void stateFromOutsideIsKept();
    void dragBeyondStartDistance_data();
    void dragBeyondStartDistance();
    void captionIsNotTranslated();
};

// The icon is rendered to a 20 by 15 image, so two icons compare by their pixels.
static QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(20, 15)).toImage();
}

// Title reads and changes the global windowState, so each test starts from 3, the state in which
// the maximise icon shows.
void TestTitle::init()
{
    windowState = 3;
}

// way is the number each control sends with windowChange. A double click on the logo sends 0, the
// same number the close button sends.
void TestTitle::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("way");

    QTest::newRow("minimise") << "pushButton_Min" << false << 1;
    QTest::newRow("close") << "pushButton_Close" << false << 0;
    QTest::newRow("maximise") << "pushButton_Max" << false << 2;
    QTest::newRow("logo double click closes") << "pushButton_Img" << true << 0;
}

void TestTitle::buttons()
{
    QFETCH(QString, button);
    QFETCH(bool, doubleClick);
    QFETCH(int, way);

    Title title;
    title.resize(902, 27);
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    QSignalSpy changes(&title, SIGNAL(windowChange(int)));
    auto *target = title.findChild<QPushButton *>(button);
    QVERIFY(target);
    if (doubleClick)
        QTest::mouseDClick(target, Qt::LeftButton);
    else
        QTest::mouseClick(target, Qt::LeftButton);
    // Exactly one signal per click or double click, so a button that also reached the bar
    // underneath would fail here.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toInt(), way);
}

// From state 3, each click on the maximise button switches the state between 3 and 2 and swaps the
// icon to match. Every switch emits the new state.
void TestTitle::maximiseThenRestore()
{
    Title title;
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    QSignalSpy changes(&title, SIGNAL(windowChange(int)));
    auto *max = title.findChild<QPushButton *>("pushButton_Max");
    const QImage maximise = iconImage(QIcon(":/Image/img/white_max.png"));
    const QImage restore = iconImage(QIcon(":/Image/img/white_restore.png"));
    QCOMPARE(iconImage(max->icon()), maximise);

    QTest::mouseClick(max, Qt::LeftButton);
    QCOMPARE(windowState, 2);
    QCOMPARE(iconImage(max->icon()), restore);
    QTest::mouseClick(max, Qt::LeftButton);
    QCOMPARE(windowState, 3);
    QCOMPARE(iconImage(max->icon()), maximise);
    // A double click on the bar itself does the same.
    QTest::mouseDClick(&title, Qt::LeftButton, Qt::NoModifier, QPoint(450, 10));
    QCOMPARE(windowState, 2);

    // The signals arrive in the order 2, 3, 2, the same states windowState took after each step.
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.at(0).at(0).toInt(), 2);
    QCOMPARE(changes.at(1).at(0).toInt(), 3);
    QCOMPARE(changes.at(2).at(0).toInt(), 2);
}

void TestTitle::stateFromOutsideIsKept()
{
    // Only 2 and 3 are states of the button; anything else leaves it alone.
    windowState = 0;
    // The title is never shown, yet the click still reaches the button. With state 0 it must emit
    // nothing and leave the global untouched.
    Title title;
    QSignalSpy changes(&title, SIGNAL(windowChange(int)));
    QTest::mouseClick(title.findChild<QPushButton *>("pushButton_Max"), Qt::LeftButton);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(windowState, 0);
}

// extra is added to the start-drag distance. Exactly the distance does not move the window; one
// pixel more does.
void TestTitle::dragBeyondStartDistance_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("moves");

    QTest::newRow("exactly the distance") << 0 << false;
    QTest::newRow("one pixel more") << 1 << true;
}

void TestTitle::dragBeyondStartDistance()
{
    QFETCH(int, extra);
    QFETCH(bool, moves);

    Title title;
    title.resize(902, 27);
    title.show();
    QVERIFY(QTest::qWaitForWindowExposed(&title));
    QSignalSpy pulls(&title, SIGNAL(titlePull(QPoint)));

    const int distance = QApplication::startDragDistance() + extra;
    const QPoint start(400, 10);
    QTest::mousePress(&title, Qt::LeftButton, Qt::NoModifier, start);
    // Split over both axes: the bar measures the distance as |dx| + |dy|.
    const QPoint step(distance - distance / 2, distance / 2);
    // The move is sent directly, with the left button in the buttons held down. For a distance of
    // 11 the step is (6, 5), whose sum is the whole distance.
    QMouseEvent move(QEvent::MouseMove, start + step, title.mapToGlobal(start + step), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&title, &move);
    QTest::mouseRelease(&title, Qt::LeftButton, Qt::NoModifier, start + step);

    QCOMPARE(pulls.count(), moves ? 1 : 0);
    // The pull carries the offset from the press point, so it equals the step.
    if (moves)
        QCOMPARE(pulls.at(0).at(0).toPoint(), step);

    // After the release a move drags nothing.
    QMouseEvent after(QEvent::MouseMove, start, title.mapToGlobal(start), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // With no button held, a later move must not add another pull.
    QApplication::sendEvent(&title, &after);
    QCOMPARE(pulls.count(), moves ? 1 : 0);
}

void TestTitle::captionIsNotTranslated()
{
    // No catalogue translates the caption, the English one included.
    QTranslator english;
    QVERIFY(english.load(":/language/en.qm"));
    QApplication::installTranslator(&english);
    // The caption is read while the English catalogue is still installed, so an unchanged text
    // shows it is not run through the translator.
    Title title;
    QApplication::removeTranslator(&english);
    QCOMPARE(title.findChild<QLabel *>("Label_Versions")->text(),
             QStringLiteral("Morvanet VQM Series Audio Effect Controller V1.0"));
}

QTEST_MAIN(TestTitle)
#include "tst_title.moc"
