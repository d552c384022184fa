#ifndef CONFIRMEDBYPASS_H
#define CONFIRMEDBYPASS_H

// The equaliser bypass of each channel as the processor last confirmed it.
// No parameter block carries the bypass, so a read of the processor cannot
// put it right: a bypass the processor never acknowledged goes back to the
// last one it did.

#include "data/protocol.h"

#include <QByteArray>
#include <QObject>

#include <array>

class ConfirmedBypass : public QObject
{
    Q_OBJECT

public:
    explicit ConfirmedBypass(QObject *parent = nullptr);

    // The store's bypasses are what the processor holds (a connect has
    // just read it, and a panel that connects sets its own).
    void takeStore();
    // The channel's stored bypass goes back to the confirmed one; true when
    // that changed it.
    bool restore(int channel);

public slots:
    // The link's report of a command answered.
    void answered(QByteArray frame);

private:
    std::array<int, Protocol::channelCount> confirmed{};
};

#endif // CONFIRMEDBYPASS_H
