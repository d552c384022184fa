#ifndef HELDEDITS_H
#define HELDEDITS_H

// The edits a give-up dropped. The panel already shows them, so they are kept
// until the processor answers again and then sent once more: the latest value
// of each setting, in the order made. A newer command for the same setting
// takes its place, and a command that replaces the processor's memory (a
// recall, a block read, the online command, a parameter file, the factory
// reset) makes them moot.

#include "data/commandpair.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class HeldEdits : public QObject
{
    Q_OBJECT

public:
    explicit HeldEdits(QObject *parent = nullptr);

    bool isEmpty() const { return held.isEmpty(); }
    // The held edits, oldest first; none are held afterwards.
    QList<CommandPair> take();

public slots:
    void hold(QList<QByteArray> flags, QList<QByteArray> frames);
    // Every command the panel sends, in the order sent.
    void sent(QByteArray flag, QByteArray frame);
    // The link went down: the next connect reads the processor anew.
    void clear();

private:
    void forget(const QByteArray &frame);

    QList<CommandPair> held;
};

#endif // HELDEDITS_H
