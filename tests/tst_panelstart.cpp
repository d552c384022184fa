// The panel program itself, started as a process of its own: a second start,
// a stale instance socket, several starts at once, a panel that does not
// answer, another user's lock and socket, a temporary folder that cannot be
// used, the stored language at start.

#include "app/qsingleapplication.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// All that a start which finds a panel running writes on its error stream.
const QByteArray alreadyRunning = "wrenfield-panel: a panel is already running; this start ends here\n";

// A socket bound under path and closed again, as a panel that was killed leaves it.
bool leaveStaleSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof(address.sun_path));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && QFileInfo::exists(path);
}

bool answers(const QString &socketPath, int timeoutMs = 100)
{
    QLocalSocket probe;
    probe.connectToServer(socketPath);
    return probe.waitForConnected(timeoutMs);
}

ino_t inodeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// What a loser writes, without the toolkit's own warnings about the runtime
// folder, which it gives when $XDG_RUNTIME_DIR is not set.
QByteArray panelErrors(const QByteArray &errors)
{
    QByteArray own;
    for (const QByteArray &line : errors.split('\n'))
        if (!line.isEmpty() && !line.startsWith("QStandardPaths:"))
            own += line + '\n';
    return own;
}

// Without $XDG_RUNTIME_DIR the toolkit makes a runtime folder of its own,
// runtime-<user> in the temporary folder, and names it in a warning; a
// temporary folder it cannot find puts it at the root of the file system.
// True when the warning names a place inside folder.
bool runtimeFallbackInside(const QByteArray &errors, const QString &folder)
{
    const QByteArray said = "XDG_RUNTIME_DIR not set, defaulting to '";
    const int from = errors.indexOf(said);
    const int to = errors.indexOf('\'', from + said.size());
    return from >= 0 && to > 0
        && QFile::decodeName(errors.mid(from + said.size(), to - from - said.size())).startsWith(folder + '/');
}

// /tmp as the panel sees it: a folder of the test's own, mounted on /tmp for
// the panel alone (its own mount namespace, where it is user 0), so that the
// guard it keeps there when neither $XDG_RUNTIME_DIR nor $TMPDIR serve meets
// no other panel or test run on the machine.
class PrivateTmp
{
public:
    PrivateTmp()
    {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {"-r", "-m", "--propagation", "private", "true"});
        available = dir.isValid() && probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit
                 && probe.exitCode() == 0 && QDir(dir.path()).mkdir(QStringLiteral("home"));
    }
    // A path in it as the panel sees it. Nothing of the test's outside it can
    // be seen there, so whatever the panel is to find goes in here.
    QString seen(const QString &path) const
    {
        return QStringLiteral("/tmp/") + QDir(dir.path()).relativeFilePath(path);
    }
    // The guard's folder in it (the panel is user 0 there), and the socket there.
    QString ownFolder() const { return dir.filePath(QStringLiteral("wrenfield-0")); }
    QString socketPath() const { return ownFolder() + QLatin1Char('/') + QSingleApplication::serverName(); }

    QTemporaryDir dir;
    bool available = false;
};

// A lock and a listening socket under the guard's names in folder, as another
// user's running panel leaves them; this user can take over neither.
class ForeignPanel
{
public:
    explicit ForeignPanel(const QString &folder)
        : lockPath(folder + QLatin1Char('/') + QSingleApplication::serverName() + QStringLiteral(".lock")),
          lock(lockPath)
    {
        held = lock.tryLock(0) && server.listen(folder + QLatin1Char('/') + QSingleApplication::serverName());
    }
    bool held = false;
    const QString lockPath;
    QLockFile lock;
    QLocalServer server;
};

} // namespace

