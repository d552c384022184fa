// The simulated processor that the end-to-end tests talk to, driven directly
// over its pseudo-terminal and its socket.

#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "data/storeimage.h"
#include "support/hexbytes.h"
#include "support/settingframe.h"
#include "support/simulatedprocessor.h"
#include "support/threadlog.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QTcpSocket>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace Protocol;

Q_DECLARE_METATYPE(SimulatedProcessor::Transport)

namespace {

// Upper bound for every wait on the client side. Reads, connects and signal waits give up after
// this long, so a missing answer fails a comparison instead of hanging the test.
constexpr int waitMs = 5000;

// Opens the processor's end of the chosen transport as the panel would.
std::unique_ptr<QIODevice> openClient(SimulatedProcessor &processor, SimulatedProcessor::Transport transport)
{
    // A pseudo-terminal client opens the path the processor publishes. Any other transport
    // connects over TCP to the processor's port on the local host. On failure the function returns
    // null, and each caller checks that with QVERIFY.
    if (transport == SimulatedProcessor::PseudoTerminal) {
        auto port = std::make_unique<QSerialPort>(processor.portPath());
        if (!port->open(QIODevice::ReadWrite))
            return nullptr;
        return port;
    }
    // waitForConnected blocks, so the socket is connected by the time it is returned. Callers can
    // write to it at once.
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, processor.tcpPort());
    if (!socket->waitForConnected(waitMs))
        return nullptr;
    return socket;
}

// Reads until count bytes have come or nothing more comes.
QByteArray readBytes(QIODevice &device, int count)
{
    // Takes what is already buffered first, then blocks for more. It stops when at least count
    // bytes have come or no data comes for waitMs. A short result therefore means nothing more
    // arrived. A result longer than count is possible when extra bytes arrive in the same read.
    QByteArray bytes = device.readAll();
    while (bytes.size() < count && device.waitForReadyRead(waitMs))
        bytes += device.readAll();
    return bytes;
}

// Writes the request and reads until replySize bytes have come, so each call stands for one
// request and its reply. The write is left to the read loop, whose waiting lets Qt send the queued
// bytes.
QByteArray exchange(QIODevice &device, const QByteArray &request, int replySize)
{
    device.write(request);
    return readBytes(device, replySize);
}

// Builds the four-byte acknowledgement the tests expect for a setting: two fixed bytes, then the
// group and parameter of the frame acknowledged.
QByteArray ack(int group, int param)
{
    return QByteArray::fromHex("3582") + QByteArray(1, char(group)) + QByteArray(1, char(param));
}

// Byte i holds (i + 1) mod 256. Any slice of the image then shows the offsets it was taken from.
// For example, image.mid(142, 10) starts with the value 143.
QByteArray numberedImage()
{
    QByteArray image(imageSize, 0);
    for (int i = 0; i < imageSize; ++i)
        image[i] = static_cast<char>(i + 1);
    return image;
}

// Same length as the data of the last block. The block tests show that a block reply carries two
// header bytes before blockLength(block) - 2 data bytes. Filling it with 0xA0 + i makes it differ
// from the numbered image.
QByteArray numberedSystemBlock()
{
    QByteArray block(blockLength(blockCount) - 2, 0);
    for (int i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(0xA0 + i);
    return block;
}

// Gives a data-driven test one row per transport, so the same body runs over the pseudo-terminal
// and over TCP.
void addTransportRows()
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::newRow("pseudo-terminal") << SimulatedProcessor::PseudoTerminal;
    QTest::newRow("tcp") << SimulatedProcessor::Tcp;
}

// Builds a one-byte setting frame for the address. Every -1 argument leaves that part of makeFrame
// unused.
QByteArray paramFrame(CommandAddress address, int value)
{
    return makeFrame(FrameParamByte, address.group, address.param, value, -1, -1, -1, -1, -1);
}

// Reads until count bytes have come in all; returns when they had, on the clock.
qint64 readUntil(QIODevice &device, QByteArray *bytes, int count, const QElapsedTimer &clock)
{
    *bytes += device.readAll();
    // Unlike readBytes, this appends to the caller's buffer and counts the total, so it can be
    // called again for each later answer. The time is taken when the loop ends, even if it ended
    // by timing out. A short read is caught later by the caller's comparison of all bytes, not
    // here.
    while (bytes->size() < count && device.waitForReadyRead(waitMs))
        *bytes += device.readAll();
    return clock.elapsed();
}

// A mode recall frame for the given mode, the same one answersFromItsMemory_data writes out in
// full.
QByteArray recallFrame(int mode)
{
    return makeFrame(FrameRecall, groupModes, mode, 1, -1, -1, -1, -1, -1);
}

// Writes the items back to back and reads the answers, each of which must
// come no sooner than its least time from the moment they were written.
void checkAnswerTimes(QIODevice &client, const QByteArrayList &items, const QByteArrayList &answers,
                      const QList<int> &leastAnswerMs)
{
    // Each answer needs its own least time, because the loop pairs answers[i] with
    // leastAnswerMs[i].
    QVERIFY(answers.size() == leastAnswerMs.size());
    // The clock starts before the write, so every time is measured from the moment the items went
    // out together. It is never measured from the answer before.
    QElapsedTimer clock;
    clock.start();
    client.write(items.join());
    QByteArray read;
    int size = 0;
    // The sizes add up. Answer i counts as come once the buffer holds the bytes of answers 0 to i.
    // Example: two four-byte acknowledgements are read to totals of 4 and then 8.
    for (int i = 0; i < answers.size(); ++i) {
        size += answers.at(i).size();
        const qint64 answeredMs = readUntil(client, &read, size, clock);
        QVERIFY2(answeredMs >= leastAnswerMs.at(i),
                 qPrintable(QStringLiteral("answer %1 came after %2 ms").arg(i + 1).arg(answeredMs)));
    }
    // Times alone do not prove order, so the bytes are compared as one stream at the end. Hex with
    // spaces makes a mismatch readable in the failure output.
    QCOMPARE(read.toHex(' '), answers.join().toHex(' '));
}

} // namespace

// Each test builds its own SimulatedProcessor. The test then works its memory, timing and losses
// either over a client link or through direct calls.
class SimulatorTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void answersProbeAndFrames_data();
    void answersProbeAndFrames();
    void answersFromItsMemory_data();
    void answersFromItsMemory();
    void startsWithTheStartUpStore();
    void carriesOutWhatFramesAsk();
    void reassemblesFramesWrittenInPieces();
    void staysSilentOrDropsReplies();
    void deliversDelayedAndSplitRepliesWhole_data();
    void deliversDelayedAndSplitRepliesWhole();
    void keepsItsAnswersInOrder_data();
    void keepsItsAnswersInOrder();
    void sendsUnaskedBytes_data();
    void sendsUnaskedBytes();
    void vanishesFromBothTransports();
    void keepsWhatSettingsSet_data();
    void keepsWhatSettingsSet();
    void lowersVolumesToALoweredMaximum_data();
    void lowersVolumesToALoweredMaximum();
    void resetsOneChannelsBands();
    void losesRepliesRepeatablyFromItsSeed();
    void worksThroughFramesOneAtATime_data();
    void worksThroughFramesOneAtATime();
    void takesEachFrameItsTime_data();
    void takesEachFrameItsTime();
    void losesTheNextAnswers_data();
    void losesTheNextAnswers();
    void losesTheFramesNamed_data();
    void losesTheFramesNamed();
    void takesAKindItsOwnTime_data();
    void takesAKindItsOwnTime();
    void keepsAKindsTimeToThatKind_data();
    void keepsAKindsTimeToThatKind();
    void answersProbesInTheirTurn_data();
    void answersProbesInTheirTurn();
};

