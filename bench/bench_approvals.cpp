// The real app with its views on a private display and bus, under the two loads that used to stall
// it, with a probe that keeps sending a short hook on its own thread and times each answer:
//  - cards: a 1 MB and a 15 MB one-line command each build their approval card while the probe is
//    answered within 200 ms; a second and a third 1 MB card raise resident memory by less than
//    50 MB together;
//  - held: 1,000 permission requests held at once with the island open on the code tab, in three
//    rounds: the probe is answered within 100 ms throughout, every request is answered exactly
//    once, and the second and third rounds raise resident memory by less than 50 MB.
// The same probe against the same app at rest, measured first in the same run, is shown beside
// the figures under load.
// The app tells when a card is laid out and how many approvals it shows through its
// "velmorix.code" debug category, turned on here; its standard error must hold nothing else that
// a player of notice sounds would print.
#include "bench.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

const QByteArray key = "5a0c1e2d3b4f5a6e7d8c9b0a1f2e3d4c5b6a7f8e9d0c1b2a";

QString socketPath() { return qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/velmorix/hooks.sock"_s; }

QByteArray request(const QByteArray &body) {
    return "POST /claude HTTP/1.1\r\nHost: localhost\r\nX-Velmorix-Key: " + key +
           "\r\nX-Tty: \r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

QByteArray event(const QByteArray &session, const QByteArray &name, const QByteArray &extra = {}) {
    return R"({"session_id":")" + session + R"(","hook_event_name":")" + name + R"(","cwd":"/w/app")" + extra + "}";
}

QByteArray permission(const QByteArray &session, const QByteArray &command) {
    return event(session, "PermissionRequest", R"(,"tool_name":"Bash","tool_input":{"command":")" + command + R"("})");
}

int connectTo(const QString &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

/// A reply is whole once its headers and its Content-Length bytes are in.
bool wholeReply(const QByteArray &got) {
    const qsizetype end = got.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    static const QRegularExpression length(u"Content-Length: (\\d+)"_s, QRegularExpression::CaseInsensitiveOption);
    const auto m = length.match(QString::fromLatin1(got.left(end)));
    return got.size() - end - 4 >= (m.hasMatch() ? m.captured(1).toLongLong() : 0);
}

/// One hook sent and its answer read, blocking; the time taken in milliseconds, or a negative
/// number when no whole 200 reply came within five seconds.
double oneHook(const QByteArray &body) {
    const auto t0 = Clock::now();
    const int fd = connectTo(socketPath());
    if (fd < 0)
        return -1;
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    QByteArray got;
    bool ok = writeAll(fd, request(body));
    while (ok && !wholeReply(got)) {
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            ok = false;
        else
            got.append(buffer, n);
    }
    ::close(fd);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return ok && got.startsWith("HTTP/1.1 200") ? ms : -1;
}

/// Sends a short hook every 10 ms on its own thread and keeps the slowest answer since the last
/// `take`.
class Probe {
public:
    Probe() {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const double ms = oneHook(event("probe", "UserPromptSubmit", R"(,"prompt":"still there?")"));
                {
                    std::lock_guard lock(m_mutex);
                    ++m_count;
                    if (ms < 0)
                        ++m_failed;
                    else
                        m_worst = std::max(m_worst, ms);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Probe() {
        m_stop = true;
        m_thread.join();
    }
    struct Figures {
        double worst = 0;
        int count = 0;
        int failed = 0;
    };
    /// The slowest answer since the last call; the counts are of the whole run.
    Figures take() {
        std::lock_guard lock(m_mutex);
        const Figures f{m_worst, m_count, m_failed};
        m_worst = 0;
        return f;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    double m_worst = 0;
    int m_count = 0, m_failed = 0;
};

/// The app's standard error, read as it grows.
class AppLog {
public:
    explicit AppLog(QString path) : m_path(std::move(path)) {}
    QByteArray all() const {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    /// Waits until a line after `from` matches; returns its match, or none after `ms`.
    QRegularExpressionMatch waitFor(const QRegularExpression &re, qsizetype from, int ms = 60000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            const QString text = QString::fromUtf8(all().mid(from));
            QRegularExpressionMatch last;
            for (const auto &m : re.globalMatch(text))
                last = m;
            if (last.hasMatch())
                return last;
            QThread::msleep(5);
        }
        return {};
    }
    qsizetype size() const { return all().size(); }

private:
    QString m_path;
};

double rssMiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

/// Held requests: sent, then read until each has its reply and was closed.
struct Held {
    int fd = -1;
    QByteArray got;
    bool closed = false;
};

/// Reads what the held connections receive until all are closed or `ms` pass.
void collect(std::vector<Held> &held, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        std::vector<pollfd> fds;
        std::vector<Held *> owners;
        for (Held &h : held)
            if (!h.closed) {
                fds.push_back({h.fd, POLLIN, 0});
                owners.push_back(&h);
            }
        if (fds.empty())
            return;
        if (::poll(fds.data(), fds.size(), 100) <= 0)
            continue;
        for (size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                owners[i]->got.append(buffer, n);
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                owners[i]->closed = true;
                ::close(owners[i]->fd);
            }
        }
    }
}

/// Whether the bytes are exactly one whole 200 reply.
bool answeredOnce(const QByteArray &got) {
    return got.startsWith("HTTP/1.1 200") && got.count("HTTP/1.1") == 1 && wholeReply(got);
}

struct Run {
    QProcess app;
    std::unique_ptr<AppLog> log;
    bool ok = true;
};

bool setUp() {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, u"Velmorix"_s, u"Velmorix"_s);
    settings.setValue(u"welcomed"_s, true);
    settings.setValue(u"agents"_s, QStringList{u"claude"_s});
    settings.sync();
    // No keyring on this bus: the key is the one in the data folder.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME") + u"/Velmorix"_s;
    QDir().mkpath(data);
    ::chmod(QFile::encodeName(data).constData(), 0700);
    QFile f(data + u"/hook-key"_s);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(key + '\n');
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

bool startApp(Run &run, const QString &appPath) {
    const QString logPath = qEnvironmentVariable("TMPDIR", u"/tmp"_s) + u"/velmorix-stderr.log"_s;
    QFile::remove(logPath);
    run.log = std::make_unique<AppLog>(logPath);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_LOGGING_RULES"_s, u"velmorix.code.debug=true"_s);
    env.insert(u"QT_FORCE_STDERR_LOGGING"_s, u"1"_s);
    env.insert(u"QT_MESSAGE_PATTERN"_s, u"%{category}: %{message}"_s);
    run.app.setProcessEnvironment(env);
    run.app.setStandardOutputFile(QProcess::nullDevice());
    run.app.setStandardErrorFile(logPath);
    run.app.start(appPath, {});
    if (!run.app.waitForStarted())
        return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000) {
        if (oneHook(event("probe", "SessionStart")) >= 0)
            return true;
        QThread::msleep(50);
    }
    return false;
}

/// Stops the run: the app quits and what it printed is checked.
bool finish(Run &run) {
    run.app.terminate();
    if (!run.app.waitForFinished(10000)) {
        std::printf("the app did not quit on SIGTERM\n");
        run.app.kill();
        run.app.waitForFinished(5000);
        return false;
    }
    const QByteArray err = run.log->all();
    QByteArrayList other;
    for (const QByteArray &line : err.split('\n'))
        if (!line.isEmpty() && !line.startsWith("velmorix.code:"))
            other << line;
    const bool quiet = !err.contains("Connection failure") && !err.contains("paplay") && !err.contains("pa_context");
    std::printf("the app's standard error: %s; %lld other lines%s%s\n",
                quiet ? "no sound player's messages" : "A SOUND PLAYER'S MESSAGES", qlonglong(other.size()),
                other.isEmpty() ? "" : ", the first: ", other.isEmpty() ? "" : other.first().left(200).constData());
    return quiet;
}

double restingProbe(Probe &probe, int ms) {
    probe.take();
    QThread::msleep(ms);
    return probe.take().worst;
}

/// One one-line command of `size` bytes as a held permission request: the time until its card is
/// laid out, then it is released by its session's end. False when the card never came.
bool oneCard(Run &run, Probe &probe, const QByteArray &session, qsizetype size, double *cardMs, double *worstMs,
             double *heldRss) {
    QByteArray command(size, 'x');
    for (qsizetype i = 0; i < size; i += 97)
        command[i] = char('a' + i % 26);
    probe.take();
    const qsizetype from = run.log->size();
    const auto t0 = Clock::now();
    Held held;
    held.fd = connectTo(socketPath());
    if (held.fd < 0 || !writeAll(held.fd, request(permission(session, command))))
        return false;
    const auto card = run.log->waitFor(QRegularExpression(u"card \\S+ shows (\\d+) units"_s), from);
    *cardMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    QThread::msleep(300);
    *heldRss = rssMiB(run.app.processId());
    oneHook(event(session, "SessionEnd"));
    std::vector<Held> one{held};
    collect(one, 10000);
    *worstMs = probe.take().worst;
    if (!card.hasMatch()) {
        std::printf("  no card was laid out for the %lld-byte command\n", qlonglong(size));
        return false;
    }
    std::printf("  %5.1f MB command: card laid out in %.0f ms, %s units shown; answered %s; slowest probe %.1f ms\n",
                double(size) / 1e6, *cardMs, qPrintable(card.captured(1)),
                answeredOnce(one[0].got) ? "once" : "NOT ONCE", *worstMs);
    return answeredOnce(one[0].got);
}

bool cards(const QString &appPath) {
    Run run;
    if (!startApp(run, appPath)) {
        std::printf("cards: the app did not answer hooks at %s\n", qPrintable(socketPath()));
        return false;
    }
    Probe probe;
    const double resting = restingProbe(probe, 2000);
    bool ok = true;
    double cardMs = 0, worst = 0, held = 0, slowest = 0;
    std::vector<double> settled;
    const auto settle = [&] {
        QThread::msleep(1500); // the reply's connection closes a second after it
        settled.push_back(rssMiB(run.app.processId()));
    };
    std::printf("cards:\n");
    for (int i = 1; i <= 3; ++i) {
        ok &= oneCard(run, probe, "one-mb-" + QByteArray::number(i), 1000 * 1000, &cardMs, &worst, &held);
        slowest = std::max(slowest, worst);
        settle();
        std::printf("  resident memory: %.1f MiB with the card, %.1f MiB after it\n", held, settled.back());
    }
    ok &= oneCard(run, probe, "fifteen-mb", 15 * 1000 * 1000, &cardMs, &worst, &held);
    slowest = std::max(slowest, worst);
    settle();
    std::printf("  resident memory: %.1f MiB with the 15 MB card, %.1f MiB after it\n", held, settled.back());
    const Probe::Figures lost = probe.take();
    ok &= lost.failed == 0;
    ok &= velmorix::bench::report("slowest probe while cards are built (limit 200 ms)", slowest, 200.0, 1.0, "ms");
    std::printf("  probe at rest: slowest %.1f ms; %d probes under load, %d unanswered\n", resting, lost.count,
                lost.failed);
    // Memory handed back counts as none added.
    ok &= velmorix::bench::report("resident memory added by the second and third 1 MB cards (limit 50 MiB)",
                                  std::max(0.0, settled[2] - settled[0]), 50.0, 1.0, "MiB");
    ok &= finish(run);
    return ok;
}

/// One round of `n` held requests: sent in groups as the app takes them, held while the probe
/// runs, then released by the end of each session. Returns the number answered exactly once.
int heldRound(Run &run, Probe &probe, int round, int n, double *worstMs) {
    std::vector<Held> held(n);
    const qsizetype from = run.log->size();
    constexpr int group = 50, sessions = 25;
    int sent = 0;
    while (sent < n) {
        for (int i = sent; i < std::min(n, sent + group); ++i) {
            held[i].fd = connectTo(socketPath());
            const QByteArray session = "r" + QByteArray::number(round) + "s" + QByteArray::number(i % sessions);
            if (held[i].fd < 0 ||
                !writeAll(held[i].fd, request(permission(session, "make target-" + QByteArray::number(i)))))
                held[i].closed = true;
        }
        sent = std::min(n, sent + group);
        // taken once the code tab counts them
        if (!run.log->waitFor(QRegularExpression(u"approvals %1\\b"_s.arg(sent)), from, 20000).hasMatch()) {
            std::printf("  round %d: the code tab never counted %d approvals\n", round, sent);
            break;
        }
    }
    const double sending = probe.take().worst;
    QThread::msleep(2000); // held, with the island open on the card
    const double holding = probe.take().worst;
    for (int s = 0; s < sessions; ++s)
        oneHook(event("r" + QByteArray::number(round) + "s" + QByteArray::number(s), "Stop"));
    collect(held, 20000);
    const double releasing = probe.take().worst;
    std::printf("  round %d: slowest probe while sending %.1f ms, holding %.1f ms, releasing %.1f ms\n", round, sending,
                holding, releasing);
    *worstMs = std::max({sending, holding, releasing});
    int once = 0;
    for (Held &h : held) {
        once += answeredOnce(h.got) ? 1 : 0;
        if (!h.closed)
            ::close(h.fd);
    }
    return once;
}

bool heldRequests(const QString &appPath) {
    Run run;
    if (!startApp(run, appPath)) {
        std::printf("held: the app did not answer hooks at %s\n", qPrintable(socketPath()));
        return false;
    }
    Probe probe;
    const double resting = restingProbe(probe, 2000);
    constexpr int n = 1000;
    bool ok = true;
    double slowest = 0;
    std::vector<double> rss;
    std::printf("held:\n");
    for (int round = 1; round <= 3; ++round) {
        QElapsedTimer t;
        t.start();
        double worst = 0;
        const int once = heldRound(run, probe, round, n, &worst);
        QThread::msleep(1500);
        rss.push_back(rssMiB(run.app.processId()));
        slowest = std::max(slowest, worst);
        ok &= once == n;
        std::printf("  round %d: %d of %d answered exactly once in %.1f s; slowest probe %.1f ms; resident %.1f MiB\n",
                    round, once, n, double(t.elapsed()) / 1000.0, worst, rss.back());
    }
    const Probe::Figures lost = probe.take();
    ok &= lost.failed == 0;
    ok &= velmorix::bench::report("slowest probe with 1000 held requests (limit 100 ms)", slowest, 100.0, 1.0, "ms");
    std::printf("  probe at rest: slowest %.1f ms; %d probes under load, %d unanswered\n", resting, lost.count,
                lost.failed);
    ok &= velmorix::bench::report("resident memory added by the second and third rounds (limit 50 MiB)",
                                  std::max(0.0, rss[2] - rss[0]), 50.0, 1.0, "MiB");
    ok &= finish(run);
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is known
    const QString appPath = qEnvironmentVariable("VELMORIX_APP");
    if (appPath.isEmpty() || !setUp()) {
        std::printf("approvals: VELMORIX_APP must name the app, and the data folder must be writable\n");
        return 1;
    }
    const QString only = qEnvironmentVariable("VELMORIX_BENCH_PART"); // "cards" or "held"; both when unset
    bool ok = true;
    if (only.isEmpty() || only == u"cards")
        ok &= cards(appPath);
    if (only.isEmpty() || only == u"held")
        ok &= heldRequests(appPath);
    return ok ? 0 : 1;
}
