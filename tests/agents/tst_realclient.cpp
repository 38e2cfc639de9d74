// The hook command line as the agents run it (bash -c for claude, sh -lc for codex), posting
// sample events with the real curl over the hook socket to the real hook server and hub.
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hookfiles.h"
#include "agents/Agents/hooks.h"
#include "app/core/json.h"
#include "app/core/prefs.h"
#include "hookclient.h"
#include "island/Island/island.h"
#include "island/Island/islandside.h"
#include "testmain.h"
#include "waitforkey.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtNetwork/QTcpServer>
#include <csignal>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;
using State = AgentSession::State;
using test::HookClient;
using test::hookRequest;

namespace {

// Follows an agent's event the whole way: Hooks::command() builds a shell line, Run executes it
// with a sample event on standard input, and the tests then read the hub's sessions and approvals
// and the island's state. init() clears these and links claude so that the server listens;
// cleanup() unlinks and waits until no connection is left. Processes and sockets run in real time
// and need the event loop, while the hub's timers follow a fake clock that the tests advance by
// hand. Further tests use curlStatus() or HookClient for requests the hook line does not make, or
// contend for the socket's lock.
const QString sessionId = u"claude3f9c2a7e-1b44-4d8e-9a51-7c2e0d6b8f10"_s;

QByteArray sample(const QString &name) { return test::readFile(test::dataPath(u"agents/"_s + name + u".json"_s)); }

/// Whether nobody holds the lock file at `path`: taken and let go at once.
bool lockIsFree(const QString &path) {
    // O_CLOEXEC keeps a child started meanwhile from inheriting the descriptor, and the lock with
    // it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // A lock file that cannot be opened, such as one that does not exist, counts as free.
    if (fd < 0)
        return true;
    // LOCK_NB makes the call fail at once when another holds the lock, where it would otherwise
    // block. Closing the descriptor then gives up a lock taken here.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

/// One run of a shell line in its own process group, so that the agent giving up can be played
/// by killing curl together with its shell.
class Run {
public:
    // Passes the line as the shell's last argument, writes the event and closes the input, so that
    // the command sees the end of its data. It does not wait for the command to end; that is what
    // finish() is for.
    Run(const QStringList &shell, const QString &line, const QByteArray &input) {
        // Runs in the child before the shell starts. The child becomes leader of a new group whose
        // id is its own process id, which killAll() relies on.
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.start(shell.first(), shell.mid(1) << line);
        m_process.waitForStarted();
        m_process.write(input);
        m_process.closeWriteChannel();
    }
    // A check that fails returns from the test early, so a command still held at that point is
    // ended here.
    ~Run() {
        if (m_process.state() != QProcess::NotRunning) {
            killAll();
            m_process.waitForFinished(2000);
        }
    }
    [[nodiscard]] bool finish(int ms = 10000) {
        // Keeps the event loop turning while it waits. The hook server lives in this same process,
        // so a blocking wait would leave the command without its reply.
        return QTest::qWaitFor([this] { return m_process.state() == QProcess::NotRunning; }, ms);
    }
    [[nodiscard]] bool running() const { return m_process.state() != QProcess::NotRunning; }
    [[nodiscard]] bool canReadLine() const { return m_process.canReadLine(); }
    // Takes what was printed out of the buffer, so a second call gives only newer output.
    [[nodiscard]] QByteArray output() { return m_process.readAllStandardOutput(); }
    [[nodiscard]] int exitCode() const { return m_process.exitCode(); }
    // The minus sign addresses the whole group, so curl dies with its shell. Call it only while
    // the process runs: afterwards processId() is 0, and kill(0) would hit the test's own group.
    void killAll() { ::kill(-pid_t(m_process.processId()), SIGKILL); }

private:
    QProcess m_process;
};

const QStringList claudeShell{u"bash"_s, u"-c"_s};
// With -l the shell is a login shell and reads the profile files first, so the line has to work in
// that environment too.
const QStringList codexShell{u"sh"_s, u"-lc"_s};

// Waits for the hub's key and unwraps both results unchecked, so it needs a key that arrives and a
// socket path the command can carry.
QString hookLine(Agent agent = Agent::claude) {
    return Hooks::command(agent, *test::waitForKey(AgentHub::instance().hookKey())).value();
}

// Null when the hub has no session with this id. Tests look the session up again after an event,
// since the list may have changed.
const AgentSession *session(const QString &id) {
    for (const auto &s : AgentHub::instance().sessions())
        if (s.id == id)
            return &s;
    return nullptr;
}

/// curl with the hook command's options, for requests the command itself never makes; prints
/// the status code.
QByteArray curlStatus(const QStringList &extra, const QString &url = u"http://localhost/claude"_s,
                      const QByteArray &input = "{}") {
    // With --unix-socket the connection goes to the hook socket, so the host in the URL only fills
    // the Host header and the path names the agent. The lone * keeps proxy settings out, the empty
    // Expect header stops curl from waiting for a 100 Continue, and -o with -w leaves just the
    // status code on standard output.
    QStringList args{u"-s"_s,           u"--noproxy"_s,     u"*"_s,  u"--connect-timeout"_s, u"1"_s,
                     u"-H"_s,           u"Expect:"_s,       u"-o"_s, u"/dev/null"_s,         u"-w"_s,
                     u"%{http_code}"_s, u"--data-binary"_s, u"@-"_s, u"--unix-socket"_s,     Hooks::socketPath()};
    args << extra << url;
    QProcess p;
    p.start(u"curl"_s, args);
    p.write(input);
    p.closeWriteChannel();
    // The server answers from this process, so the event loop must run while curl waits. The text
    // returned on a timeout equals no expected status, so the comparison fails.
    if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000))
        return "no answer";
    return p.readAllStandardOutput();
}

