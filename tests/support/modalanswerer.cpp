#include "support/modalanswerer.h"

#include "app/promptdialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

ModalAnswerer::ModalAnswerer(QObject *parent)
    : QObject(parent),
      timer(new QTimer(this))
{
    connect(timer, SIGNAL(timeout()), this, SLOT(answer()));
    timer->start(20);
}

bool ModalAnswerer::waitForPrompts(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return prompts.size() >= count; }, timeoutMs);
}

QString ModalAnswerer::lastTitle() const
{
    return prompts.isEmpty() ? QString() : prompts.last().title;
}

void ModalAnswerer::answer()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || answering.contains(modal))
        return;
    answering.insert(modal);
    // Answered from the event queue, not from this timer's slot: a timer does
    // not fire again while its slot runs, and an answer may open a dialog of
    // its own that needs answering too.
    QPointer<QWidget> target(modal);
    QMetaObject::invokeMethod(
        this,
        [this, target, modal] {
            if (target && target->isVisible())
                answerNow(target);
            answering.remove(modal);
        },
        Qt::QueuedConnection);
}

void ModalAnswerer::answerNow(QWidget *modal)
{
    if (auto *prompt = qobject_cast<PromptDialog *>(modal)) {
        auto *label = prompt->findChild<QLabel *>(QStringLiteral("label"));
        prompts.append({prompt->windowTitle(), label ? label->text() : QString()});
        auto *buttons = prompt->findChild<QDialogButtonBox *>();
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        messageBoxTexts.append(box->text());
        const QList<QAbstractButton *> buttons = box->buttons();
        messageBoxButtons.clear();
        for (QAbstractButton *button : buttons)
            messageBoxButtons.append(button->text());
        if (messageBoxAnswer >= 0 && messageBoxAnswer < buttons.size())
            QTest::mouseClick(buttons.at(messageBoxAnswer), Qt::LeftButton);
        else
            box->close();
    } else if (otherModal) {
        otherModal(modal);
    } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}