void SimulatorTest::initTestCase()
{
    // The run-wide setup comes first. The data functions below already call makeFrame and the
    // command tables, and startsWithTheStartUpStore compares the processor's image with
    // serializeStore.
    ThreadLog::install();
    // Q_DECLARE_METATYPE lets the enum be a QTest column. This call also registers it with the
    // meta-type system at run time.
    qRegisterMetaType<SimulatedProcessor::Transport>();
    initAllData();
}

void SimulatorTest::answersProbeAndFrames_data()
{
    addTransportRows();
}

void SimulatorTest::answersProbeAndFrames()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    // isValid is checked before anything is opened, so a processor that failed to set up its
    // transports fails here and not at openClient.
    QVERIFY(processor.isValid());
    QSignalSpy received(&processor, SIGNAL(frameReceived(QByteArray)));
    const std::unique_ptr<QIODevice> client = openClient(processor, transport);
    QVERIFY(client);

    // A probe is one byte. The three-byte answer must begin with the first two bytes of
    // identification. The third byte is not checked.
    const QByteArray identity = exchange(*client, QByteArray(1, linkProbeByte), 3);
    QCOMPARE(identity.size(), 3);
    QVERIFY(identity.startsWith(QByteArray(identification, 2)));
    // The probe was counted as a probe. It is not a frame, which is why receivedFrames below holds
    // only the setting.
    QCOMPARE(processor.probeCount(), 1);

    const QByteArray frame = paramFrame(CmdMicHighPass, 17);
    QCOMPARE(exchange(*client, frame, 4), ack(CmdMicHighPass.group, CmdMicHighPass.param));
    // The log records which transport each frame came in on, so each transport row checks that its
    // own is named.
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{frame});
    QCOMPARE(processor.receivedLog().first().transport, transport);
    // The signal may be delivered after the reply has already been read, so the test waits for it
    // only when it has not yet come.
    QVERIFY(received.count() == 1 || received.wait(waitMs));
    QCOMPARE(received.first().first().toByteArray(), frame);
}

void SimulatorTest::answersFromItsMemory_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("reply");

    // Numbered contents make every expected reply below a known slice of the image or the system
    // block.
    const QByteArray image = numberedImage();
    const QByteArray system = numberedSystemBlock();
    // Blocks 1 to 4 carry the image from offsets 0, 88, 130 and 171.
    const int starts[] = {0, 88, 130, 171};
    for (int block = 1; block <= 4; ++block)
        QTest::addRow("block %d", block) << makeBlockReadFrame(block)
                                         << QByteArray::fromHex("10") + char(block)
                                                + image.mid(starts[block - 1], blockLength(block) - 2);
    // The fifth block returns the system block in place of image bytes.
    QTest::newRow("block 5") << makeBlockReadFrame(5) << QByteArray::fromHex("1005") + system;
    // A recall answers its acknowledgement followed by the whole image.
    QTest::newRow("mode recall") << makeFrame(FrameRecall, groupModes, 6, 1, -1, -1, -1, -1, -1)
                                 << ack(groupModes, 6) + image;
    // An effect mode change answers with its acknowledgement and ten image bytes. The echo mode's
    // bytes start at offset 142, the reverb mode's at 152.
    QTest::newRow("effect mode echo") << makeFrame(FrameEffectByte, CmdEffectMode.param, effectModeEcho, -1, -1, -1, -1, -1, -1)
                                      << ack(CmdEffectMode.group, CmdEffectMode.param) + image.mid(142, 10);
    QTest::newRow("effect mode reverb") << makeFrame(FrameEffectByte, CmdEffectMode.param, effectModeReverb, -1, -1, -1, -1, -1, -1)
                                        << ack(CmdEffectMode.group, CmdEffectMode.param) + image.mid(152, 10);
    QTest::newRow("online") << makeFrame(FramePair, CmdLinkOnline.group, CmdLinkOnline.param, -1, -1, -1, -1, -1, -1)
                            << ack(CmdLinkOnline.group, CmdLinkOnline.param);
    // The acknowledgement for an equaliser band names eqBandParam, not the band number 4 that the
    // frame carries.
    QTest::newRow("band") << makeFrame(FrameEqBand, 0x03, 4, 1.0f, 2.0f, 1000, -1, -1, -1) << ack(0x03, eqBandParam);
    QTest::newRow("word setting") << makeFrame(FrameParamWord, CmdEchoLowPass.group, CmdEchoLowPass.param, 1400, -1, -1, -1, -1, -1)
                                  << ack(CmdEchoLowPass.group, CmdEchoLowPass.param);
    QTest::newRow("factory reset") << makeFrame(FrameParamOnly, CmdFactoryReset.group, CmdFactoryReset.param, -1, -1, -1, -1, -1, -1)
                                   << ack(CmdFactoryReset.group, CmdFactoryReset.param);
    // The download frame carries loadedFileData, as carriesOutWhatFramesAsk shows when the
    // processor's image becomes it. The global is set before that row's frame is built here.
    loadedFileData = image;
    QTest::newRow("download") << makeFrame(FrameStoreDownload, -1, -1, -1, -1, -1, -1, -1, -1)
                              << ack(CmdStoreDownload.group, CmdStoreDownload.param);
}

void SimulatorTest::answersFromItsMemory()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, reply);
    SimulatedProcessor processor;
    // Both memories are filled with numbered bytes, so the slices expected in the data rows match
    // whatever the processor answers from.
    processor.setImage(numberedImage());
    processor.setSystemBlock(numberedSystemBlock());
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(client);

    // replyTo computes the answer without any transport. The exchange that follows must deliver
    // the same bytes, so the direct and the wire paths agree.
    QCOMPARE(processor.replyTo(frame), reply);
    QCOMPARE(exchange(*client, frame, reply.size()), reply);
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{frame});
}