class TestPanelStart : public QObject
{
    Q_OBJECT

private slots:
    void secondInstanceExits();
    void staleSocketIsReplaced();
    void simultaneousStartsLeaveOne_data();
    void simultaneousStartsLeaveOne();
    void silentPanelKeepsItsSocket();
    void othersGuardDoesNotStopAStart_data();
    void othersGuardDoesNotStopAStart();
    void unguardedStartSaysSo();
    void startLanguage_data();
    void startLanguage();

private:
    // Starts the panel program as a process of its own, meeting other
    // instances under socketDir and started in workDir, with no serial port.
    static void startPanel(QProcess &panel, const QString &socketDir, const QString &workDir)
    {
        startPanel(panel, socketDir, socketDir, workDir);
    }
    // The same with $XDG_RUNTIME_DIR (unset when empty) and $TMPDIR apart, and
    // with tmp, when given, as its /tmp.
    static void startPanel(QProcess &panel, const QString &runtimeDir, const QString &tempDir, const QString &workDir,
                           const PrivateTmp *tmp = nullptr)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TMPDIR", tempDir);
        if (runtimeDir.isEmpty())
            environment.remove("XDG_RUNTIME_DIR");
        else
            environment.insert("XDG_RUNTIME_DIR", runtimeDir);
        environment.insert("WRENFIELD_SERIAL_PORTS", "");
        if (tmp)
            environment.insert("HOME", tmp->seen(tmp->dir.filePath("home")));
        panel.setProcessEnvironment(environment);
        panel.setWorkingDirectory(workDir);
        if (!tmp) {
            panel.start(QStringLiteral(WRENFIELD_PANEL_PROGRAM), QStringList());
            return;
        }
        // The shell becomes the panel, so the process started is the panel's.
        // The program is opened before the mount: a build under /tmp is
        // hidden behind it afterwards. The mount is left out of the system's
        // table (-n), which lives outside the test's folders.
        panel.start(QStringLiteral("unshare"),
                    {"-r", "-m", "--propagation", "private", "/bin/sh", "-c",
                     "exec 9<\"$1\" && mount -n --bind \"$0\" /tmp && exec /proc/self/fd/9", tmp->dir.path(),
                     QStringLiteral(WRENFIELD_PANEL_PROGRAM)});
    }
};

void TestPanelStart::secondInstanceExits()
{
    auto *app = static_cast<QSingleApplication *>(qApp);
    QVERIFY(!app->isRunning());
    QSignalSpy activations(app, SIGNAL(activateWindow()));

    QProcess second;
    second.setProgram(QStringLiteral(WRENFIELD_PANEL_PROGRAM));
    second.setArguments({"a", "b", "c"});
    second.start();
    // The running instance answers on its event loop.
    QVERIFY(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray errors = second.readAllStandardError();
    QVERIFY2(errors.contains(alreadyRunning), errors.constData());
    QVERIFY2(!errors.contains("QEventLoop"), errors.constData());
    QVERIFY(activations.wait(2000) || activations.count() == 1);
    QCOMPARE(activations.count(), 1);
}

void TestPanelStart::staleSocketIsReplaced()
{
    // A panel that did not end cleanly leaves its socket behind, where the
    // system keeps local sockets. The next panel replaces it and listens; a
    // file of the same name in the working directory is none of its business.
    QTemporaryDir socketDir;
    QTemporaryDir startDir;
    const QString stale = socketDir.path() + QLatin1Char('/') + QSingleApplication::serverName();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, stale.toLocal8Bit().constData(), sizeof(address.sun_path));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(stale));
    QFile namesake(startDir.path() + QLatin1Char('/') + QSingleApplication::serverName());
    QVERIFY(namesake.open(QIODevice::WriteOnly));
    namesake.write("keep");
    namesake.close();

    QProcess first;
    startPanel(first, socketDir.path(), startDir.path());
    QVERIFY(first.waitForStarted());
    QVERIFY(QTest::qWaitFor(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(stale);
            return probe.waitForConnected(100);
        },
        10000));

    QProcess second;
    startPanel(second, socketDir.path(), startDir.path());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    QVERIFY(first.waitForFinished(5000));
    QVERIFY(namesake.open(QIODevice::ReadOnly));
    QCOMPARE(namesake.readAll(), QByteArray("keep"));
}