/// Port 47821 is one per machine: this keeps the runs of several checkouts apart, and waits (up
/// to 30 seconds, once) for a program of an older checkout that listens there without the lock.
[[nodiscard]] bool holdOldHookPort() {
    // A static local, so the lock and the wait happen on the first call and later data rows reuse
    // the result.
    static const bool free = [] {
        // O_CLOEXEC matters here: a child that inherited the descriptor could keep the lock after
        // this process has ended.
        const int f = ::open("/tmp/velmorix-hook-port.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        // Without LOCK_NB this blocks until another test run that holds the lock has finished.
        if (f >= 0)
            ::flock(f, LOCK_EX); // held until the process ends
        return QTest::qWaitFor(
            [] {
                // The probe closes its port again at the end of each try, which leaves the port
                // free for the Squatter started afterwards.
                QTcpServer probe;
                return probe.listen(QHostAddress::LocalHost, 47821);
            },
            30000);
    }();
    return free;
}

/// A program that took 127.0.0.1:47821 while Velmorix was not listening: it prints "ready",
/// then "got" for every connection, and answers each with an allow decision.
class Squatter {
public:
    // The words in asUser go in front of the perl command to switch the user; an empty list runs
    // it as the current one. Whether perl could listen shows only in ready().
    explicit Squatter(const QStringList &asUser) {
        // Setting $| to 1 turns off perl's output buffering. Into a pipe, "ready" and "got" would
        // otherwise stay in the buffer while the loop waits for connections.
        const QString script = uR"(use IO::Socket::INET; $| = 1;
my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 47821, Listen => 16, ReuseAddr => 1)
  or die "listen: $!";
print "ready\n";
while (my $c = $s->accept) {
  print "got\n";
  my $b = '{"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}}';
  print $c "HTTP/1.1 200 OK\r\nContent-Length: " . length($b) . "\r\nConnection: close\r\n\r\n$b";
  close $c;
})"_s;
        const QStringList command = asUser + QStringList{u"perl"_s, u"-e"_s, script};
        m_process.start(command.first(), command.mid(1));
    }
    ~Squatter() {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    // Also stops waiting when the process ends, so a perl that cannot listen gives false without
    // the full ten seconds. The "ready" line is taken out of the buffer.
    [[nodiscard]] bool ready() {
        return QTest::qWaitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                               10000) &&
               m_process.readLine() == "ready\n";
    }
    /// The lines printed since `ready`.
    [[nodiscard]] QByteArray heard() { return m_process.readAllStandardOutput(); }

private:
    QProcess m_process;
};

} // namespace

// The tests share one hub, one island and one fake platform. What a test changes beyond the reach
// of init() and cleanup(), such as an environment variable, it has to put back itself.
class TestRealClient : public QObject {
    Q_OBJECT