void SimulatorTest::startsWithTheStartUpStore()
{
    SimulatedProcessor processor;
    const QByteArray image = processor.image();
    // A fresh processor's image equals serializeStore, the serialised start-up store.
    QCOMPARE(image, serializeStore());
    QCOMPARE(static_cast<unsigned char>(image.at(0)), 120u);   // band 0 of the music channel at 0 dB
    QCOMPARE(static_cast<unsigned char>(image.at(10)), 10u);   // Q 1.0
    QCOMPARE(static_cast<unsigned char>(image.at(70)), 255u);  // subwoofer high cut
    QCOMPARE(static_cast<unsigned char>(image.at(128)), 10u);  // microphone low cut, 30 Hz

    const QByteArray system = processor.systemBlock();
    // The system block has the same size as the last block's data.
    QCOMPARE(system.size(), blockLength(blockCount) - 2);
    QCOMPARE(static_cast<unsigned char>(system.at(1)), 80u);   // music maximum volume
    QCOMPARE(static_cast<unsigned char>(system.at(9)), 1u);    // current mode
    QCOMPARE(static_cast<unsigned char>(system.at(22)), 255u); // panel unlocked
}

void SimulatorTest::carriesOutWhatFramesAsk()
{
    SimulatedProcessor processor;
    // Kept for the factory reset at the end, which must bring the image back to this.
    const QByteArray startUp = processor.image();
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(client);

    loadedFileData = numberedImage();
    // The download overwrites the whole image with loadedFileData.
    exchange(*client, makeFrame(FrameStoreDownload, -1, -1, -1, -1, -1, -1, -1, -1), 4);
    QCOMPARE(processor.image(), numberedImage());

    // Fourteen bytes are read: the four-byte acknowledgement and the ten effect bytes. Waiting for
    // all of them ensures the mode change has been carried out before the image is read. The
    // chosen mode lands at image offset 170.
    exchange(*client, makeFrame(FrameEffectByte, CmdEffectMode.param, effectModeReverb, -1, -1, -1, -1, -1, -1), 14);
    QCOMPARE(static_cast<int>(processor.image().at(170)), effectModeReverb);

    // A recall stores the recalled mode number in system block byte 9.
    exchange(*client, makeFrame(FrameRecall, groupModes, 5, 1, -1, -1, -1, -1, -1), modeReplySize);
    QCOMPARE(static_cast<int>(processor.systemBlock().at(9)), 5);

    // The reset returns both memories to their start: the start-up image and mode 1.
    exchange(*client, makeFrame(FrameParamOnly, CmdFactoryReset.group, CmdFactoryReset.param, -1, -1, -1, -1, -1, -1), 4);
    QCOMPARE(processor.image(), startUp);
    QCOMPARE(static_cast<int>(processor.systemBlock().at(9)), 1);
}

void SimulatorTest::reassemblesFramesWrittenInPieces()
{
    SimulatedProcessor processor;
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::PseudoTerminal);
    QVERIFY(client);

    const QByteArray frame = makeFrame(FrameEqBand, 0x02, 0, 1.0f, 0.0f, 1000, -1, -1, -1);
    // Bytes that come before the frame must be skipped, including a start sequence that is not
    // followed by a valid frame. The frame is then found by resynchronising.
    const QByteArray stream = QByteArray::fromHex("00a571") + frame;   // a stray start before the frame
    for (char byte : stream) {
        // Each byte is written and flushed alone, so the processor sees the frame arrive in pieces
        // and has to join them.
        client->write(&byte, 1);
        QVERIFY(client->waitForBytesWritten(waitMs) || client->bytesToWrite() == 0);
    }
    // The pieces make exactly one frame, answered once, and the stray bytes before it are not
    // recorded as a frame.
    QCOMPARE(readBytes(*client, 4), ack(0x02, eqBandParam));
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{frame});
}

void SimulatorTest::staysSilentOrDropsReplies()
{
    SimulatedProcessor processor;
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(client);
    // Five distinct setting addresses, so that each acknowledgement shows which frame it answers.
    const CommandAddress settings[] = {CmdMusicVolume, CmdMicVolume, CmdEffectVolume, CmdSubVolume, CmdMusicKey};

    // Nothing comes back while silent; the next reply is the first thing read.
    processor.setSilent(true);
    client->write(QByteArray(1, linkProbeByte));
    client->write(paramFrame(settings[0], 1));
    // waitForFrames counts frames only. The probe written first is not a frame, so one frame here
    // means the silent setting has been taken in unanswered.
    QVERIFY(processor.waitForFrames(1));
    processor.setSilent(false);
    // If anything from the silent phase had been sent, it would come before this acknowledgement
    // and the comparison would fail.
    QCOMPARE(exchange(*client, paramFrame(settings[1], 1), 4), ack(settings[1].group, settings[1].param));

    // Half the replies lost: every second one.
    processor.setDropRate(0.5);
    for (const CommandAddress &address : settings)
        client->write(paramFrame(address, 2));
    // Seven frames in all: the silent one, the one after it, and these five.
    QVERIFY(processor.waitForFrames(2 + 5));
    // The drop rate is set back to zero before the last frame, so that frame's acknowledgement
    // always comes and marks the end of the stream.
    processor.setDropRate(0.0);
    const QByteArray last = paramFrame(CmdSubMicVolume, 3);
    // With every second reply dropped, the replies to settings 1 and 3 are lost. Settings 0, 2 and
    // 4 remain, then the final frame's acknowledgement.
    const QByteArray kept = ack(settings[0].group, settings[0].param) + ack(settings[2].group, settings[2].param)
        + ack(settings[4].group, settings[4].param) + ack(CmdSubMicVolume.group, CmdSubMicVolume.param);
    QCOMPARE(exchange(*client, last, kept.size()), kept);
    // Only the probe sent while silent counts as a probe.
    QCOMPARE(processor.probeCount(), 1);
}

void SimulatorTest::deliversDelayedAndSplitRepliesWhole_data()
{
    addTransportRows();
}

void SimulatorTest::deliversDelayedAndSplitRepliesWhole()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    processor.setImage(numberedImage());
    const std::unique_ptr<QIODevice> client = openClient(processor, transport);
    QVERIFY(client);
    const QByteArray recall = makeFrame(FrameRecall, groupModes, 2, 1, -1, -1, -1, -1, -1);
    // A recall of mode 2 answers the acknowledgement plus the whole numbered image. That is long
    // enough to show a reply cut into parts.
    const QByteArray whole = ack(groupModes, 2) + numberedImage();

    // Over both the delayed and the split path, the full reply must still arrive whole and in
    // order. After each part the delay or the splitting is switched off again.
    processor.setReplyDelay(50);
    QCOMPARE(exchange(*client, recall, whole.size()), whole);
    processor.setReplyDelay(0);
    processor.setSplitReplies(true, 50);
    QCOMPARE(exchange(*client, recall, whole.size()), whole);

    // A scripted reply cut where the test says: the first part alone comes at once.
    const QByteArray scripted = QByteArray::fromHex("3582020635820902");
    // The scripted reply replaces the recall's normal answer. It is cut after 4 bytes, and the
    // rest follows 300 ms later.
    processor.scriptSplitReply(recall, scripted, 4, 300);
    client->write(recall);
    // Only the first four bytes are available at the first read. The rest is still 300 ms away.
    QVERIFY(client->waitForReadyRead(waitMs));
    QCOMPARE(client->readAll(), scripted.left(4));
    QCOMPARE(readBytes(*client, 4), scripted.mid(4));
}

