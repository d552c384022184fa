/*
 * Keeps dropped commands as flag and frame pairs. hold appends each one after removing any older
 * one for the same setting, sent prunes by each outgoing frame, and take hands the list back and
 * empties it.
 */
#include "data/heldedits.h"

#include "data/commandfields.h"

HeldEdits::HeldEdits(QObject *parent)
    : QObject(parent)
{
}

QList<CommandPair> HeldEdits::take()
{
    QList<CommandPair> edits;
    edits.swap(held);
    return edits;
}

void HeldEdits::hold(QList<QByteArray> flags, QList<QByteArray> frames)
{
    // Pairs up only as far as the shorter list goes.
    for (int index = 0; index < frames.size() && index < flags.size(); ++index) {
        // Removing first puts the newest edit at the end, keeping the order made.
        forget(frames.at(index));
        held.append(CommandPair{flags.at(index), frames.at(index)});
    }
}

void HeldEdits::sent(QByteArray, QByteArray frame)
{
    // Every command the panel sends comes here; nearly always nothing is held.
    if (held.isEmpty())
        return;
    if (replacesMemory(frame))
        held.clear();
    else
        forget(frame);
}

void HeldEdits::clear()
{
    held.clear();
}

void HeldEdits::forget(const QByteArray &frame)
{
    // Walks backwards so removeAt does not shift an unvisited entry.
    for (int index = held.size() - 1; index >= 0; --index)
        if (setsSameSetting(frame, held.at(index).frame))
            held.removeAt(index);
}
