// Mouse events go through the window system layer, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "pages/testform.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

namespace {

// Labels and buttons give their text and any other widget gives an empty string, which is what the
// table expects for plain QWidget cells.
QString textOf(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return QString();
}

// Collects the stretch factor of every row, or every column, in index order, so a layout compares
// against one list.
QList<int> stretches(const QGridLayout *grid, bool rows)
{
    QList<int> result;
    const int count = rows ? grid->rowCount() : grid->columnCount();
    for (int i = 0; i < count; ++i)
        result << (rows ? grid->rowStretch(i) : grid->columnStretch(i));
    return result;
}

// Where an item sits in a grid: row and column, or (-1, -1).
QPoint cellOf(const QGridLayout *grid, QLayoutItem *wanted)
{
    // Items are matched by pointer. The point is (column, row), the same order as the table's
    // QPoint. If the widget is not in this grid, indexOf gives -1 and itemAt(-1) returns null,
    // which matches nothing, so the result is (-1, -1).
    for (int i = 0; i < grid->count(); ++i) {
        if (grid->itemAt(i) != wanted)
            continue;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        return QPoint(column, row);
    }
    return QPoint(-1, -1);
}

// Each widget's text, visibility and enabled state, keyed by object name.
QStringList snapshot(const QWidget &page)
{
    // The lines are sorted so the comparison does not depend on the order findChildren returns.
    // Object name, text, visibility and enabled state together show whether anything changed.
    QStringList lines;
    for (const QWidget *widget : page.findChildren<QWidget *>())
        lines << QString("%1|%2|%3|%4").arg(widget->objectName(), textOf(widget))
                     .arg(widget->isVisible()).arg(widget->isEnabled());
    lines.sort();
    return lines;
}

} // namespace

// Each test builds its own page, so translations and clicks in one test leave nothing behind for
// the next.
class TestTestForm : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void layoutStructure();
    void catalogues_data();
    void catalogues();
    void buttonsDoNothing();
};

// Cells are (column, row). The eight mode buttons fill row 1 of gridLayout_8 in columns 1 to 8,
// captioned Music1 to Music8 in the order of this list. Plain QWidget cells around them expect no
// text.
void TestTestForm::cells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QPoint>("cell");   // (column, row)
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");

    QTest::newRow("label_4") << "label_4" << "gridLayout_4" << QPoint(0, 1) << "QLabel" << "音乐输入：";
    QTest::newRow("pushButton_5") << "pushButton_5" << "gridLayout_4" << QPoint(1, 1) << "QPushButton" << "AUTO";
    QTest::newRow("pushButton") << "pushButton" << "gridLayout_4" << QPoint(2, 1) << "QPushButton" << "BGM";
    QTest::newRow("pushButton_6") << "pushButton_6" << "gridLayout_4" << QPoint(3, 1) << "QPushButton" << "AUX";
    QTest::newRow("pushButton_7") << "pushButton_7" << "gridLayout_4" << QPoint(4, 1) << "QPushButton" << "";
    QTest::newRow("widget_3") << "widget_3" << "gridLayout_4" << QPoint(5, 1) << "QWidget" << "";
    QTest::newRow("widget_2") << "widget_2" << "gridLayout_4" << QPoint(1, 0) << "QWidget" << "";
    QTest::newRow("widget") << "widget" << "gridLayout_4" << QPoint(1, 2) << "QWidget" << "";
    QTest::newRow("widget_4") << "widget_4" << "gridLayout_10" << QPoint(0, 0) << "QWidget" << "";
    QTest::newRow("label") << "label" << "gridLayout_8" << QPoint(0, 1) << "QLabel" << "音乐模式：";
    const char *modes[] = {"pushButton_10", "pushButton_9", "pushButton_8", "pushButton_4",
                           "pushButton_2", "pushButton_3", "pushButton_12", "pushButton_11"};
    for (int i = 0; i < 8; ++i)
        QTest::newRow(modes[i]) << modes[i] << "gridLayout_8" << QPoint(i + 1, 1) << "QPushButton"
                                << QString("Music%1").arg(i + 1);
    QTest::newRow("widget_9") << "widget_9" << "gridLayout_8" << QPoint(4, 0) << "QWidget" << "";
    QTest::newRow("widget_8") << "widget_8" << "gridLayout_8" << QPoint(4, 2) << "QWidget" << "";
    QTest::newRow("widget_5") << "widget_5" << "gridLayout_9" << QPoint(0, 0) << "QWidget" << "";
}