void SimulatorTest::keepsItsAnswersInOrder_data()
{
    addTransportRows();
}

void SimulatorTest::keepsItsAnswersInOrder()
{
    // Two block reads written together; the first block's answer comes in
    // two parts 300 ms apart, or comes 300 ms late. Either way the next
    // block's answer follows it whole, as from a processor that sends one
    // answer at a time, and no sooner.
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    const std::unique_ptr<QIODevice> client = openClient(processor, transport);
    QVERIFY(client);
    // The expected answers are taken from the processor itself, so the test depends only on their
    // order and timing, not on their contents.
    const QByteArray first = processor.blockReply(1);
    const QByteArray second = processor.blockReply(2);
    // Block 1's answer is cut after 20 bytes, and its second part comes 300 ms later. Block 2's
    // answer must wait behind that second part, so its least time is 300 ms as well.
    processor.scriptSplitReply(makeBlockReadFrame(1), first, 20, 300);
    checkAnswerTimes(*client, {makeBlockReadFrame(1), makeBlockReadFrame(2)}, {first, second}, {300, 300});
    // The script is removed, so the next run uses the processor's normal block 1 reply.
    processor.clearScriptedReplies();

    // Every second answer late: the second, not the third.
    const QByteArray third = processor.blockReply(3);
    // The second argument makes every second answer late. Block 1 comes at once. Block 2 is held
    // 300 ms, and block 3 queues behind it, so it cannot come before 300 ms either.
    processor.setReplyDelay(300, 0.5);
    checkAnswerTimes(*client, {makeBlockReadFrame(1), makeBlockReadFrame(2), makeBlockReadFrame(3)},
                     {first, second, third}, {0, 300, 300});
}

void SimulatorTest::sendsUnaskedBytes_data()
{
    addTransportRows();
}

void SimulatorTest::sendsUnaskedBytes()
{
    QFETCH(SimulatedProcessor::Transport, transport);
    SimulatedProcessor processor;
    const std::unique_ptr<QIODevice> client = openClient(processor, transport);
    QVERIFY(client);
    // The server takes a connection on its own thread; the probe's answer shows
    // that it has.
    QCOMPARE(exchange(*client, QByteArray(1, linkProbeByte), 3).size(), 3);

    const QByteArray bytes = QByteArray::fromHex("00112233");
    // The bytes are pushed out without any request. The processor must not treat them as a
    // received frame, as frameCount shows.
    processor.sendUnasked(bytes, transport);
    QCOMPARE(readBytes(*client, bytes.size()), bytes);
    QCOMPARE(processor.frameCount(), 0);
}

void SimulatorTest::vanishesFromBothTransports()
{
    SimulatedProcessor processor;
    const std::unique_ptr<QIODevice> port = openClient(processor, SimulatedProcessor::PseudoTerminal);
    const std::unique_ptr<QIODevice> socket = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(port && socket);
    // The pseudo-terminal's path exists while the processor is present.
    QVERIFY(QFileInfo::exists(processor.portPath()));

    // vanish takes away both transports together: the path is removed, the TCP client is
    // disconnected and the port no longer accepts.
    processor.vanish();
    QVERIFY(processor.hasVanished());
    QVERIFY(!QFileInfo::exists(processor.portPath()));
    // openClient builds a QTcpSocket for the Tcp transport, so the cast reaches the socket's state
    // and its disconnect wait.
    auto *tcp = static_cast<QTcpSocket *>(socket.get());
    // The disconnect may already have been seen, so the test waits only if the socket still
    // reports a connection.
    QVERIFY(tcp->state() == QAbstractSocket::UnconnectedState || tcp->waitForDisconnected(waitMs));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, processor.tcpPort());
    QVERIFY(!late.waitForConnected(waitMs));
}

// Names the memory in which a setting is expected to land. Stored in the data rows as an int.
enum Memory { InImage, InSystemBlock, InBypass };

void SimulatorTest::keepsWhatSettingsSet_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("memory");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    // QByteArray::fromHex skips characters that are not hex digits, so the spaces in a row only
    // group its bytes for reading.
    const auto row = [](const char *name, const char *frame, Memory memory, int offset, const char *bytes) {
        QTest::newRow(name) << QByteArray::fromHex(frame) << int(memory) << offset << QByteArray::fromHex(bytes);
    };
    row("music volume", "a571383236340402062d35", InSystemBlock, 0, "2d");
    row("panel lock", "a571383236340408 0d 00 15", InSystemBlock, 22, "00");
    row("music exciter", "a57138323634040203ff04", InSystemBlock, 19, "ff");
    row("subwoofer phase", "a57138323634040706ff06", InImage, 85, "ff");
    row("centre effect in", "a57138323634040604474f", InImage, 56, "47");
    row("echo high cut word", "a5713832363405040505788e", InImage, 164, "0578");
    row("echo + reverb setting 3", "a57138323634040411 20 35", InImage, 155, "20");
    // The three rows use the same band frame. The offsets show how a band is kept in the image:
    // the gain at 92, the Q ten bytes further on at 102, and the two-byte frequency at 116.
    row("microphone band 4", "a57138323634080301 04 14 8c 01d7 78", InImage, 92, "8c");
    row("its Q", "a57138323634080301 04 14 8c 01d7 78", InImage, 102, "14");
    row("its frequency", "a57138323634080301 04 14 8c 01d7 78", InImage, 116, "01d7");
    row("effect bypass", "a571383236340404 19 ff 1c", InBypass, 2, "ff");
}

