// The simulated processor as a program of its own, for trying the panel
// without hardware: it opens a pseudo-terminal, prints its device path on the
// first line of standard output and answers there until it is terminated.
// Point the panel at it with WRENFIELD_SERIAL_PORTS=<path>.
//
// Its options make it slow, lossy or silent from the start (--help lists
// them); a bad one ends it with code 2 before it opens anything. While it
// runs, each line on its standard input changes one of these ("pace 300",
// "lose-frames 20", "lose-answers 20", "silent on", "silent off") and gets one
// line on standard output: "ok pace 300", or "error: ..." saying what was
// wrong. The end of standard input ends only that: it serves on until it is
// terminated, as scripts/run starts it in the background.
//
// The probe byte is not a frame: it is answered at once, never paced and
// never lost; only silence leaves it unanswered.

#include "support/simulatedprocessor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace {

constexpr int badUsageCode = 2;

// How it behaves; the options set it, the control lines change it.
struct Behaviour {
    int paceMs = 0;
    double loseFramesPercent = 0.0;
    double loseAnswersPercent = 0.0;
    bool silent = false;
};

// Each reads one value as an option or a control line gives it. On false,
// *problem says what is wrong with it and the value is left as it was: a bad
// control line changes nothing.
bool readPace(const QString &text, int *ms, QString *problem)
{
    bool ok = false;
    const int read = text.toInt(&ok);
    if (ok && read >= 0) {
        *ms = read;
        return true;
    }
    *problem = QStringLiteral("wants whole milliseconds, 0 or more, not \"%1\"").arg(text);
    return false;
}

bool readPercent(const QString &text, double *percent, QString *problem)
{
    bool ok = false;
    const double read = text.toDouble(&ok);
    if (ok && read >= 0.0 && read <= 100.0) {
        *percent = read;
        return true;
    }
    *problem = QStringLiteral("wants a percent from 0 to 100, not \"%1\"").arg(text);
    return false;
}

bool readSeed(const QString &text, quint32 *seed, QString *problem)
{
    bool ok = false;
    const quint32 read = text.toUInt(&ok);
    if (ok) {
        *seed = read;
        return true;
    }
    *problem = QStringLiteral("wants a whole number from 0 to 4294967295, not \"%1\"").arg(text);
    return false;
}

bool readSwitch(const QString &text, bool *on, QString *problem)
{
    if (text == QLatin1String("on") || text == QLatin1String("off")) {
        *on = text == QLatin1String("on");
        return true;
    }
    *problem = QStringLiteral("wants on or off, not \"%1\"").arg(text);
    return false;
}

void applyTo(SimulatedProcessor &processor, const Behaviour &behaviour)
{
    processor.setSerialPace(behaviour.paceMs);
    processor.setFrameLossChance(behaviour.loseFramesPercent / 100.0);
    processor.setAnswerLossChance(behaviour.loseAnswersPercent / 100.0);
    processor.setSilent(behaviour.silent);
}

void printLine(FILE *stream, const QString &line)
{
    std::fprintf(stream, "%s\n", qPrintable(line));
    std::fflush(stream);
}

const char *const helpText =
    "Usage: wrenfield-simulator [options]\n"
    "The simulated processor on a pseudo-terminal: prints the terminal's device\n"
    "path on the first line of standard output and answers there until it is\n"
    "terminated. Point the panel at it with WRENFIELD_SERIAL_PORTS=<path>.\n"
    "\n"
    "Options:\n"
    "  --pace MS              takes MS milliseconds over each frame, working\n"
    "                         through what it receives in order, one frame at a\n"
    "                         time (default 0: at once)\n"
    "  --lose-frames PERCENT  loses this percent of the frames on their way in:\n"
    "                         never received, carried out or answered (default 0)\n"
    "  --lose-answers PERCENT loses this percent of the answers to frames: the\n"
    "                         frame is carried out, its answer never arrives\n"
    "                         (default 0)\n"
    "  --silent               answers nothing, the probe included\n"
    "  --seed N               seeds the random losses, so that a run can be\n"
    "                         repeated (default: a random seed, printed on\n"
    "                         standard error)\n"
    "  -h, --help             lists these options and ends\n"
    "\n"
    "The probe byte that opens the link is not a frame: it is answered at once,\n"
    "never paced and never lost (--lose-frames 100 still lets the panel find it);\n"
    "only silence leaves it unanswered.\n"
    "\n"
    "While it runs, each line on standard input changes it and gets one line on\n"
    "standard output, \"ok ...\" or \"error: ...\":\n"
    "  pace MS\n"
    "  lose-frames PERCENT\n"
    "  lose-answers PERCENT\n"
    "  silent on|off\n"
    "The end of standard input does not stop it.\n";

