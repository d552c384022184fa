// Mouse events go through the window system layer, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "widgets/extendedgroupbox.h"

#include <QLabel>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The box with the place of its title check box, where a user clicks.
class ProbedBox : public ExtendedGroupBox
{
public:
    using ExtendedGroupBox::ExtendedGroupBox;

    // Asks the active style where it draws the title check box for this box's current state and
    // takes the centre of that rectangle, so a click lands where a user's would under any style.
    QPoint checkBoxCentre() const
    {
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this).center();
    }

    // The click goes through the window system, because mouse handling is routed that way at the
    // top of the file.
    void clickCheckBox() { QTest::mouseClick(this, Qt::LeftButton, Qt::NoModifier, checkBoxCentre()); }
};

// The label becomes a child of the box and sits in its layout, but it is not registered with
// addWidget; the tests register labels separately, which lets one stay unregistered.
QLabel *addLabel(ProbedBox *box, const QString &text)
{
    auto *label = new QLabel(text, box);
    box->layout()->addWidget(label);
    return label;
}

// A box inside a window, so that folding does not resize a top-level window.
ProbedBox *makeBox(QWidget &window, int expanded)
{
    // The box is made with the two-argument title constructor plus the expanded flag, and the
    // window is sized a little larger than the box.
    auto *box = new ProbedBox("Group", &window, expanded);
    // addLabel depends on this layout, because layout() returns null for a widget that has none.
    new QVBoxLayout(box);
    box->resize(200, 150);
    window.resize(220, 170);
    return box;
}

} // namespace

class TestExtendedGroupBox : public QObject
{
    Q_OBJECT

private slots:
    void construction_data();
    void construction();
    void clicksFoldAndUnfold_data();
    void clicksFoldAndUnfold();
    void widgetRegisteredTwice();
    void programmaticCheckLeavesLook();
    void deletedWidgetIsSkipped();
};

void TestExtendedGroupBox::construction_data()
{
    QTest::addColumn<int>("expanded");
    QTest::addColumn<QString>("title");

    // A null title has the test use the constructor without a title, so both constructors are
    // covered.
    QTest::newRow("expanded") << 1 << QString();
    QTest::newRow("collapsed") << 0 << QString();
    // Any nonzero expanded value is expected to behave as 1: checked and not flat.
    QTest::newRow("any nonzero is expanded") << 7 << QString();
    QTest::newRow("expanded with title") << 1 << QString("Output");
    QTest::newRow("collapsed with title") << 0 << QString("Output");
}

void TestExtendedGroupBox::construction()
{
    QFETCH(int, expanded);
    QFETCH(QString, title);

    QWidget window;
    ProbedBox *box = title.isNull() ? new ProbedBox(&window, expanded) : new ProbedBox(title, &window, expanded);
    auto *inside = new QLabel("inside", box);
    auto *outside = new QLabel("outside", &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(box->objectName(), QString("ExtendedGroupBox"));
    QCOMPARE(box->title(), title);
    QVERIFY(box->isCheckable());
    QCOMPARE(box->isChecked(), expanded != 0);
    // A collapsed box is expected to be flat and an expanded one not.
    QCOMPARE(box->isFlat(), expanded == 0);

    // A null pointer is expected to be accepted, and so is a widget outside the box, here a
    // sibling in the window; each registered label takes on the box's current state at once,
    // hidden when collapsed.
    box->addWidget(nullptr);
    box->addWidget(inside);
    box->addWidget(outside);
    QCOMPARE(inside->isHidden(), expanded == 0);
    QCOMPARE(outside->isHidden(), expanded == 0);
}

void TestExtendedGroupBox::clicksFoldAndUnfold_data()
{
    QTest::addColumn<int>("expanded");
    QTest::newRow("starting expanded") << 1;
    QTest::newRow("starting collapsed") << 0;
}

// Each user click is expected to toggle the check, the flat look and whether the registered labels
// are hidden, and a second click restores all three.
void TestExtendedGroupBox::clicksFoldAndUnfold()
{
    QFETCH(int, expanded);
    const bool open = expanded != 0;

    QWidget window;
    ProbedBox *box = makeBox(window, expanded);
    QLabel *first = addLabel(box, "first");
    QLabel *second = addLabel(box, "second");
    QLabel *unregistered = addLabel(box, "unregistered");
    box->addWidget(first);
    box->addWidget(second);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    box->clickCheckBox();
    QCOMPARE(box->isChecked(), !open);
    QCOMPARE(box->isFlat(), open);
    QCOMPARE(first->isHidden(), open);
    QCOMPARE(second->isHidden(), open);
    // The unregistered label is never hidden, but its enabled state follows the check, as a
    // checkable group box does for its children.
    QVERIFY(!unregistered->isHidden());
    QCOMPARE(unregistered->isEnabled(), !open);

    box->clickCheckBox();
    QCOMPARE(box->isChecked(), open);
    QCOMPARE(box->isFlat(), !open);
    QCOMPARE(first->isHidden(), !open);
    QCOMPARE(second->isHidden(), !open);
    QCOMPARE(unregistered->isEnabled(), open);
}

// A label registered twice is expected to fold and unfold once per click, as if it were registered
// only once.
void TestExtendedGroupBox::widgetRegisteredTwice()
{
    QWidget window;
    ProbedBox *box = makeBox(window, 1);
    QLabel *label = addLabel(box, "twice");
    box->addWidget(label);
    box->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    box->clickCheckBox();
    QVERIFY(label->isHidden());
    box->clickCheckBox();
    QVERIFY(!label->isHidden());
}

// Unchecking from code is expected to change only the check: the box stays not flat and the label
// stays shown, but it is still disabled.
void TestExtendedGroupBox::programmaticCheckLeavesLook()
{
    QWidget window;
    ProbedBox *box = makeBox(window, 1);
    QLabel *label = addLabel(box, "kept");
    box->addWidget(label);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    box->setChecked(false);
    QVERIFY(!box->isFlat());
    QVERIFY(!label->isHidden());
    QVERIFY(!label->isEnabled());
}

void TestExtendedGroupBox::deletedWidgetIsSkipped()
{
    QWidget window;
    ProbedBox *box = makeBox(window, 1);
    QLabel *first = addLabel(box, "first");
    QLabel *gone = addLabel(box, "gone");
    QLabel *last = addLabel(box, "last");
    box->addWidget(first);
    box->addWidget(gone);
    box->addWidget(last);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // After a registered label is deleted, clicks are expected to skip it and still fold and
    // unfold the labels registered before and after it.
    delete gone;
    box->clickCheckBox();
    QVERIFY(first->isHidden());
    QVERIFY(last->isHidden());
    box->clickCheckBox();
    QVERIFY(!first->isHidden());
    QVERIFY(!last->isHidden());
}

QTEST_MAIN(TestExtendedGroupBox)
#include "tst_extendedgroupbox.moc"
