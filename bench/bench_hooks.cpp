// The hook path against bare loopback baselines measured in the same run:
//  - the round trip through the real hook command (bash, curl) against the same curl request
//    to an echo server that answers at once;
//  - parse and dispatch in process (a socket client, our server and hub) against the same
//    client and the echo server;
//  - 1,000 permission requests held at once and all answered, none lost, against the echo
//    server holding and answering 1,000 requests.
#include "agenthub.h"
#include "bench.h"
#include "hooks.h"
#include "platform/clock.h"
#include "platform/fake/fakeplatform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <vector>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

bool waitUntil(const std::function<bool()> &done, int ms = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

/// The bare baseline: reads one request (header block and Content-Length bytes) and answers
/// the same empty 200 reply our server sends. With `holdUntil` it answers nobody until that
/// many requests are in, then everybody.
class Echo : public QObject {
public:
    explicit Echo(int holdUntil = 0) : m_holdUntil(holdUntil) {
        m_server.setListenBacklogSize(1024);
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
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
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    QByteArray body;

private:
    void answerAll() {
        for (QTcpSocket *s : std::exchange(m_waiting, {})) {
            s->write(HookServer::replyBytes(200, body));
            s->disconnectFromHost();
        }
    }
    QTcpServer m_server;
    int m_holdUntil;
    QList<QTcpSocket *> m_waiting;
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
    return waitUntil([&] { return p.state() == QProcess::NotRunning; }) && p.exitCode() == 0;
}

/// A socket client that posts one request and waits for the whole reply.
bool roundTrip(quint16 port, const QByteArray &bytes, qsizetype replySize) {
    QTcpSocket s;
    QByteArray got;
    QObject::connect(&s, &QTcpSocket::readyRead, &s, [&] { got += s.readAll(); });
    s.connectToHost(QHostAddress::LocalHost, port);
    s.write(bytes);
    return waitUntil([&] { return got.size() >= replySize; }, 5000);
}

/// `count` clients post at once; answered by `answer` once all are held; true when every client
/// got exactly `expected`.
bool heldMany(quint16 port, const QList<QByteArray> &bodies, const QByteArray &key, const QByteArray &expected,
              const std::function<bool()> &allHeld, const std::function<void()> &answer) {
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    std::vector<QByteArray> got(bodies.size());
    for (qsizetype i = 0; i < bodies.size(); ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = s.get();
        QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw, &got, i] { got[i] += raw->readAll(); });
        raw->connectToHost(QHostAddress::LocalHost, port);
        raw->write(request(key, bodies[i]));
        clients.push_back(std::move(s));
    }
    if (!waitUntil(allHeld))
        return false;
    answer();
    if (!waitUntil([&] {
            return std::all_of(got.begin(), got.end(),
                               [&](const QByteArray &g) { return g.size() >= expected.size(); });
        }))
        return false;
    return std::all_of(got.begin(), got.end(), [&](const QByteArray &g) { return g == expected; });
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    auto p = std::make_unique<platform::Platform>();
    p->set<platform::Clock>(std::make_unique<platform::SystemClock>());
    p->set<platform::System>(std::make_unique<platform::FakeSystem>());
    p->set<platform::Keyring>(std::make_unique<platform::FakeKeyring>());
    p->set<platform::Sounds>(std::make_unique<platform::FakeSounds>());
    platform::install(std::move(p));

    // One user of port 47821 at a time on this machine (tests of other checkouts too).
    const int lock = ::open("/tmp/velmorix-hook-port.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lock >= 0)
        ::flock(lock, LOCK_EX);

    waitUntil(
        [] {
            QTcpServer probe;
            return probe.listen(QHostAddress::LocalHost, Hooks::port);
        },
        60000);
    auto &hub = AgentHub::instance();
    hub.setPopOpen(false);
    hub.setSound(false);
    hub.setLinked(Agent::claude, true);
    if (!hub.server().listening()) {
        std::printf("hook server could not listen on %d\n", int(Hooks::port));
        return 1;
    }
    const QString key = *hub.hookKey();
    const QString line = Hooks::command(Agent::claude, key).value();
    bool ok = true;

    // 1. The real hook command.
    {
        Echo echo;
        const QString echoLine = QString(line).replace(u":47821/"_s, u":%1/"_s.arg(echo.port()));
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
                                          ok &= roundTrip(Hooks::port, bytes, size);
                                  }) / n);
            base = std::min(base, bench::bestOf(1, [&] {
                                      for (int i = 0; i < n; ++i)
                                          ok &= roundTrip(echo.port(), bytes, size);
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
            Hooks::port, bodies, key.toLatin1(), allow, [&] { return hub.approvals().size() == n; },
            [&] {
                while (!hub.approvals().isEmpty())
                    hub.answer(hub.approvals().first().id, 1);
            });
        const double ours = double(t.nsecsElapsed()) / 1000.0;
        t.restart();
        allEcho = heldMany(
            echo.port(), bodies, key.toLatin1(), allow, [] { return true; }, [] {});
        const double base = double(t.nsecsElapsed()) / 1000.0;
        std::printf("1000 held permission requests: %s\n", allOurs ? "all answered, none lost" : "LOST SOME");
        ok &= allOurs && allEcho;
        bench::report("1000 held permission requests answered", ours, base, 1.5);
    }

    hub.setLinked(Agent::claude, false);
    return ok ? 0 : 1;
}