void TestPanelStart::simultaneousStartsLeaveOne_data()
{
    QTest::addColumn<QString>("leftOver");
    QTest::addColumn<QString>("temporaryFolder");
    QTest::addColumn<bool>("runtimeFolder");
    QTest::newRow("nothing left over") << QString() << "folder" << true;
    QTest::newRow("stale socket") << QStringLiteral("socket") << "folder" << true;
    QTest::newRow("killed panel") << QStringLiteral("killed") << "folder" << true;
    // $TMPDIR names a regular file: the guard stays in the runtime folder, or
    // without one goes to /tmp.
    QTest::newRow("temporary folder a file") << QString() << "file" << true;
    QTest::newRow("temporary folder a file, no runtime folder") << QString() << "file" << false;
    QTest::newRow("temporary folder a file, no runtime folder, killed panel")
        << QStringLiteral("killed") << "file" << false;
}

void TestPanelStart::simultaneousStartsLeaveOne()
{
    QFETCH(QString, leftOver);
    QFETCH(QString, temporaryFolder);
    QFETCH(bool, runtimeFolder);

    PrivateTmp tmp;
    if (!runtimeFolder && !tmp.available)
        QSKIP("this system gives the test no /tmp of its own");

    // Panels started at the same moment: one runs and listens, every other
    // one ends with code 0 and a single line saying why. A late starter must
    // not take the name from the one that won.
    constexpr int rounds = 3;
    constexpr int starts = 5;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir socketDir;
        QTemporaryDir startDir;
        QString tempDir = socketDir.path();
        if (temporaryFolder == QLatin1String("file")) {
            // In the panel's own /tmp when it has one, where it can see it.
            tempDir = QDir(runtimeFolder ? startDir.path() : tmp.dir.path()).filePath("not-a-folder");
            QFile file(tempDir);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (!runtimeFolder)
                tempDir = tmp.seen(tempDir);
        }
        const QString runtimeDir = runtimeFolder ? socketDir.path() : QString();
        const QString socketPath = runtimeFolder ? socketDir.filePath(QSingleApplication::serverName())
                                                 : tmp.socketPath();
        if (leftOver == QLatin1String("socket")) {
            QVERIFY(leaveStaleSocket(socketPath));
        } else if (leftOver == QLatin1String("killed")) {
            QProcess killed;
            startPanel(killed, runtimeDir, tempDir, startDir.path(), runtimeFolder ? nullptr : &tmp);
            QVERIFY(QTest::qWaitFor([&] { return answers(socketPath); }, 20000));
            killed.kill();
            QVERIFY(killed.waitForFinished(5000));
            QVERIFY(QFileInfo::exists(socketPath));
            QVERIFY(QFileInfo::exists(socketPath + ".lock"));
        }

        std::vector<std::unique_ptr<QProcess>> panels;
        for (int i = 0; i < starts; ++i) {
            panels.push_back(std::make_unique<QProcess>());
            startPanel(*panels.back(), runtimeDir, tempDir, startDir.path(), runtimeFolder ? nullptr : &tmp);
        }
        const auto runningCount = [&] {
            return int(std::count_if(panels.begin(), panels.end(),
                                     [](const auto &panel) { return panel->state() != QProcess::NotRunning; }));
        };
        const bool settled = QTest::qWaitFor([&] { return runningCount() <= 1; }, 30000);
        // A second panel that took over the name would still be running now.
        QTest::qWait(1500);
        const int running = runningCount();
        QByteArray survivorErrors;
        for (const auto &panel : panels) {
            if (panel->state() != QProcess::NotRunning) {
                survivorErrors = panel->readAllStandardError();
                continue;
            }
            QCOMPARE(panel->exitStatus(), QProcess::NormalExit);
            QCOMPARE(panel->exitCode(), 0);
            const QByteArray errors = panel->readAllStandardError();
            QCOMPARE(panelErrors(errors), alreadyRunning);
            if (!runtimeFolder)
                QVERIFY2(runtimeFallbackInside(errors, tempDir), errors.constData());
        }
        const bool listening = answers(socketPath, 2000);
        for (const auto &panel : panels) {
            panel->kill();
            panel->waitForFinished(5000);
        }
        QVERIFY2(settled, qPrintable(QStringLiteral("round %1: %2 panels running").arg(round).arg(running)));
        QCOMPARE(running, 1);
        QVERIFY2(listening, survivorErrors.constData());
        QVERIFY2(!survivorErrors.contains("wrenfield-panel:"), survivorErrors.constData());
    }
}

