// The value field: keys and wheel notches as signals, a commit on every loss
// of focus.

#include "support/controlinput.h"
#include "support/focuspair.h"
#include "support/scrollpage.h"
#include "widgets/mylineedit.h"

#include <QIntValidator>
#include <QSignalSpy>
#include <QtTest>

using ControlInput::activate;

// Drives MyLineEdit with real key, wheel and focus events, and checks which of its signals come
// out and in what order.
class TestMyLineEdit : public QObject
{
    Q_OBJECT

private slots:
    void lineEditKeys_data();
    void lineEditKeys();
    void lineEditWheel_data();
    void lineEditWheel();
    void lineEditCommitsOnEveryFocusLoss_data();
    void lineEditCommitsOnEveryFocusLoss();
    void lineEditFocusInAfterBase();
};

void TestMyLineEdit::lineEditKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("Home") << int(Qt::Key_Home) << QByteArray(SIGNAL(keyPressHome()));
    QTest::newRow("End") << int(Qt::Key_End) << QByteArray(SIGNAL(keyPressEnd()));
    QTest::newRow("Left") << int(Qt::Key_Left) << QByteArray(SIGNAL(keyPressLeft()));
    QTest::newRow("Up") << int(Qt::Key_Up) << QByteArray(SIGNAL(keyPressTo()));
    QTest::newRow("Right") << int(Qt::Key_Right) << QByteArray(SIGNAL(keyPressRight()));
    QTest::newRow("Down") << int(Qt::Key_Down) << QByteArray(SIGNAL(keyPressDown()));
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << QByteArray(SIGNAL(keyPressPgUp()));
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << QByteArray(SIGNAL(keyPressPgDn()));
}

void TestMyLineEdit::lineEditKeys()
{
    QFETCH(int, key);
    QFETCH(QByteArray, signal);

    // Lists every key and wheel signal of the field, so a key can be shown to raise its own signal
    // and none of the other nine.
    static const char *const allSignals[] = {
        SIGNAL(keyPressHome()), SIGNAL(keyPressEnd()), SIGNAL(keyPressLeft()),
        SIGNAL(keyPressTo()), SIGNAL(keyPressRight()), SIGNAL(keyPressDown()),
        SIGNAL(keyPressPgUp()), SIGNAL(keyPressPgDn()), SIGNAL(IswheelTo()), SIGNAL(IswheelDown())
    };

    QWidget window;
    MyLineEdit *edit = new MyLineEdit(&window);
    edit->setText(QStringLiteral("123"));
    QVERIFY(activate(&window));
    edit->setFocus();
    // The cursor sits mid-text so that a key passed on to the base editing would show up as a
    // move, for example Home to 0.
    edit->setCursorPosition(1);

    QList<QSignalSpy *> spies;
    for (const char *s : allSignals)
        spies << new QSignalSpy(edit, s);

    QTest::keyClick(edit, Qt::Key(key));
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies.at(i)->count(), signal == allSignals[i] ? 1 : 0);
    // An unchanged cursor and text show that the key was taken as a signal and not also handled as
    // editing.
    QCOMPARE(edit->cursorPosition(), 1);
    QCOMPARE(edit->text(), QStringLiteral("123"));
    qDeleteAll(spies);

    // Everything else is still plain editing.
    QTest::keyClick(edit, Qt::Key_4);
    // The cursor is still at 1, so the 4 goes between the 1 and the 2.
    QCOMPARE(edit->text(), QStringLiteral("1423"));
}

void TestMyLineEdit::lineEditWheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");

    QTest::newRow("focused up") << true << 120 << 1 << 0;
    QTest::newRow("focused down") << true << -120 << 0 << 1;
    // The row expects a delta of zero to emit IswheelDown, not IswheelTo.
    QTest::newRow("focused zero counts as down") << true << 0 << 0 << 1;
    QTest::newRow("unfocused up") << false << 120 << 0 << 0;
    QTest::newRow("unfocused down") << false << -120 << 0 << 0;
}

void TestMyLineEdit::lineEditWheel()
{
    QFETCH(bool, focused);
    QFETCH(int, delta);
    QFETCH(int, ups);
    QFETCH(int, downs);

    MyLineEdit *edit = new MyLineEdit;
    // Placing the field inside a scrollable page lets the test tell whether a wheel turn over the
    // field reaches the page.
    ScrollPage page(edit);
    edit->setText(QStringLiteral("5"));
    QVERIFY(activate(&page.area));
    if (focused)
        edit->setFocus();
    else
        edit->clearFocus();
    QCOMPARE(edit->hasFocus(), focused);
    QSignalSpy up(edit, SIGNAL(IswheelTo()));
    QSignalSpy down(edit, SIGNAL(IswheelDown()));

    // This first shows that the page does scroll under the wheel, so the next check means
    // something when it finds the field keeps the wheel.
    QVERIFY(page.scrollsUnderWheel());

    QVERIFY(page.controlKeepsWheel(edit, delta));
    QCOMPARE(up.count(), ups);
    QCOMPARE(down.count(), downs);
    // A wheel turn only signals; it never changes the text.
    QCOMPARE(edit->text(), QStringLiteral("5"));
}

