#include "hookserver.h"

#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {

namespace {
constexpr qint64 readChunk = 262144;
constexpr qint64 watchChunk = 1024;
constexpr auto incompleteLimit = 30s;
constexpr auto closeDelay = 1s;
constexpr auto retryDelay = 20s;

bool asciiAlnum(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

QString trimSpacesAndTabs(const QString &s) {
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

/// An optional sign then decimal digits only; none when unreadable or out of range.
std::optional<qint64> decimal(const QString &text) {
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}
} // namespace

/// One accepted connection: reads until a whole request is there, hands it over, watches the
/// peer while the hub holds it, and closes one second after the reply.
class HookConnection : public QObject {
    Q_OBJECT
public:
    struct Shared {
        bool replied = false;
        QPointer<HookConnection> connection;
    };
    enum class Phase { reading, handedOver, done };

    HookConnection(HookServer *server, QTcpSocket *socket, QByteArray key, HookServer::RequestCallback request)
        : QObject(server), m_socket(socket), m_key(std::move(key)), m_request(std::move(request)),
          m_shared(std::make_shared<Shared>()) {
        m_shared->connection = this;
        socket->setParent(this);
        socket->setReadBufferSize(readChunk);
        connect(socket, &QTcpSocket::readyRead, this, &HookConnection::readable);
        connect(socket, &QTcpSocket::disconnected, this, &HookConnection::ended);
        connect(socket, &QTcpSocket::errorOccurred, this, &HookConnection::ended);
        // A hook sends its request at once; one that never completes is given up.
        connect(&m_deadline, &platform::Timer::timeout, this, [this] {
            if (m_phase == Phase::reading)
                abandon();
        });
        connect(&m_closer, &platform::Timer::timeout, this, &HookConnection::finish);
        m_deadline.start(incompleteLimit);
        readable();
    }

    void send(int status, const QByteArray &body) {
        m_phase = Phase::done;
        m_deadline.stop();
        if (m_socket->state() == QAbstractSocket::ConnectedState)
            m_socket->write(HookServer::replyBytes(status, body));
        m_closer.start(closeDelay);
    }

private:
    void readable() {
        while (m_socket->bytesAvailable() > 0) {
            if (m_phase != Phase::reading) {
                // Watching a handed-over request, or a reply already went out: discard.
                m_socket->read(watchChunk);
                continue;
            }
            m_buffer += m_socket->read(readChunk);
            take(HookServer::parse(m_buffer, m_key));
        }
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
            break;
        }
    }

    void handOver(const HookServer::Request &request) {
        m_phase = Phase::handedOver;
        m_deadline.stop();
        m_buffer.clear();
        std::weak_ptr<Shared> weak = m_shared;
        HookServer::Reply reply = [shared = m_shared](std::optional<QByteArray> body) {
            if (shared->replied)
                return;
            shared->replied = true;
            if (shared->connection)
                shared->connection->send(200, body.value_or(QByteArray()));
        };
        m_close = m_request(request.agent, request.app, request.tty, request.body, std::move(reply));
        if (!m_shared->replied && m_socket->state() != QAbstractSocket::ConnectedState)
            peerClosed();
    }

    /// The peer finished, failed or went away.
    void ended() {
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
            // Replied and the client has gone: nothing is left for the close timer to do.
            if (m_closer.isActive() && m_socket->state() == QAbstractSocket::UnconnectedState)
                finish();
            break;
        }
    }

    void peerClosed() {
        if (m_shared->replied)
            return;
        m_shared->replied = true;
        m_phase = Phase::done;
        auto close = std::move(m_close);
        finish();
        if (close)
            close();
    }

    /// Cancels without a reply.
    void abandon() {
        m_phase = Phase::done;
        m_socket->abort();
        finish();
    }

    void finish() {
        m_deadline.stop();
        m_closer.stop();
        m_shared->connection = nullptr;
        disconnect(m_socket, nullptr, this, nullptr);
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->close();
        deleteLater();
    }

    QTcpSocket *m_socket;
    QByteArray m_key;
    HookServer::RequestCallback m_request;
    std::shared_ptr<Shared> m_shared;
    HookServer::CloseAction m_close;
    QByteArray m_buffer;
    Phase m_phase = Phase::reading;
    bool m_ending = false;
    platform::Timer m_deadline;
    platform::Timer m_closer;
};

HookServer::HookServer(QObject *parent) : QObject(parent) {
    connect(&m_retry, &platform::Timer::timeout, this, [this] { start(m_key, m_port, m_failure, m_request); });
}

