/*
 * Tests the prompt dialog's texts, icon, buttons, fixed size, answers, translations and label
 * font. Small helpers reach its button box, icon button and label by object name, so renaming
 * those children in the form breaks every test. runPrompt drives the dialog through exec() as a
 * modal window and hands it to an answer callback once it is active and shown. Data-driven slots
 * pair each `_data` table with a test that fetches one row at a time.
 */
#include "app/promptdialog.h"
#include "widgets/screenfont.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>

namespace {

// Exact style sheets the dialog puts on its icon button; the tests compare whole strings, so any
// change in spacing or path fails them.
const QString warningIcon = QStringLiteral("border-image: url(:/Image/img/error1.png);");
const QString completionIcon = QStringLiteral("border-image: url(:/Image/img/devices1.png);");

QPushButton *okButton(PromptDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}

QPushButton *cancelButton(PromptDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel);
}

QPushButton *iconButton(PromptDialog *dialog)
{
    return dialog->findChild<QPushButton *>(QStringLiteral("pushButton"));
}

QLabel *textLabel(PromptDialog *dialog)
{
    return dialog->findChild<QLabel *>(QStringLiteral("label"));
}

// Runs the prompt as its owners do and lets `answer` act on it once it is the
// active modal window. A prompt left open is closed with -1 so that a broken
// answer fails the test instead of hanging it.
int runPrompt(PromptDialog *dialog, std::function<void(PromptDialog *)> answer)
{
    // Guards the callback so it runs at most once per runPrompt, even though the timer keeps
    // firing until exec() returns.
    bool answered = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Polling starts before exec(), so it waits until exec's loop has made this dialog the
        // visible modal widget before acting.
        if (answered || QApplication::activeModalWidget() != dialog || !dialog->isVisible())
            return;
        answered = true;
        // Keys and clicks are only sent to an active window; if activation times out the prompt
        // stays open until the ten-second done(-1).
        if (!QTest::qWaitForWindowActive(dialog))
            return;
        answer(dialog);
    });
    QTimer::singleShot(10000, dialog, [dialog] { dialog->done(-1); });
    poll.start();
    dialog->setModal(true);
    return dialog->exec();
}

// A click delivered to the dialog's window, so it lands on whatever is on top there.
void clickThroughWindow(PromptDialog *dialog, QWidget *target)
{
    // Centre of the target, in the dialog's coordinates, so the click goes through the window's
    // own hit testing rather than straight to the button.
    const QPoint pos = target->mapTo(dialog, target->rect().center());
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, pos);
}

} // namespace

class TestPromptDialog : public QObject
{
    Q_OBJECT

private slots:
    void constructorState_data();
    void constructorState();
    void promptKinds_data();
    void promptKinds();
    void answers_data();
    void answers();
    void translatedButtons_data();
    void translatedButtons();
    void labelFont();
    void fontPixelSizes_data();
    void fontPixelSizes();
};

void TestPromptDialog::constructorState_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("icon");

    // Through the constructor only kind 0 is expected to get the warning icon; kinds 1 and 2 leave
    // the style sheet empty and keep both buttons shown.
    QTest::newRow("warning") << 0 << warningIcon;
    QTest::newRow("completion") << 1 << QString();
    QTest::newRow("question") << 2 << QString();
}

void TestPromptDialog::constructorState()
{
    QFETCH(int, kind);
    QFETCH(QString, icon);

    PromptDialog dialog(QStringLiteral("错误提示"), QStringLiteral("错误文本"), kind, nullptr);
    // A plain standard button box supplies the default OK and Cancel texts for the running locale,
    // so the comparison does not hard-code them.
    QDialogButtonBox standard(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("错误提示"));
    QCOMPARE(textLabel(&dialog)->text(), QStringLiteral("错误文本"));
    QVERIFY(textLabel(&dialog)->wordWrap());
    QCOMPARE(iconButton(&dialog)->styleSheet(), icon);
    QVERIFY(!okButton(&dialog)->isHidden());
    QVERIFY(!cancelButton(&dialog)->isHidden());
    QCOMPARE(okButton(&dialog)->text(), standard.button(QDialogButtonBox::Ok)->text());
    QCOMPARE(cancelButton(&dialog)->text(), standard.button(QDialogButtonBox::Cancel)->text());
    QCOMPARE(dialog.size(), QSize(404, 123));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
}