void TestPanelStart::silentPanelKeepsItsSocket()
{
    // A running panel that does not answer for a while (stopped here, with
    // its socket's queue of waiting connections full) is still the panel: a
    // new start ends, and the panel's socket stays where it is.
    QTemporaryDir socketDir;
    QTemporaryDir startDir;
    const QString socketPath = socketDir.filePath(QSingleApplication::serverName());
    QProcess first;
    startPanel(first, socketDir.path(), startDir.path());
    QVERIFY(QTest::qWaitFor([&] { return answers(socketPath); }, 20000));
    const ino_t socketNode = inodeOf(socketPath);
    QVERIFY(socketNode != 0);

    const pid_t firstPid = pid_t(first.processId());
    QCOMPARE(::kill(firstPid, SIGSTOP), 0);
    std::vector<int> waiting;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(socketPath).constData(), sizeof(address.sun_path));
    bool full = false;
    for (int i = 0; i < 4096 && !full; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
            waiting.push_back(fd);
        else {
            full = errno == EAGAIN;
            ::close(fd);
        }
    }

    QProcess second;
    startPanel(second, socketDir.path(), startDir.path());
    const bool ended = second.waitForFinished(30000);
    ::kill(firstPid, SIGCONT);
    for (int fd : waiting)
        ::close(fd);
    if (!ended)
        second.kill();
    second.waitForFinished(5000);
    const bool firstAnswers = QTest::qWaitFor([&] { return answers(socketPath); }, 20000);
    const bool firstRuns = first.state() == QProcess::Running;
    first.kill();
    first.waitForFinished(5000);

    QVERIFY(full);
    QVERIFY(ended);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardError(), alreadyRunning);
    QVERIFY(firstRuns);
    QCOMPARE(inodeOf(socketPath), socketNode);
    QVERIFY(firstAnswers);
}

void TestPanelStart::othersGuardDoesNotStopAStart_data()
{
    QTest::addColumn<QString>("runtimeFolder");
    QTest::addColumn<QString>("ownFolder");
    QTest::addColumn<QString>("guardIn");

    // Each time another user's panel holds the lock and listens under the
    // shared name in the temporary folder, where every panel met before.
    QTest::newRow("shared name in the temporary folder") << "private" << "none" << "runtime";
    QTest::newRow("shared name, no runtime folder") << "none" << "none" << "own";
    // A runtime folder that others may enter is not this user's alone; one
    // with another panel under the guard's names is passed over.
    QTest::newRow("runtime folder open to others") << "open" << "none" << "own";
    // This user's name in the temporary folder taken by a link to a folder
    // of someone else's, with a panel in it: not followed.
    QTest::newRow("own folder's name taken by a link") << "none" << "link" << "tmp";
}

