// The link's reading of answers out of the processor's bytes, played as tables
// of arrivals and reads: each answer at the time its last byte arrived, blocks
// known by their marker and length, the start of an answer held for the next
// read and the rest dropped. Answers are spelled out byte by byte: an
// acknowledgement is 35 82 group parameter, the effect mode's carries ten
// settings after it, block 5 is 10 05 and 32 bytes long in all.

#include "connect/answerreader.h"

#include <QtTest>

namespace {

// Bytes arrive at a time, or (no bytes) the link reads.
struct Step {
    QByteArray bytes;
    qint64 at;
};
using Steps = QList<Step>;

Step arrive(const char *hex, qint64 at) { return {QByteArray::fromHex(hex), at}; }
Step arrive(const QByteArray &bytes, qint64 at) { return {bytes, at}; }
const Step readNow{QByteArray(), 0};

// An answer the reads took: its kind, the read from it on, when it arrived.
struct Taken {
    QByteArray reply;
    QByteArray from;
    qint64 at;
};
using Takens = QList<Taken>;

using Kinds = QList<QByteArray>;

QByteArray hex(const char *digits) { return QByteArray::fromHex(digits); }

// Microphone high pass and music volume acknowledgements.
const QByteArray ackA = hex("35820302");
const QByteArray ackB = hex("35820206");
// The effect mode's acknowledgement, and a reply with its ten settings.
const QByteArray effectModeAck = hex("3582041b");
const QByteArray effectModeReply = hex("3582041b 04 00 11 22 33 44 55 66 77 88");
// Block 5's expected reply: 10 05, then 01 up to 32 bytes.
const QByteArray block5Flag = hex("1005") + QByteArray(30, '\x01');
// Block 5's data: 30 bytes 60 61 ... 7d, none of them an answer's marker.
QByteArray block5Data(int from, int to)
{
    QByteArray data;
    for (int index = from; index < to; ++index)
        data.append(char(0x60 + index));
    return data;
}
const QByteArray block5Reply = hex("1005") + block5Data(0, 30);
// A block 5 reply with an acknowledgement where its data bytes 10..13 would be.
const QByteArray block5HoldingAckA = hex("1005") + block5Data(0, 10) + ackA + block5Data(14, 30);

} // namespace

Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Takens)

class TestAnswerReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAnswers_data();
    void readsAnswers();
    void readsWhatArrivedSince();
};

