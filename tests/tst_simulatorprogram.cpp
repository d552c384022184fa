// The simulator program as a user starts it, as a process: its options, the
// control lines it reads on its standard input, and what they make of its
// answers on the pseudo-terminal whose path it prints first.

#include "data/codec.h"
#include "data/protocol.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSerialPort>
#include <QtTest>

#include <memory>

using namespace Protocol;

namespace {

const QString program = QStringLiteral(WRENFIELD_SIMULATOR_PROGRAM);
// Loose, for a loaded machine: it only catches a program that never starts,
// never ends or never answers.
constexpr int patienceMs = 10000;
// How long an answer that must not come is waited for.
constexpr int quietMs = 700;
// A pace no test outlasts: a frame under it is never answered.
const QString endlessPace = QStringLiteral("600000");

QByteArray probe()
{
    return QByteArray(1, linkProbeByte);
}

QByteArray identificationBytes()
{
    return QByteArray(identification, 2);
}

QByteArray settingFrame(CommandAddress address, int value)
{
    return makeFrame(FrameParamByte, address.group, address.param, value, -1, -1, -1, -1, -1);
}

// 35 82 group parameter.
QByteArray ackOf(CommandAddress address)
{
    const char bytes[] = {ackByte0, ackByte1, char(address.group), char(address.param)};
    return QByteArray(bytes, sizeof bytes);
}

// The simulator started with these arguments, as far as its device path.
class RunningSimulator
{
public:
    explicit RunningSimulator(const QStringList &arguments)
    {
        process.start(program, arguments);
        if (process.waitForStarted(patienceMs) && waitForLine())
            devicePath = QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    ~RunningSimulator()
    {
        process.kill();
        process.waitForFinished(patienceMs);
    }
    RunningSimulator(const RunningSimulator &) = delete;
    RunningSimulator &operator=(const RunningSimulator &) = delete;

    bool isServing() const { return process.state() == QProcess::Running && devicePath.startsWith("/dev/"); }

    // Types the line on its standard input and reads the next line it prints.
    QString control(const QString &line)
    {
        process.write(line.toLocal8Bit() + '\n');
        process.waitForBytesWritten(patienceMs);
        return waitForLine() ? QString::fromLocal8Bit(process.readLine()).trimmed() : QString();
    }

    // The pseudo-terminal, opened as the panel opens it.
    std::unique_ptr<QSerialPort> openPort() const
    {
        auto port = std::make_unique<QSerialPort>(devicePath);
        if (!port->open(QIODevice::ReadWrite))
            return nullptr;
        return port;
    }

    QProcess process;
    QString devicePath;

private:
    bool waitForLine()
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(patienceMs))
                return false;
        }
        return true;
    }
};

// Reads until count bytes have come, or nothing more comes for waitMs.
QByteArray readAnswer(QSerialPort &port, int count, int waitMs)
{
    QByteArray bytes = port.readAll();
    while (bytes.size() < count && port.waitForReadyRead(waitMs))
        bytes += port.readAll();
    return bytes;
}

// Writes the bytes, then a probe, and returns what came before the probe's
// answer. A probe is never lost nor paced, and answers go out in turn: all
// that the bytes were answered with comes first. The answers before it are
// acknowledgements, four bytes each, beginning 35.
QByteArray answersBeforeAProbe(QSerialPort &port, const QByteArray &bytes)
{
    port.write(bytes + probe());
    QByteArray read;
    for (;;) {
        for (int at = 0; at + 2 <= read.size(); at += 4) {
            if (read.mid(at, 2) == identificationBytes())
                return read.left(at);
        }
        if (!port.waitForReadyRead(patienceMs))
            return QByteArray("no probe answer: ") + read.toHex(' ');
        read += port.readAll();
    }
}

// Whether each of these frames was answered, over a line whose losses the
// arguments set.
QByteArray answersToSettings(const QStringList &arguments)
{
    const CommandAddress settings[] = {
        CmdMusicPowerOnVolume, CmdMicPowerOnVolume, CmdEffectPowerOnVolume, CmdMusicKey,
        CmdMusicInput,         CmdSystemMute,       CmdPanelLock,           CmdMusicOutLimit,
        CmdMusicExciter,       CmdMusicVolume,      CmdMicHighPass,         CmdMicFeedbackSuppression,
        CmdMicHCurve,          CmdMicVolume,        CmdReverbHighPass,      CmdSubVolume,
    };
    RunningSimulator simulator(arguments);
    const std::unique_ptr<QSerialPort> port = simulator.openPort();
    if (!port)
        return QByteArray("no port");
    QByteArray frames;
    for (const CommandAddress &setting : settings)
        frames += settingFrame(setting, 1);
    return answersBeforeAProbe(*port, frames);
}