void TestPanelStart::othersGuardDoesNotStopAStart()
{
    QFETCH(QString, runtimeFolder);
    QFETCH(QString, ownFolder);
    QFETCH(QString, guardIn);

    PrivateTmp tmp;
    const bool inTmp = guardIn == QLatin1String("tmp");
    if (inTmp && !tmp.available)
        QSKIP("this system gives the test no /tmp of its own");
    // A panel with a /tmp of its own sees the shared and the planted folder
    // only in there.
    const QString sharedBase = (inTmp ? tmp.dir.path() : QDir::tempPath()) + QStringLiteral("/shared-XXXXXX");
    const auto seen = [&](const QString &path) { return inTmp ? tmp.seen(path) : path; };
    QTemporaryDir sharedDir(sharedBase), plantedDir(sharedBase), runtimeDir, startDir;
    QVERIFY(QFile::setPermissions(sharedDir.path(), QFileDevice::Permissions(0x7777)));
    ForeignPanel shared(sharedDir.path());
    QVERIFY(shared.held);
    std::unique_ptr<ForeignPanel> openRuntime;
    if (runtimeFolder == QLatin1String("open")) {
        QVERIFY(QFile::setPermissions(runtimeDir.path(), QFileDevice::Permissions(0x7777)));
        openRuntime = std::make_unique<ForeignPanel>(runtimeDir.path());
        QVERIFY(openRuntime->held);
    }
    const QString ownName = QStringLiteral("wrenfield-%1").arg(inTmp ? 0 : ::geteuid());
    std::unique_ptr<ForeignPanel> planted;
    if (ownFolder == QLatin1String("link")) {
        planted = std::make_unique<ForeignPanel>(plantedDir.path());
        QVERIFY(planted->held);
        QVERIFY(QFile::link(seen(plantedDir.path()), sharedDir.filePath(ownName)));
    }

    // An open runtime folder sends the guard to the temporary folder, which
    // is then a private one of this test's.
    QTemporaryDir privateTemp;
    const bool openOne = runtimeFolder == QLatin1String("open");
    const QString tempDir = openOne ? privateTemp.path() : sharedDir.path();
    QString socketPath;
    if (guardIn == QLatin1String("runtime"))
        socketPath = runtimeDir.filePath(QSingleApplication::serverName());
    else if (guardIn == QLatin1String("own"))
        socketPath = QDir(tempDir).filePath(ownName + QLatin1Char('/') + QSingleApplication::serverName());
    else
        socketPath = tmp.socketPath();

    QProcess panel;
    startPanel(panel, runtimeFolder == QLatin1String("none") ? QString() : runtimeDir.path(), seen(tempDir),
               startDir.path(), inTmp ? &tmp : nullptr);
    const bool listening = QTest::qWaitFor([&] { return answers(socketPath); }, 20000);
    const bool runs = panel.state() == QProcess::Running;
    panel.kill();
    panel.waitForFinished(5000);
    const QByteArray errors = panel.readAllStandardError();
    QVERIFY2(runs, errors.constData());
    QVERIFY2(listening, errors.constData());
    QVERIFY2(!errors.contains("wrenfield-panel:"), errors.constData());
    if (runtimeFolder == QLatin1String("none"))
        QVERIFY2(runtimeFallbackInside(errors, seen(tempDir)), errors.constData());
    // The other panels heard nothing and keep what they hold.
    QVERIFY(!shared.server.hasPendingConnections());
    QVERIFY(QFileInfo::exists(shared.lockPath));
    if (openRuntime)
        QVERIFY(!openRuntime->server.hasPendingConnections());
    if (planted)
        QVERIFY(!planted->server.hasPendingConnections());
}

