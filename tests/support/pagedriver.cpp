/*
 * Puts a page in its own shown, active window and drives it with text steps, while one QSignalSpy
 * per emitter records each CommunicationWrite pair. run executes the steps in order and stops at
 * the first that fails. step dispatches on the first word: set and refresh act on the fields table
 * and the refresh callback, and the other verbs act on a widget found by a slash path under the
 * page. sent turns the spies' records into upper-case hex strings, and pair lets a test write the
 * expected ones with spaces.
 */
#include "pagedriver.h"

#include "wheelinput.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

PageDriver::PageDriver(QWidget *page, const QList<QObject *> &emitters, QHash<QString, int *> fields,
                       std::function<void()> refresh, QSize size)
    : pageWidget(page),
      fields(std::move(fields)),
      refresh(std::move(refresh))
{
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(page);
    window.resize(size);
    window.show();
    // The window is made active and waited on so that focus and key steps reach its widgets; a
    // timeout only warns.
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        qWarning("page window did not become active");
    // Clears whatever took focus when the window was shown, so that shown("focus") is empty until
    // a step sets it.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    for (QObject *emitter : emitters)
        spies.emplace_back(new QSignalSpy(emitter, SIGNAL(CommunicationWrite(QByteArray,QByteArray))));
}

QString PageDriver::pair(const char *flag, const char *frame)
{
    // For example, pair("01 02", "AA BB") gives "0102/AABB".
    return QString::fromLatin1(flag).remove(' ') + '/' + QString::fromLatin1(frame).remove(' ');
}

QStringList PageDriver::sent() const
{
    QStringList pairs;
    // Pairs are listed spy by spy, so with several emitters they are ordered by emitter, not by
    // time.
    for (const auto &spy : spies)
        for (const QList<QVariant> &call : *spy)
            pairs << QString::fromLatin1(call.at(0).toByteArray().toHex().toUpper()) + '/'
                     + QString::fromLatin1(call.at(1).toByteArray().toHex().toUpper());
    return pairs;
}

void PageDriver::clearSent()
{
    for (const auto &spy : spies)
        spy->clear();
}

int PageDriver::field(const QString &name) const
{
    int *value = fields.value(name);
    // INT_MIN marks a name that is not in the fields table.
    return value ? *value : INT_MIN;
}

QString PageDriver::text(const QString &path) const
{
    const QWidget *shown = widget(path);
    // A missing widget reads as "<no PATH>", for example "<no box>" for the path "box".
    return shown ? shown->property("text").toString() : QStringLiteral("<no %1>").arg(path);
}

QString PageDriver::shown(const QString &path) const
{
    if (path == QLatin1String("focus")) {
        const QWidget *focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    }
    const QWidget *target = widget(path);
    if (auto *slider = qobject_cast<const QAbstractSlider *>(target))
        return QString::number(slider->value());
    return text(path);
}

QWidget *PageDriver::widget(const QString &path) const
{
    QObject *at = pageWidget;
    // Each name is searched recursively under the previous match; for "tab/box", box is looked for
    // inside tab. Once a name is missing, the rest of the path stays null.
    for (const QString &name : path.split('/')) {
        at = at ? at->findChild<QObject *>(name) : nullptr;
    }
    // A path that ends at an object which is not a widget gives null.
    return qobject_cast<QWidget *>(at);
}

bool PageDriver::run(const QStringList &steps)
{
    for (const QString &line : steps) {
        if (!step(line)) {
            qWarning("step failed: %s", qPrintable(line));
            return false;
        }
    }
    return true;
}

bool PageDriver::step(const QString &line)
{
    // The line is split on single spaces, so a double space makes an empty word and that step
    // fails.
    const QStringList words = line.split(' ');
    const QString verb = words.value(0);
    if (verb == "refresh") {
        refresh();
        return true;
    }
    if (verb == "set") {
        int *value = fields.value(words.value(1));
        bool ok = false;
        // An unknown field or a number that does not parse fails the step; "set gain x" leaves
        // gain unchanged.
        const int number = words.value(2).toInt(&ok);
        if (value && ok)
            *value = number;
        return value && ok;
    }

    QWidget *target = widget(words.value(1));
    if (!target)
        return false;
    if (verb == "click") {
        QTest::mouseClick(target, Qt::LeftButton);
    } else if (verb == "focus" || verb == "type") {
        target->setFocus(Qt::TabFocusReason);
        // Focus may arrive only through the event loop, so it is waited for with qWaitFor's
        // default timeout.
        if (!QTest::qWaitFor([&] { return target->hasFocus(); }))
            return false;
        if (verb == "type") {
            auto *box = qobject_cast<QLineEdit *>(target);
            if (!box)
                return false;
            // Selecting all first makes the typed text replace the box's contents; section(' ', 2)
            // keeps the rest of the line, spaces included, so "type name a b" types "a b".
            box->selectAll();
            QTest::keyClicks(box, line.section(' ', 2));
        }
    } else if (verb == "key") {
        const QKeySequence key = QKeySequence::fromString(words.value(2));
        if (key.isEmpty())
            return false;
        // Only the first key of the sequence is pressed, with its modifier bits masked off, so
        // "Ctrl+Right" presses plain Right.
        QTest::keyClick(target, Qt::Key(key[0] & ~Qt::KeyboardModifierMask));
    } else if (verb == "wheel") {
        // Each notch is one 120-unit wheel event: "wheel dial -3" sends three events of -120. A
        // count that does not parse gives 0 turns, and the step still succeeds.
        const int notches = words.value(2).toInt();
        for (int i = 0; i < qAbs(notches); ++i)
            WheelInput::turnAtCentre(target, QPoint(0, notches > 0 ? 120 : -120));
    } else {
        return false;
    }
    return true;
}