void SimulatorTest::keepsWhatSettingsSet()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, memory);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    SimulatedProcessor processor;
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(client);
    // The expected acknowledgement takes the group and parameter from bytes 7 and 8 of the raw
    // frame.
    QCOMPARE(exchange(*client, frame, 4), ack(frame.at(7), frame.at(8)));
    // Picks the memory the row names. The comparison then looks only at the bytes at that offset.
    const QByteArray kept = memory == InImage ? processor.image()
        : memory == InSystemBlock             ? processor.systemBlock()
                                              : processor.bypass();
    QCOMPARE(kept.mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

void SimulatorTest::lowersVolumesToALoweredMaximum_data()
{
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QByteArray>("volumes");
    // Frames in turn, then system block bytes 0..8: volume, maximum and
    // power-on volume of music, microphone and effect. All start at 0, 80, 0.
    const auto row = [](const char *name, std::initializer_list<const char *> frames, const char *volumes) {
        QByteArrayList list;
        for (const char *frame : frames)
            list.append(QByteArray::fromHex(frame));
        QTest::newRow(name) << list << QByteArray::fromHex(volumes);
    };
    // The microphone is set to 50 and its power-on volume to 20, then its maximum is lowered to
    // 36. The volume drops to 36, while 20 is already below the maximum and stays: 24 24 14.
    row("microphone 50, power-on 20, maximum 36",
        {"a5713832363404 03 07 32 3c", "a5713832363404 08 03 14 1f", "a5713832363404 08 04 24 30"},
        "005000 242414 005000");
    // Here the maximum of 16 is below both the volume of 23 and the power-on volume of 30, so both
    // drop to 16: 10 10 10.
    row("effect 23, power-on 30, maximum 16",
        {"a5713832363404 04 1a 17 35", "a5713832363404 08 05 1e 2b", "a5713832363404 08 06 10 1e"},
        "005000 005000 101010");
    row("music 20, maximum 60: nothing above it",
        {"a5713832363404 02 06 14 1c", "a5713832363404 08 02 3c 46"}, "143c00 005000 005000");
    // Lowering happens only when the maximum is set. A volume sent after a maximum of 30 is kept
    // as sent, even at 50 (0x32).
    row("music maximum 30, then 50 sent: kept as sent",
        {"a5713832363404 08 02 1e 28", "a5713832363404 02 06 32 3a"}, "321e00 005000 005000");
}

void SimulatorTest::lowersVolumesToALoweredMaximum()
{
    QFETCH(QByteArrayList, frames);
    QFETCH(QByteArray, volumes);
    SimulatedProcessor processor;
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(client);
    // Each frame waits for its own acknowledgement before the next is written, so the settings are
    // applied in order.
    for (const QByteArray &frame : frames)
        QCOMPARE(exchange(*client, frame, 4), ack(frame.at(7), frame.at(8)));
    QCOMPARE(processor.systemBlock().left(volumes.size()).toHex(' '), volumes.toHex(' '));
}

void SimulatorTest::resetsOneChannelsBands()
{
    SimulatedProcessor processor;
    const QByteArray startUp = processor.image();
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(client);
    // Band 1 of the music and of the microphone channel: Q 2.0, +2 dB, 1000 Hz.
    exchange(*client, QByteArray::fromHex("a5713832363408020101148c01d776"), 4);
    exchange(*client, QByteArray::fromHex("a5713832363408030101148c01d777"), 4);
    QVERIFY(processor.image() != startUp);

    // Resets the bands of one channel: 0x03, the microphone channel whose band frame was written
    // second.
    QCOMPARE(exchange(*client, QByteArray::fromHex("a5713832363404030500 08"), 4), ack(0x03, 0x05));
    // The expected image is the start-up image plus the music channel's band 1 alone. Band 1's
    // gain is at 1, its Q at 11, and its frequency at 22 and 23.
    QByteArray expected = startUp;
    expected[1] = char(0x8c);
    expected[11] = char(0x14);
    expected[22] = char(0x01);
    expected[23] = char(0xd7);
    QCOMPARE(processor.image().toHex(' '), expected.toHex(' '));
}

void SimulatorTest::losesRepliesRepeatablyFromItsSeed()
{
    constexpr int frames = 200;
    // A split reply's second part may come after other replies, so the bytes
    // are compared as a multiset: which acknowledgements came back, not in
    // which order their parts were read.
    QByteArray answeredRuns[2];
    SimulatedProcessor::Losses lossRuns[2];
    for (int run = 0; run < 2; ++run) {
        SimulatedProcessor processor;
        // Both runs use the same seed, so the losses must repeat exactly. The three shares are
        // each 0.1.
        processor.setLossy(7, 0.1, 0.1, 0.1, 40, 120);
        const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
        QVERIFY(client);
        // Eleven settings in turn, so that which replies were lost shows in what comes back.
        for (int value = 0; value < frames; ++value) {
            const CommandAddress address = value % 2 ? CommandAddress{0x07, 2 + value % 5} : CommandAddress{0x08, 1 + value % 6};
            client->write(paramFrame(address, value));
        }
        QVERIFY(processor.waitForFrames(frames));
        const SimulatedProcessor::Losses losses = processor.losses();
        // Every frame counts as a reply, whether that reply was then dropped, split or made late.
        QCOMPARE(losses.replies, frames);
        // Each share is a tenth: between 5 and 15 % of 200 with this seed.
        for (int count : {losses.dropped, losses.split, losses.late})
            QVERIFY2(count >= 10 && count <= 30, qPrintable(QString::number(count)));
        // Each reply here is a four-byte acknowledgement, and only dropped ones are missing. For
        // example, 15 drops out of 200 leave 740 bytes.
        const int expectedBytes = 4 * (frames - losses.dropped);
        QByteArray bytes = readBytes(*client, expectedBytes);
        QCOMPARE(bytes.size(), expectedBytes);
        // Once the expected bytes are in, nothing more may come. Nothing is sent twice, and no
        // dropped reply is sent after all.
        QVERIFY(!client->waitForReadyRead(200));   // nothing beyond the replies not lost
        // Sorting keeps the bytes but forgets their order. Late and split parts may then
        // interleave differently without breaking the comparison.
        std::sort(bytes.begin(), bytes.end());
        answeredRuns[run] = bytes;
        lossRuns[run] = losses;
    }
    // The counts and the answered bytes must match between runs with the same seed.
    QCOMPARE(lossRuns[0].dropped, lossRuns[1].dropped);
    QCOMPARE(lossRuns[0].split, lossRuns[1].split);
    QCOMPARE(lossRuns[0].late, lossRuns[1].late);
    QCOMPARE(answeredRuns[0], answeredRuns[1]);
}

void SimulatorTest::worksThroughFramesOneAtATime_data()
{
    QTest::addColumn<SimulatedProcessor::Transport>("transport");
    QTest::addColumn<bool>("copy");
    QTest::newRow("two settings, pseudo-terminal") << SimulatedProcessor::PseudoTerminal << false;
    QTest::newRow("a frame and its copy, pseudo-terminal") << SimulatedProcessor::PseudoTerminal << true;
    // The copy case runs only on the pseudo-terminal. Both transports are covered by the case with
    // two settings.
    QTest::newRow("two settings, tcp") << SimulatedProcessor::Tcp << false;
}

void SimulatorTest::worksThroughFramesOneAtATime()
{
    // Written back to back: the second waits until the first is answered,
    // a copy as much as another frame.
    QFETCH(SimulatedProcessor::Transport, transport);
    QFETCH(bool, copy);
    constexpr int paceMs = 200;
    SimulatedProcessor processor;
    // Each frame takes 200 ms before it is answered. Written together, the first is answered no
    // sooner than 200 ms and the second no sooner than 400 ms.
    processor.setSerialPace(paceMs);
    const std::unique_ptr<QIODevice> client = openClient(processor, transport);
    QVERIFY(client);
    const QByteArray first = paramFrame(CmdMusicVolume, 21);
    const QByteArray second = copy ? first : paramFrame(CmdMicVolume, 22);

    QElapsedTimer clock;
    clock.start();
    client->write(first + second);
    QByteArray answers;
    const qint64 firstMs = readUntil(*client, &answers, 4, clock);
    const qint64 secondMs = readUntil(*client, &answers, 8, clock);
    QCOMPARE(answers.toHex(' '), (ack(first.at(7), first.at(8)) + ack(second.at(7), second.at(8))).toHex(' '));
    QVERIFY2(firstMs >= paceMs, qPrintable(QString::number(firstMs)));
    QVERIFY2(secondMs >= 2 * paceMs, qPrintable(QString::number(secondMs)));
    // A copy is recorded again as a frame of its own, not merged with the first.
    QCOMPARE(processor.receivedFrames(), (QList<QByteArray>{first, second}));
    QCOMPARE(processor.framesInLine(), 0);
    // The music volume is system byte 0. In the copy case, the microphone volume at byte 3 is
    // never set and stays 0.
    QCOMPARE(int(processor.systemBlock().at(0)), 21);
    QCOMPARE(int(processor.systemBlock().at(3)), copy ? 0 : 22);
}

void SimulatorTest::takesEachFrameItsTime_data()
{
    // The times it starts with, the times it is given once every frame waits
    // in its line (none: no change), and when each answer comes at the
    // earliest, from the moment the frames were written back to back.
    QTest::addColumn<QList<int>>("paces");
    QTest::addColumn<QList<int>>("pacesWhileInLine");
    QTest::addColumn<QList<int>>("leastAnswerMs");
    // With no change while in line, the paces alternate from frame to frame. With 50 and 400 ms,
    // the answers add up to 50, 450, 500 and 900 ms. With 100, 300 and 200 ms, they come at 100,
    // 400, 600, then 700 ms, as the list starts again at 100.
    QTest::newRow("50 and 400 ms by turns") << QList<int>{50, 400} << QList<int>() << QList<int>{50, 450, 500, 900};
    QTest::newRow("three times by turns")
        << QList<int>{100, 300, 200} << QList<int>() << QList<int>{100, 400, 600, 700};
    // The frame it works on keeps its time; the next ones take the new one.
    QTest::newRow("300, then 600 ms while frames wait")
        << QList<int>{300} << QList<int>{600} << QList<int>{300, 900, 1500, 2100};
    QTest::newRow("300, then 400 and 100 ms by turns while frames wait")
        << QList<int>{300} << QList<int>{400, 100} << QList<int>{300, 700, 800, 1200};
}

void SimulatorTest::takesEachFrameItsTime()
{
    QFETCH(QList<int>, paces);
    QFETCH(QList<int>, pacesWhileInLine);
    QFETCH(QList<int>, leastAnswerMs);
    SimulatedProcessor processor;
    processor.setSerialPaces(paces);
    // The paces read back as they were set.
    QCOMPARE(processor.serialPaces(), paces);
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::PseudoTerminal);
    QVERIFY(client);
    // Four settings; the first two copies of one another, as a copy takes its
    // turn like any frame.
    const QList<QByteArray> frames{paramFrame(CmdMusicVolume, 41), paramFrame(CmdMusicVolume, 41),
                                   paramFrame(CmdMicVolume, 42), paramFrame(CmdEffectVolume, 43)};
    QVERIFY(frames.size() == leastAnswerMs.size());

    QElapsedTimer clock;
    clock.start();
    client->write(frames.join());
    if (!pacesWhileInLine.isEmpty()) {
        // All but the first wait behind it (its answer cannot come before 300 ms).
        QVERIFY(QTest::qWaitFor([&] { return processor.framesInLine() == frames.size(); }, waitMs));
        processor.setSerialPaces(pacesWhileInLine);
    }
    QByteArray answers;
    QByteArray expected;
    for (int i = 0; i < frames.size(); ++i) {
        const qint64 answeredMs = readUntil(*client, &answers, 4 * (i + 1), clock);
        QVERIFY2(answeredMs >= leastAnswerMs.at(i),
                 qPrintable(QStringLiteral("answer %1 came after %2 ms").arg(i + 1).arg(answeredMs)));
        expected += ack(frames.at(i).at(7), frames.at(i).at(8));
    }
    QCOMPARE(answers.toHex(' '), expected.toHex(' '));
    QCOMPARE(processor.receivedFrames(), frames);
    QCOMPARE(processor.framesInLine(), 0);
    // The volumes of music, microphone and effect become 41, 42 and 43 (0x29, 0x2a, 0x2b). Their
    // maximums stay at the start-up value of 80 (0x50).
    QCOMPARE(processor.systemBlock().left(7).toHex(' '), QByteArray::fromHex("295000 2a5000 2b").toHex(' '));
}