void TestPromptDialog::promptKinds_data()
{
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<bool>("cancelShown");
    QTest::addColumn<QString>("icon");

    // Each row calls setPrompt with the listed kinds in order; the last call decides the title and
    // text, while an unknown kind such as 5 leaves Cancel's visibility and the icon as the
    // previous call set them.
    QTest::newRow("warning") << QList<int>{0} << false << warningIcon;
    QTest::newRow("completion") << QList<int>{1} << false << completionIcon;
    QTest::newRow("question") << QList<int>{2} << true << warningIcon;
    QTest::newRow("question then warning hides Cancel") << QList<int>{2, 0} << false << warningIcon;
    QTest::newRow("question then completion") << QList<int>{2, 1} << false << completionIcon;
    QTest::newRow("unknown kind keeps the question's look") << QList<int>{2, 5} << true << warningIcon;
    QTest::newRow("unknown kind keeps the completion's look") << QList<int>{1, 5} << false << completionIcon;
}

void TestPromptDialog::promptKinds()
{
    QFETCH(QList<int>, kinds);
    QFETCH(bool, cancelShown);
    QFETCH(QString, icon);

    QWidget owner;
    PromptDialog dialog(QStringLiteral("错误提示"), QStringLiteral("错误文本"), 0, &owner);
    for (int kind : kinds)
        dialog.setPrompt(QStringLiteral("提示 %1").arg(kind), QStringLiteral("文本 %1").arg(kind), kind);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("提示 %1").arg(kinds.last()));
    QCOMPARE(textLabel(&dialog)->text(), QStringLiteral("文本 %1").arg(kinds.last()));
    QCOMPARE(!cancelButton(&dialog)->isHidden(), cancelShown);
    QCOMPARE(iconButton(&dialog)->styleSheet(), icon);
    // With no translator installed the button texts come out in the source language, Chinese.
    QCOMPARE(okButton(&dialog)->text(), QStringLiteral("确定"));
    if (cancelShown)
        QCOMPARE(cancelButton(&dialog)->text(), QStringLiteral("取消"));
    // setPrompt only fills in the dialog; it must not show it.
    QVERIFY(!dialog.isVisible());
}

// Declared as a metatype so it can be a column of the answers table.
enum Answer { ClickOk, ClickCancel, PressEscape, CloseWindow };
Q_DECLARE_METATYPE(Answer)

void TestPromptDialog::answers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("result");

    // OK returns 1 and every way of declining returns 0, including Escape on a warning whose
    // Cancel button is hidden.
    QTest::newRow("warning, OK") << 0 << ClickOk << 1;
    QTest::newRow("completion, OK") << 1 << ClickOk << 1;
    QTest::newRow("question, OK") << 2 << ClickOk << 1;
    QTest::newRow("question, Cancel") << 2 << ClickCancel << 0;
    QTest::newRow("question, Escape") << 2 << PressEscape << 0;
    QTest::newRow("question, close button") << 2 << CloseWindow << 0;
    QTest::newRow("warning, Escape") << 0 << PressEscape << 0;
}

void TestPromptDialog::answers()
{
    QFETCH(int, kind);
    QFETCH(Answer, answer);
    QFETCH(int, result);

    QWidget owner;
    owner.resize(600, 400);
    // The dialog opens over a shown, exposed owner, as it does in the application.
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    PromptDialog *dialog = new PromptDialog(QStringLiteral("错误提示"), QStringLiteral("错误文本"), 0, &owner);
    dialog->setPrompt(QStringLiteral("提示"), QStringLiteral("连接成功"), kind);

    const int returned = runPrompt(dialog, [answer](PromptDialog *d) {
        switch (answer) {
        case ClickOk:
            clickThroughWindow(d, okButton(d));
            break;
        case ClickCancel:
            clickThroughWindow(d, cancelButton(d));
            break;
        case PressEscape:
            QTest::keyClick(d, Qt::Key_Escape);
            break;
        case CloseWindow:
            d->close();
            break;
        }
    });
    QCOMPARE(returned, result);
    QVERIFY(!dialog->isVisible());

    // The same object serves the next prompt.
    dialog->setPrompt(QStringLiteral("提示"), QStringLiteral("再来"), 1);
    QCOMPARE(runPrompt(dialog, [](PromptDialog *d) { clickThroughWindow(d, okButton(d)); }), 1);
}

