#ifndef LINKCOMMAND_H
#define LINKCOMMAND_H

// A command as the panel hands it to the link: the flag that names it among
// the waiting ones, and the frame that goes on the wire.

#include "data/protocol.h"

#include <QByteArray>

struct LinkCommand {
    QByteArray flag;
    QByteArray frame;

    static LinkCommand online();
    static LinkCommand setting(CommandAddress address, int value);
    static LinkCommand band(int channel, int bandIndex, float gain);
    static LinkCommand blockRead(int block);
    static LinkCommand recall(int mode);
    static LinkCommand effectMode(int mode);
};

#endif // LINKCOMMAND_H