void SimulatorTest::losesTheNextAnswers_data()
{
    // Three settings written back to back, the first two lost: their answers
    // on the way back, or the frames themselves on the way in, at once or
    // under a serial pace. Only the third is answered. A lost frame is not
    // received: not recorded, not carried out, and never in line.
    QTest::addColumn<bool>("framesLost");
    QTest::addColumn<int>("paceMs");
    QTest::newRow("answers lost") << false << 0;
    QTest::newRow("frames lost") << true << 0;
    QTest::newRow("frames lost, 1 s a frame") << true << 1000;
}

void SimulatorTest::losesTheNextAnswers()
{
    QFETCH(bool, framesLost);
    QFETCH(int, paceMs);
    SimulatedProcessor processor;
    processor.setSerialPace(paceMs);
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::Tcp);
    QVERIFY(client);
    const QList<QByteArray> frames{paramFrame(CmdMusicVolume, 31), paramFrame(CmdMicVolume, 32),
                                   paramFrame(CmdEffectVolume, 33)};
    // Either the first two frames are lost on the way in, or their answers are lost on the way
    // back. The third answer comes alone in both cases.
    if (framesLost)
        processor.loseNextFrames(2);
    else
        processor.loseNextAnswers(2);
    client->write(frames.join());
    if (paceMs > 0) {
        // The third waits alone; its answer is a whole second away.
        QVERIFY(processor.waitForFrames(1));
        QCOMPARE(processor.framesInLine(), 1);
    }
    QCOMPARE(readBytes(*client, 4).toHex(' '), ack(CmdEffectVolume.group, CmdEffectVolume.param).toHex(' '));
    // Nothing may follow the third answer. The answers lost are not sent late.
    QVERIFY(!client->waitForReadyRead(200));
    QCOMPARE(processor.framesInLine(), 0);
    QCOMPARE(processor.receivedFrames(), framesLost ? frames.mid(2) : frames);
    // Lost frames are recorded apart from received ones. Lost answers lose no frames.
    QCOMPARE(processor.lostFrames(), framesLost ? frames.mid(0, 2) : QList<QByteArray>());
    // Lost frames are never carried out, so only the effect volume changes, to 33 (0x21). With
    // lost answers, all three settings apply: 31, 32 and 33.
    const QByteArray volumes = framesLost ? hex("005000 005000 21") : hex("1f5000 205000 21");
    QCOMPARE(processor.systemBlock().left(7).toHex(' '), volumes.toHex(' '));
    // The losses are used up, so a later frame is answered as usual.
    QCOMPARE(exchange(*client, paramFrame(CmdMusicVolume, 34), 4), ack(CmdMusicVolume.group, CmdMusicVolume.param));
}

