// The hook path against bare baselines over a UNIX socket, measured in the same run:
//  - the round trip through the real hook command (bash, curl) against the same curl request
//    to an echo server that answers at once;
//  - parse and dispatch in process (a socket client, our server and hub) against the same
//    client and the echo server;
//  - 1,000 permission requests held at once and all answered, none lost, against the echo
//    server holding and answering 1,000 requests;
//  - under a descriptor limit of 1,024, 2,000 idle connections that send nothing: the process
//    stays under 5 % of a core, and a hook is answered within a second.
//
// `bench_hooks --idle N PATH` is the helper that holds N idle connections to PATH.
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hooks.h"
#include "bench.h"
#include "platform/clock.h"
#include "platform/fake/fakeplatform.h"
#include "tests/support/waitforkey.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

/// The bare baseline: reads one request (header block and Content-Length bytes) and answers
/// the same empty 200 reply our server sends. With `holdUntil` it answers nobody until that
/// many requests are in, then everybody.
class Echo : public QObject {
public:
    explicit Echo(int holdUntil = 0) : m_holdUntil(holdUntil) {
        const QString path = qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/echo.sock"_s;
        QLocalServer::removeServer(path);
        m_server.setMaxPendingConnections(4096);
        m_server.setListenBacklogSize(4096);
        m_server.listen(path);
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *s = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QLocalSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const qsizetype at = buffer->indexOf("Content-Length: ");
                    const qsizetype length =
                        at < 0 ? 0 : buffer->mid(at + 16, buffer->indexOf('\r', at) - at - 16).toLongLong();
                    if (buffer->size() - end - 4 < length)
                        return;
                    buffer->clear();
                    m_waiting << s;
                    if (m_holdUntil == 0 || m_waiting.size() >= m_holdUntil)
                        answerAll();
                });
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] QString path() const { return m_server.fullServerName(); }
    QByteArray body;

private:
    void answerAll() {
        for (QLocalSocket *s : std::exchange(m_waiting, {})) {
            s->write(HookServer::replyBytes(200, body));
            s->disconnectFromServer();
        }
    }
    QLocalServer m_server;
    int m_holdUntil;
    QList<QLocalSocket *> m_waiting;
};

QByteArray request(const QByteArray &key, const QByteArray &body) {
    return "POST /claude HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Velmorix-Key: " + key +
           "\r\nX-App: \r\nX-Tty: pts/1\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

/// One shell run of the hook line with the event on stdin.
bool runHook(const QString &line, const QByteArray &event) {
    QProcess p;
    p.start(u"bash"_s, {u"-c"_s, line});
    p.write(event);
    p.closeWriteChannel();
    return bench::waitUntil([&] { return p.state() == QProcess::NotRunning; }) && p.exitCode() == 0;
}

/// A socket client that posts one request and waits for the whole reply.
bool roundTrip(const QString &path, const QByteArray &bytes, qsizetype replySize) {
    QLocalSocket s;
    QByteArray got;
    QObject::connect(&s, &QLocalSocket::readyRead, &s, [&] { got += s.readAll(); });
    s.connectToServer(path);
    s.write(bytes);
    s.flush();
    return bench::waitUntil([&] { return got.size() >= replySize; }, 5000);
}

/// `count` clients post at once; answered by `answer` once all are held; true when every client
/// got exactly `expected`.
bool heldMany(const QString &path, const QList<QByteArray> &bodies, const QByteArray &key, const QByteArray &expected,
              const std::function<bool()> &allHeld, const std::function<void()> &answer) {
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    std::vector<QByteArray> got(bodies.size());
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        auto s = std::make_unique<QLocalSocket>();
        QLocalSocket *raw = s.get();
        QObject::connect(raw, &QLocalSocket::readyRead, raw, [raw, &got, i] { got[i] += raw->readAll(); });
        raw->connectToServer(path);
        raw->write(request(key, bodies[i]));
        raw->flush();
        clients.push_back(std::move(s));
    }
    if (!bench::waitUntil(allHeld))
        return false;
    answer();
    if (!bench::waitUntil([&] {
            return std::all_of(got.begin(), got.end(),
                               [&](const QByteArray &g) { return g.size() >= expected.size(); });
        }))
        return false;
    return std::all_of(got.begin(), got.end(), [&](const QByteArray &g) { return g == expected; });
}

/// The helper process: `count` connections to `path` that never send anything, held until
/// standard input closes. Prints "ready" once all are connected.
int holdIdle(int count, const char *path) {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    std::vector<int> held;
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            std::printf("failed after %d\n", i);
            return 1;
        }
        held.push_back(fd);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}

/// Runs the event loop for `ms` milliseconds, sleeping while nothing happens (`waitUntil` polls).
void idleFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

