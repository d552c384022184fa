// Which store fields a reply may still write: an edit sent after a read was
// sent is newer than the read's answer, an edit sent before it is in the
// answer. The link's reports (queued, replaced, answered, dropped) are played
// here as the link makes them. Frames are written out by hand from the
// command tables.

#include "data/alldata.h"
#include "data/commandfields.h"
#include "data/pendingreads.h"
#include "data/protocol.h"

#include <QSignalSpy>
#include "support/hexbytes.h"

#include <QtTest>

namespace {

// The channel rows and download() put this in front of their bytes by hand; it is six bytes long,
// which is where the offsets 6 and 7 in noCommandLeftOut come from.
const QByteArray header = QByteArray::fromHex("a57138323634");

QByteArray frame(const char *afterHeader) { return requestFrame(afterHeader); }

const QByteArray online = frame("02017f");
const QByteArray offline = frame("020100");
const QByteArray blockRead1 = frame("050000100108");
const QByteArray blockRead3 = frame("050000100308");
const QByteArray blockRead5 = frame("050000100508");
const QByteArray recall5 = frame("050905100108");
const QByteArray effectEcho = frame("04041b001f");
const QByteArray effectReverb = frame("04041b0423");
const QByteArray centreMusic48 = frame("0406023038");        // 06 02 30, sum 38
const QByteArray centreMusic50 = frame("040602323a");
const QByteArray micVolume20 = frame("0403071434");          // 03 07 14, sum 1E
const QByteArray musicMax30 = frame("0408021e28");           // 08 02 1E, sum 28
const QByteArray musicBand1 = frame("080201010a960014b8");   // band 1 of music
const QByteArray musicReset = frame("0402040006");
const QByteArray echoSetting2 = frame("0404080511");         // echo + echo setting 2: 5
const QByteArray reverbSetting9 = frame("0404170722");       // echo + reverb setting 9: 7
const QByteArray factoryReset = frame("0308ff07");

// An image download built by hand: the header, two bytes that sit where length and group go, then
// 213 zero bytes, the size of a serialized store.
QByteArray download()
{
    return header + QByteArray::fromHex("d513") + QByteArray(213, 0);
}

using Fields = QList<const void *>;

// Sends as the panel does and reports as the link does.
struct Link {
    // Link keeps no state of its own; every call goes straight to this tracker.
    PendingReads &reads;

    // Reports the panel's send and then the link's queueing with nothing replaced; every ordinary
    // command in these tests enters the tracker by these two calls, in this order.
    void send(const QByteArray &frame)
    {
        reads.sent(QByteArray(), frame);
        reads.queued(frame, QByteArray());
    }
    // A newer frame replaces the last waiting one.
    void sendReplacing(const QByteArray &frame, const QByteArray &replaced)
    {
        // The same two reports as send, but queued also names the frame the link dropped for this
        // one, so the tracker can let go of what that frame had opened.
        reads.sent(QByteArray(), frame);
        reads.queued(frame, replaced);
    }
    PendingReads::Answer answer(const QByteArray &frame, PendingReads::Reply reply)
    {
        // The link first names the frame its reply belongs to, then the reply itself is handed
        // over; the returned Answer carries whether anyone asked and which fields it may write.
        reads.linkAnswered(frame);
        return reads.answered(reply);
    }
};

} // namespace

// Registered with the meta-type system so the test data columns can carry these types into QFETCH.
Q_DECLARE_METATYPE(PendingReads::Reply)
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(CommandKind)

class TestPendingReads : public QObject
{
    Q_OBJECT

private slots:
    void editsAfterTheRead_data();
    void editsAfterTheRead();
    void editBeforeTheReadIsInTheAnswer();
    void unaskedReplyWritesEverything();
    void answerClosesTheReadsBeforeIt();
    void replacedMemoryWritesNothing_data();
    void replacedMemoryWritesNothing();
    void effectModes();
    void replacedEffectModeIsForgotten();
    void refusedAndDroppedCommandsOpenNothing();
    void giveUpRemembersWhatItDropped();
    void everyCommandIsKnown_data();
    void everyCommandIsKnown();
    void noCommandLeftOut();
};

