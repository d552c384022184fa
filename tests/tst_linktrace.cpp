// The link's debug trace of every step, against the simulated processor.

#include "connect/communicationthread.h"
#include "data/alldata.h"
#include "data/codec.h"
#include "data/protocol.h"
#include "support/linkclient.h"
#include "support/linkrig.h"
#include "support/simulatedprocessor.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace Protocol;

class LinkTraceTest : public LinkRig
{
    Q_OBJECT

private slots:
    void tracesEachStep();
    void traceShowsTheStartOfALongRead();
};

// Sends one setting command and checks the trace at three points: the port path when the port
// opens, the flag and frame when the command is queued, and the reply as it is read.
void LinkTraceTest::tracesEachStep()
{
    SimulatedProcessor processor;
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    const Command command = Command::setting(CmdMicHighPass, 17);
    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    client->sync();

    const QStringList lines = takeTrace();
    const QString flagHex = QString::fromLatin1(command.flag.toHex());
    const QString frameHex = QString::fromLatin1(command.frame.toHex());
    QVERIFY(lines.contains(QStringLiteral("portName: \"%1\"").arg(processor.portPath())));
    // The pattern is anchored at both ends and needs the source file name, a run of digits, then
    // the flag and frame in hex. Requiring exactly one matching line means the command was queued
    // once, not twice.
    const QRegularExpression queued(QStringLiteral("^【 .*communicationthread\\.cpp 】 【 \\d+ 】 发送的数据： \"%1\" \"%2\"$")
                                        .arg(flagHex, frameHex));
    QCOMPARE(lines.filter(queued).size(), 1);
    // The trailing 4 is the byte count of that read. Since a read shows two hex digits per byte,
    // this also means the flag is 4 bytes long.
    QVERIFY(lines.contains(QStringLiteral("read=============== \"%1\" 4").arg(flagHex)));
    QVERIFY(lines.contains(QStringLiteral("checkFlag 1 1 \"%1\" \"%2\"").arg(flagHex, frameHex)));
}

// Scripts a reply of 2 MiB (2,097,152 bytes) so that some reads are longer than the 256 bytes the
// trace prints.
void LinkTraceTest::traceShowsTheStartOfALongRead()
{
    SimulatedProcessor processor;
    const Command command = Command::setting(CmdMicHighPass, 17);
    QByteArray reply = command.flag;
    // Appends one byte per pass, so the reply stops at exactly 2 * 1024 * 1024 bytes. The char
    // cast wraps the counter every 256 bytes.
    for (int i = 0; reply.size() < 2 * 1024 * 1024; ++i)
        reply.append(static_cast<char>(i));
    processor.scriptReply(command.frame, reply);
    QVERIFY(connectOver(SimulatedProcessor::PseudoTerminal, processor));
    // Discards the lines traced while connecting, so only reads of the scripted reply are checked
    // below.
    takeTrace();

    client->write(command.flag, command.frame);
    QVERIFY(replies->wait(linkWaitMs));
    client->sync();

    // Each read shows at most its first 256 bytes, then how many it read.
    const QRegularExpression read(QStringLiteral("^read=============== \"([0-9a-f]*)\" (\\d+)$"));
    int longReads = 0;
    for (const QString &line : takeTrace()) {
        const QRegularExpressionMatch match = read.match(line);
        // Only lines starting with "read=" are checked, and each must match the whole pattern. On
        // failure only 600 characters are printed, which keeps a huge line out of the log.
        if (!line.startsWith(QStringLiteral("read=")))
            continue;
        QVERIFY2(match.hasMatch(), qPrintable(line.left(600)));
        const int size = match.captured(2).toInt();
        // Example: a 4-byte read shows 8 hex digits; a 4096-byte read is cut at 256 bytes and
        // shows 512.
        QCOMPARE(match.captured(1).size(), 2 * qMin(size, 256));
        if (size > 256 && match.captured(1).startsWith(QString::fromLatin1(command.flag.toHex()))) {
            QCOMPARE(match.captured(1), QString::fromLatin1(reply.left(256).toHex()));
            ++longReads;
        }
    }
    // Exactly one read longer than 256 bytes begins with the flag, and its shown start equals the
    // reply's first 256 bytes.
    QCOMPARE(longReads, 1);
}

QTEST_MAIN(LinkTraceTest)
#include "tst_linktrace.moc"