struct Options {
    QCommandLineOption pace{QStringLiteral("pace"), QString(), QStringLiteral("MS")};
    QCommandLineOption loseFrames{QStringLiteral("lose-frames"), QString(), QStringLiteral("PERCENT")};
    QCommandLineOption loseAnswers{QStringLiteral("lose-answers"), QString(), QStringLiteral("PERCENT")};
    QCommandLineOption silent{QStringLiteral("silent")};
    QCommandLineOption seed{QStringLiteral("seed"), QString(), QStringLiteral("N")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")}};
};

enum class Start { Serve, Help, BadUsage };

// Reads one option's value, when given, naming the option in *error when it is bad.
template <typename Value>
bool readOption(const QCommandLineParser &parser, const QCommandLineOption &option,
                bool (*read)(const QString &, Value *, QString *), Value *value, QString *error)
{
    if (!parser.isSet(option))
        return true;
    QString problem;
    if (read(parser.value(option), value, &problem))
        return true;
    *error = QStringLiteral("--%1 %2").arg(option.names().constLast(), problem);
    return false;
}

Start readOptions(const QStringList &arguments, Behaviour *behaviour, quint32 *seed, bool *seeded, QString *error)
{
    const Options options;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({options.pace, options.loseFrames, options.loseAnswers, options.silent, options.seed,
                       options.help});
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return Start::BadUsage;
    }
    if (parser.isSet(options.help))
        return Start::Help;
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("takes no arguments but options, not \"%1\"").arg(parser.positionalArguments().first());
        return Start::BadUsage;
    }
    *seeded = parser.isSet(options.seed);
    behaviour->silent = parser.isSet(options.silent);
    const bool read = readOption(parser, options.pace, readPace, &behaviour->paceMs, error)
        && readOption(parser, options.loseFrames, readPercent, &behaviour->loseFramesPercent, error)
        && readOption(parser, options.loseAnswers, readPercent, &behaviour->loseAnswersPercent, error)
        && readOption(parser, options.seed, readSeed, seed, error);
    return read ? Start::Serve : Start::BadUsage;
}

// Carries out one control line on the processor and gives the line to answer
// it with; a blank line is passed over (no answer), as a shell does.
class Control
{
public:
    Control(SimulatedProcessor &processor, const Behaviour &behaviour)
        : processor(processor), behaviour(behaviour)
    {
    }

    QString obey(const QString &line)
    {
        const QStringList words = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            return QString();
        const QString &command = words.first();
        if (!knows(command))
            return QStringLiteral("error: unknown command \"%1\"; the commands are pace MS, lose-frames PERCENT, "
                                  "lose-answers PERCENT, silent on|off")
                .arg(command);
        if (words.size() != 2)
            return QStringLiteral("error: %1 wants one value").arg(command);
        QString problem;
        if (!set(command, words.at(1), &problem))
            return QStringLiteral("error: %1 %2").arg(command, problem);
        applyTo(processor, behaviour);
        return QStringLiteral("ok %1 %2").arg(command, valueOf(command));
    }

private:
    static bool knows(const QString &command)
    {
        static const QStringList commands{QStringLiteral("pace"), QStringLiteral("lose-frames"),
                                          QStringLiteral("lose-answers"), QStringLiteral("silent")};
        return commands.contains(command);
    }

