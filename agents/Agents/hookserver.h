#pragma once
// The HTTP server the agents' hook commands post their events to, on a UNIX socket in a folder
// only the user can enter: one request per connection, checked here, handed to the hub with a
// one-shot reply action, and closed one second after its reply.

#include "agents/Agents/agent.h"
#include "agents/Agents/hookwire.h"
#include "platform/clock.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace velmorix {

class HookConnection;

class HookServer : public QObject {
    Q_OBJECT
public:
    /// One accepted request (see hookwire.h).
    using Request = HookRequest;

    /// Why the server is not listening.
    enum class Failure {
        /// Another server of this user holds the lock beside the socket. Retried every 20 seconds.
        busy,
        /// The socket could not be made, bound or listened on. Retried every 20 seconds.
        failed,
        /// The socket's folder is not the user's alone: another owner, open to others, or a link.
        badFolder,
        /// The socket path is not one a hook command can carry.
        badPath,
        /// The key is not a hook key.
        badKey,
    };
    Q_ENUM(Failure)

    /// Answers a handed-over request: the bytes become the body, none sends an empty body.
    /// Only the first call sends anything.
    using Reply = std::function<void(std::optional<QByteArray>)>;
    /// Run when the agent closes its connection before the reply was sent.
    using CloseAction = std::function<void()>;
    using RequestCallback =
        std::function<CloseAction(Agent, const QString &app, const QString &tty, const QByteArray &body, Reply reply)>;
    using FailureAction = std::function<void(Failure)>;

    /// Limits of the wire format.
    static constexpr qsizetype maxHeader = hookwire::maxHeader;
    static constexpr qint64 maxBody = hookwire::maxBody;
    static constexpr qsizetype maxBuffer = hookwire::maxBuffer;
    /// Connections that have not delivered a whole request yet: how many may wait at once (one
    /// more makes the oldest give way), and how many bytes they may hold together (a chunk that
    /// would go over closes its connection). Held requests count in neither.
    static constexpr int maxWaiting = 64;
    static constexpr qint64 maxWaitingBytes = 64 * 1024 * 1024;

    explicit HookServer(QObject *parent = nullptr);
    ~HookServer() override;

    /// Listens on the UNIX socket at `socket` unless already listening. The socket's folder is
    /// made owner-only when missing and refused when it is not the user's alone; a lock beside
    /// the socket keeps one server per user. When listening is not possible `failure` runs, and
    /// for `busy` and `failed` another start is tried 20 seconds later.
    void start(const QString &key, const QString &socket, FailureAction failure, RequestCallback request);
    /// Cancels the pending retry, closes the listener, removes its socket and lets the lock go.
    /// Held requests stay open and can be answered.
    void stop();

    [[nodiscard]] bool listening() const { return m_listener >= 0; }
    [[nodiscard]] bool retryPending() const { return m_retry.isActive(); }
    /// False while accepting waits for descriptors to come free.
    [[nodiscard]] bool accepting() const;
    /// Open connections, handed over or not.
    [[nodiscard]] int connectionCount() const;
    /// Connections that have not delivered a whole request yet.
    [[nodiscard]] int waitingCount() const;

    /// The wire format, as hookwire.h has it.
    [[nodiscard]] static Request::Result parse(const QByteArray &buffer, const QByteArray &key) {
        return hookwire::parse(buffer, key);
    }
    [[nodiscard]] static QByteArray replyBytes(int status, const QByteArray &body = {}) {
        return hookwire::replyBytes(status, body);
    }
    [[nodiscard]] static QString filterTty(const QString &value) { return hookwire::filterTty(value); }
    [[nodiscard]] static QString filterApp(const QString &value) { return hookwire::filterApp(value); }

private:
    friend class HookConnection;
    struct Budget;

    /// Takes the lock, binds and listens; the failure when that is not possible.
    std::optional<Failure> listen();
    void failed(Failure failure);
    void acceptPending();
    void adopt(int fd);
    void pauseAccepting();
    void resumeAccepting();

    QString m_key;
    QString m_socket;
    FailureAction m_failure;
    RequestCallback m_request;
    int m_listener = -1;
    int m_lock = -1;
    QSocketNotifier *m_notifier = nullptr;
    platform::Timer m_retry;
    platform::Timer m_resume;
    std::shared_ptr<Budget> m_budget;
    QByteArray m_scratch;
};

} // namespace velmorix