// Three ways of losing focus: Tab to the paired field, a click on it, or activating another
// window.
enum LeaveBy { LeaveByTab, LeaveByClick, LeaveByWindow };
Q_DECLARE_METATYPE(LeaveBy)

void TestMyLineEdit::lineEditCommitsOnEveryFocusLoss_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("returnFirst");
    QTest::addColumn<LeaveBy>("leaveBy");
    QTest::addColumn<QStringList>("expected");

    // A commit is editingFinished and then OutSelected; without a commit only OutSelected comes.
    const QStringList commit{QStringLiteral("finished"), QStringLiteral("out")};
    const QStringList noCommit{QStringLiteral("out")};
    // The field takes 10..80, so a lone "5" is still being typed.
    QTest::newRow("unchanged, Tab") << QString() << false << LeaveByTab << commit;
    QTest::newRow("unchanged, click elsewhere") << QString() << false << LeaveByClick << commit;
    QTest::newRow("unchanged, other window") << QString() << false << LeaveByWindow << commit;
    QTest::newRow("edited, Tab") << QStringLiteral("70") << false << LeaveByTab << commit;
    QTest::newRow("edited, click elsewhere") << QStringLiteral("70") << false << LeaveByClick << commit;
    // Return commits once and the Tab commits again, so finished appears twice before out.
    QTest::newRow("Return, then Tab commits again")
            << QStringLiteral("70") << true << LeaveByTab
            << QStringList{QStringLiteral("finished"), QStringLiteral("finished"), QStringLiteral("out")};
    // A 5 is below 10, so the validator takes it as still being typed, and no editingFinished
    // comes.
    QTest::newRow("unacceptable text is not committed") << QStringLiteral("5") << false << LeaveByTab << noCommit;
}

void TestMyLineEdit::lineEditCommitsOnEveryFocusLoss()
{
    QFETCH(QString, typed);
    QFETCH(bool, returnFirst);
    QFETCH(LeaveBy, leaveBy);
    QFETCH(QStringList, expected);

    MyLineEdit *edit = new MyLineEdit;
    edit->setValidator(new QIntValidator(10, 80, edit));
    edit->setText(QStringLiteral("50"));
    FocusPair pair(edit);
    MyLineEdit *other = pair.other;
    QVERIFY(activate(&pair.window));
    // One visit first, so that the base line edit holds the text as committed.
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::mouseClick(other, Qt::LeftButton);
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());

    QStringList log;
    // The log keeps the order of both signals; the lambdas capture it by reference, and it lives
    // until the comparison at the end.
    connect(edit, &QLineEdit::editingFinished, [&log] { log << QStringLiteral("finished"); });
    connect(edit, &MyLineEdit::OutSelected, [&log, edit] {
        log << QStringLiteral("out");
        // The base handling has run by now: the selection is gone.
        QVERIFY(!edit->hasSelectedText());
    });

    if (!typed.isEmpty()) {
        // Selecting all first makes the typed text replace 50, so 70 gives 70 and not a mix of
        // both.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    if (returnFirst)
        QTest::keyClick(edit, Qt::Key_Return);

    // Declared before the switch, because a case cannot start an object's lifetime without its own
    // block; it lives until the log is compared.
    QWidget otherWindow;
    switch (leaveBy) {
    case LeaveByTab:
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(other->hasFocus());
        break;
    case LeaveByClick:
        QTest::mouseClick(other, Qt::LeftButton);
        QVERIFY(other->hasFocus());
        break;
    case LeaveByWindow:
        // Here the field loses focus to another window, not to its pair, and the row still expects
        // a full commit.
        QVERIFY(activate(&otherWindow));
        break;
    }
    QCOMPARE(log, expected);
}

void TestMyLineEdit::lineEditFocusInAfterBase()
{
    MyLineEdit *edit = new MyLineEdit;
    edit->setText(QStringLiteral("42"));
    FocusPair pair(edit);
    QVERIFY(activate(&pair.window));
    // Focus starts on the paired field, so that the Backtab below brings it back to the edit.
    pair.other->setFocus();

    // Focus by Backtab selects the whole text in the base handling; InSelected comes after.
    bool selectedWhenReported = false;
    // This records the selection at the moment the signal is emitted, which shows InSelected
    // follows the base focus-in that selects the text.
    connect(edit, &MyLineEdit::InSelected, [&] { selectedWhenReported = edit->hasSelectedText(); });
    QSignalSpy in(edit, SIGNAL(InSelected()));
    QTest::keyClick(pair.other, Qt::Key_Backtab);
    QCOMPARE(in.count(), 1);
    QVERIFY(selectedWhenReported);
}

QTEST_MAIN(TestMyLineEdit)
#include "tst_mylineedit.moc"
