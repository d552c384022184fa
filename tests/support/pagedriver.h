#ifndef PAGEDRIVER_H
#define PAGEDRIVER_H

// Drives a parameter page the way a user would, from a list of steps, and
// records the command pairs its emitters sent through CommunicationWrite.
//
// Steps ("NAME" is an object name; "a/b" finds b inside the object a):
//   set FIELD VALUE    write a store field (from the fields table)
//   refresh            call the page's refresh
//   click NAME         left mouse click at the widget's centre
//   focus NAME         give the widget the keyboard focus
//   type NAME TEXT     focus, select all and type TEXT (rest of the line)
//   key NAME KEY       one key press, KEY as QKeySequence names it (Right, Return, Tab)
//   wheel NAME N       N wheel notches (negative: toward the user)

#include <QHash>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class PageDriver
{
public:
    // page becomes a child of the driver's window; emitters are the page and
    // any sub-page that sends on its own.
    PageDriver(QWidget *page, const QList<QObject *> &emitters, QHash<QString, int *> fields,
               std::function<void()> refresh, QSize size = QSize(900, 200));

    // False, with a message in the test log, when a step cannot be done.
    bool run(const QStringList &steps);

    // Every pair sent since the last clear, "FLAG/FRAME" in upper-case hex.
    QStringList sent() const;
    void clearSent();

    int field(const QString &name) const;
    QWidget *widget(const QString &path) const;
    // The widget's text property (labels, buttons, boxes).
    QString text(const QString &path) const;
    // What a user sees of it: a slider's value, another widget's text; for
    // "focus" the object name of the focused widget (empty: none).
    QString shown(const QString &path) const;
    QWidget *page() const { return pageWidget; }

    // Spaces dropped, so expected bytes can be written in groups.
    static QString pair(const char *flag, const char *frame);

private:
    bool step(const QString &line);

    QWidget window;
    QWidget *pageWidget;
    QHash<QString, int *> fields;
    std::function<void()> refresh;
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

#endif // PAGEDRIVER_H
