#ifndef LINKRIG_H
#define LINKRIG_H

// The link as its tests drive it against the simulated processor: a client
// made new for each test with spies on its status and its replies, a connect
// over either transport, and the link's debug lines and warnings kept for the
// tests that read them. A test object derives from it; Qt Test runs its
// initTestCase, init and cleanup.

#include "support/linkcommand.h"
#include "support/simulatedprocessor.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

class LinkClient;

Q_DECLARE_METATYPE(SimulatedProcessor::Transport)

class LinkRig : public QObject
{
    Q_OBJECT

protected:
    using Command = LinkCommand;
    static constexpr int linkWaitMs = 10000;
    static constexpr int giveUpWaitMs = 30000;

    LinkRig();
    ~LinkRig() override;

protected slots:
    // The link's messages are kept from here on.
    void initTestCase();
    void init();
    void cleanup();

protected:
    bool connectOver(SimulatedProcessor::Transport transport, SimulatedProcessor &processor);
    static void addTransportRows(const char *name);
    // Columns transport, flag and frame: each named command over either transport.
    static void addCommandRows(const QList<QPair<const char *, Command>> &commands);
    // The link's debug lines and warnings since the last take.
    static QStringList takeTrace();
    static QStringList takeWarnings();

    std::unique_ptr<LinkClient> client;
    std::unique_ptr<QSignalSpy> status;
    std::unique_ptr<QSignalSpy> replies;
};

#endif // LINKRIG_H