void TestPanelStart::unguardedStartSaysSo()
{
    // No folder of this user's own to be had: the runtime folder is not set,
    // $TMPDIR names a file and this user's name in /tmp is taken by a link.
    // The panel starts all the same and says on its error stream that it is
    // not guarded.
    PrivateTmp tmp;
    if (!tmp.available)
        QSKIP("this system gives the test no /tmp of its own");
    // The link's target and the file are where the panel can see them.
    QTemporaryDir elsewhere(tmp.dir.filePath("elsewhere-XXXXXX")), startDir;
    QVERIFY(QFile::link(tmp.seen(elsewhere.path()), tmp.ownFolder()));
    const QString tempFile = tmp.dir.filePath("not-a-folder");
    {
        QFile file(tempFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QProcess panel;
    startPanel(panel, QString(), tmp.seen(tempFile), startDir.path(), &tmp);
    QByteArray errors;
    const bool started = QTest::qWaitFor(
        [&] {
            errors += panel.readAllStandardError();
            return errors.contains("AllData::Language");
        },
        20000);
    const bool runs = panel.state() == QProcess::Running;
    panel.kill();
    panel.waitForFinished(5000);
    QVERIFY2(started, errors.constData());
    QVERIFY(runs);
    const QByteArray said = "wrenfield-panel: no private folder for the single-instance lock ($XDG_RUNTIME_DIR, the "
                            "temporary folder and /tmp were tried); this panel runs without it\n";
    QCOMPARE(panelErrors(errors).left(said.size()), said);
    QCOMPARE(errors.count("wrenfield-panel:"), 1);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY2(runtimeFallbackInside(errors, tmp.seen(tempFile)), errors.constData());
}

void TestPanelStart::startLanguage_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("language");

    QTest::newRow("no file") << "none" << QString() << 0;
    QTest::newRow("English") << "value" << QStringLiteral("1") << 1;
    QTest::newRow("not a number") << "value" << QStringLiteral("x") << 0;
    QTest::newRow("unknown language 2") << "value" << QStringLiteral("2") << 0;
    QTest::newRow("unknown language 9") << "value" << QStringLiteral("9") << 0;
    QTest::newRow("unknown language -1") << "value" << QStringLiteral("-1") << 0;
    // Nothing in the file's place keeps the window from coming up.
    QTest::newRow("named pipe") << "pipe" << QString() << 0;
    QTest::newRow("link to /dev/zero") << "zero" << QString() << 0;
    QTest::newRow("English in a file of 300 MB") << "large" << QStringLiteral("1") << 0;
}

void TestPanelStart::startLanguage()
{
    QFETCH(QString, place);
    QFETCH(QString, stored);
    QFETCH(int, language);

    // The panel reads the language from the working directory's settings file
    // and says which it took on its debug stream.
    QTemporaryDir socketDir;
    QTemporaryDir startDir;
    QDir(startDir.path()).mkpath("translations");
    const QString path = startDir.filePath("translations/user.ini");
    if (place == "value" || place == "large") {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("config/language", stored);
    }
    if (place == "large") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QVERIFY(file.resize(qint64(300) * 1024 * 1024));
    } else if (place == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (place == "zero") {
        QVERIFY(QFile::link("/dev/zero", path));
    }
    QProcess panel;
    startPanel(panel, socketDir.path(), startDir.path());
    const QByteArray expected = "AllData::Language " + QByteArray::number(language) + '\n';
    QByteArray output;
    const bool said = QTest::qWaitFor(
        [&] {
            output += panel.readAllStandardError();
            return output.contains("AllData::Language");
        },
        10000);
    panel.kill();
    panel.waitForFinished(5000);
    QVERIFY2(said, "the start waited on the settings file");
    const int at = output.indexOf("AllData::Language");
    QCOMPARE(output.mid(at, expected.size()), expected);
}

int main(int argc, char *argv[])
{
    // The instances meet under a socket in the runtime folder; a private one
    // keeps this test apart from any panel running on the machine. The home
    // folder is the test's own too, for whatever the toolkit keeps per user.
    QTemporaryDir socketDir;
    if (!QDir(socketDir.path()).mkdir(QStringLiteral("home")))
        return 1;
    qputenv("TMPDIR", socketDir.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", socketDir.path().toLocal8Bit());
    qputenv("HOME", QFile::encodeName(socketDir.filePath(QStringLiteral("home"))));
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        qunsetenv(name);
    QSingleApplication app(argc, argv);
    if (app.isRunning())
        return 1;
    TestPanelStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panelstart.moc"