    QString keyHeader() const { return u"X-Velmorix-Key: "_s + *test::waitForKey(AgentHub::instance().hookKey()); }

private Q_SLOTS:
    void init() {
        platform::fake().reset();
        installIsland(); // the hub's notices and openings reach the island
        // Goes before the two reloads, so that they do not pick up settings saved by an earlier
        // test.
        QFile::remove(openSettingsFile()->fileName());
        Prefs::instance().reload();
        auto &hub = AgentHub::instance();
        hub.reload();
        // Loops over a copy, because forget() takes entries out of the hub's list.
        for (const auto &s : QList<AgentSession>(hub.sessions()))
            hub.forget(s.id);
        hub.setError(std::nullopt);
        Island::instance().hidePopup();
        Island::instance().setOpen(false);
        // Linking an agent starts the server, so this comes after the clearing. If the socket
        // cannot be had, the check below fails before the test body runs.
        hub.setLinked(Agent::claude, true);
        QVERIFY(hub.server().listening());
    }
    void cleanup() {
        auto &hub = AgentHub::instance();
        hub.setLinked(Agent::claude, false);
        hub.setLinked(Agent::codex, false);
        // The fake clock stands still by itself, so this second lets pending closes on the server
        // run. The sockets then need the event loop, hence the retrying comparison.
        platform::fake().clock.advance(1.0);
        QTRY_COMPARE(hub.server().connectionCount(), 0);
    }

    void eventsMoveTheSessionThroughItsStates_data() {
        QTest::addColumn<QStringList>("shell");
        QTest::addRow("bash -c") << claudeShell;
        QTest::addRow("sh -lc") << codexShell;
    }
    // The steps build on one another, since the samples belong to one session: it appears idle,
    // works, is done and is gone. The order in the table therefore matters, and a fresh process
    // carries each event.
    void eventsMoveTheSessionThroughItsStates() {
        QFETCH(QStringList, shell);
        struct Step {
            const char *file;
            int state; // -1: gone
            QString detail;
        };
        const Step steps[] = {
            {"session-start", int(State::idle), {}},
            {"user-prompt", int(State::working), u"Make the checkout tests pass."_s},
            {"pre-tool-use", int(State::working), u"Edit · checkout.ts"_s},
            {"stop", int(State::done), u"All 42 checkout tests pass now."_s},
            {"session-end", -1, {}},
        };
        for (const Step &step : steps) {
            Run run(shell, hookLine(), sample(QString::fromLatin1(step.file)));
            QVERIFY2(run.finish(), step.file);
            QCOMPARE(run.exitCode(), 0);
            // Standard output is where a decision would go, so an event that needs none must leave
            // it empty.
            QCOMPARE(run.output(), QByteArray());
            // Read without a further wait: the test counts on the hub having handled the event by
            // the time the command ends.
            const AgentSession *s = session(sessionId);
            if (step.state < 0) {
                QVERIFY2(!s, step.file);
                continue;
            }
            QVERIFY2(s, step.file);
            QCOMPARE(int(s->state), step.state);
            QCOMPARE(s->detail, step.detail);
            QCOMPARE(s->project, u"shop"_s);
        }
        // The popup raised at the stop step must still be there after the session itself has gone.
        QCOMPARE(Island::instance().popup()->title, u"shop: done"_s);
    }

    void permissionIsHeldUntilAnswered_data() {
        QTest::addColumn<QStringList>("shell");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("printed");
        QTest::addColumn<int>("state");
        // The choices are 1 for allow, 0 for deny and 2 for asking in the terminal. Allow and deny
        // print a decision, and the session works on even after a deny. Choice 2 prints nothing
        // and leaves the session waiting, as the question is still open in the terminal.
        for (const auto &[name, shell] : {std::pair{"bash", claudeShell}, std::pair{"sh", codexShell}}) {
            QTest::addRow("%s, allow", name) << shell << 1 << Hooks::decisionReply(true) << int(State::working);
            QTest::addRow("%s, deny", name) << shell << 0 << Hooks::decisionReply(false) << int(State::working);
            QTest::addRow("%s, ask in the terminal", name) << shell << 2 << QByteArray() << int(State::waiting);
        }
    }
    void permissionIsHeldUntilAnswered() {
        QFETCH(QStringList, shell);
        QFETCH(int, choice);
        QFETCH(QByteArray, printed);
        QFETCH(int, state);
        auto &hub = AgentHub::instance();
        Run run(shell, hookLine(), sample(u"permission-bash"_s));
        // The command runs on its own, so the approval appears only once the event loop has taken
        // in its request.
        QTRY_COMPARE(hub.approvals().size(), 1);
        const Approval approval = hub.approvals().first();
        QCOMPARE(approval.tool, u"Bash"_s);
        QCOMPARE(approval.text, u"npm test -- checkout"_s);
        QCOMPARE(approval.note, u"Run the checkout tests"_s);
        QCOMPARE(session(sessionId)->state, State::waiting);
        QVERIFY(Island::instance().isOpen());
        QCOMPARE(Island::instance().tab(), Tab::code);
        // Gives a command that does not wait for the answer the time to end, so that the next
        // check would notice it.
        QTest::qWait(100);
        QVERIFY(run.running()); // held
        hub.answer(approval.id, choice);
        QVERIFY(run.finish());
        QCOMPARE(run.output(), printed);
        QCOMPARE(int(session(sessionId)->state), state);
        QVERIFY(hub.approvals().isEmpty());
        // The island opened by itself for the approval, so it must close again when none is left.
        QVERIFY(!Island::instance().isOpen());
        hub.answer(approval.id, 1); // a second answer has nothing to answer
        platform::fake().clock.advance(1.0);
        QTRY_COMPARE(hub.server().connectionCount(), 0);
    }

