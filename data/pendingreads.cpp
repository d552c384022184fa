#include "data/pendingreads.h"

#include "data/alldata.h"
#include "data/commandfields.h"

namespace {

PendingReads::Reply replyOf(const QByteArray &frame)
{
    switch (commandKind(frame)) {
    case CommandKind::Online:
        return PendingReads::LinkOnline;
    case CommandKind::BlockRead:
        return PendingReads::Reply(PendingReads::Block1 + readBlockNumber(frame) - 1);
    case CommandKind::Recall:
        return PendingReads::ModeRecall;
    case CommandKind::EffectMode:
        return PendingReads::EffectSettings;
    default:
        return PendingReads::NoReply;
    }
}

bool isHeldOnGiveUp(const QByteArray &frame)
{
    const CommandKind kind = commandKind(frame);
    return kind == CommandKind::Edit || kind == CommandKind::EffectMode;
}

} // namespace

PendingReads::PendingReads(QObject *parent)
    : QObject(parent)
{
}

void PendingReads::sent(QByteArray flag, QByteArray frame)
{
    Command command;
    command.flag = flag;
    command.frame = frame;
    command.reply = replyOf(frame);
    command.answer.asked = command.reply != NoReply;

    switch (commandKind(frame)) {
    case CommandKind::Download:
    case CommandKind::FactoryReset:
        editAll();
        break;
    case CommandKind::Recall:
        edit(&currentMode);
        effectResyncWanted = false;
        break;
    case CommandKind::EffectMode:
        edit(&effectMode);
        command.effectModeAsked = effectModeAsked(frame);
        break;
    case CommandKind::BlockRead:
        if (command.reply == Block3) {
            // Both effect modes' settings come with it.
            command.answer.effectResync = effectResyncNext;
            effectResyncNext = false;
            effectResyncWanted = false;
        }
        break;
    default:
        for (const void *field : editedFields(frame))
            edit(field);
        break;
    }
    unreported.append(command);
}

void PendingReads::queued(QByteArray frame, QByteArray replaced)
{
    // Only the last waiting command is ever replaced, never the one in flight.
    if (!replaced.isEmpty() && inLink.size() > 1 && inLink.last().frame == replaced)
        inLink.removeLast();
    // A command that did not pass sent() (sent by someone the panel does not
    // watch) has no entry.
    if (!unreported.isEmpty() && unreported.first().frame == frame)
        inLink.append(unreported.takeFirst());
}

void PendingReads::refused(QByteArray frame)
{
    if (!unreported.isEmpty() && unreported.first().frame == frame)
        unreported.removeFirst();
}

void PendingReads::linkAnswered(QByteArray frame, bool certain)
{
    hasAnswered = false;
    for (int index = 0; index < inLink.size(); ++index) {
        if (inLink.at(index).frame != frame)
            continue;
        // The link answers in order: anything in front of it is gone.
        lastAnswered = inLink.at(index);
        inLink.erase(inLink.begin(), inLink.begin() + index + 1);
        hasAnswered = true;
        break;
    }
    // Every effect-mode answer looks alike: one that may answer a choice
    // given up on is filed under no mode, and the settings are read again.
    if (hasAnswered && lastAnswered.reply == EffectSettings) {
        lastAnswered.answer.effectMode = certain ? lastAnswered.effectModeAsked : noEffectMode;
        // A block 3 read already on its way is answered after this.
        if (!certain && !isOpen(Block3))
            effectResyncWanted = true;
    }
}

void PendingReads::dropped(bool gaveUp)
{
    if (gaveUp) {
        QList<QByteArray> flags;
        QList<QByteArray> frames;
        for (const Command &command : qAsConst(inLink)) {
            if (isHeldOnGiveUp(command.frame) && !supersededLater(command.frame)) {
                flags.append(command.flag);
                frames.append(command.frame);
            }
        }
        if (!frames.isEmpty())
            emit editsGivenUp(flags, frames);
    }
    inLink.clear();
}

// A command sent after this one, not yet queued, sets the same setting again
// or replaces the processor's memory.
bool PendingReads::supersededLater(const QByteArray &frame) const
{
    for (const Command &later : unreported)
        if (replacesMemory(later.frame) || setsSameSetting(later.frame, frame))
            return true;
    return false;
}

void PendingReads::edit(const void *field)
{
    for (Command &command : unreported)
        command.answer.edited.insert(field);
    for (Command &command : inLink)
        command.answer.edited.insert(field);
}

void PendingReads::editAll()
{
    for (Command &command : unreported)
        command.answer.allEdited = true;
    for (Command &command : inLink)
        command.answer.allEdited = true;
}

PendingReads::Answer PendingReads::answered(Reply reply)
{
    if (hasAnswered && lastAnswered.reply == reply) {
        hasAnswered = false;
        return lastAnswered.answer;
    }
    hasAnswered = false;
    Answer unasked;
    unasked.effectMode = effectMode;
    return unasked;
}

bool PendingReads::isOpen(Reply reply) const
{
    for (const Command &command : unreported)
        if (command.reply == reply)
            return true;
    for (const Command &command : inLink)
        if (command.reply == reply)
            return true;
    return false;
}

bool PendingReads::anyOpen() const
{
    for (const Command &command : unreported)
        if (command.reply != NoReply)
            return true;
    for (const Command &command : inLink)
        if (command.reply != NoReply)
            return true;
    return false;
}

void PendingReads::clear()
{
    inLink.clear();
    hasAnswered = false;
    effectResyncNext = false;
}

bool PendingReads::effectResyncDue() const
{
    return effectResyncWanted && !anyOpen();
}

void PendingReads::effectResyncStarts()
{
    effectResyncNext = true;
}
