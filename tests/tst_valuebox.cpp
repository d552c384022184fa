/*
 * Table-driven checks of ValueBox::readInt and readReal on a QLineEdit's text: which strings yield
 * a value, and what happens outside the range, where integers are clamped and reals are refused.
 * Each row sets the text, reads it with the given bounds and compares whether a value came back
 * and, if so, what it is.
 */
#include "widgets/valuebox.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLineEdit>
#include <QtTest>

#include <limits>

class TestValueBox : public QObject
{
    Q_OBJECT

private slots:
    void readInt_data();
    void readInt();
    void readReal_data();
    void readReal();
};

void TestValueBox::readInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "150" << 20 << 200 << true << 150;
    // A group separator is taken as typed, so "0,200" reads as 200 and "1,000" as 1000, which then
    // clamps to 80.
    QTest::newRow("group separator read as typed") << "0,200" << 20 << 200 << true << 200;
    QTest::newRow("thousands clamped to the top") << "1,000" << 0 << 80 << true << 80;
    QTest::newRow("below the range clamped") << "-5" << 0 << 80 << true << 0;
    // Far beyond int range the text still clamps to max rather than failing.
    QTest::newRow("huge clamped, no overflow") << "99999999999999" << 0 << 80 << true << 80;
    QTest::newRow("blanks around") << " 42 " << 0 << 80 << true << 42;
    // Blanks at either end are allowed, but any other leftover text, such as a unit, makes the
    // read fail.
    QTest::newRow("unit left in the text") << "100Hz" << 20 << 200 << false << 0;
    QTest::newRow("empty") << "" << 0 << 80 << false << 0;
    QTest::newRow("letters") << "abc" << 0 << 80 << false << 0;
}

void TestValueBox::readInt()
{
    QFETCH(QString, text);
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(bool, ok);
    QFETCH(int, expected);

    QLineEdit box;
    // The validator gets the same bounds as the read and is parented to the box, so it is freed
    // with it.
    box.setValidator(new QIntValidator(min, max, &box));
    box.setText(text);
    const std::optional<int> value = ValueBox::readInt(&box, min, max);
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QCOMPARE(*value, expected);
}

void TestValueBox::readReal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");

    QTest::newRow("plain") << "4.5" << true << 4.5;
    // Both bounds are inclusive: 4 and 18 are read, while 3.9 and 18.01 are refused rather than
    // clamped, as are infinity, NaN and 1e300.
    QTest::newRow("bottom edge") << "4" << true << 4.0;
    QTest::newRow("top edge") << "18" << true << 18.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("nan") << "nan" << false << 0.0;
    QTest::newRow("huge") << "1e300" << false << 0.0;
    QTest::newRow("below") << "3.9" << false << 0.0;
    QTest::newRow("above") << "18.01" << false << 0.0;
    QTest::newRow("not a number") << "4.5KHz" << false << 0.0;
}

void TestValueBox::readReal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);

    QLineEdit box;
    box.setText(text);
    const std::optional<double> value = ValueBox::readReal(&box, 4.0, 18.0);
    QCOMPARE(value.has_value(), ok);
    if (ok)
        QCOMPARE(*value, expected);
}

QTEST_MAIN(TestValueBox)
#include "tst_valuebox.moc"