// Each row sends a read, then an edit while the read is in flight: kept lists fields the edit
// covers, which the answer must leave alone, and written lists neighbours the answer still writes.
// One edit can cover several fields, as the music maximum row keeps three.
void TestPendingReads::editsAfterTheRead_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<PendingReads::Reply>("reply");
    QTest::addColumn<QByteArray>("edit");
    QTest::addColumn<Fields>("kept");
    QTest::addColumn<Fields>("written");

    QTest::newRow("centre level during block 1") << blockRead1 << PendingReads::Block1 << centreMusic48
        << Fields{&centreMusicVolume} << Fields{&centreMicVolume, &musicOutLimit, &channelRecords[0].gain[1]};
    // A band edit keeps that band's gain, q and frequency on channel record 0 only; band 1 of
    // record 1 and bands 0 and 2 beside it are still written.
    QTest::newRow("music band 1 during a recall") << recall5 << PendingReads::ModeRecall << musicBand1
        << Fields{&channelRecords[0].gain[1], &channelRecords[0].q[1], &channelRecords[0].freq[1]}
        << Fields{&channelRecords[0].gain[0], &channelRecords[0].gain[2], &channelRecords[1].gain[1]};
    QTest::newRow("music maximum during block 5") << blockRead5 << PendingReads::Block5 << musicMax30
        << Fields{&musicMaxVolume, &musicVolume, &musicPowerOnVolume} << Fields{&micVolume, &micMaxVolume};
    // The reset keeps fields across channel record 0, from gain[0] to freq[30], while record 3 and
    // musicOutLimit are still written.
    QTest::newRow("music reset during a recall") << recall5 << PendingReads::ModeRecall << musicReset
        << Fields{&channelRecords[0].gain[0], &channelRecords[0].q[9], &channelRecords[0].freq[30]}
        << Fields{&channelRecords[3].gain[0], &musicOutLimit};
    QTest::newRow("echo setting during block 3") << blockRead3 << PendingReads::Block3 << echoSetting2
        << Fields{&echoEchoParams[2]} << Fields{&echoEchoParams[1], &echoRevParams[2]};
    QTest::newRow("reverb setting during block 3") << blockRead3 << PendingReads::Block3 << reverbSetting9
        << Fields{&echoRevParams[9]} << Fields{&echoEchoParams[9], &echoRevParams[8]};
    QTest::newRow("effect mode during block 3") << blockRead3 << PendingReads::Block3 << effectEcho
        << Fields{&effectMode} << Fields{&echoEchoParams[0], &echoRevParams[0]};
    // A recall keeps only currentMode, so levels in the block such as musicVolume are still
    // written.
    QTest::newRow("a recall during block 5") << blockRead5 << PendingReads::Block5 << recall5
        << Fields{&currentMode} << Fields{&musicVolume};
}

void TestPendingReads::editsAfterTheRead()
{
    QFETCH(QByteArray, read);
    QFETCH(PendingReads::Reply, reply);
    QFETCH(QByteArray, edit);
    QFETCH(Fields, kept);
    QFETCH(Fields, written);

    PendingReads reads;
    Link link{reads};
    link.send(read);
    // The edit is made before the link has even queued it.
    reads.sent(QByteArray(), edit);
    // The reply arrives after the edit was sent, so the fields in kept are newer than the reply
    // and must not be overwritten.
    const PendingReads::Answer answer = link.answer(read, reply);
    QVERIFY(answer.asked);
    for (const void *field : kept)
        QVERIFY(!answer.writes(field));
    for (const void *field : written)
        QVERIFY(answer.writes(field));
    // Answering closes the read; a second reply of the same kind would be unasked.
    QVERIFY(!reads.isOpen(reply));
}

