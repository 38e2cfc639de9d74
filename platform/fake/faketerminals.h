#pragma once
// The terminal tracker's desktop, scripted: a socket that is usable when a server answers on it (or
// the scripted answer), the active window's process, parents and the windows asked to come forward.

#include "platform/terminals.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmorix::platform {

class FakeTerminals final : public Terminals {
public:
    [[nodiscard]] QString defaultSocket() const override {
        const QMutexLocker lock(&m_mutex);
        return socket;
    }
    [[nodiscard]] Access access(const QString &path) const override {
        const QMutexLocker lock(&m_mutex);
        if (answer)
            return *answer;
        return listens(path) ? Access::usable : Access::absent;
    }
    [[nodiscard]] qint64 activeWindowPid() const override {
        const QMutexLocker lock(&m_mutex);
        return activePid;
    }
    [[nodiscard]] qint64 parentOf(qint64 pid) const override {
        const QMutexLocker lock(&m_mutex);
        return parents.value(pid);
    }
    bool raiseWindowOf(const QList<qint64> &lineage, const QString &hint) override {
        const QMutexLocker lock(&m_mutex);
        raised << lineage;
        hints << hint;
        return true;
    }
    void reset() {
        const QMutexLocker lock(&m_mutex);
        socket = QStringLiteral("/nonexistent/tmux-0/default");
        answer.reset();
        activePid = 0;
        parents.clear();
        raised.clear();
        hints.clear();
    }
    /// Set these between polls only (the tracker's worker reads them).
    QString socket = QStringLiteral("/nonexistent/tmux-0/default");
    std::optional<Access> answer;
    qint64 activePid = 0;
    QHash<qint64, qint64> parents;
    QList<QList<qint64>> raised;
    QStringList hints;

private:
    /// A server answers on the socket (a socket left behind by one that ended does not).
    static bool listens(const QString &path) {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof addr.sun_path)
            return false;
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool ok = fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
        if (fd >= 0)
            ::close(fd);
        return ok;
    }
    mutable QMutex m_mutex;
};

} // namespace velmorix::platform