    bool set(const QString &command, const QString &value, QString *problem)
    {
        if (command == QLatin1String("pace"))
            return readPace(value, &behaviour.paceMs, problem);
        if (command == QLatin1String("lose-frames"))
            return readPercent(value, &behaviour.loseFramesPercent, problem);
        if (command == QLatin1String("lose-answers"))
            return readPercent(value, &behaviour.loseAnswersPercent, problem);
        return readSwitch(value, &behaviour.silent, problem);
    }

    // As it now holds, the way the command takes it.
    QString valueOf(const QString &command) const
    {
        if (command == QLatin1String("pace"))
            return QString::number(behaviour.paceMs);
        if (command == QLatin1String("lose-frames"))
            return QString::number(behaviour.loseFramesPercent);
        if (command == QLatin1String("lose-answers"))
            return QString::number(behaviour.loseAnswersPercent);
        return behaviour.silent ? QStringLiteral("on") : QStringLiteral("off");
    }

    SimulatedProcessor &processor;
    Behaviour behaviour;
};

// Hands each line of standard input to onLine as it comes, on the event
// loop. Reads once each time input is ready, so it never blocks and never
// changes how the descriptor blocks (a terminal shares it with the shell).
// At the end of input it stops reading; the program goes on.
class InputLines
{
public:
    explicit InputLines(std::function<void(const QString &)> onLine)
        : onLine(std::move(onLine))
    {
        if (fcntl(STDIN_FILENO, F_GETFD) == -1)
            return;
        notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(notifier, &QSocketNotifier::activated, [this] { readReady(); });
    }
    ~InputLines() { delete notifier; }
    InputLines(const InputLines &) = delete;
    InputLines &operator=(const InputLines &) = delete;

private:
    void readReady()
    {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (count <= 0) {
            // A last line without its line end still counts.
            notifier->setEnabled(false);
            passOn(pending);
            pending.clear();
            return;
        }
        pending.append(chunk, static_cast<int>(count));
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            passOn(pending.left(end));
            pending.remove(0, end + 1);
        }
    }

    void passOn(const QByteArray &line)
    {
        onLine(QString::fromLocal8Bit(line));
    }

    std::function<void(const QString &)> onLine;
    QSocketNotifier *notifier = nullptr;
    QByteArray pending;
};

} // namespace

int main(int argc, char *argv[])
{
    const QString name = QStringLiteral("wrenfield-simulator");
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));

    // Read before the application is made: making it starts the panel
    // library's link thread, which a program that ends at once would cut off
    // half started.
    Behaviour behaviour;
    quint32 seed = 0;
    bool seeded = false;
    QString error;
    switch (readOptions(arguments, &behaviour, &seed, &seeded, &error)) {
    case Start::Help:
        std::fputs(helpText, stdout);
        return 0;
    case Start::BadUsage:
        printLine(stderr, QStringLiteral("%1: %2 (see %1 --help)").arg(name, error));
        return badUsageCode;
    case Start::Serve:
        break;
    }
    if (!seeded) {
        seed = QRandomGenerator::global()->generate();
        printLine(stderr, QStringLiteral("%1: random losses seeded with %2 (--seed %2 repeats them)").arg(name).arg(seed));
    }

    QCoreApplication app(argc, argv);
    SimulatedProcessor processor;
    if (!processor.isValid()) {
        printLine(stderr, QStringLiteral("%1: could not open a pseudo-terminal").arg(name));
        return 1;
    }
    processor.seedRandomLosses(seed);
    applyTo(processor, behaviour);
    printLine(stdout, processor.portPath());

    Control control(processor, behaviour);
    InputLines input([&control](const QString &line) {
        const QString answer = control.obey(line);
        if (!answer.isEmpty())
            printLine(stdout, answer);
    });

    // Nobody reads what it records here; cleared now and then, it does not
    // grow for as long as it serves.
    QTimer forget;
    QObject::connect(&forget, &QTimer::timeout, [&processor] { processor.clearReceived(); });
    forget.start(60 * 1000);
    return app.exec();
}
