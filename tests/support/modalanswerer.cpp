#include "support/modalanswerer.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {
QtMessageHandler passOn = nullptr;

void dropSizeHintWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    passOn(type, context, message);
}
} // namespace

void ModalAnswerer::quietOffscreenWarnings()
{
    if (!passOn)
        passOn = qInstallMessageHandler(dropSizeHintWarning);
}

ModalAnswerer::ModalAnswerer(Answer answer, QObject *parent)
    : QObject(parent),
      answer(answer)
{
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer.start();
}

void ModalAnswerer::poll()
{
    QWidget *window = QApplication::activeModalWidget();
    if (!window || !window->isVisible() || answering.contains(window))
        return;

    // Answered from the event queue rather than from this timer's slot: a
    // timer does not fire again while its slot runs, and the answer may run a
    // window of its own (a question inside a dialog) that needs answering too.
    answering.insert(window);
    QPointer<QWidget> target(window);
    QMetaObject::invokeMethod(
        this,
        [this, target, window] {
            if (target && target->isVisible())
                answerWindow(target);
            answering.remove(window);
        },
        Qt::QueuedConnection);
}

void ModalAnswerer::answerWindow(QWidget *window)
{
    Seen record{QString::fromLatin1(window->metaObject()->className()), window->windowTitle(), QString()};
    if (auto *box = qobject_cast<QMessageBox *>(window))
        record.text = box->text();
    else if (auto *label = window->findChild<QLabel *>(QStringLiteral("label")))
        record.text = label->text();
    seen.append(record);

    if (handler) {
        handler(window);
        return;
    }
    // The window hides before click() returns, so the next poll sees the
    // next window, also when the same dialog is run again at once.
    auto *buttons = window->findChild<QDialogButtonBox *>();
    QAbstractButton *button = nullptr;
    if (auto *box = qobject_cast<QMessageBox *>(window))
        button = box->button(answer == Accept ? QMessageBox::Ok : QMessageBox::Cancel);
    else if (buttons)
        button = buttons->button(answer == Accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
    if (button && button->isVisible())
        button->click();
    else if (auto *dialog = qobject_cast<QDialog *>(window))
        answer == Accept ? dialog->accept() : dialog->reject();
}