/// CPU time of this process so far, in seconds.
double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--idle") == 0)
        return holdIdle(std::atoi(argv[2]), argv[3]);
    QGuiApplication app(argc, argv);
    auto p = std::make_unique<platform::Platform>();
    p->set<platform::Clock>(std::make_unique<platform::SystemClock>());
    p->set<platform::System>(std::make_unique<platform::FakeSystem>());
    p->set<platform::Keyring>(std::make_unique<platform::FakeKeyring>());
    p->set<platform::Sounds>(std::make_unique<platform::FakeSounds>());
    platform::install(std::move(p));

    auto &hub = AgentHub::instance();
    hub.setPopOpen(false);
    hub.setSound(false);
    hub.setLinked(Agent::claude, true);
    if (!hub.server().listening()) {
        std::printf("hook server could not listen at %s: %s\n", qPrintable(Hooks::socketPath()),
                    qPrintable(hub.errorText()));
        return 1;
    }
    const QString key = *test::waitForKey(hub.hookKey());
    const QString line = Hooks::command(Agent::claude, key).value();
    const QString socket = Hooks::socketPath();
    bool ok = true;

    // 1. The real hook command.
    {
        Echo echo;
        const QString echoLine = Hooks::command(Agent::claude, key, echo.path()).value();
        const QByteArray event =
            R"({"session_id":"bench","hook_event_name":"UserPromptSubmit","cwd":"/w/app","prompt":"go"})";
        runHook(line, event); // warm up both
        runHook(echoLine, event);
        double ours = 1e300, base = 1e300;
        for (int i = 0; i < 20; ++i) { // interleaved, so both see the same machine load
            ours = std::min(ours, bench::bestOf(1, [&] { ok &= runHook(line, event); }));
            base = std::min(base, bench::bestOf(1, [&] { ok &= runHook(echoLine, event); }));
        }
        bench::report("hook round trip through the hook command", ours, base, 1.15);
    }

    // 2. Parse and dispatch in process.
    {
        Echo echo;
        const QByteArray bytes = request(
            key.toLatin1(),
            R"({"session_id":"bench","hook_event_name":"PreToolUse","cwd":"/w/app","tool_name":"Bash","tool_input":{"command":"make"}})");
        const qsizetype size = HookServer::replyBytes(200).size();
        constexpr int n = 200;
        double ours = 1e300, base = 1e300;
        for (int r = 0; r < 5; ++r) {
            ours = std::min(ours, bench::bestOf(1, [&] {
                                      for (int i = 0; i < n; ++i)
                                          ok &= roundTrip(socket, bytes, size);
                                  }) / n);
            base = std::min(base, bench::bestOf(1, [&] {
                                      for (int i = 0; i < n; ++i)
                                          ok &= roundTrip(echo.path(), bytes, size);
                                  }) / n);
        }
        bench::report("parse + dispatch in process", ours, base, 1.5);
    }

    // 3. 1,000 permission requests held at once.
    {
        constexpr int n = 1000;
        QList<QByteArray> bodies;
        for (int i = 0; i < n; ++i)
            bodies
                << R"({"session_id":"s)" + QByteArray::number(i % 25) +
                       R"(","hook_event_name":"PermissionRequest","cwd":"/w/app","tool_name":"Bash","tool_input":{"command":"rm -rf build )" +
                       QByteArray::number(i) + R"("}})";
        const QByteArray allow = HookServer::replyBytes(200, Hooks::decisionReply(true));
        Echo echo(n);
        echo.body = Hooks::decisionReply(true);
        bool allOurs = false, allEcho = false;
        QElapsedTimer t;
        t.start();
        allOurs = heldMany(
            socket, bodies, key.toLatin1(), allow, [&] { return hub.approvals().size() == n; },
            [&] {
                while (!hub.approvals().isEmpty())
                    hub.answer(hub.approvals().first().id, 1);
            });
        const double ours = double(t.nsecsElapsed()) / 1000.0;
        t.restart();
        allEcho = heldMany(
            echo.path(), bodies, key.toLatin1(), allow, [] { return true; }, [] {});
        const double base = double(t.nsecsElapsed()) / 1000.0;
        std::printf("1000 held permission requests: %s\n", allOurs ? "all answered, none lost" : "LOST SOME");
        ok &= allOurs && allEcho;
        bench::report("1000 held permission requests answered", ours, base, 1.5);
    }

    // 4. Idle connections under a descriptor limit of 1,024.
    {
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        constexpr int holders = 4, each = 500;
        std::vector<std::unique_ptr<QProcess>> idle;
        for (int i = 0; i < holders; ++i) {
            auto helper = std::make_unique<QProcess>();
            helper->start(QCoreApplication::applicationFilePath(), {u"--idle"_s, QString::number(each), socket});
            idle.push_back(std::move(helper));
        }
        for (auto &helper : idle) {
            ok &= bench::waitUntil([&] { return helper->canReadLine() || helper->state() == QProcess::NotRunning; });
            ok &= helper->readLine() == "ready\n";
        }
        idleFor(1500); // let the server take them all, and the connections of the last part close
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = cpuSeconds();
        idleFor(2000);
        const double cpu = (cpuSeconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9) * 100.0;
        std::printf("%d idle connections: %d still waiting at the server\n", holders * each,
                    hub.server().waitingCount());
        bench::report("CPU with 2000 idle connections (limit 5 %)", cpu, 5.0, 1.0, "%");

        const QByteArray event =
            R"({"session_id":"bench","hook_event_name":"UserPromptSubmit","cwd":"/w/app","prompt":"under load"})";
        double worst = 0;
        bool delivered = true;
        for (int i = 0; i < 5; ++i) {
            hub.forget(u"claudebench"_s);
            worst = std::max(worst, bench::bestOf(1, [&] { ok &= runHook(line, event); }));
            delivered &= std::any_of(hub.sessions().begin(), hub.sessions().end(),
                                     [](const AgentSession &s) { return s.id == u"claudebench"; });
        }
        std::printf("hooks with 2000 idle connections: %s\n", delivered ? "all delivered" : "SOME LOST");
        ok &= delivered;
        bench::report("slowest hook with 2000 idle connections (limit 1 s)", worst / 1000.0, 1000.0, 1.0, "ms");
        for (auto &helper : idle) {
            helper->closeWriteChannel();
            helper->waitForFinished(5000);
        }
    }

    hub.setLinked(Agent::claude, false);
    return ok ? 0 : 1;
}