void SimulatorTest::losesTheFramesNamed_data()
{
    // Four settings written back to back: music volume 31, microphone volume
    // 32, music volume 33, effect volume 34. The loss names music volume's
    // frames, sparing the first: only music volume 33 is lost, whatever
    // comes before it, on the way back or on the way in, at once or under a
    // serial pace.
    QTest::addColumn<bool>("framesLost");
    QTest::addColumn<int>("paceMs");
    QTest::newRow("answers lost") << false << 0;
    QTest::newRow("frames lost") << true << 0;
    QTest::newRow("answers lost, 200 ms a frame") << false << 200;
    QTest::newRow("frames lost, 200 ms a frame") << true << 200;
}

void SimulatorTest::losesTheFramesNamed()
{
    QFETCH(bool, framesLost);
    QFETCH(int, paceMs);
    SimulatedProcessor processor;
    processor.setSerialPace(paceMs);
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::PseudoTerminal);
    QVERIFY(client);
    // The group and parameter pair that identifies music volume frames, given to
    // SettingFrame::matching.
    const QByteArray musicVolume = QByteArray(1, char(CmdMusicVolume.group)) + char(CmdMusicVolume.param);
    const QList<QByteArray> frames{paramFrame(CmdMusicVolume, 31), paramFrame(CmdMicVolume, 32),
                                   paramFrame(CmdMusicVolume, 33), paramFrame(CmdEffectVolume, 34)};
    if (framesLost)
        processor.loseFramesMatching(SettingFrame::matching(musicVolume), 1, 1);
    else
        processor.loseAnswersMatching(SettingFrame::matching(musicVolume), 1, 1);
    // A loss named by a frame never sent is never taken.
    processor.loseAnswersMatching(SimulatedProcessor::exactly(paramFrame(CmdMusicVolume, 35)));
    QCOMPARE(processor.lossesPending(), 2);
    // The steady clock's time in nanoseconds, taken before the write. Every logged arrival must be
    // after it.
    const qint64 writtenNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    client->write(frames.join());
    const QByteArray answers = ack(CmdMusicVolume.group, CmdMusicVolume.param)
        + ack(CmdMicVolume.group, CmdMicVolume.param) + ack(CmdEffectVolume.group, CmdEffectVolume.param);
    QCOMPARE(readBytes(*client, answers.size()).toHex(' '), answers.toHex(' '));
    // Twice the pace plus 200 ms allows time for any late extra answer, so silence here shows that
    // the lost answer never comes.
    QVERIFY(!client->waitForReadyRead(2 * paceMs + 200));
    QCOMPARE(processor.lossesPending(), 1);
    QList<QByteArray> received = frames;
    if (framesLost)
        received.removeAt(2);
    QCOMPARE(processor.receivedFrames(), received);
    QCOMPARE(processor.lostFrames(), framesLost ? QList<QByteArray>{frames.at(2)} : QList<QByteArray>());
    // A lost frame leaves the music volume at 31 (0x1f) from the first frame. A lost answer still
    // applies 33 (0x21).
    const QByteArray volumes = framesLost ? hex("1f5000 205000 22") : hex("215000 205000 22");
    QCOMPARE(processor.systemBlock().left(7).toHex(' '), volumes.toHex(' '));

    // Each frame received with the frames it found in line, and when the
    // processor was through with it: under the pace, each its time after
    // the one before.
    QList<int> ahead;
    // The first frame's time is measured from the write. Each later frame is measured from the one
    // before, so under the pace every frame is at least paceMs after the one before it.
    qint64 throughNs = writtenNs;
    for (const SimulatedProcessor::ReceivedFrame &frame : processor.receivedLog()) {
        ahead << frame.ahead;
        QVERIFY2(frame.carriedOutNs >= frame.arrivalNs && frame.arrivalNs >= writtenNs,
                 frame.bytes.toHex().constData());
        QVERIFY2(frame.carriedOutNs - throughNs >= qint64(paceMs) * 1000000,
                 qPrintable(QStringLiteral("%1 through %2 ms after the frame before")
                                .arg(QString::fromLatin1(frame.bytes.toHex()))
                                .arg((frame.carriedOutNs - throughNs) / 1000000)));
        throughNs = frame.carriedOutNs;
    }
    // Under a pace, each frame finds the earlier ones still in line: 0, 1, 2, 3. A lost frame
    // never enters the line, so the effect frame finds only 2, and the lost frame drops out of the
    // list. Without a pace, nothing waits.
    QList<int> expectedAhead = paceMs > 0 ? QList<int>{0, 1, 2, framesLost ? 2 : 3} : QList<int>{0, 0, 0, 0};
    if (framesLost)
        expectedAhead.removeAt(2);
    QCOMPARE(ahead, expectedAhead);
    if (framesLost) {
        QCOMPARE(processor.lostLog().size(), 1);
        // The lost frame found two ahead under the pace. Its carried-out time stays 0, because it
        // was never carried out.
        QCOMPARE(processor.lostLog().first().ahead, paceMs > 0 ? 2 : 0);
        QCOMPARE(processor.lostLog().first().carriedOutNs, 0);
    }
}

void SimulatorTest::takesAKindItsOwnTime_data()
{
    // The paces, the time of a mode recall, the frames written back to back,
    // their answers and when each comes at the earliest.
    QTest::addColumn<QList<int>>("paces");
    QTest::addColumn<int>("recallMs");
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<QList<int>>("leastAnswerMs");
    const QByteArray recall2 = hex("358209 02") + numberedImage();
    const QByteArray recall3 = hex("358209 03") + numberedImage();
    const QByteArray music = paramFrame(CmdMusicVolume, 21);
    const QByteArray mic = paramFrame(CmdMicVolume, 22);
    const QByteArray effect = paramFrame(CmdEffectVolume, 23);
    // Without a pace, the recall alone makes the setting wait behind it.
    QTest::newRow("quick, recalls 300 ms: a setting behind a recall")
        << QList<int>() << 300 << QByteArrayList{recallFrame(2), music} << QByteArrayList{recall2, hex("358202 06")}
        << QList<int>{300, 300};
    QTest::newRow("quick, recalls 300 ms: two recalls")
        << QList<int>() << 300 << QByteArrayList{recallFrame(2), recallFrame(3)} << QByteArrayList{recall2, recall3}
        << QList<int>{300, 600};
    // The setting takes 100 ms, the recall 400 ms more (500), then the next setting 100 ms (600).
    QTest::newRow("100 ms, recalls 400 ms")
        << QList<int>{100} << 400 << QByteArrayList{music, recallFrame(2), mic}
        << QByteArrayList{hex("358202 06"), recall2, hex("358203 07")} << QList<int>{100, 500, 600};
    // The recall takes no turn: the settings take 50 and 400 ms all the same.
    QTest::newRow("50 and 400 ms by turns, recalls 300 ms")
        << QList<int>{50, 400} << 300 << QByteArrayList{music, recallFrame(2), mic, effect}
        << QByteArrayList{hex("358202 06"), recall2, hex("358203 07"), hex("358204 1a")}
        << QList<int>{50, 350, 750, 800};
}

