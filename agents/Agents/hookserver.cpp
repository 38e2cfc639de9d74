#include "agents/Agents/hookserver.h"
#include "agents/Agents/hooks.h"
#include "agents/Agents/hookwire.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSocketNotifier>
#include <QtCore/QStringList>
#include <QtNetwork/QLocalSocket>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {

namespace {
constexpr qint64 readChunk = 262144;
constexpr qint64 watchChunk = 1024;
constexpr auto incompleteLimit = 30s;
constexpr auto closeDelay = 1s;
constexpr auto retryDelay = 20s;
/// Accepting again after descriptors ran out, when no connection of ours closed meanwhile.
constexpr auto resumeDelay = 1s;
/// Connections taken per wake-up, so that a flood does not hold the main thread.
constexpr int acceptBurst = 256;

/// Lets the process use every descriptor it may: a held request keeps its connection open, and
/// the soft limit is often far below the hard one.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

/// Makes the socket's folder owner-only when it is missing; refuses one that is a link, not a
/// folder, another user's or open to anyone else. The check is made on the folder itself,
/// without following a link at its name.
std::optional<HookServer::Failure> prepareFolder(const QByteArray &folder) {
    if (::mkdir(folder.constData(), 0700) == 0)
        ::chmod(folder.constData(), 0700); // whatever the umask took away
    else if (errno != EEXIST)
        return HookServer::Failure::failed;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? HookServer::Failure::badFolder : HookServer::Failure::failed;
    struct stat st {};
    const bool read = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!read)
        return HookServer::Failure::failed;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return HookServer::Failure::badFolder;
    return std::nullopt;
}
} // namespace

/// The connections that are still reading, oldest first, and the bytes they hold together.
struct HookServer::Budget {
    QList<HookConnection *> waiting;
    qint64 bytes = 0;
};

/// One accepted connection: reads until a whole request is there, hands it over, watches the
/// peer while the hub holds it, and closes one second after the reply. While it reads it counts
/// against the server's budget for waiting connections.
class HookConnection : public QObject {
    Q_OBJECT
public:
    struct Shared {
        bool replied = false;
        QPointer<HookConnection> connection;
    };
    enum class Phase { reading, handedOver, done };

    HookConnection(HookServer *server, QLocalSocket *socket, QByteArray key, HookServer::RequestCallback request,
                   std::shared_ptr<HookServer::Budget> budget, const QByteArray &first)
        : QObject(server), m_socket(socket), m_key(std::move(key)), m_request(std::move(request)),
          m_budget(std::move(budget)), m_shared(std::make_shared<Shared>()) {
        m_shared->connection = this;
        m_budget->waiting.append(this);
        socket->setParent(this);
        socket->setReadBufferSize(readChunk);
        connect(socket, &QLocalSocket::readyRead, this, &HookConnection::readable);
        connect(socket, &QLocalSocket::disconnected, this, &HookConnection::ended);
        connect(socket, &QLocalSocket::errorOccurred, this, &HookConnection::ended);
        // A hook sends its request at once; one that never completes is given up.
        connect(&m_deadline, &platform::Timer::timeout, this, [this] {
            if (m_phase == Phase::reading)
                abandon();
        });
        connect(&m_closer, &platform::Timer::timeout, this, &HookConnection::finish);
        m_deadline.start(incompleteLimit);
        if (!first.isEmpty())
            received(first);
        readable();
    }
    ~HookConnection() override { leaveReading(); }

    void send(int status, const QByteArray &body) {
        setPhase(Phase::done);
        if (m_socket->state() == QLocalSocket::ConnectedState)
            m_socket->write(HookServer::replyBytes(status, body));
        m_closer.start(closeDelay);
    }

    /// Cancels without a reply.
    void abandon() {
        setPhase(Phase::done);
        m_socket->abort();
        finish();
    }

private:
    void setPhase(Phase phase) {
        if (phase != Phase::reading)
            leaveReading();
        m_phase = phase;
    }

    /// Gives back what this connection took of the budget, once.
    void leaveReading() {
        if (!m_counted)
            return;
        m_counted = false;
        m_deadline.stop();
        m_budget->waiting.removeOne(this);
        m_budget->bytes -= m_buffer.size();
        m_buffer = QByteArray();
    }