void TestAnswerReader::readsAnswers_data()
{
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<Kinds>("owed");
    QTest::addColumn<Takens>("taken");
    QTest::addColumn<bool>("holding");

    // Arrival times.
    QTest::newRow("a whole answer") << Steps{arrive(ackA, 100), readNow} << Kinds{ackA}
                                    << Takens{{ackA, ackA, 100}} << false;
    QTest::newRow("split across two reads: the time of its last byte")
        << Steps{arrive("3582", 100), readNow, arrive("0302", 180), readNow} << Kinds{ackA}
        << Takens{{ackA, ackA, 180}} << false;
    QTest::newRow("split across two pieces of one read: the time of its last byte")
        << Steps{arrive("3582", 100), arrive("0302", 140), readNow} << Kinds{ackA}
        << Takens{{ackA, ackA, 140}} << false;
    QTest::newRow("two answers in one piece: one time")
        << Steps{arrive(ackA + ackB, 100), readNow} << Kinds{ackA, ackB}
        << Takens{{ackA, ackA + ackB, 100}, {ackB, ackB, 100}} << false;
    QTest::newRow("two answers in two pieces of one read: each its own time")
        << Steps{arrive(ackA, 100), arrive(ackB, 160), readNow} << Kinds{ackA, ackB}
        << Takens{{ackA, ackA + ackB, 100}, {ackB, ackB, 160}} << false;
    QTest::newRow("three answers in two pieces: each the time of its own piece")
        << Steps{arrive(ackA + ackB, 100), arrive(ackA, 160), readNow} << Kinds{ackA, ackB}
        << Takens{{ackA, ackA + ackB + ackA, 100}, {ackB, ackB + ackA, 100}, {ackA, ackA, 160}} << false;
    QTest::newRow("two answers in two reads: each its own time")
        << Steps{arrive(ackA, 100), readNow, arrive(ackB, 160), readNow} << Kinds{ackA, ackB}
        << Takens{{ackA, ackA, 100}, {ackB, ackB, 160}} << false;
    QTest::newRow("the effect mode's settings still arriving: the time of the last")
        << Steps{arrive(effectModeReply.left(10), 100), readNow, arrive(effectModeReply.mid(10), 190), readNow}
        << Kinds{effectModeAck}  << Takens{{effectModeAck, effectModeReply, 190}} << false;
    QTest::newRow("held, then ended in the first of two pieces: the time of that piece")
        << Steps{arrive(effectModeReply.left(6), 100), readNow, arrive(effectModeReply.mid(6), 150),
                 arrive("ff", 200), readNow}
        << Kinds{effectModeAck}  << Takens{{effectModeAck, effectModeReply + hex("ff"), 150}} << false;
    QTest::newRow("the answers in front of a reply came first")
        << Steps{arrive(ackB, 100), arrive(ackA, 150), readNow} << Kinds{ackA, ackB}
        << Takens{{ackB, ackB + ackA, 100}, {ackA, ackA, 150}} << false;

    // Blocks.
    QTest::newRow("a block at its length") << Steps{arrive(block5Reply, 100), readNow} << Kinds{block5Flag}
                                            << Takens{{block5Flag, block5Reply, 100}} << false;
    QTest::newRow("a block one byte short is not yet one")
        << Steps{arrive(block5Reply.left(31), 100), readNow} << Kinds{block5Flag}  << Takens() << true;
    QTest::newRow("a block cut short by an owed answer is no block")
        << Steps{arrive(block5HoldingAckA, 100), readNow} << Kinds{block5Flag, ackA}
        << Takens{{ackA, ackA + block5Data(14, 30), 100}} << false;
    QTest::newRow("an answer not owed is a block's data")
        << Steps{arrive(block5HoldingAckA, 100), readNow} << Kinds{block5Flag}
        << Takens{{block5Flag, block5HoldingAckA, 100}} << false;
    QTest::newRow("an owed answer just past a block's length leaves it one")
        << Steps{arrive(block5Reply + ackA, 100), readNow} << Kinds{block5Flag, ackA}
        << Takens{{block5Flag, block5Reply + ackA, 100}, {ackA, ackA, 100}} << false;
    QTest::newRow("a block after answers owed no more, in one read: taken in that read")
        << Steps{arrive(ackB + ackB, 100), arrive(block5Reply, 120), readNow} << Kinds{block5Flag}
        << Takens{{block5Flag, block5Reply, 120}} << false;
    QTest::newRow("a block's marker in another block's data is data")
        << Steps{arrive(hex("1005") + block5Data(0, 10) + hex("1005") + block5Data(12, 30), 100), readNow}
        << Kinds{block5Flag}
        << Takens{{block5Flag, hex("1005") + block5Data(0, 10) + hex("1005") + block5Data(12, 30), 100}} << false;

    // What a read keeps for the next.
    QTest::newRow("bytes that begin no answer are dropped")
        << Steps{arrive("ffeedd", 100), readNow} << Kinds{ackA}  << Takens() << false;
    QTest::newRow("an answer not owed is dropped")
        << Steps{arrive(ackB, 100), readNow} << Kinds{ackA}  << Takens() << false;
    QTest::newRow("bytes after an answer that begin no other are dropped")
        << Steps{arrive(ackA + hex("ffee"), 100), readNow} << Kinds{ackA}
        << Takens{{ackA, ackA + hex("ffee"), 100}} << false;
    QTest::newRow("the start of an answer at the end is kept")
        << Steps{arrive("ffee3582", 100), readNow} << Kinds{ackA}  << Takens() << true;
    QTest::newRow("the start of a block is kept, the bytes in front dropped")
        << Steps{arrive(hex("ffee1005") + block5Data(0, 10), 100), readNow, arrive(block5Data(10, 30), 170),
                 readNow}
        << Kinds{block5Flag}  << Takens{{block5Flag, block5Reply, 170}} << false;
    QTest::newRow("a block's first byte at the end is kept")
        << Steps{arrive("ff10", 100), readNow, arrive(hex("05") + block5Data(0, 30), 150), readNow}
        << Kinds{block5Flag}  << Takens{{block5Flag, block5Reply, 150}} << false;
    QTest::newRow("the start of the next answer after one is kept")
        << Steps{arrive(ackA + hex("3582"), 100), readNow} << Kinds{ackA, ackB}
        << Takens{{ackA, ackA + hex("3582"), 100}} << true;
    QTest::newRow("bytes held that the next read does not complete are dropped")
        << Steps{arrive("3582", 100), readNow, arrive("ffee", 150), readNow} << Kinds{ackA}  << Takens()
        << false;
}