void TestPendingReads::editBeforeTheReadIsInTheAnswer()
{
    PendingReads reads;
    Link link{reads};
    link.send(centreMusic48);
    link.send(blockRead1);
    // The edit went out before the read, so the read's data already holds the edited value and may
    // write it.
    link.answer(centreMusic48, PendingReads::NoReply);
    QVERIFY(link.answer(blockRead1, PendingReads::Block1).writes(&centreMusicVolume));
}

void TestPendingReads::unaskedReplyWritesEverything()
{
    PendingReads reads;
    Link link{reads};
    link.send(centreMusic48);
    // A block the link says answers an edit, or a command nobody watched.
    PendingReads::Answer answer = link.answer(centreMusic48, PendingReads::Block1);
    // centreMusic48 is an edit, so a Block1 reply to it matches no open read: asked is false and
    // no field is held back.
    QVERIFY(!answer.asked);
    QVERIFY(answer.writes(&centreMusicVolume));
    // blockRead1 was never sent here, so its reply is unasked too.
    answer = link.answer(blockRead1, PendingReads::Block1);
    QVERIFY(!answer.asked);
    // An effect answer nobody asked for goes under the current mode.
    effectMode = 4;
    QCOMPARE(link.answer(effectEcho, PendingReads::EffectSettings).effectMode, 4);
}

void TestPendingReads::answerClosesTheReadsBeforeIt()
{
    // Answers come in order: a read still open when a later command is
    // answered will not be answered any more.
    PendingReads reads;
    Link link{reads};
    link.send(online);
    link.send(effectEcho);
    link.send(blockRead1);
    QVERIFY(reads.isOpen(PendingReads::LinkOnline));
    // Answering blockRead1 also closes online and effectEcho, both sent before it, though neither
    // got an answer of its own.
    QVERIFY(link.answer(blockRead1, PendingReads::Block1).asked);
    QVERIFY(!reads.isOpen(PendingReads::LinkOnline));
    QVERIFY(!reads.isOpen(PendingReads::EffectSettings));
}

void TestPendingReads::replacedMemoryWritesNothing_data()
{
    QTest::addColumn<QByteArray>("edit");
    QTest::newRow("factory reset") << factoryReset;
    QTest::newRow("parameter image download") << download();
}

// A factory reset or a whole image download sent after the read leaves the read's answer writing
// neither a single level nor a channel gain.
void TestPendingReads::replacedMemoryWritesNothing()
{
    QFETCH(QByteArray, edit);
    PendingReads reads;
    Link link{reads};
    link.send(blockRead5);
    link.send(edit);
    const PendingReads::Answer answer = link.answer(blockRead5, PendingReads::Block5);
    QVERIFY(!answer.writes(&musicVolume));
    QVERIFY(!answer.writes(&channelRecords[2].gain[0]));
}

void TestPendingReads::effectModes()
{
    PendingReads reads;
    Link link{reads};
    // One choice at a time: each answer belongs to the mode asked for.
    link.send(effectReverb);
    // The answer to effectReverb is filed under mode 4, the mode that request asked for.
    QCOMPARE(link.answer(effectReverb, PendingReads::EffectSettings).effectMode, 4);
    link.send(effectEcho);
    link.send(echoSetting2);
    const PendingReads::Answer echo = link.answer(effectEcho, PendingReads::EffectSettings);
    QCOMPARE(echo.effectMode, 0);
    // echoSetting2 went out after effectEcho, so echo setting 2 is newer than this answer and
    // kept, while setting 3, never edited, is written.
    QVERIFY(!echo.writes(&echoEchoParams[2]));
    QVERIFY(echo.writes(&echoEchoParams[3]));
    // Closes the setting edit so nothing from this part stays open for the queued pair below.
    link.answer(echoSetting2, PendingReads::NoReply);

    // Two choices queued behind each other, each sent once: answered in turn.
    link.send(effectReverb);
    link.send(effectEcho);
    QCOMPARE(link.answer(effectReverb, PendingReads::EffectSettings).effectMode, 4);
    QCOMPARE(link.answer(effectEcho, PendingReads::EffectSettings).effectMode, 0);
    // Each of the two answers closed its own request, so no effect read remains.
    QVERIFY(!reads.isOpen(PendingReads::EffectSettings));
}

