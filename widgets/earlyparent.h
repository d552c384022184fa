#ifndef EARLYPARENT_H
#define EARLYPARENT_H

#include <QObject>
#include <QString>

#include <functional>

class QEvent;
class QWidget;

// Generated forms make a tab page or a scroll area's contents without a
// parent, fill it, and only then hand it to its tab widget or scroll area. A
// widget tree with style sheets that changes parent is styled all over again
// (twice over in Qt 5), and what the form built inside has been styled in
// part already. While an object of this class lives (around setupUi), a
// parentless widget whose object name starts with the given name gets its
// final parent as soon as it gets its first child, so that what the form
// builds inside it is styled once, in place; the tab widget or scroll area
// then finds it already there. parent() answers null while the parent does not
// exist yet.
class EarlyParent : public QObject
{
public:
    EarlyParent(const QString &name, std::function<QWidget *()> parent);
    ~EarlyParent() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString name;
    std::function<QWidget *()> parentOf;
};

#endif // EARLYPARENT_H
