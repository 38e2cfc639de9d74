#pragma once
// The loopback HTTP server the agents' hook commands post their events to: one request per
// connection, checked here, handed to the hub with a one-shot reply action, and closed one
// second after its reply.

#include "agent.h"
#include "platform/clock.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <functional>
#include <optional>

class QTcpServer;

namespace velmorix {

class HookConnection;

class HookServer : public QObject {
    Q_OBJECT
public:
    /// One accepted request.
    struct Request {
        Agent agent = Agent::claude;
        /// The filtered "X-App" value, may be empty.
        QString app;
        /// The filtered "X-Tty" value, may be empty.
        QString tty;
        /// Exactly Content-Length bytes.
        QByteArray body;
        bool operator==(const Request &) const = default;

        struct Result;
    };

    /// Answers a handed-over request: the bytes become the body, none sends an empty body.
    /// Only the first call sends anything.
    using Reply = std::function<void(std::optional<QByteArray>)>;
    /// Run when the agent closes its connection before the reply was sent.
    using CloseAction = std::function<void()>;
    using RequestCallback =
        std::function<CloseAction(Agent, const QString &app, const QString &tty, const QByteArray &body, Reply reply)>;

    /// Limits of the wire format.
    static constexpr qsizetype maxHeader = 16384;
    static constexpr qint64 maxBody = 16777216;
    static constexpr qsizetype maxBuffer = maxHeader + maxBody;

    explicit HookServer(QObject *parent = nullptr);
    ~HookServer() override;

    /// Listens on 127.0.0.1:port unless a listener exists. When listening fails, `failure` runs
    /// and another start is tried 20 seconds later.
    void start(const QString &key, quint16 port, std::function<void()> failure, RequestCallback request);
    /// Cancels the pending retry and the listener. Held requests stay open and can be answered.
    void stop();

    [[nodiscard]] bool listening() const { return m_listener != nullptr; }
    [[nodiscard]] bool retryPending() const { return m_retry.isActive(); }
    /// Open connections, handed over or not.
    [[nodiscard]] int connectionCount() const;

    /// Reads what a connection has sent so far, checks in their fixed order: 431 while the
    /// header block is incomplete and too long, 403 origin, 403 key, 404 line/method/target,
    /// 413 length; then the body, the app and the tty values.
    [[nodiscard]] static Request::Result parse(const QByteArray &buffer, const QByteArray &key);
    /// A whole reply: status line, the three headers, the body.
    [[nodiscard]] static QByteArray replyBytes(int status, const QByteArray &body = {});
    /// The tty value as the hub keeps it: "tty" and letters or digits (at most 19 characters),
    /// or "pts/" and one to six digits; anything else reads as empty.
    [[nodiscard]] static QString filterTty(const QString &value);
    [[nodiscard]] static QString filterApp(const QString &value);

private:
    void listenerFailed(QTcpServer *listener);
    void accept();

    QString m_key;
    quint16 m_port = 0;
    std::function<void()> m_failure;
    RequestCallback m_request;
    QTcpServer *m_listener = nullptr;
    platform::Timer m_retry;
};

/// What a connection has sent so far amounts to.
struct HookServer::Request::Result {
    enum class Kind { bad, ok, more };
    Kind kind = Kind::more;
    /// The HTTP status of a refusal.
    int status = 0;
    Request request;
    static Result bad(int status) { return {Kind::bad, status, {}}; }
    static Result ok(Request request) { return {Kind::ok, 0, std::move(request)}; }
    static Result more() { return {}; }
    bool operator==(const Result &) const = default;
};

} // namespace velmorix