    void readable() {
        while (m_socket->bytesAvailable() > 0) {
            if (m_phase != Phase::reading) {
                // Watching a handed-over request, or a reply already went out: discard.
                m_socket->read(watchChunk);
                continue;
            }
            received(m_socket->read(readChunk));
        }
    }

    void received(const QByteArray &chunk) {
        if (m_budget->bytes + chunk.size() > HookServer::maxWaitingBytes) {
            abandon();
            return;
        }
        m_buffer += chunk;
        m_budget->bytes += chunk.size();
        take(HookServer::parse(m_buffer, m_key));
    }

    void take(const HookServer::Request::Result &result) {
        using Kind = HookServer::Request::Result::Kind;
        switch (result.kind) {
        case Kind::bad:
            send(result.status, {});
            break;
        case Kind::ok:
            handOver(result.request);
            break;
        case Kind::more:
            if (m_buffer.size() > HookServer::maxBuffer)
                abandon();
            else if (result.expected > m_buffer.capacity())
                m_buffer.reserve(result.expected); // one allocation for the rest of the body
            break;
        }
    }

    void handOver(const HookServer::Request &request) {
        setPhase(Phase::handedOver);
        HookServer::Reply reply = [shared = m_shared](std::optional<QByteArray> body) {
            if (shared->replied)
                return;
            shared->replied = true;
            if (shared->connection)
                shared->connection->send(200, body.value_or(QByteArray()));
        };
        m_close = m_request(request.agent, request.app, request.tty, request.body, std::move(reply));
        if (!m_shared->replied && m_socket->state() != QLocalSocket::ConnectedState)
            peerClosed();
    }

    /// The peer finished, failed or went away.
    void ended() {
        if (m_phase == Phase::done) {
            // Replied and the client has gone: nothing is left for the close timer to do. The
            // socket reports the peer's close as an error first, while it still reads as
            // connected, and then as the end: the end is what finishes it.
            if (m_closer.isActive() && m_socket->state() != QLocalSocket::ConnectedState)
                finish();
            return;
        }
        if (m_ending)
            return;
        m_ending = true;
        switch (m_phase) {
        case Phase::reading:
            readable(); // what came with the end still counts
            if (m_phase == Phase::reading)
                abandon();
            else if (m_phase == Phase::handedOver)
                peerClosed();
            break;
        case Phase::handedOver:
            peerClosed();
            break;
        case Phase::done:
            break;
        }
    }

    void peerClosed() {
        if (m_shared->replied)
            return;
        m_shared->replied = true;
        setPhase(Phase::done);
        auto close = std::move(m_close);
        finish();
        if (close)
            close();
    }

    void finish() {
        leaveReading();
        m_closer.stop();
        m_shared->connection = nullptr;
        disconnect(m_socket, nullptr, this, nullptr);
        if (m_socket->state() != QLocalSocket::UnconnectedState)
            m_socket->close();
        deleteLater();
    }

    QLocalSocket *m_socket;
    QByteArray m_key;
    HookServer::RequestCallback m_request;
    std::shared_ptr<HookServer::Budget> m_budget;
    std::shared_ptr<Shared> m_shared;
    HookServer::CloseAction m_close;
    QByteArray m_buffer;
    Phase m_phase = Phase::reading;
    bool m_counted = true;
    bool m_ending = false;
    platform::Timer m_deadline;
    platform::Timer m_closer;
};

HookServer::HookServer(QObject *parent)
    : QObject(parent), m_budget(std::make_shared<Budget>()), m_scratch(readChunk, Qt::Uninitialized) {
    connect(&m_retry, &platform::Timer::timeout, this, [this] { start(m_key, m_socket, m_failure, m_request); });
    connect(&m_resume, &platform::Timer::timeout, this, &HookServer::resumeAccepting);
}

HookServer::~HookServer() { stop(); }

