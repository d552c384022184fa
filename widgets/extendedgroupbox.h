#ifndef EXTENDEDGROUPBOX_H
#define EXTENDEDGROUPBOX_H

// A checkable group box whose title check box folds its registered widgets away
// (flat look) and back (framed).

#include <QGroupBox>
#include <QPointer>
#include <QVector>

class ExtendedGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    ExtendedGroupBox(QWidget *parent, int expanded);
    ExtendedGroupBox(const QString &title, QWidget *parent, int expanded);

    // Registers a widget to fold with the box; a collapsed box hides it at once.
    void addWidget(QWidget *widget);

private slots:
    void onChecked(bool checked);

private:
    void init(int expanded);

    // Not owned; a widget deleted by its owner drops out of the folding.
    QVector<QPointer<QWidget>> widgets;
    int expanded;
};

#endif // EXTENDEDGROUPBOX_H
