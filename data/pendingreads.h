#ifndef PENDINGREADS_H
#define PENDINGREADS_H

// Which store fields a reply may still write. The link sends in the order the
// panel queued, so a reply describes the processor as it was when its read
// arrived there; an edit queued after the read reaches the processor later and
// wins over the reply. Every command the panel sends passes sent() in that
// order: a read opens an entry, an edit adds its store fields to every open
// entry, and the reply takes its entry and leaves those fields as they are.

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
    enum Reply { LinkOnline, Block1, Block2, Block3, Block4, Block5, ModeRecall, EffectSettings };

    static constexpr int noEffectMode = -1;

    // What a reply may write.
    struct Answer {
        bool asked = false;           // false: no read waits for it, it writes every field
        bool effectResync = false;    // a block 3 read of the effect settings, outside any road
        int effectMode = noEffectMode; // the mode whose settings an effect reply carries
        bool allEdited = false;       // the processor's memory was replaced since
        QSet<const void *> edited;    // store fields edited since the read was sent

        bool writes(const void *field) const { return !allEdited && !edited.contains(field); }
    };

    explicit PendingReads(QObject *parent = nullptr);

    // Whether the link is up; while it is down the link drops every command,
    // so nothing sent then is answered or reaches the processor.
    void setLinkCheck(std::function<bool()> linkUp) { this->linkUp = std::move(linkUp); }

    // The reply of this kind has come: its read's entry. Entries opened before
    // it are dropped with it, since the link answers in order.
    Answer answered(Reply reply);
    bool isOpen(Reply reply) const;
    // The link went down, came up or gave up: no reply is on its way.
    void clear();

    // Two effect-mode answers could not be told apart, and no read waits: the
    // effect settings are to be read again with block 3.
    bool effectResyncDue() const;
    // The next block 3 read sent is that read.
    void effectResyncStarts();

public slots:
    // Every command pair the panel sends, in the order sent.
    void sent(QByteArray flag, QByteArray frame);

private:
    struct Read {
        Reply reply;
        Answer answer;
    };

    void open(Reply reply, int effectMode = noEffectMode);
    void edit(const void *field);
    void editAll();
    void effectModeAsked(int mode);

    std::function<bool()> linkUp;
    QList<Read> reads;
    bool effectResyncWanted = false;
    bool effectResyncNext = false;
};

#endif // PENDINGREADS_H
