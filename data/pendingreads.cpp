/*
 * Tracks, for each read still on its way, which store fields its reply may write. sent() files
 * every command in unreported with the reply it expects, and marks the fields it edits on every
 * entry already waiting. queued() then moves the front entry into inLink, which mirrors the link's
 * queue. linkAnswered() keeps the answered entry as lastAnswered, and answered() hands it out
 * once.
 */
#include "data/pendingreads.h"

#include "data/alldata.h"
#include "data/commandfields.h"

#include <algorithm>

namespace {

PendingReads::Reply replyOf(CommandKind kind, const QByteArray &frame)
{
    switch (kind) {
    case CommandKind::Online:
        return PendingReads::LinkOnline;
    case CommandKind::BlockRead:
        // Block reads map by number, so block 3 gives Block1 + 2, which is Block3.
        return PendingReads::Reply(PendingReads::Block1 + readBlockNumber(frame) - 1);
    case CommandKind::Recall:
        return PendingReads::ModeRecall;
    case CommandKind::EffectMode:
        return PendingReads::EffectSettings;
    default:
        return PendingReads::NoReply;
    }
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
    command.kind = commandKind(frame);
    command.reply = replyOf(command.kind, frame);
    // Only commands that expect a reply count as asked, so only their answers are held back from
    // overwriting edited fields.
    command.answer.asked = command.reply != NoReply;

    switch (command.kind) {
    case CommandKind::Download:
    case CommandKind::FactoryReset:
        editAll();
        break;
    case CommandKind::Recall:
        edit(&currentMode);
        break;
    case CommandKind::EffectMode:
        edit(&effectMode);
        // An effect-mode answer does not name its mode: it carries the one asked.
        command.answer.effectMode = effectModeAsked(frame);
        break;
    default:
        // Any other command marks just the store fields its frame edits, and marks them on every
        // entry still on its way.
        for (const void *field : editedFields(frame))
            edit(field);
        break;
    }
    // The command is appended after its edits are marked, so its own edits never mark its own
    // entry, only the entries sent before it.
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

void PendingReads::linkAnswered(QByteArray frame)
{
    hasAnswered = false;
    // The first entry with an equal frame is taken as the one answered.
    for (int index = 0; index < inLink.size(); ++index) {
        if (inLink.at(index).frame != frame)
            continue;
        // The link answers in order: anything in front of it is gone.
        lastAnswered = inLink.at(index);
        // The erase runs to index + 1 because the answered entry itself leaves the mirror too.
        inLink.erase(inLink.begin(), inLink.begin() + index + 1);
        hasAnswered = true;
        break;
    }
}

void PendingReads::dropped(bool gaveUp)
{
    if (gaveUp) {
        // givenUp is refilled only on a give-up; an ordinary drop keeps the previous list.
        givenUp.clear();
        for (const Command &command : qAsConst(inLink))
            givenUp.append(command.frame);
    }
    inLink.clear();
}

bool PendingReads::lastDropHeld(const QByteArray &frame) const
{
    return givenUp.contains(frame);
}

// Every command still on its way: sent and not yet reported, or in the link.
template <class Visit>
void PendingReads::forEachCommand(Visit visit)
{
    for (Command &command : unreported)
        visit(command);
    for (Command &command : inLink)
        visit(command);
}

bool PendingReads::anyCommand(const std::function<bool(const Command &)> &test) const
{
    return std::any_of(unreported.cbegin(), unreported.cend(), test)
        || std::any_of(inLink.cbegin(), inLink.cend(), test);
}

void PendingReads::edit(const void *field)
{
    forEachCommand([field](Command &command) { command.answer.edited.insert(field); });
}

void PendingReads::editAll()
{
    forEachCommand([](Command &command) { command.answer.allEdited = true; });
}

PendingReads::Answer PendingReads::answered(Reply reply)
{
    if (hasAnswered && lastAnswered.reply == reply) {
        // The entry is handed out once, so a second reply of the same kind reads as unasked.
        hasAnswered = false;
        return lastAnswered.answer;
    }
    hasAnswered = false;
    // An unasked answer has asked false and writes every field, with the effect mode the store
    // currently holds.
    Answer unasked;
    unasked.effectMode = effectMode;
    return unasked;
}

bool PendingReads::isOpen(Reply reply) const
{
    return anyCommand([reply](const Command &command) { return command.reply == reply; });
}

bool PendingReads::onItsWay(const QByteArray &frame) const
{
    return anyCommand([&frame](const Command &command) { return command.frame == frame; });
}

void PendingReads::clear()
{
    // unreported is left as it is, so commands sent but not yet queued stay on their way.
    inLink.clear();
    givenUp.clear();
    hasAnswered = false;
}