void TestTestForm::cells()
{
    QFETCH(QString, name);
    QFETCH(QString, grid);
    QFETCH(QPoint, cell);
    QFETCH(QString, kind);
    QFETCH(QString, text);

    TestForm page;
    auto *widget = page.findChild<QWidget *>(name);
    auto *layout = page.findChild<QGridLayout *>(grid);
    QVERIFY(widget);
    QVERIFY(layout);
    QCOMPARE(QString(widget->metaObject()->className()), kind);
    QCOMPARE(textOf(widget), text);
    // indexOf finds the widget's item in the named grid, and cellOf turns that item back into a
    // cell. A widget placed in another grid gives (-1, -1) and fails.
    QCOMPARE(cellOf(layout, layout->itemAt(layout->indexOf(widget))), cell);

    // The font family is checked only for labels and buttons, since plain container widgets carry
    // no text.
    if (kind != "QWidget")
        QCOMPARE(widget->font().family(), QString("微软雅黑"));
    if (kind == "QPushButton") {
        QCOMPARE(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(widget->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        // Every button must shrink to one pixel wide under the Preferred policy, so the grid's
        // stretches decide its width.
        QCOMPARE(widget->minimumWidth(), 1);
    }
}

void TestTestForm::layoutStructure()
{
    TestForm page;
    QCOMPARE(page.objectName(), QString("TestForm"));
    QCOMPARE(page.size(), QSize(820, 190));
    QCOMPARE(page.windowTitle(), QString("Form"));
    QVERIFY(page.styleSheet().isEmpty());

    auto grid = [&](const char *name) { return page.findChild<QGridLayout *>(name); };
    // gridLayout_2 is the page's own layout with no margins, and gridLayout inside it keeps a
    // margin of 3 on each side.
    QCOMPARE(page.layout(), grid("gridLayout_2"));
    QCOMPARE(grid("gridLayout_2")->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(grid("gridLayout")->contentsMargins(), QMargins(3, 3, 3, 3));

    // The nesting goes: gridLayout at (0, 0) of the page layout, then gridLayout_3 and
    // gridLayout_7 side by side within it. Each of those stacks two grids in rows 0 and 1.
    QCOMPARE(cellOf(grid("gridLayout_2"), grid("gridLayout")), QPoint(0, 0));
    QCOMPARE(cellOf(grid("gridLayout"), grid("gridLayout_3")), QPoint(0, 0));
    QCOMPARE(cellOf(grid("gridLayout"), grid("gridLayout_7")), QPoint(1, 0));
    QCOMPARE(cellOf(grid("gridLayout_3"), grid("gridLayout_4")), QPoint(0, 0));
    QCOMPARE(cellOf(grid("gridLayout_3"), grid("gridLayout_10")), QPoint(0, 1));
    QCOMPARE(cellOf(grid("gridLayout_7"), grid("gridLayout_8")), QPoint(0, 0));
    QCOMPARE(cellOf(grid("gridLayout_7"), grid("gridLayout_9")), QPoint(0, 1));

    // The two columns of gridLayout share width 2 to 3. Row lists such as 1, 4, 1 give the middle
    // row four times the height of each outer row.
    QCOMPARE(stretches(grid("gridLayout"), false), QList<int>({2, 3}));
    QCOMPARE(stretches(grid("gridLayout_3"), true), QList<int>({1, 1}));
    QCOMPARE(stretches(grid("gridLayout_7"), true), QList<int>({1, 4}));
    QCOMPARE(stretches(grid("gridLayout_4"), true), QList<int>({1, 4, 1}));
    QCOMPARE(stretches(grid("gridLayout_4"), false), QList<int>({1, 1, 1, 1, 1, 1}));
    QCOMPARE(stretches(grid("gridLayout_8"), true), QList<int>({1, 5, 1}));
    QCOMPARE(stretches(grid("gridLayout_8"), false), QList<int>({6, 5, 5, 5, 5, 5, 5, 5, 5}));
}

// With no catalogue the source texts show. English changes the captions but keeps "AUX", and only
// the Chinese catalogue changes the third input. AUTO, Music1 and the empty button stay the same
// under all three.
void TestTestForm::catalogues_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("inputCaption");
    QTest::addColumn<QString>("modeCaption");
    QTest::addColumn<QString>("thirdInput");

    QTest::newRow("none") << QString() << "音乐输入：" << "音乐模式：" << "AUX";
    QTest::newRow("English") << ":/language/en.qm" << "MUS-Input:" << "MUS-Mode:" << "AUX";
    QTest::newRow("Chinese") << ":/language/ch.qm" << "音乐输入：" << "音乐模式：" << "模拟";
}

void TestTestForm::catalogues()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, inputCaption);
    QFETCH(QString, modeCaption);
    QFETCH(QString, thirdInput);

    // The translator is installed only while the page is constructed, so these checks show the
    // page takes its texts at construction and keeps them after removal. For the "none" row the
    // remove call finds nothing installed.
    QTranslator translator;
    if (!catalogue.isEmpty()) {
        QVERIFY(translator.load(catalogue));
        QVERIFY(QCoreApplication::installTranslator(&translator));
    }
    TestForm page;
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(page.findChild<QLabel *>("label_4")->text(), inputCaption);
    QCOMPARE(page.findChild<QLabel *>("label")->text(), modeCaption);
    QCOMPARE(page.findChild<QPushButton *>("pushButton_6")->text(), thirdInput);
    QCOMPARE(page.findChild<QPushButton *>("pushButton_5")->text(), QString("AUTO"));
    QCOMPARE(page.findChild<QPushButton *>("pushButton_10")->text(), QString("Music1"));
    QVERIFY(page.findChild<QPushButton *>("pushButton_7")->text().isEmpty());
}

void TestTestForm::buttonsDoNothing()
{
    // The page sits in a shown window of its own designed size, so the clicks travel through the
    // window system's mouse handling as selected at the top of the file.
    QWidget window;
    window.resize(820, 190);
    // The window owns the page and deletes it when the window goes out of scope.
    TestForm &page = *new TestForm(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The page adds no signals or slots of its own.
    QCOMPARE(page.metaObject()->methodCount(), QWidget::staticMetaObject.methodCount());

    const QStringList before = snapshot(page);
    const QList<QPushButton *> buttons = page.findChildren<QPushButton *>();
    // Twelve buttons: four in the input row and eight in the mode row.
    QCOMPARE(buttons.count(), 12);
    // Each click must emit clicked exactly once. The unchanged snapshot afterwards shows that no
    // text, visibility or enabled state reacted to it.
    for (QPushButton *button : buttons) {
        QSignalSpy clicked(button, SIGNAL(clicked()));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
    QCOMPARE(snapshot(page), before);
}

QTEST_MAIN(TestTestForm)
#include "tst_testform.moc"