void SimulatorTest::takesAKindItsOwnTime()
{
    QFETCH(QList<int>, paces);
    QFETCH(int, recallMs);
    QFETCH(QByteArrayList, frames);
    QFETCH(QByteArrayList, answers);
    QFETCH(QList<int>, leastAnswerMs);
    SimulatedProcessor processor;
    processor.setImage(numberedImage());
    processor.setSerialPaces(paces);
    processor.setKindPace(groupModes, recallMs);
    // A pace for a single kind counts as being paced, even with no serial paces set.
    QVERIFY(processor.isPaced());
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::PseudoTerminal);
    QVERIFY(client);

    checkAnswerTimes(*client, frames, answers, leastAnswerMs);
    // A failing QVERIFY inside checkAnswerTimes returns only from that helper. The test checks for
    // the failure itself, so it stops before comparing frames that may never have been taken in.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(processor.receivedFrames(), frames);
    QCOMPARE(processor.framesInLine(), 0);
}

void SimulatorTest::keepsAKindsTimeToThatKind_data()
{
    // One group's frames take longer than the wait for an answer; a frame of
    // another group, or of that group once its time is taken away, is
    // answered all the same.
    QTest::addColumn<int>("slowGroup");
    QTest::addColumn<bool>("takenAway");
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");
    const QByteArray recall = hex("358209 02") + numberedImage();
    QTest::newRow("a setting, recalls slow") << groupModes << false << paramFrame(CmdMusicVolume, 21) << hex("358202 06");
    QTest::newRow("a recall, device slot saves slow") << groupDeviceSlots << false << recallFrame(2) << recall;
    QTest::newRow("a recall, recalls no longer slow") << groupModes << true << recallFrame(2) << recall;
}

void SimulatorTest::keepsAKindsTimeToThatKind()
{
    QFETCH(int, slowGroup);
    QFETCH(bool, takenAway);
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    SimulatedProcessor processor;
    processor.setImage(numberedImage());
    // Four times waitMs is 20 s, longer than an exchange waits. A frame of the slow group would
    // therefore come back short. A pace of -1 takes the group's time away again, and isPaced
    // becomes false.
    processor.setKindPace(slowGroup, 4 * waitMs);
    if (takenAway)
        processor.setKindPace(slowGroup, -1);
    QCOMPARE(processor.isPaced(), !takenAway);
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::PseudoTerminal);
    QVERIFY(client);

    QCOMPARE(exchange(*client, frame, answer.size()).toHex(' '), answer.toHex(' '));
    QCOMPARE(processor.receivedFrames(), QList<QByteArray>{frame});
}

void SimulatorTest::answersProbesInTheirTurn_data()
{
    // The paces, the time of a mode recall (-1: none of its own), whether
    // probes wait in line, the probes and frames written back to back, the
    // answers in the order they come and when each comes at the earliest.
    QTest::addColumn<QList<int>>("paces");
    QTest::addColumn<int>("recallMs");
    QTest::addColumn<bool>("probesInLine");
    QTest::addColumn<QByteArrayList>("items");
    QTest::addColumn<QByteArrayList>("answers");
    QTest::addColumn<QList<int>>("leastAnswerMs");
    const QByteArray probe = hex("3f");
    const QByteArray identity = hex("565107");
    const QByteArray music = paramFrame(CmdMusicVolume, 21);
    const QByteArray mic = paramFrame(CmdMicVolume, 22);
    // With probes in line, each probe waits its turn under the pace like a frame: 200, 400, 600
    // ms. With paces of 100 and 300 ms, they come at 100, 400 and 500 ms.
    QTest::newRow("three probes, 200 ms")
        << QList<int>{200} << -1 << true << QByteArrayList{probe, probe, probe}
        << QByteArrayList{identity, identity, identity} << QList<int>{200, 400, 600};
    QTest::newRow("a probe between two settings, 200 ms")
        << QList<int>{200} << -1 << true << QByteArrayList{music, probe, mic}
        << QByteArrayList{hex("358202 06"), identity, hex("358203 07")} << QList<int>{200, 400, 600};
    QTest::newRow("three probes, 100 and 300 ms by turns")
        << QList<int>{100, 300} << -1 << true << QByteArrayList{probe, probe, probe}
        << QByteArrayList{identity, identity, identity} << QList<int>{100, 400, 500};
    // Even with no serial pace, a probe in line waits behind the recall's 300 ms.
    QTest::newRow("a probe behind a recall, quick, recalls 300 ms")
        << QList<int>() << 300 << true << QByteArrayList{recallFrame(2), probe}
        << QByteArrayList{hex("358209 02") + numberedImage(), identity} << QList<int>{300, 300};
    // Not in line (as it starts): the probe overtakes the setting.
    QTest::newRow("a probe after a setting, 300 ms, not in line")
        << QList<int>{300} << -1 << false << QByteArrayList{music, probe}
        << QByteArrayList{identity, hex("358202 06")} << QList<int>{0, 300};
}

void SimulatorTest::answersProbesInTheirTurn()
{
    QFETCH(QList<int>, paces);
    QFETCH(int, recallMs);
    QFETCH(bool, probesInLine);
    QFETCH(QByteArrayList, items);
    QFETCH(QByteArrayList, answers);
    QFETCH(QList<int>, leastAnswerMs);
    SimulatedProcessor processor;
    processor.setImage(numberedImage());
    // The identity the probes get back. The data rows expect these three bytes.
    processor.setProbeReply(hex("565107"));
    processor.setSerialPaces(paces);
    processor.setKindPace(groupModes, recallMs);
    // Only set when a row asks for it. Otherwise the processor keeps its default, which answers
    // probes outside the line.
    if (probesInLine)
        processor.setProbesInLine(true);
    const std::unique_ptr<QIODevice> client = openClient(processor, SimulatedProcessor::PseudoTerminal);
    QVERIFY(client);

    checkAnswerTimes(*client, items, answers, leastAnswerMs);
    if (QTest::currentTestFailed())
        return;
    QByteArrayList frames = items;
    // Removing the probes leaves the frames in the order written. The probe count is the number of
    // items removed.
    frames.removeAll(hex("3f"));
    QCOMPARE(processor.receivedFrames(), frames);
    QCOMPARE(processor.probeCount(), items.size() - frames.size());
}

QTEST_MAIN(SimulatorTest)
#include "tst_simulator.moc"