constexpr int currentModeInBlock5 = 11;   // 10 05, then the system values: the current mode is the tenth
constexpr int startUpMode = 1;

} // namespace

class SimulatorProgramTest : public QObject
{
    Q_OBJECT
private slots:
    void listsEveryOptionInItsHelp();
    void refusesABadOption_data();
    void refusesABadOption();
    void answersEachControlLine_data();
    void answersEachControlLine();
    void servesOnAfterItsInputEnds();
    void answersAsItIsTold_data();
    void answersAsItIsTold();
    void takesItsPaceOverEachFrame_data();
    void takesItsPaceOverEachFrame();
    void carriesOutAFrameWhoseAnswerIsLost_data();
    void carriesOutAFrameWhoseAnswerIsLost();
    void repeatsItsLossesFromItsSeed_data();
    void repeatsItsLossesFromItsSeed();
};

void SimulatorProgramTest::listsEveryOptionInItsHelp()
{
    QProcess process;
    process.start(program, {QStringLiteral("--help")});
    QVERIFY(process.waitForFinished(patienceMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The options, and the control lines, which silent on|off stands for.
    for (const char *mention : {"--pace MS", "--lose-frames PERCENT", "--lose-answers PERCENT", "--silent",
                                "--seed N", "--help", "silent on|off"})
        QVERIFY2(help.contains(QLatin1String(mention)), mention);
    QVERIFY2(!help.contains(QLatin1String("/dev/")), qPrintable(help));
}

void SimulatorProgramTest::refusesABadOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");

    QTest::newRow("pace not a number") << QStringList{"--pace", "abc"} << "--pace";
    QTest::newRow("pace below 0") << QStringList{"--pace", "-5"} << "--pace";
    QTest::newRow("pace without a value") << QStringList{"--pace"} << "--pace";
    QTest::newRow("frames lost above 100") << QStringList{"--lose-frames", "150"} << "--lose-frames";
    QTest::newRow("frames lost not a number") << QStringList{"--lose-frames=many"} << "--lose-frames";
    QTest::newRow("answers lost below 0") << QStringList{"--lose-answers", "-1"} << "--lose-answers";
    QTest::newRow("seed not a number") << QStringList{"--seed", "x"} << "--seed";
    QTest::newRow("seed below 0") << QStringList{"--seed", "-1"} << "--seed";
    QTest::newRow("silent with a value") << QStringList{"--silent=yes"} << "silent";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "bogus";
    QTest::newRow("an argument") << QStringList{"extra"} << "extra";
    QTest::newRow("bad after good") << QStringList{"--pace", "300", "--lose-answers", "101"} << "--lose-answers";
}

void SimulatorProgramTest::refusesABadOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    QProcess process;
    process.start(program, arguments);
    QVERIFY(process.waitForFinished(patienceMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 2);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(error.contains(named), qPrintable(error));
    // No device path: it opened no pseudo-terminal.
    QCOMPARE(process.readAllStandardOutput(), QByteArray());
}

void SimulatorProgramTest::answersEachControlLine_data()
{
    // answer: the whole ok line, or "error" for a line that names what it calls wrong.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("named");

    QTest::newRow("pace") << "pace 300" << "ok pace 300" << "";
    QTest::newRow("pace 0") << "pace 0" << "ok pace 0" << "";
    QTest::newRow("spaced out") << "  pace   300 " << "ok pace 300" << "";
    QTest::newRow("frames lost") << "lose-frames 100" << "ok lose-frames 100" << "";
    QTest::newRow("frames lost, a part") << "lose-frames 12.5" << "ok lose-frames 12.5" << "";
    QTest::newRow("answers lost") << "lose-answers 0" << "ok lose-answers 0" << "";
    QTest::newRow("silent on") << "silent on" << "ok silent on" << "";
    QTest::newRow("silent off") << "silent off" << "ok silent off" << "";

    QTest::newRow("pace not a number") << "pace abc" << "error" << "abc";
    QTest::newRow("pace below 0") << "pace -1" << "error" << "-1";
    QTest::newRow("pace without a value") << "pace" << "error" << "pace";
    QTest::newRow("pace with two values") << "pace 1 2" << "error" << "pace";
    QTest::newRow("frames lost above 100") << "lose-frames 101" << "error" << "101";
    QTest::newRow("answers lost below 0") << "lose-answers -1" << "error" << "-1";
    QTest::newRow("silent neither on nor off") << "silent maybe" << "error" << "maybe";
    QTest::newRow("silent without a value") << "silent" << "error" << "silent";
    QTest::newRow("unknown command") << "bogus" << "error" << "bogus";
}

void SimulatorProgramTest::answersEachControlLine()
{
    QFETCH(QString, line);
    QFETCH(QString, answer);
    QFETCH(QString, named);
    RunningSimulator simulator({});
    QVERIFY(simulator.isServing());

    const QString got = simulator.control(line);
    if (answer == QLatin1String("error")) {
        QVERIFY2(got.startsWith(QLatin1String("error")), qPrintable(got));
        QVERIFY2(got.contains(named), qPrintable(got));
    } else {
        QCOMPARE(got, answer);
    }
    // One line per line, and it reads on.
    QCOMPARE(simulator.control(QStringLiteral("silent off")), QStringLiteral("ok silent off"));
    QVERIFY(simulator.isServing());
}

void SimulatorProgramTest::servesOnAfterItsInputEnds()
{
    RunningSimulator simulator({});
    QVERIFY(simulator.isServing());
    simulator.process.closeWriteChannel();
    QVERIFY(!simulator.process.waitForFinished(quietMs));

    const std::unique_ptr<QSerialPort> port = simulator.openPort();
    QVERIFY(port);
    port->write(probe());
    QCOMPARE(readAnswer(*port, 2, patienceMs).left(2), identificationBytes());
}

void SimulatorProgramTest::answersAsItIsTold_data()
{
    // answer: its first bytes; empty when none may come.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray frame = settingFrame(CmdMusicVolume, 40);
    const QByteArray frameAnswer = ackOf(CmdMusicVolume);
    const QByteArray probeAnswer = identificationBytes();
    const QByteArray none;

    QTest::newRow("probe") << QStringList() << QStringList() << probe() << probeAnswer;
    QTest::newRow("frame") << QStringList() << QStringList() << frame << frameAnswer;
    QTest::newRow("silent: probe") << QStringList{"--silent"} << QStringList() << probe() << none;
    QTest::newRow("silent: frame") << QStringList{"--silent"} << QStringList() << frame << none;
    QTest::newRow("silent typed: probe") << QStringList() << QStringList{"silent on"} << probe() << none;
    QTest::newRow("silent off typed: probe") << QStringList{"--silent"} << QStringList{"silent off"} << probe()
                                             << probeAnswer;
    QTest::newRow("silent off typed: frame") << QStringList{"--silent"} << QStringList{"silent off"} << frame
                                             << frameAnswer;
    // A probe is no frame: it is never lost and never paced.
    QTest::newRow("frames lost: frame") << QStringList{"--lose-frames", "100"} << QStringList() << frame << none;
    QTest::newRow("frames lost: probe") << QStringList{"--lose-frames", "100"} << QStringList() << probe()
                                        << probeAnswer;
    QTest::newRow("answers lost: frame") << QStringList{"--lose-answers", "100"} << QStringList() << frame << none;
    QTest::newRow("answers lost: probe") << QStringList{"--lose-answers", "100"} << QStringList() << probe()
                                         << probeAnswer;
    QTest::newRow("frames lost typed: frame") << QStringList() << QStringList{"lose-frames 100"} << frame << none;
    QTest::newRow("answers lost typed: frame") << QStringList() << QStringList{"lose-answers 100"} << frame << none;
    QTest::newRow("no frames lost typed: frame") << QStringList{"--lose-frames", "100"}
                                                 << QStringList{"lose-frames 0"} << frame << frameAnswer;
    QTest::newRow("no answers lost typed: frame") << QStringList{"--lose-answers", "100"}
                                                  << QStringList{"lose-answers 0"} << frame << frameAnswer;
    QTest::newRow("endless pace: probe") << QStringList{"--pace", endlessPace} << QStringList() << probe()
                                         << probeAnswer;
    QTest::newRow("endless pace typed: frame") << QStringList() << QStringList{"pace " + endlessPace} << frame
                                               << none;
    QTest::newRow("pace 0 typed: frame") << QStringList{"--pace", endlessPace} << QStringList{"pace 0"} << frame
                                         << frameAnswer;
    QTest::newRow("bad lines typed: frame") << QStringList{"--pace", endlessPace}
                                            << QStringList{"pace abc", "pace -1", "silent off"} << frame << none;
}

void SimulatorProgramTest::answersAsItIsTold()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, typed);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    RunningSimulator simulator(arguments);
    QVERIFY(simulator.isServing());
    const std::unique_ptr<QSerialPort> port = simulator.openPort();
    QVERIFY(port);
    for (const QString &line : typed)
        QVERIFY(!simulator.control(line).isEmpty());   // taken in before the request comes

    port->write(request);
    const QByteArray read = readAnswer(*port, qMax(1, answer.size()), answer.isEmpty() ? quietMs : patienceMs);
    QCOMPARE(read.left(answer.size()).toHex(' '), answer.toHex(' '));
    if (answer.isEmpty())
        QCOMPARE(read.toHex(' '), QByteArray());
}

