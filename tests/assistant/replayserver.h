/*
 * Accepts local connections, gathers bytes per socket until a whole request is there, stores it
 * and picks the reply by how many requests came before. A timer owned by the socket then sends the
 * reply piece by piece and closes the connection unless told to hold it. Everything runs from
 * signals, so the thread that owns the server must keep its event loop turning. Tests fill in the
 * replies before the client connects and read the requests afterwards.
 */
#pragma once
// A plain-HTTP server on 127.0.0.1 standing in for a web brain's host (or the local model
// server): it records each request and replays a scripted reply, its body in separate writes.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

namespace velmorix::test {

class ReplayServer : public QObject {
public:
    struct Request {
        QByteArray method, path;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // Names match in any case and the first match wins. An absent header and one with an empty
        // value both come back empty.
        [[nodiscard]] QByteArray header(const QByteArray &name) const {
            for (const auto &[n, v] : headers)
                if (n.compare(name, Qt::CaseInsensitive) == 0)
                    return v;
            return {};
        }
    };
    struct Reply {
        int status = 200;
        QList<QByteArray> pieces; ///< body, one write each
        // Pasted straight into the head, so each line needs its own "\r\n" or it runs into the
        // next header.
        QByteArray extraHeaders;  ///< "Name: value\r\n" lines
        int gapMs = 2;            ///< between the writes
        bool hold = false;        ///< keep the connection open after the last piece
        QByteArray raw;           ///< instead of an HTTP reply, these bytes
    };

    ReplayServer() {
        // Port 0 lets the system pick a free port, so tests can run side by side; ask base() or
        // port() for the one chosen.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (auto *socket = server.nextPendingConnection())
                serve(socket);
        });
    }
    [[nodiscard]] QByteArray base() const { return "http://127.0.0.1:" + QByteArray::number(server.serverPort()); }
    [[nodiscard]] quint16 port() const { return server.serverPort(); }

    QList<Reply> replies; ///< one per request, in order; the last repeats
    QList<Request> requests;
    QTcpServer server;

private:
    void serve(QTcpSocket *socket) {
        // On the heap because it outlives this call: both handlers share it, and the disconnect
        // handler frees it.
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // A request may arrive in several reads. Until the blank line is there, the bytes stay
            // in the buffer and the next read searches again.
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request r;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.first().trimmed().split(' ');
            r.method = first.value(0);
            r.path = first.value(1);
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                const QByteArray name = lines[i].left(colon).trimmed(), value = lines[i].mid(colon + 1).trimmed();
                r.headers.append({name, value});
                if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // With the blank line at offset 100 and a Content-Length of 20, this waits for 124
            // bytes. Without that header the length is 0 and the request ends at the blank line.
            if (buffer->size() < end + 4 + length)
                return;
            r.body = buffer->mid(end + 4, length);
            buffer->clear();
            // Must come before the append, while the size is still this request's index. With two
            // replies, the third request has index 2, out of range, and gets the last one.
            const Reply reply = replies.isEmpty() ? Reply{} : replies.value(requests.size(), replies.last());
            requests.append(r);
            respond(socket, reply);
        });
    }
    void respond(QTcpSocket *socket, const Reply &reply) {
        QList<QByteArray> writes;
        if (!reply.raw.isEmpty()) {
            writes << reply.raw;
        } else {
            // No Content-Length is sent, so the client learns where the body ends from the close.
            writes << "HTTP/1.1 " + QByteArray::number(reply.status) +
                          " Status\r\nContent-Type: text/event-stream\r\n" + reply.extraHeaders +
                          "Connection: close\r\n\r\n";
            writes << reply.pieces;
        }
        auto *step = new QTimer(socket);
        auto index = std::make_shared<qsizetype>(0);
        // hold is copied because the reply is gone by the time the timer fires. With two pieces
        // and a 2 ms gap, the head goes at about 2 ms, the pieces at 4 and 6, and the close at 8.
        connect(step, &QTimer::timeout, socket, [socket, writes, index, step, hold = reply.hold] {
            if (*index < writes.size()) {
                socket->write(writes[(*index)++]);
                socket->flush();
                return;
            }
            step->stop();
            if (!hold)
                socket->disconnectFromHost();
        });
        step->start(reply.gapMs);
    }
};

} // namespace velmorix::test