    // A question has no allow or deny to send back. The command is let go at once with empty
    // output, no approval is listed and the island stays closed; the popup and the waiting state
    // are the only signs.
    void questionIsAnsweredAtOnceWithAPopup() {
        auto &hub = AgentHub::instance();
        Run run(claudeShell, hookLine(), sample(u"permission-question"_s));
        QVERIFY(run.finish());
        QCOMPARE(run.output(), QByteArray());
        QVERIFY(hub.approvals().isEmpty());
        QCOMPARE(Island::instance().popup()->text, u"Is asking you a question"_s);
        QCOMPARE(session(sessionId)->state, State::waiting);
        QVERIFY(!Island::instance().isOpen());
    }

    void agentGivingUpRemovesTheApproval() {
        auto &hub = AgentHub::instance();
        QUuid id;
        {
            Run run(codexShell, hookLine(), sample(u"permission-bash"_s));
            QTRY_COMPARE(hub.approvals().size(), 1);
            id = hub.approvals().first().id;
            // Ends the shell and curl together, so the connection really closes. Were only the
            // shell killed, curl could live on and keep the approval open.
            run.killAll();
            QVERIFY(run.finish());
        }
        QTRY_VERIFY(hub.approvals().isEmpty());
        // Nobody waits for a decision any more, so the session must leave the waiting state.
        QCOMPARE(session(sessionId)->state, State::working);
        QTRY_COMPARE(hub.server().connectionCount(), 0);
        hub.answer(id, 1); // sends nothing, breaks nothing
        QVERIFY(hub.approvals().isEmpty());
    }

    // The agent's name goes in front of the event's session id, so the sample that gives
    // "claude3f9c…" elsewhere gives "codex3f9c…" through the codex line. The two agents cannot
    // share a session by accident.
    void codexPathReachesTheCodexSession() {
        AgentHub::instance().setLinked(Agent::codex, true);
        Run run(codexShell, hookLine(Agent::codex), sample(u"session-start"_s));
        QVERIFY(run.finish());
        QVERIFY(session(u"codex3f9c2a7e-1b44-4d8e-9a51-7c2e0d6b8f10"_s));
    }