void TestPromptDialog::translatedButtons_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("ok");
    QTest::addColumn<QString>("cancel");

    // The English catalogue's Cancel text is lower case; the row expects exactly that.
    QTest::newRow("English") << QStringLiteral(":/language/en.qm") << QStringLiteral("OK") << QStringLiteral("cancel");
    QTest::newRow("Chinese") << QStringLiteral(":/language/ch.qm") << QStringLiteral("确定") << QStringLiteral("取消");
}

void TestPromptDialog::translatedButtons()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);

    PromptDialog dialog(QStringLiteral("错误提示"), QStringLiteral("错误文本"), 0, nullptr);
    QTranslator translator;
    // A failed load would leave the source texts and make the English row pass for the wrong
    // reason.
    QVERIFY(translator.load(catalogue));
    QApplication::installTranslator(&translator);

    dialog.setPrompt(QStringLiteral("t"), QStringLiteral("x"), 2);
    QCOMPARE(okButton(&dialog)->text(), ok);
    QCOMPARE(cancelButton(&dialog)->text(), cancel);

    // Back to the source language: retranslate follows without a new prompt.
    QApplication::removeTranslator(&translator);
    dialog.retranslate();
    QCOMPARE(okButton(&dialog)->text(), QStringLiteral("确定"));
    QCOMPARE(cancelButton(&dialog)->text(), QStringLiteral("取消"));
    QApplication::installTranslator(&translator);
    dialog.retranslate();
    QCOMPARE(okButton(&dialog)->text(), ok);
    // Removing the translator keeps it from leaking into later tests, since the translator object
    // is destroyed when this function returns.
    QApplication::removeTranslator(&translator);
}

void TestPromptDialog::labelFont()
{
    PromptDialog dialog(QStringLiteral("错误提示"), QStringLiteral("错误文本"), 0, nullptr);
    const QFont font = textLabel(&dialog)->font();
    QCOMPARE(font.family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(font.weight(), int(QFont::Normal));
    QVERIFY(!font.italic());
    // The tests run at 96 dots per inch.
    QCOMPARE(font.pixelSize(), 14);
    // 11 pt at 96 dpi is 11 × 96 / 72 = 14.67 pixels, cut to 14.
    QCOMPARE(font.pixelSize(), screenFontPixelSize(11));
}

void TestPromptDialog::fontPixelSizes_data()
{
    QTest::addColumn<qreal>("dpi");
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");

    // Pixels are points × dpi / 72 with the fraction dropped: 9 pt gives exactly 12, 10 pt gives
    // 13.33 and so 13, and 95.9 dpi with 12 pt gives 15.98 and so 15.
    QTest::newRow("96 dpi, 9 pt") << qreal(96) << 9 << 12;
    QTest::newRow("96 dpi, 10 pt") << qreal(96) << 10 << 13;
    QTest::newRow("96 dpi, 11 pt") << qreal(96) << 11 << 14;
    QTest::newRow("96 dpi, 12 pt") << qreal(96) << 12 << 16;
    QTest::newRow("120 dpi, 11 pt") << qreal(120) << 11 << 18;
    QTest::newRow("144 dpi, 11 pt") << qreal(144) << 11 << 22;
    QTest::newRow("fractional dpi is cut") << qreal(95.9) << 12 << 15;
}

void TestPromptDialog::fontPixelSizes()
{
    QFETCH(qreal, dpi);
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(fontPixelSize(dpi, points), pixels);
}

QTEST_MAIN(TestPromptDialog)
#include "tst_promptdialog.moc"