void HookServer::start(const QString &key, const QString &socket, FailureAction failure, RequestCallback request) {
    if (listening())
        return;
    // One retry chain at most: a start cancels the pending one.
    m_retry.stop();
    m_key = key;
    m_socket = socket;
    m_failure = std::move(failure);
    m_request = std::move(request);
    raiseDescriptorLimit();
    if (const auto failure = listen())
        failed(*failure);
}

std::optional<HookServer::Failure> HookServer::listen() {
    if (!Hooks::validKey(m_key))
        return Failure::badKey;
    if (!Hooks::validSocketPath(m_socket))
        return Failure::badPath;
    const QByteArray path = QFile::encodeName(m_socket);
    if (const auto refused = prepareFolder(QFile::encodeName(QFileInfo(m_socket).path())))
        return refused;

    // One server per user: whoever holds the lock owns the socket's name.
    const QByteArray lockName = QFile::encodeName(QFileInfo(m_socket).path() + u"/hooks.lock"_s);
    const int lock = ::open(lockName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0)
        return Failure::failed;
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(lock);
        return held ? Failure::busy : Failure::failed;
    }

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size())); // fits: the path is valid
    // A socket left by a server that has gone; with the lock held nobody else serves there.
    ::unlink(path.constData());
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(path.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        if (fd >= 0)
            ::close(fd);
        ::close(lock);
        return Failure::failed;
    }
    m_listener = fd;
    m_lock = lock;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HookServer::acceptPending);
    return std::nullopt;
}

void HookServer::failed(Failure failure) {
    if (m_failure)
        m_failure(failure);
    if (failure == Failure::busy || failure == Failure::failed)
        m_retry.start(retryDelay);
}

void HookServer::stop() {
    m_retry.stop();
    m_resume.stop();
    if (m_notifier) {
        // Stopping may come from a hook handled while the notifier reports a connection.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_socket).constData());
        m_listener = -1;
    }
    if (m_lock >= 0) {
        ::close(m_lock); // lets the lock go, after the socket's name was given up
        m_lock = -1;
    }
}

bool HookServer::accepting() const { return m_notifier && m_notifier->isEnabled(); }

int HookServer::connectionCount() const {
    return int(findChildren<HookConnection *>(Qt::FindDirectChildrenOnly).size());
}

int HookServer::waitingCount() const { return int(m_budget->waiting.size()); }

void HookServer::acceptPending() {
    for (int i = 0; i < acceptBurst && m_listener >= 0; ++i) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            adopt(fd);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        // Out of descriptors or memory (or an error accepting would only repeat): the connection
        // stays queued, and asking again at once would spin.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            pauseAccepting();
        return;
    }
}

void HookServer::adopt(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    // What the client has sent already: a hook writes its whole request right after connecting,
    // and a whole request does not wait, so it never counts against the waiting limit.
    const ssize_t n = ::recv(fd, m_scratch.data(), size_t(m_scratch.size()), MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        ::close(fd);
        return;
    }
    const QByteArray first(m_scratch.constData(), n > 0 ? qsizetype(n) : 0);
    // With every place taken the oldest waiting connection gives way. A hook may connect a moment
    // before it writes, and it sends at once: the one that has waited longest is the least likely
    // to be a hook, and the newest must not be turned away by those that hold on doing nothing.
    if (m_budget->waiting.size() >= maxWaiting && parse(first, m_key.toUtf8()).kind == Request::Result::Kind::more)
        m_budget->waiting.first()->abandon();
    auto *socket = new QLocalSocket;
    if (!socket->setSocketDescriptor(qintptr(fd), QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        delete socket;
        ::close(fd);
        return;
    }
    auto *connection = new HookConnection(this, socket, m_key.toUtf8(), m_request, m_budget, first);
    connect(connection, &QObject::destroyed, this, &HookServer::resumeAccepting);
}

void HookServer::pauseAccepting() {
    if (!m_notifier)
        return;
    m_notifier->setEnabled(false);
    m_resume.start(resumeDelay);
}

void HookServer::resumeAccepting() {
    m_resume.stop();
    if (m_notifier && !m_notifier->isEnabled())
        m_notifier->setEnabled(true);
}

} // namespace velmorix

#include "hookserver.moc"
