// Measures the device link against the simulated processor: how long a command
// takes from Write to the wire and to ReadyRead, how long a whole connect
// (probe, online command, five block reads) takes, and, against slow
// processors (slow from the start, or quick for the connect and slow after
// it), how many frames a setting moved 128 times in 8 s costs and how soon
// after the last move the processor holds it, and how long a command waits
// behind the copies of one before it. Prints medians, each beside
// the floor that the link's own timers set. The waits run a real event loop
// that ends on the signal, so that the benchmark adds no polling delay of its
// own to the link's next request; only the processor's memory is looked at
// every 5 ms.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "support/linkclient.h"
#include "support/simulatedprocessor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Protocol;

namespace {

constexpr int commandRuns = 40;
constexpr int connectRuns = 10;
constexpr int waitMs = 20000;
// A link that floods a slow processor leaves it a long line of copies to work
// through before the last move; the slider rows wait that long for it.
constexpr int holdWaitMs = 90000;
// The link's timers: a serial write waits 50 ms, and each reply is read at the
// first 80 ms poll after its command went out.
constexpr double serialSendFloorMs = 50;
constexpr double pollFloorMs = 80;
constexpr int commandsPerConnect = 1 + blockCount;   // online, then the blocks

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

double medianMs(std::vector<qint64> samples)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    const qint64 median = samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
    return median / 1e6;
}

// Runs an event loop until done() holds after an emission of the signal, or
// until the time is up; returns done().
template <typename Signal>
bool waitForSignal(const typename QtPrivate::FunctionPointer<Signal>::Object *sender, Signal signal,
                   const std::function<bool()> &done)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(sender, signal, &loop, [&] {
        if (done())
            loop.quit();
    });
    timeout.start(waitMs);
    loop.exec();
    return done();
}

// Runs an event loop until done() holds, looking every few milliseconds, or
// until the time is up; returns done(). For what no signal here tells, such as
// the processor's memory: the link may not pass on the answer that shows it.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    constexpr int lookMs = 5;
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QEventLoop pause;
        QTimer::singleShot(lookMs, Qt::PreciseTimer, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return done();
}