void TestAnswerReader::readsAnswers()
{
    QFETCH(Steps, steps);
    QFETCH(Kinds, owed);
    QFETCH(Takens, taken);
    QFETCH(bool, holding);

    AnswerReader reader;
    Takens read;
    for (const Step &step : steps) {
        if (!step.bytes.isEmpty()) {
            reader.arrive(step.bytes, step.at);
            continue;
        }
        reader.startRead();
        for (AnswerReader::Answer answer = reader.nextAnswer(owed); answer.found() && read.size() < 10;
             answer = reader.nextAnswer(owed)) {
            read.append(Taken{answer.reply, reader.from(answer), answer.arrivedAt});
            reader.take(answer);
        }
        reader.keepPartialAnswer(owed);
    }

    QCOMPARE(read.size(), taken.size());
    for (int index = 0; index < taken.size(); ++index) {
        QCOMPARE(read.at(index).reply.toHex(' '), taken.at(index).reply.toHex(' '));
        QCOMPARE(read.at(index).from.toHex(' '), taken.at(index).from.toHex(' '));
        QCOMPARE(read.at(index).at, taken.at(index).at);
    }
    QCOMPARE(reader.holdsPartialAnswer(), holding);
}

// A read returns only what arrived since the last, not what it held; what
// is dropped is not read again.
void TestAnswerReader::readsWhatArrivedSince()
{
    const Kinds owed{ackA};
    AnswerReader reader;
    reader.arrive(hex("ff"), 10);
    reader.arrive(hex("3582"), 20);
    QCOMPARE(reader.startRead().toHex(' '), QByteArray("ff 35 82"));
    reader.keepPartialAnswer(owed);
    QVERIFY(reader.holdsPartialAnswer());

    reader.arrive(hex("03"), 30);
    QCOMPARE(reader.startRead().toHex(' '), QByteArray("03"));
    QVERIFY(!reader.nextAnswer(owed).found());
    reader.keepPartialAnswer(owed);

    // Unread bytes dropped leave the held start without its end.
    reader.arrive(hex("02"), 40);
    reader.dropUnread();
    QCOMPARE(reader.startRead(), QByteArray());
    QVERIFY(!reader.nextAnswer(owed).found());
    reader.keepPartialAnswer(owed);
    QVERIFY(reader.holdsPartialAnswer());

    // The held start dropped, its end alone answers nothing.
    reader.dropPartialAnswer();
    QVERIFY(!reader.holdsPartialAnswer());
    reader.arrive(hex("0302"), 50);
    reader.startRead();
    QVERIFY(!reader.nextAnswer(owed).found());
    reader.keepPartialAnswer(owed);
    QVERIFY(!reader.holdsPartialAnswer());
}

QTEST_APPLESS_MAIN(TestAnswerReader)

#include "tst_answerreader.moc"