void TestPendingReads::replacedEffectModeIsForgotten()
{
    // The centre level in flight, then two choices at once: the link replaces
    // the waiting first choice with the second, which alone goes out.
    PendingReads reads;
    Link link{reads};
    // Repeated three times so that anything the replaced effectReverb left open in one round would
    // show in the next round's mode or open state.
    for (int round = 0; round < 3; ++round) {
        link.send(centreMusic48);
        link.send(effectReverb);
        link.sendReplacing(effectEcho, effectReverb);
        // The centre edit is answered first, in send order; the effectEcho reply must then come
        // out as mode 0, not the replaced request's mode 4.
        link.answer(centreMusic48, PendingReads::NoReply);
        QCOMPARE(link.answer(effectEcho, PendingReads::EffectSettings).effectMode, 0);
        QVERIFY(!reads.isOpen(PendingReads::EffectSettings));
    }
}

void TestPendingReads::refusedAndDroppedCommandsOpenNothing()
{
    PendingReads reads;
    // Sent while the link is down: open until the link says it refused it.
    reads.sent(QByteArray(), recall5);
    QVERIFY(reads.isOpen(PendingReads::ModeRecall));
    reads.refused(recall5);
    QVERIFY(!reads.isOpen(PendingReads::ModeRecall));

    // A closed link drops its queue; a new link forgets the old one.
    Link link{reads};
    link.send(recall5);
    // false means the link closed rather than gave up; the queued recall is closed all the same.
    reads.dropped(false);
    QVERIFY(!reads.isOpen(PendingReads::ModeRecall));
    link.send(blockRead1);
    // clear forgets blockRead1 while it is still queued.
    reads.clear();
    QVERIFY(!reads.isOpen(PendingReads::Block1));
    // A reply after that is nobody's: it writes everything.
    QVERIFY(link.answer(blockRead1, PendingReads::Block1).writes(&musicVolume));
}

void TestPendingReads::giveUpRemembersWhatItDropped()
{
    PendingReads reads;
    Link link{reads};

    link.send(centreMusic48);
    link.send(blockRead1);
    link.send(offline);
    // A give-up closes the open reads as a close does, and also remembers every frame the link
    // held, edits as well as offline, for lastDropHeld to answer.
    reads.dropped(true);
    QVERIFY(!reads.isOpen(PendingReads::Block1));
    QVERIFY(reads.lastDropHeld(offline));
    QVERIFY(reads.lastDropHeld(centreMusic48));
    // micVolume20 had not been sent yet when the link gave up.
    QVERIFY(!reads.lastDropHeld(micVolume20));

    // The next give-up speaks for itself; a close drops without giving up.
    link.send(micVolume20);
    reads.dropped(true);
    // The second give-up replaces the first one's list, so offline from before is no longer
    // reported.
    QVERIFY(!reads.lastDropHeld(offline));
    QVERIFY(reads.lastDropHeld(micVolume20));
    link.send(offline);
    reads.dropped(false);
    // offline was in the queue the close dropped, but a close does not add it to what lastDropHeld
    // reports.
    QVERIFY(!reads.lastDropHeld(offline));
}