void quietTraces(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool connectLink(LinkClient &client, SimulatedProcessor &processor, SimulatedProcessor::Transport transport)
{
    QSignalSpy status(&client, SIGNAL(checkout(int)));
    if (transport == SimulatedProcessor::PseudoTerminal) {
        LinkClient::setSerialPorts(processor.portPath());
        client.start(CommunicationThread::InitSerial);
    } else {
        devicePort = QString::number(processor.tcpPort());
        client.start(CommunicationThread::InitNetwork);
    }
    return status.wait(waitMs) && status.first().first().toInt() > 0;
}

// (a) Write to the processor and Write to ReadyRead, one command at a time.
bool measureCommands(SimulatedProcessor::Transport transport, const char *name)
{
    SimulatedProcessor processor;
    LinkClient client;
    if (!connectLink(client, processor, transport))
        return false;

    // Stamped on the link thread as it emits. The link lives on after this
    // function, so the connection ends with stamper, and the stamp is shared
    // with the lambda rather than left on this stack.
    QObject stamper;
    const auto readyAt = std::make_shared<std::atomic<qint64>>(0);
    QObject::connect(
        client.link(), &CommunicationThread::ReadyRead, &stamper,
        [readyAt](const QByteArray &) { *readyAt = nowNs(); }, Qt::DirectConnection);
    QSignalSpy replies(&client, SIGNAL(replied(QByteArray)));

    std::vector<qint64> toWire;
    std::vector<qint64> toReadyRead;
    for (int run = 0; run < commandRuns; ++run) {
        const QByteArray frame = makeFrame(FrameParamByte, CmdMusicVolume.group, CmdMusicVolume.param, run % 80,
                                           -1, -1, -1, -1, -1);
        const QByteArray flag = makeFlag(-1, FlagParam, CmdMusicVolume.group, CmdMusicVolume.param);
        processor.clearReceived();
        const int before = replies.count();
        const qint64 start = nowNs();
        client.write(flag, frame);
        if (!waitForSignal(&client, &LinkClient::replied, [&] { return replies.count() > before; }))
            return false;
        // The reply is posted here just before the stamp is taken.
        const QDeadlineTimer stampDue(1000);
        while (*readyAt < start && !stampDue.hasExpired())
            QThread::yieldCurrentThread();
        if (*readyAt < start)
            return false;
        const QList<SimulatedProcessor::ReceivedFrame> log = processor.receivedLog();
        if (log.isEmpty())
            return false;
        toWire.push_back(log.first().arrivalNs - start);
        toReadyRead.push_back(*readyAt - start);
    }
    client.close();
    client.sync();
    const double wireFloor = transport == SimulatedProcessor::PseudoTerminal ? serialSendFloorMs : 0;
    std::printf("%-8s Write -> processor   median %7.1f ms  floor %5.0f ms  (%d commands)\n", name,
                medianMs(toWire), wireFloor, commandRuns);
    std::printf("%-8s Write -> ReadyRead   median %7.1f ms  floor %5.0f ms\n", name, medianMs(toReadyRead),
                pollFloorMs);
    return true;
}

// The connect's reads after the probe, in order: 0 is the online command,
// 1 to 5 the block reads.
void writeConnectRead(LinkClient &client, int read)
{
    if (read == 0)
        client.write(makeFlag(CmdLinkOnline.group, FlagLink, CmdLinkOnline.param, -1),
                     makeFrame(FramePair, CmdLinkOnline.group, CmdLinkOnline.param, -1, -1, -1, -1, -1, -1));
    else
        client.write(makeFlag(read, FlagBlock, -1, -1), makeBlockReadFrame(read));
}

// (b) A whole connect as the panel makes it: probe, online, blocks 1 to 5.
bool measureConnects()
{
    SimulatedProcessor processor;
    LinkClient client;
    std::vector<qint64> toStatus;
    std::vector<qint64> toLastBlock;

    for (int run = 0; run < connectRuns; ++run) {
        int nextBlock = 0;
        qint64 statusAt = 0;
        qint64 doneAt = 0;
        QMetaObject::Connection onStatus = QObject::connect(&client, &LinkClient::checkout, [&](int code) {
            if (code != CommunicationThread::SerialUp)
                return;
            statusAt = nowNs();
            writeConnectRead(client, 0);
        });
        QMetaObject::Connection onReply = QObject::connect(&client, &LinkClient::replied, [&](const QByteArray &) {
            if (++nextBlock > blockCount) {
                doneAt = nowNs();
                return;
            }
            writeConnectRead(client, nextBlock);
        });

        LinkClient::setSerialPorts(processor.portPath());
        const qint64 start = nowNs();
        client.start(CommunicationThread::InitSerial);
        const bool done = waitForSignal(&client, &LinkClient::replied, [&] { return doneAt != 0; });
        QObject::disconnect(onStatus);
        QObject::disconnect(onReply);
        client.close();
        client.sync();
        if (!done)
            return false;
        toStatus.push_back(statusAt - start);
        toLastBlock.push_back(doneAt - start);
    }
    std::printf("serial   init -> status 2      median %7.1f ms  floor %5.0f ms  (probe; %d connects)\n",
                medianMs(toStatus), 0.0, connectRuns);
    std::printf("serial   init -> block 5       median %7.1f ms  floor %5.0f ms  (%d commands after the probe)\n",
                medianMs(toLastBlock), commandsPerConnect * pollFloorMs, commandsPerConnect);
    return true;
}

// The reads the panel makes once the probe is answered: the online command,
// then blocks 1 to 5, each sent once the one before is answered.
bool readAsTheConnect(LinkClient &client)
{
    QSignalSpy replies(&client, SIGNAL(replied(QByteArray)));
    for (int command = 0; command < commandsPerConnect; ++command) {
        writeConnectRead(client, command);
        if (!waitForSignal(&client, &LinkClient::replied, [&] { return replies.count() > command; }))
            return false;
    }
    return true;
}

// How a slow processor takes its frames.
enum class Slowness {
    EveryCopyLate,          // answers every copy late, working on several at once
    OneAtATime,             // one frame at a time from the start, each costing it the whole time
    OneAtATimeAfterConnect, // quick for the connect's reads, then one frame at a time
};

// (c) A slider held moving against a slow processor. The slider crosses even
// values and stops on an odd one, so the processor's memory holds the last
// value only once the last move was carried out.
bool measureSlowProcessor(Slowness slowness, int delayMs)
{
    constexpr int steps = 128;
    constexpr int stepMs = 62;
    constexpr int lastValue = 79;
    constexpr int centreMusicOffset = 54;
    SimulatedProcessor processor;
    LinkClient client;
    if (slowness == Slowness::OneAtATime)
        processor.setSerialPace(delayMs);
    else if (slowness == Slowness::EveryCopyLate)
        processor.setReplyDelay(delayMs);
    if (!connectLink(client, processor, SimulatedProcessor::PseudoTerminal))
        return false;
    if (slowness == Slowness::OneAtATimeAfterConnect) {
        // The link has seen quick answers when the processor turns slow.
        if (!readAsTheConnect(client))
            return false;
        processor.setSerialPace(delayMs);
    }
    processor.clearReceived();
    const QByteArray flag = makeFlag(-1, FlagParam, CmdCentreMusicVolume.group, CmdCentreMusicVolume.param);
    qint64 lastWriteNs = 0;
    for (int step = 0; step < steps; ++step) {
        const int value = step + 1 == steps ? lastValue : (step * 2) % 80;
        lastWriteNs = nowNs();
        client.write(flag, makeFrame(FrameParamByte, CmdCentreMusicVolume.group, CmdCentreMusicVolume.param, value,
                                     -1, -1, -1, -1, -1));
        QEventLoop pause;
        QTimer::singleShot(stepMs, &pause, &QEventLoop::quit);
        pause.exec();
    }
    const bool held = waitUntil([&] { return uchar(processor.image().at(centreMusicOffset)) == lastValue; },
                                holdWaitMs);
    const qint64 heldNs = nowNs();
    client.close();
    client.sync();
    if (!held)
        return false;
    const char *kind = slowness == Slowness::EveryCopyLate ? "every copy at once"
        : slowness == Slowness::OneAtATime                 ? "one frame at a time"
                                                           : "quick for the connect, then one frame at a time";
    std::printf("serial   %d ms processor, %s: %d moves in %d ms -> %d frames; last move held %.1f ms after it\n",
                delayMs, kind, steps, steps * stepMs, processor.frameCount(), (heldNs - lastWriteNs) / 1e6);
    return true;
}

// (d) A command that drew copies from a processor slower than the link had
// learned is answered; the next command goes at once. One of another setting
// leaves at once and waits in the processor's line behind the copies; one of
// the same setting waits until the copies are answered too (or overdue), so
// that no answer of theirs can be taken for its own: printed is how long
// after the write each reached the processor, and was carried out.
bool measureAfterCopies(bool sameSetting)
{
    constexpr int paceMs = 300;
    constexpr int centreMusicOffset = 54;
    constexpr int centreMicOffset = 55;
    SimulatedProcessor processor;
    LinkClient client;
    if (!connectLink(client, processor, SimulatedProcessor::PseudoTerminal) || !readAsTheConnect(client))
        return false;
    processor.setSerialPace(paceMs);
    processor.clearReceived();
    QSignalSpy replies(&client, SIGNAL(replied(QByteArray)));
    const CommandAddress first = CmdCentreMusicVolume;
    const CommandAddress second = sameSetting ? CmdCentreMusicVolume : CmdCentreMicVolume;
    client.write(makeFlag(-1, FlagParam, first.group, first.param),
                 makeFrame(FrameParamByte, first.group, first.param, 10, -1, -1, -1, -1, -1));
    if (!waitForSignal(&client, &LinkClient::replied, [&] { return replies.count() > 0; }))
        return false;
    const int firstSends = processor.frameCount();
    const qint64 writtenNs = nowNs();
    client.write(makeFlag(-1, FlagParam, second.group, second.param),
                 makeFrame(FrameParamByte, second.group, second.param, 11, -1, -1, -1, -1, -1));
    const int offset = sameSetting ? centreMusicOffset : centreMicOffset;
    const bool carried = waitUntil([&] { return uchar(processor.image().at(offset)) == 11; }, holdWaitMs);
    const qint64 carriedNs = nowNs();
    qint64 reachedNs = 0;
    for (const SimulatedProcessor::ReceivedFrame &frame : processor.receivedLog())
        if (frame.arrivalNs >= writtenNs && uchar(frame.bytes.at(9)) == 11 && reachedNs == 0)
            reachedNs = frame.arrivalNs;
    client.close();
    client.sync();
    if (!carried)
        return false;
    std::printf("serial   %d ms processor after a quick connect, a command sent %d times, then %s: reached it "
                "%.1f ms after the write, carried out %.1f ms after\n",
                paceMs, firstSends, sameSetting ? "the same setting" : "another setting",
                (reachedNs - writtenNs) / 1e6, (carriedNs - writtenNs) / 1e6);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietTraces);
    deviceAddress = QStringLiteral("127.0.0.1");

    std::printf("Floors set by the link's timers: %.0f ms to the serial wire, one %.0f ms poll per command.\n",
                serialSendFloorMs, pollFloorMs);
    const bool ok = measureCommands(SimulatedProcessor::PseudoTerminal, "serial")
        && measureCommands(SimulatedProcessor::Tcp, "network") && measureConnects()
        && measureSlowProcessor(Slowness::EveryCopyLate, 300) && measureSlowProcessor(Slowness::OneAtATime, 300)
        && measureSlowProcessor(Slowness::OneAtATime, 600)
        && measureSlowProcessor(Slowness::OneAtATimeAfterConnect, 300)
        && measureSlowProcessor(Slowness::OneAtATimeAfterConnect, 600)
        && measureSlowProcessor(Slowness::OneAtATimeAfterConnect, 2000) && measureAfterCopies(false)
        && measureAfterCopies(true);
    if (!ok) {
        std::fprintf(stderr, "benchmark failed: the link did not answer\n");
        return 1;
    }
    return 0;
}
