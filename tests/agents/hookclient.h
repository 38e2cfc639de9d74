#pragma once
// A raw client of the hook socket for the hook server tests: writes exactly the bytes it is
// given and records what comes back and whether the server closed.

#include "agents/Agents/hooks.h"

#include <QtCore/QObject>
#include <QtNetwork/QLocalSocket>
#include <QtTest/QTest>

namespace velmorix::test {

class HookClient : public QObject {
public:
    explicit HookClient(const QString &path = Hooks::socketPath()) {
        connect(&socket, &QLocalSocket::readyRead, this, [this] { received += socket.readAll(); });
        connect(&socket, &QLocalSocket::disconnected, this, [this] { closed = true; });
        socket.connectToServer(path);
    }
    [[nodiscard]] bool waitConnected() {
        return QTest::qWaitFor([this] { return socket.state() == QLocalSocket::ConnectedState; }, 5000);
    }
    void send(const QByteArray &bytes) {
        socket.write(bytes);
        socket.flush();
    }
    QLocalSocket socket;
    QByteArray received;
    bool closed = false;
};

/// A request as the hook command sends it.
inline QByteArray hookRequest(const QByteArray &key, const QByteArray &body, const QByteArray &target = "/claude",
                              const QByteArray &extra = {}) {
    return "POST " + target + " HTTP/1.1\r\nHost: localhost\r\nX-Velmorix-Key: " + key + "\r\n" + extra +
           "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace velmorix::test