void SimulatorProgramTest::takesItsPaceOverEachFrame_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("typed");

    QTest::newRow("from the start") << QStringList{"--pace", "300"} << QStringList();
    QTest::newRow("typed") << QStringList() << QStringList{"pace 300"};
}

void SimulatorProgramTest::takesItsPaceOverEachFrame()
{
    // Two frames written together: the first is answered no sooner than the
    // pace after them, the second no sooner than twice the pace, as it waits
    // its turn.
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, typed);
    RunningSimulator simulator(arguments);
    QVERIFY(simulator.isServing());
    const std::unique_ptr<QSerialPort> port = simulator.openPort();
    QVERIFY(port);
    for (const QString &line : typed)
        QVERIFY(simulator.control(line).startsWith(QLatin1String("ok")));

    const QByteArray answers = ackOf(CmdMusicVolume) + ackOf(CmdMicVolume);
    QElapsedTimer clock;
    clock.start();
    port->write(settingFrame(CmdMusicVolume, 40) + settingFrame(CmdMicVolume, 40));
    const QByteArray first = readAnswer(*port, 4, patienceMs);
    const qint64 firstMs = clock.elapsed();
    const QByteArray both = first + readAnswer(*port, answers.size() - first.size(), patienceMs);
    const qint64 bothMs = clock.elapsed();

    QCOMPARE(both.toHex(' '), answers.toHex(' '));
    QVERIFY2(firstMs >= 295, qPrintable(QStringLiteral("the first answer came after %1 ms").arg(firstMs)));
    QVERIFY2(bothMs >= 595, qPrintable(QStringLiteral("the second answer came after %1 ms").arg(bothMs)));
}