namespace {

// One expected classification: the data row's name, the whole frame, the kind commandKind must
// return, and fields editedFields must include; editedFields may name more.
struct CommandRow {
    QString name;
    QByteArray frame;
    CommandKind kind;
    Fields fields;
};

// Every command the panel sends, one of each kind of address.
QList<CommandRow> commandRows()
{
    QList<CommandRow> rows;
    // fields defaults to empty, which suits every kind but Edit.
    const auto row = [&rows](const char *name, const char *hex, CommandKind kind, Fields fields = {}) {
        rows.append({QString::fromLatin1(name), frame(hex), kind, fields});
    };
    using K = CommandKind;
    row("online", "02017f", K::Online);
    row("offline", "020100", K::Other);
    row("block read 4", "050000100408", K::BlockRead);
    row("factory reset", "0308ff07", K::FactoryReset);
    row("music power-on volume", "0408010a13", K::Edit, {&musicPowerOnVolume});
    row("music maximum", "0408021e28", K::Edit, {&musicMaxVolume, &musicVolume, &musicPowerOnVolume});
    row("mic power-on volume", "0408030a15", K::Edit, {&micPowerOnVolume});
    row("mic maximum", "0408041e2a", K::Edit, {&micMaxVolume, &micVolume, &micPowerOnVolume});
    row("effect power-on volume", "0408050a17", K::Edit, {&effectPowerOnVolume});
    row("effect maximum", "0408061e2c", K::Edit, {&effectMaxVolume, &effectVolume, &effectPowerOnVolume});
    row("music key", "04080a0317", K::Edit, {&musicKey});
    row("music input", "04080b0114", K::Edit, {&musicInput});
    row("system mute", "04080cff13", K::Edit, {&systemMute});
    row("panel lock", "04080d0015", K::Edit, {&panelLock});
    row("music output limit", "0402020206", K::Edit, {&musicOutLimit});
    row("music exciter", "0402030106", K::Edit, {&musicExciter});
    row("music volume", "0402061018", K::Edit, {&musicVolume});
    row("mic low cut", "0403020510", K::Edit, {&micHighPassIndex});
    row("mic feedback suppression", "040303ff05", K::Edit, {&micFeedbackSuppression});
    row("mic H curve", "0403040209", K::Edit, {&micHCurve});
    row("mic volume", "0403071434", K::Edit, {&micVolume});
    row("reverb high-pass", "0404020309", K::Edit, {&reverbHighPassIndex});
    row("reverb low-pass", "040403040b", K::Edit, {&reverbLowPass});
    row("echo high-pass", "040404030b", K::Edit, {&echoHighPassIndex});
    row("echo low-pass", "040405040d", K::Edit, {&echoLowPass});
    row("echo setting 0", "040406010b", K::Edit, {&echoEchoParams[0]});
    row("echo setting 7", "04040d0112", K::Edit, {&echoEchoParams[7]});
    row("reverb setting 0", "04040e0113", K::Edit, {&echoRevParams[0]});
    row("reverb setting 9", "0404170722", K::Edit, {&echoRevParams[9]});
    row("effect volume", "04041a1034", K::Edit, {&effectVolume});
    row("effect mode", "04041b0423", K::EffectMode, {});
    row("centre music level", "0406023038", K::Edit, {&centreMusicVolume});
    row("centre mic level", "0406033039", K::Edit, {&centreMicVolume});
    row("centre effect in", "040604474f", K::Edit, {&centreEffectIn});
    row("sub high-pass", "050702000a13", K::Edit, {&subHighPassIndex});
    row("sub low-pass", "050703001020", K::Edit, {&subLowPassIndex});
    row("sub mic level", "0407041021", K::Edit, {&subMicVolume});
    row("sub level", "0407051022", K::Edit, {&subVolume});
    row("sub phase", "040706ff0c", K::Edit, {&subInvert});
    row("recall mode 2", "050902100223", K::Recall);
    row("save to device slot 3", "0412030015", K::Other);
    // Appended directly rather than through frame(), because download() already holds the header.
    rows.append({QStringLiteral("parameter image download"), download(), K::Download, {}});
    // Three rows per channel from its group byte: band 30, reset and bypass, with the reset and
    // bypass parameter bytes read from Protocol's per-channel tables.
    for (int channel = 0; channel < Protocol::channelCount; ++channel) {
        const int group = Protocol::channelGroup(channel);
        // A reference into the global channelRecords, so the field addresses are the ones
        // editedFields returns for that channel.
        EqChannelData &record = channelRecords[channel];
        // Band 30: 08 g 01 1E q gain index(2); bytes after the band are not read.
        const QByteArray groupByte(1, char(group));
        rows.append({QStringLiteral("channel %1 band 30").arg(channel),
                     header + QByteArray::fromHex("08") + groupByte + QByteArray::fromHex("011e0a780000"), K::Edit,
                     {&record.gain[30], &record.q[30], &record.freq[30]}});
        rows.append({QStringLiteral("channel %1 reset").arg(channel),
                     header + QByteArray::fromHex("04") + groupByte
                         + QByteArray(1, char(Protocol::eqResetParams[channel])) + QByteArray::fromHex("0000"),
                     K::Edit, {&record.gain[0], &record.q[15], &record.freq[30]}});
        rows.append({QStringLiteral("channel %1 bypass").arg(channel),
                     header + QByteArray::fromHex("04") + groupByte
                         + QByteArray(1, char(Protocol::eqBypassParams[channel])) + QByteArray::fromHex("ff00"),
                     K::Edit, {&record.bypass}});
    }
    return rows;
}

} // namespace

