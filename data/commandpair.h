#ifndef COMMANDPAIR_H
#define COMMANDPAIR_H

// One command as the panel sends it: the acknowledgement the link waits for and
// the frame it writes. Every setting acknowledges with 35 82 group parameter
// (flag type FlagParam), the word and effect-mode frames too, so the link never
// queues a pair without a pattern to wait for.

#include "data/protocol.h"

#include <QByteArray>

struct EqChannelData;

struct CommandPair {
    QByteArray flag;
    QByteArray frame;

    // A one-byte setting (the value's low byte).
    static CommandPair byteSetting(CommandAddress address, int value);
    // A two-byte setting, high byte first.
    static CommandPair wordSetting(CommandAddress address, int value);
    // The effect mode (Protocol::effectModeEcho or effectModeReverb).
    static CommandPair effectMode(int mode);
    // One equaliser band of a channel (0..4) as the record holds it.
    static CommandPair eqBand(int channel, int band, const EqChannelData &record);
    // Recalls preset mode 1..8; the reply carries the whole parameter image.
    static CommandPair recall(int mode);
    // A link command without data (online, offline).
    static CommandPair link(CommandAddress address);
};

#endif // COMMANDPAIR_H