HookServer::~HookServer() { stop(); }

void HookServer::start(const QString &key, quint16 port, std::function<void()> failure, RequestCallback request) {
    if (m_listener)
        return;
    // One retry chain at most: a start cancels the pending one.
    m_retry.stop();
    m_key = key;
    m_port = port;
    m_failure = std::move(failure);
    m_request = std::move(request);
    auto *listener = new QTcpServer(this);
    listener->setListenBacklogSize(1024);
    m_listener = listener;
    connect(listener, &QTcpServer::newConnection, this, &HookServer::accept);
    connect(listener, &QTcpServer::acceptError, this, [this, listener] { listenerFailed(listener); });
    if (!listener->listen(QHostAddress::LocalHost, port))
        listenerFailed(listener);
}

void HookServer::listenerFailed(QTcpServer *listener) {
    if (m_listener != listener)
        return;
    m_listener = nullptr;
    listener->close();
    listener->deleteLater();
    if (m_failure)
        m_failure();
    m_retry.start(retryDelay);
}

void HookServer::stop() {
    m_retry.stop();
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
}

int HookServer::connectionCount() const {
    return int(findChildren<HookConnection *>(Qt::FindDirectChildrenOnly).size());
}

void HookServer::accept() {
    auto *listener = qobject_cast<QTcpServer *>(sender());
    if (!listener)
        return;
    while (QTcpSocket *socket = listener->nextPendingConnection())
        new HookConnection(this, socket, m_key.toUtf8(), m_request);
}

HookServer::Request::Result HookServer::parse(const QByteArray &buffer, const QByteArray &key) {
    // The header block must end within its first 16,384 bytes however the bytes arrived: a long
    // block that comes in one piece is refused like one that comes in many.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0 || end + 4 > maxHeader)
        return buffer.size() > maxHeader ? Request::Result::bad(431) : Request::Result::more();

    const QString head = QString::fromUtf8(buffer.constData(), end);
    const QStringList lines = head.split(u"\r\n"_s);
    const QStringList requestLine = lines.first().split(u' ', Qt::SkipEmptyParts);
    QHash<QString, QString> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon < 0)
            continue;
        headers.insert(lines[i].left(colon).toLower(), trimSpacesAndTabs(lines[i].mid(colon + 1)));
    }

    if (headers.contains(u"origin"_s))
        return Request::Result::bad(403);
    const auto given = headers.constFind(u"x-velmorix-key"_s);
    if (given == headers.constEnd())
        return Request::Result::bad(403);
    const QByteArray value = given->toUtf8();
    if (value.size() != key.size())
        return Request::Result::bad(403);
    unsigned char diff = 0;
    for (qsizetype i = 0; i < key.size(); ++i)
        diff |= static_cast<unsigned char>(value[i] ^ key[i]);
    if (diff != 0)
        return Request::Result::bad(403);

    if (requestLine.size() != 3 || requestLine[0] != u"POST")
        return Request::Result::bad(404);
    const QString &target = requestLine[1];
    const auto agent = target.startsWith(u'/') ? agents::fromRaw(target.mid(1)) : std::nullopt;
    if (!agent)
        return Request::Result::bad(404);

    const auto length = decimal(headers.value(u"content-length"_s));
    if (!headers.contains(u"content-length"_s) || !length || *length < 0 || *length > maxBody)
        return Request::Result::bad(413);

    const qsizetype bodyStart = end + 4;
    if (buffer.size() - bodyStart < *length)
        return Request::Result::more();

    Request request;
    request.agent = *agent;
    request.body = buffer.mid(bodyStart, *length);
    request.app = filterApp(headers.value(u"x-app"_s));
    request.tty = filterTty(headers.value(u"x-tty"_s));
    return Request::Result::ok(std::move(request));
}

QString HookServer::filterApp(const QString &value) {
    if (value.size() > 199)
        return {};
    for (QChar c : value)
        if (!asciiAlnum(c) && c != u'.' && c != u'-' && c != u'_')
            return {};
    return value;
}

QString HookServer::filterTty(const QString &value) {
    if (value.startsWith(u"tty"_s) && value.size() <= 19 && std::all_of(value.begin(), value.end(), asciiAlnum))
        return value;
    if (value.startsWith(u"pts/"_s)) {
        const QString digits = value.mid(4);
        if (!digits.isEmpty() && digits.size() <= 6 &&
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return value;
    }
    return {};
}

QByteArray HookServer::replyBytes(int status, const QByteArray &body) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Refused") +
                     "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) +
                     "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

} // namespace velmorix

#include "hookserver.moc"