void TestPendingReads::everyCommandIsKnown_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<CommandKind>("kind");
    QTest::addColumn<Fields>("fields");
    for (const CommandRow &row : commandRows())
        QTest::newRow(qPrintable(row.name)) << row.frame << row.kind << row.fields;
}


void TestPendingReads::everyCommandIsKnown()
{
    QFETCH(QByteArray, frame);
    QFETCH(CommandKind, kind);
    QFETCH(Fields, fields);
    QCOMPARE(commandKind(frame), kind);
    const QVector<const void *> edited = editedFields(frame);
    for (const void *field : fields)
        QVERIFY(edited.contains(field));
    // Only Edit frames may name fields; the online, block read, recall, effect mode, reset and
    // download rows must name none, so a non-empty list there fails.
    if (kind == CommandKind::Edit)
        QVERIFY(!edited.isEmpty());
    else
        QVERIFY(edited.isEmpty());
}

// Every named command of the protocol has a row above: a new command cannot
// be left out of the tracker's tables unnoticed.
void TestPendingReads::noCommandLeftOut()
{
    const QList<CommandRow> rows = commandRows();
    // Looks for a row whose frame carries the given group and parameter bytes, so an address
    // counts as covered once any single row holds it.
    const auto covered = [&rows](int group, int param) {
        for (const CommandRow &row : rows) {
            const QByteArray &f = row.frame;
            // The download puts its two tag bytes where the length and group go.
            const int at = row.kind == CommandKind::Download ? 6 : 7;
            if (uchar(f.at(at)) == group && uchar(f.at(at + 1)) == param)
                return true;
        }
        return false;
    };
    for (const CommandAddress &address : namedCommands) {
        // The download's address is looked up swapped: its param is checked at index 6 and its
        // group at 7.
        const bool download = address.group == CmdStoreDownload.group && address.param == CmdStoreDownload.param;
        // The failure names the address as two two-digit hex numbers, so group 4 with param 27
        // reads 04 1b.
        QVERIFY2(download ? covered(address.param, address.group) : covered(address.group, address.param),
                 qPrintable(QStringLiteral("command %1 %2 has no row").arg(address.group, 2, 16, QLatin1Char('0'))
                                .arg(address.param, 2, 16, QLatin1Char('0'))));
    }
}

QTEST_GUILESS_MAIN(TestPendingReads)

#include "tst_pendingreads.moc"