void SimulatorProgramTest::carriesOutAFrameWhoseAnswerIsLost_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lossesOff");
    QTest::addColumn<int>("modeAfter");

    QTest::newRow("frame lost") << QStringList{"--lose-frames", "100"} << "lose-frames 0" << startUpMode;
    QTest::newRow("answer lost") << QStringList{"--lose-answers", "100"} << "lose-answers 0" << 5;
}

void SimulatorProgramTest::carriesOutAFrameWhoseAnswerIsLost()
{
    // A recall of mode 5 goes unanswered either way; the block read once the
    // losses are off shows whether it was carried out.
    QFETCH(QStringList, arguments);
    QFETCH(QString, lossesOff);
    QFETCH(int, modeAfter);
    RunningSimulator simulator(arguments);
    QVERIFY(simulator.isServing());
    const std::unique_ptr<QSerialPort> port = simulator.openPort();
    QVERIFY(port);

    const QByteArray recall = makeFrame(FrameRecall, groupModes, 5, 1, -1, -1, -1, -1, -1);
    QCOMPARE(answersBeforeAProbe(*port, recall).toHex(' '), QByteArray());
    QCOMPARE(simulator.control(lossesOff), "ok " + lossesOff);
    readAnswer(*port, 1, 0);   // the rest of the probe's answer

    port->write(makeBlockReadFrame(5));
    const QByteArray block = readAnswer(*port, blockLength(5), patienceMs);
    QCOMPARE(block.size(), blockLength(5));
    QCOMPARE(block.left(2), QByteArray::fromHex("1005"));
    QCOMPARE(int(block.at(currentModeInBlock5)), modeAfter);
}

void SimulatorProgramTest::repeatsItsLossesFromItsSeed_data()
{
    QTest::addColumn<QString>("loss");
    QTest::newRow("frames") << "--lose-frames";
    QTest::newRow("answers") << "--lose-answers";
}

void SimulatorProgramTest::repeatsItsLossesFromItsSeed()
{
    // Sixteen different settings over a line that loses half: the same seed
    // loses the same ones, another seed others.
    QFETCH(QString, loss);
    const QByteArray answered = answersToSettings({loss, "50", "--seed", "7"});
    QVERIFY2(answered.size() % 4 == 0, answered.constData());
    QVERIFY2(answered.size() > 0 && answered.size() < 16 * 4, qPrintable(QString::number(answered.size() / 4)));
    QCOMPARE(answersToSettings({loss, "50", "--seed", "7"}).toHex(' '), answered.toHex(' '));
    QVERIFY(answersToSettings({loss, "50", "--seed", "8"}) != answered);
}

QTEST_GUILESS_MAIN(SimulatorProgramTest)
#include "tst_simulatorprogram.moc"
