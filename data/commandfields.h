#ifndef COMMANDFIELDS_H
#define COMMANDFIELDS_H

// What a command frame does to the processor's memory, as the store sees it:
// which reply it asks for, which store fields it sets, or whether it replaces
// everything. The read tracker and the keeper of given-up edits both go by it.

#include <QByteArray>
#include <QList>
#include <QVector>

enum class CommandKind {
    Online,       // the online command: its acknowledgement starts the block reads
    BlockRead,    // a parameter block comes back
    Recall,       // a preset mode: the whole parameter image comes back
    EffectMode,   // the effect mode: that mode's settings come back
    Download,     // a parameter image replaces the processor's memory
    FactoryReset, // the processor's memory goes back to its defaults
    Edit,         // sets the store fields editedFields names
    Other,        // writes nothing a reply carries (offline, a device slot save)
};

CommandKind commandKind(const QByteArray &frame);
// Whether its answer or its effect replaces what the panel knows of every
// setting: a recall, a block read, the online command, a download, a reset.
bool replacesMemory(const QByteArray &frame);

// The store fields an edit frame sets; none for any other frame. A lowered
// maximum volume also lowers the volumes above it, in the processor as in the
// panel, so it names those too.
QVector<const void *> editedFields(const QByteArray &frame);

// The block a block-read frame asks for (1..5), else 0.
int readBlockNumber(const QByteArray &frame);
// The mode an effect-mode frame asks for, else -1.
int effectModeAsked(const QByteArray &frame);

// Whether a newer frame may take the place of the last of the commands
// waiting to be sent (oldest first): it sets the same setting (same size,
// length byte, group and parameter; for band frames, the same band). A
// maximum volume lowers the volumes above it, so a higher one takes the
// place of a waiting one only when the one waiting just before that is of
// the same setting and no higher than it.
bool mayTakePlaceOf(const QByteArray &newer, const QList<QByteArray> &waiting);

#endif // COMMANDFIELDS_H
