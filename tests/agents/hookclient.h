#pragma once
// A raw loopback client for the hook server tests: writes exactly the bytes it is given and
// records what comes back and whether the server closed.

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmorix::test {

/// The hook port is one per machine: CTest's resource lock keeps one run's tests apart, this
/// keeps apart the runs of several checkouts on the same machine. Held until the process ends.
inline void holdHookPort() {
    static const int fd = [] {
        const int f = ::open("/tmp/velmorix-hook-port.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (f >= 0)
            ::flock(f, LOCK_EX);
        return f;
    }();
    (void)fd;
}

/// Waits (up to a minute) until nobody listens on the hook port: a test run of a checkout that
/// does not take the lock above may hold it for a while.
[[nodiscard]] inline bool waitForFreeHookPort() {
    return QTest::qWaitFor(
        [] {
            QTcpServer probe;
            return probe.listen(QHostAddress::LocalHost, 47821);
        },
        60000);
}

class HookClient : public QObject {
public:
    explicit HookClient(quint16 port = 47821) {
        connect(&socket, &QTcpSocket::readyRead, this, [this] { received += socket.readAll(); });
        connect(&socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    [[nodiscard]] bool waitConnected() {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }
    void send(const QByteArray &bytes) {
        socket.write(bytes);
        socket.flush();
    }
    QTcpSocket socket;
    QByteArray received;
    bool closed = false;
};

/// A request as the hook command sends it.
inline QByteArray hookRequest(const QByteArray &key, const QByteArray &body, const QByteArray &target = "/claude",
                              const QByteArray &extra = {}) {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1:47821\r\nX-Velmorix-Key: " + key + "\r\n" + extra +
           "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace velmorix::test
