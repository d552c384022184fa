#ifndef PENDINGREADS_H
#define PENDINGREADS_H

// Which store fields a reply may still write. The link sends in the order the
// panel queued, so a reply describes the processor as it was when its read
// arrived there; an edit sent after the read reaches the processor later and
// wins over the reply.
//
// Every command the panel sends passes sent() the moment it is sent: a read
// opens an entry, an edit adds its store fields to every open entry. What is
// still on its way is the link's to say: it reports each command it queued or
// refused, a waiting command replaced by a newer one for the same setting, the
// command each accepted reply answered and the queue it dropped. The tracker
// follows those reports in a mirror of the link's queue, so an entry closes
// exactly when its command is answered, replaced or dropped.

#include "data/commandfields.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>

class PendingReads : public QObject
{
    Q_OBJECT

public:
    // The replies the dispatcher acts on; the online acknowledgement starts the
    // block reads and writes nothing.
    enum Reply { LinkOnline, Block1, Block2, Block3, Block4, Block5, ModeRecall, EffectSettings, NoReply };

    static constexpr int noEffectMode = -1;

    // What a reply may write.
    struct Answer {
        bool asked = false;            // false: no read waits for it, it writes every field
        int effectMode = noEffectMode; // the mode whose settings an effect reply carries
        bool allEdited = false;        // the processor's memory was replaced since
        QSet<const void *> edited;     // store fields edited since the read was sent

        bool writes(const void *field) const { return !allEdited && !edited.contains(field); }
    };

    explicit PendingReads(QObject *parent = nullptr);

    // The reply of this kind has come: the entry of the command the link said
    // it answers, or an unasked answer when that command opened no such read.
    Answer answered(Reply reply);
    bool isOpen(Reply reply) const;
    // Whether this command is still on its way: sent, and not yet answered,
    // replaced or dropped by the link.
    bool onItsWay(const QByteArray &frame) const;
    // A new link: nothing of the old one is on its way.
    void clear();

    // Whether the last queue the link gave up held this command.
    bool lastDropHeld(const QByteArray &frame) const;

public slots:
    // Every command pair the panel sends, in the order sent.
    void sent(QByteArray flag, QByteArray frame);

    // The link's reports, in the order it made them.
    void queued(QByteArray frame, QByteArray replaced);
    void refused(QByteArray frame);
    void linkAnswered(QByteArray frame);
    void dropped(bool gaveUp);

private:
    struct Command {
        QByteArray flag;
        QByteArray frame;
        CommandKind kind = CommandKind::Other;
        Reply reply = NoReply;
        Answer answer;
    };

    template <class Visit>
    void forEachCommand(Visit visit);
    bool anyCommand(const std::function<bool(const Command &)> &test) const;
    void edit(const void *field);
    void editAll();

    // Sent, not yet reported by the link; then in the link's queue.
    QList<Command> unreported;
    QList<Command> inLink;
    // The command the last accepted reply answered, until its reply is taken.
    bool hasAnswered = false;
    Command lastAnswered;
    // The commands the last give-up dropped.
    QList<QByteArray> givenUp;
};

#endif // PENDINGREADS_H