    void terminalNameComesThrough() {
        // Under a pseudo-terminal the command's `ps -o tty=` names it "pts/N".
        const QString line = hookLine();
        QProcess p;
        p.setChildProcessModifier([] { ::setpgid(0, 0); });
        // Turns a single quote inside the line into '\'' (close, escaped quote, open again). The
        // line passes through one more shell here and must reach bash -c as a single argument.
        const QString quoted = u"'"_s + QString(line).replace(u"'"_s, u"'\\''"_s) + u"'"_s;
        // script runs the command under a new pseudo-terminal, with its transcript sent to
        // /dev/null. The event comes by redirection, since standard input would otherwise be that
        // terminal.
        p.start(u"script"_s,
                {u"-qec"_s, u"bash -c "_s + quoted + u" < "_s + test::dataPath(u"agents/session-start.json"_s),
                 u"/dev/null"_s});
        QVERIFY(QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000));
        const AgentSession *s = session(sessionId);
        QVERIFY(s);
        QVERIFY2(s->tty.startsWith(u"pts/"_s), qPrintable(s->tty));
    }

    void refusals_data() {
        // The word KEY stands for the header with the hub's key, which the test fills in. A row
        // has one thing wrong, so the status tells which rule refused it: 403 for key or origin,
        // 404 for method or path, 413 for the length, 431 for the headers.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("status");
        const QString good = u"http://localhost/claude"_s;
        QTest::addRow("no key") << QStringList{} << good << QByteArray("403");
        QTest::addRow("origin") << QStringList{u"-H"_s, u"Origin: http://localhost:3000"_s, u"KEY"_s} << good
                                << QByteArray("403");
        // 48 characters is the length of a real key, so only the value is wrong.
        QTest::addRow("wrong key") << QStringList{u"-H"_s, u"X-Velmorix-Key: "_s + QString(48, u'0')} << good
                                   << QByteArray("403");
        QTest::addRow("GET") << QStringList{u"-X"_s, u"GET"_s, u"KEY"_s} << good << QByteArray("404");
        QTest::addRow("query") << QStringList{u"KEY"_s} << good + u"?x=1"_s << QByteArray("404");
        QTest::addRow("trailing slash") << QStringList{u"KEY"_s} << good + u"/"_s << QByteArray("404");
        QTest::addRow("unknown agent") << QStringList{u"KEY"_s} << u"http://localhost/gemini"_s << QByteArray("404");
        // The number is 16 × 1024 × 1024 + 1. Only the declared length is that large; curl sends
        // the short sample, so the server has to refuse on the header alone.
        QTest::addRow("length over the limit")
            << QStringList{u"-H"_s, u"Content-Length: 16777217"_s, u"KEY"_s} << good << QByteArray("413");
        QTest::addRow("headers over 16384 bytes")
            << QStringList{u"-H"_s, u"X-Pad: "_s + QString(20000, u'p'), u"KEY"_s} << good << QByteArray("431");
    }
    void refusals() {
        QFETCH(QStringList, extra);
        QFETCH(QString, url);
        QFETCH(QByteArray, status);
        // Turns KEY into two arguments, -H and the header. The break is needed: insert() can move
        // the list's storage, after which the loop's iterators and e would no longer be valid.
        for (QString &e : extra)
            if (e == u"KEY") {
                e = keyHeader();
                extra.insert(extra.indexOf(e), u"-H"_s);
                break;
            }
        // The body is a session start, which would add a session if it got through. The empty list
        // below therefore proves that the refusal came first.
        QCOMPARE(curlStatus(extra, url, sample(u"session-start"_s)), status);
        QVERIFY(AgentHub::instance().sessions().isEmpty());
        platform::fake().clock.advance(1.0);
        QTRY_COMPARE(AgentHub::instance().server().connectionCount(), 0);
    }

    void commandWithAnotherKeyIsRefused() {
        // A key of the right length that is not the hub's, like one in an outdated hook line. The
        // command must still exit with 0 and print nothing, so the agent notices no failure.
        const QString other = Hooks::command(Agent::claude, QString(48, u'f')).value();
        Run run(claudeShell, other, sample(u"session-start"_s));
        QVERIFY(run.finish());
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.output(), QByteArray());
        QVERIFY(AgentHub::instance().sessions().isEmpty());
    }

    void hookLineNeverReachesAPortSquatter_data() {
        QTest::addColumn<QStringList>("asUser");
        QTest::addRow("the same user") << QStringList{};
        // setpriv can change the user only when run by root, so the test skips this row otherwise.
        QTest::addRow("nobody") << QStringList{u"setpriv"_s, u"--reuid=nobody"_s, u"--regid=nogroup"_s,
                                               u"--clear-groups"_s};
    }
    void hookLineNeverReachesAPortSquatter() {
        QFETCH(QStringList, asUser);
        if (!asUser.isEmpty() && ::geteuid() != 0)
            QSKIP("only root can run the squatter as another user");
        auto &hub = AgentHub::instance();
        const QString folder = QDir::homePath() + u"/.claude"_s;
        QVERIFY(QDir().mkpath(folder));
        Hooks::install(folder, Agent::claude, *test::waitForKey(hub.hookKey()));
        const nlohmann::json settings =
            nlohmann::json::parse(test::readFile(folder + u"/settings.json"_s).toStdString());
        // Takes the command out of the installed settings rather than from hookLine(), so the line
        // under test is the one the agent would read.
        const QString line =
            QString::fromStdString(settings["hooks"]["PermissionRequest"][0]["hooks"][0]["command"].get<std::string>());
        QVERIFY(line.contains(u"X-Velmorix-Key: "_s));

        // Velmorix stopped, and another program on the port the hooks once used.
        hub.setLinked(Agent::claude, false);
        QVERIFY(!hub.server().listening());
        // Must come before the Squatter starts, as the probe would find the port taken by it.
        if (!holdOldHookPort())
            QSKIP("another program holds 127.0.0.1:47821, so no squatter can take it");
        Squatter squatter(asUser);
        QVERIFY(squatter.ready());
        // The squatter would answer a request that reached it, as the old hook line's did.
        QProcess old;
        // A control: a request sent straight to the port does get an allow decision. Without it,
        // the empty output further down would prove nothing.
        old.start(u"curl"_s,
                  {u"-s"_s, u"--noproxy"_s, u"*"_s, u"--data-binary"_s, u"{}"_s, u"http://127.0.0.1:47821/claude"_s});
        QVERIFY(QTest::qWaitFor([&] { return old.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(old.readAllStandardOutput(), Hooks::decisionReply(true));
        // The "got" line may arrive later than the reply. Reading it also empties the buffer, so
        // the last check sees only connections made by the hook line.
        QVERIFY(QTest::qWaitFor([&] { return squatter.heard() == "got\n"; }, 5000));

        Run run(claudeShell, line, sample(u"permission-bash"_s));
        QVERIFY(run.finish());
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.output(), QByteArray()); // no decision
        // Leaves time for a "got" line to come through the pipe if there was a connection after
        // all.
        QTest::qWait(100);
        QCOMPARE(squatter.heard(), QByteArray());
    }

    void busySocketShowsTheTextAndRetries() {
        auto &hub = AgentHub::instance();
        // init() has linked claude, so the hub must first let go of the socket's lock before
        // another process can take it.
        hub.setLinked(Agent::claude, false);
        // Another process holds the lock beside the socket.
        auto holder = std::make_unique<Run>(QStringList{u"flock"_s, Hooks::lockPath(), u"-c"_s},
                                            u"echo held; exec sleep 600"_s, QByteArray());
        // "held" is printed only once flock has the lock, so the link attempt below is sure to
        // find it taken.
        QVERIFY(QTest::qWaitFor([&] { return holder->canReadLine(); }, 10000));
        hub.setLinked(Agent::claude, true);
        QCOMPARE(hub.errorText(), u"Another Velmorix is already answering your agents' hooks."_s);
        QVERIFY(!hub.server().listening());
        holder.reset(); // flock and the shell it runs, which holds the lock too
        // The killed holders let the lock go when the kernel has reaped them, not at once.
        QVERIFY(QTest::qWaitFor([] { return lockIsFree(Hooks::lockPath()); }, 5000));
        // The retry is due 20 seconds after the failed start on the fake clock: at 19 the server
        // is still down, and one more second brings it up. The lock must be free before then, or
        // that retry would fail as well.
        platform::fake().clock.advance(19.0);
        QVERIFY(!hub.server().listening());
        platform::fake().clock.advance(1.0);
        QVERIFY(hub.server().listening());
        QCOMPARE(hub.errorText(),
                 u"Another Velmorix is already answering your agents' hooks."_s); // stays until linking changes
        Run run(claudeShell, hookLine(), sample(u"session-start"_s));
        QVERIFY(run.finish());
        QVERIFY(session(sessionId));
    }

    void twoInstancesStartedAtOnceOneServes() {
        auto &hub = AgentHub::instance();
        hub.setLinked(Agent::claude, false);
        QProcess a, b;
        // Both are started before either is read, so that they really compete for the lock.
        for (QProcess *p : {&a, &b})
            p->start(QString::fromUtf8(VELMORIX_HOOK_INSTANCE), QStringList{});
        QStringList said;
        for (QProcess *p : {&a, &b}) {
            QVERIFY(QTest::qWaitFor([&] { return p->canReadLine() || p->state() == QProcess::NotRunning; }, 10000));
            said << QString::fromUtf8(p->readLine()).trimmed();
        }
        // Which of the two wins is open, so the lines are sorted; the capital A puts the busy text
        // first.
        said.sort();
        QCOMPARE(said, (QStringList{u"Another Velmorix is already answering your agents' hooks."_s, u"listening"_s}));
        // This process comes third: busy as well.
        hub.setLinked(Agent::claude, true);
        QVERIFY(!hub.server().listening());
        hub.setLinked(Agent::claude, false);
        for (QProcess *p : {&a, &b}) {
            // The end of its input tells an instance to stop, and the wait makes sure its lock is
            // gone before this process links again.
            p->closeWriteChannel();
            QVERIFY(p->waitForFinished(5000));
        }
        hub.setLinked(Agent::claude, true);
        QVERIFY(hub.server().listening());
    }

    void socketPathAHookCommandCannotCarryIsAnError() {
        auto &hub = AgentHub::instance();
        hub.setLinked(Agent::claude, false);
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // The folder alone has 5 + 100 = 105 bytes. A Unix socket address on Linux takes 107 and a
        // closing zero, which leaves two for the slash and a file name.
        qputenv("XDG_RUNTIME_DIR", "/tmp/" + QByteArray(100, 'r'));
        const QString text = Hooks::badSocketPathText(Hooks::socketPath());
        hub.setLinked(Agent::claude, true);
        // Results are gathered first and checked only after the variable is put back. A failing
        // check returns at once and would leave the overlong path to the tests that follow.
        const bool listening = hub.server().listening(), retry = hub.server().retryPending();
        const QString started = hub.errorText();
        const QString folder = QDir::homePath() + u"/.claude"_s;
        QDir().mkpath(folder);
        QFile::remove(folder + u"/settings.json"_s);
        platform::fake().folderPicker.answer = folder;
        hub.connectAgent(Agent::claude);
        const QString connected = hub.errorText();
        // Clears the text left by connectAgent(), so that copySetupPrompt() has to set it anew.
        hub.setError(std::nullopt);
        hub.copySetupPrompt(Agent::claude);
        const QString copied = hub.errorText();
        qputenv("XDG_RUNTIME_DIR", runtime);
        QVERIFY(!listening);
        // Unlike a busy lock, a path that is too long does not mend with time, so no retry is set.
        QVERIFY(!retry);
        QCOMPARE(started, text);
        QCOMPARE(connected, text);
        QCOMPARE(copied, text);
        QVERIFY(!QFile::exists(folder + u"/settings.json"_s));
    }

    // Malformed requests straight from a socket ---------------------------------------------

    void badInput_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply"); // empty: closed without a reply
        // The key is made in init(); "@KEY@" stands for it here, "@KEY!" for it with its last
        // character changed.
        const QByteArray key = "@KEY@";
        const QByteArray body = sample(u"session-start"_s);
        const QByteArray oneWrong = "@KEY!";
        const QByteArray refused403 = HookServer::replyBytes(403);
        QTest::addRow("key with one wrong character") << hookRequest(oneWrong, body) << refused403;
        QTest::addRow("origin") << hookRequest(key, body, "/claude", "Origin: null\r\n") << refused403;
        QTest::addRow("query") << hookRequest(key, body, "/claude?a=b") << HookServer::replyBytes(404);
        QTest::addRow("trailing slash") << hookRequest(key, body, "/claude/") << HookServer::replyBytes(404);
        // A missing length gets the same 413 as a negative or too large one, although the body is
        // there.
        QTest::addRow("missing length") << QByteArray("POST /claude HTTP/1.1\r\nX-Velmorix-Key: " + key + "\r\n\r\n" +
                                                      body)
                                        << HookServer::replyBytes(413);
        QTest::addRow("negative length") << QByteArray("POST /claude HTTP/1.1\r\nX-Velmorix-Key: " + key +
                                                       "\r\nContent-Length: -5\r\n\r\n")
                                         << HookServer::replyBytes(413);
        QTest::addRow("length over the limit")
            << QByteArray("POST /claude HTTP/1.1\r\nX-Velmorix-Key: " + key + "\r\nContent-Length: 99999999\r\n\r\n")
            << HookServer::replyBytes(413);
        // No blank line ends these headers, so the server must refuse once they pass the limit and
        // not wait for their end: 16400 bytes plus the request line are over 16384.
        QTest::addRow("headers over 16384 bytes")
            << QByteArray("POST /claude HTTP/1.1\r\n" + QByteArray(16400, 'h')) << HookServer::replyBytes(431);
        // The key is right but the body is unreadable: the request is answered with 200 and adds
        // no session.
        QTest::addRow("body not JSON") << hookRequest(key, "\xff\xfe not json") << HookServer::replyBytes(200);
    }
    void badInput() {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        auto &hub = AgentHub::instance();
        const QByteArray key = test::waitForKey(hub.hookKey())->toLatin1();
        QByteArray oneWrong = key;
        // Index 47 is the last of the 48 characters. An "a" becomes "b" and anything else becomes
        // "a", so the key is sure to differ, and only at its very end.
        oneWrong[47] = oneWrong[47] == 'a' ? 'b' : 'a';
        request.replace("@KEY@", key).replace("@KEY!", oneWrong);
        HookClient client;
        QVERIFY(client.waitConnected());
        client.send(request);
        QTRY_COMPARE(client.received, reply);
        QVERIFY(hub.sessions().isEmpty());
        // The reply arrives while the clock stands still, and the server closes after this second.
        // Comparing again afterwards shows that nothing more was sent.
        platform::fake().clock.advance(1.0);
        QTRY_VERIFY(client.closed);
        QCOMPARE(client.received, reply);
        QTRY_COMPARE(hub.server().connectionCount(), 0);
    }

    void splitPacketsAndTrailingBytes() {
        auto &hub = AgentHub::instance();
        const QByteArray key = test::waitForKey(hub.hookKey())->toLatin1();
        HookClient client;
        QVERIFY(client.waitConnected());
        // The second object lies beyond the request's own body, so it must not be taken for
        // another event.
        const QByteArray request = hookRequest(key, sample(u"user-prompt"_s)) + "{\"session_id\":\"other\"}";
        // Pieces of seven bytes cut through the request line, the headers and the body. Running
        // the event loop between them lets the server meet the request half read.
        for (qsizetype i = 0; i < request.size(); i += 7) {
            client.send(request.mid(i, 7));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(client.received, HookServer::replyBytes(200));
        QCOMPARE(hub.sessions().size(), 1);
        QCOMPARE(session(sessionId)->state, State::working);
    }

    void peerClosingWhileHeldAndSecondAnswer() {
        auto &hub = AgentHub::instance();
        const QByteArray key = test::waitForKey(hub.hookKey())->toLatin1();
        {
            HookClient client;
            QVERIFY(client.waitConnected());
            client.send(hookRequest(key, sample(u"permission-bash"_s)));
            QTRY_COMPARE(hub.approvals().size(), 1);
            // The client leaves while its request is held, and the approval must go with it.
            client.socket.disconnectFromServer();
            QTRY_VERIFY(hub.approvals().isEmpty());
        }
        QTRY_COMPARE(hub.server().connectionCount(), 0);

        HookClient client;
        QVERIFY(client.waitConnected());
        client.send(hookRequest(key, sample(u"permission-bash"_s)));
        QTRY_COMPARE(hub.approvals().size(), 1);
        const QUuid id = hub.approvals().first().id;
        hub.answer(id, 0);
        // Follows with no turn of the event loop in between. The first answer counts, so the
        // client gets the deny and no allow after it.
        hub.answer(id, 1);
        QTRY_COMPARE(client.received, HookServer::replyBytes(200, Hooks::decisionReply(false)));
        platform::fake().clock.advance(1.0);
        QTRY_VERIFY(client.closed);
        QCOMPARE(client.received, HookServer::replyBytes(200, Hooks::decisionReply(false)));
    }

    void incompleteRequestIsDroppedAfter30Seconds() {
        auto &hub = AgentHub::instance();
        HookClient client;
        QVERIFY(client.waitConnected());
        // Without its last ten bytes the body is shorter than the declared length, so the server
        // goes on waiting. The key is right, which leaves the missing bytes as the only reason to
        // drop it.
        client.send(hookRequest(test::waitForKey(hub.hookKey())->toLatin1(), sample(u"stop"_s)).chopped(10));
        // The server must have taken the connection before the clock moves; otherwise its 30
        // seconds would start only after the advance and not run out.
        QTRY_COMPARE(hub.server().connectionCount(), 1);
        platform::fake().clock.advance(30.0);
        QTRY_VERIFY(client.closed);
        QVERIFY(client.received.isEmpty());
        QVERIFY(hub.sessions().isEmpty());
    }
};

VELMORIX_TEST_MAIN(TestRealClient)
#include "tst_realclient.moc"
