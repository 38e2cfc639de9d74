/*
 * Finds and tests the tmux socket, walks from a process to its parent, and finds or raises the
 * window that belongs to a process. The window methods each open a short-lived X connection and
 * ask the window manager's root properties, so no X state is kept between calls. Parent lookups
 * can supply the lineage that raiseWindowOf searches for a terminal's window. Failures show up as
 * 0, false or an Access value.
 */
#include "platform/linux/linuxterminals.h"

#include <QtCore/QFile>
#include <QtCore/QString>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace velmorix::platform {

namespace {

// An X connection for the length of one call. `c` is null when there is no display or connecting
// failed, and the other methods must not be used then.
struct Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_NONE;
    Connection() {
        if (!std::getenv("DISPLAY"))
            return;
        c = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even on failure, so the error is asked for separately and
        // the object still has to be disconnected.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
            return;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~Connection() {
        if (c)
            xcb_disconnect(c);
    }
    // A copy would disconnect the same connection twice.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    xcb_atom_t atom(const char *name) const {
        auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    /// The 32-bit values of a window's property.
    std::vector<uint32_t> values(xcb_window_t w, const char *name, xcb_atom_t type, uint32_t most = 4096) const {
        // `most` counts 32-bit units, while the reply's length is in bytes: 8 bytes give two
        // values. A missing property or one of another format gives an empty vector.
        std::vector<uint32_t> out;
        auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(name), type, 0, most), nullptr);
        if (reply && reply->format == 32) {
            const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            out.assign(v, v + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return out;
    }
    QString title(xcb_window_t w) const {
        auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        QString out;
        if (reply && reply->format == 8)
            out = QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(reply)),
                                    xcb_get_property_value_length(reply));
        std::free(reply);
        // Older programs set only WM_NAME, which is read in the locale's encoding; _NET_WM_NAME is
        // UTF-8.
        if (out.isEmpty()) {
            reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
            if (reply && reply->format == 8)
                out = QString::fromLocal8Bit(static_cast<const char *>(xcb_get_property_value(reply)),
                                             xcb_get_property_value_length(reply));
            std::free(reply);
        }
        return out;
    }
    qint64 pidOf(xcb_window_t w) const {
        const auto v = values(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
        return v.empty() ? 0 : qint64(v.front());
    }
};

} // namespace

QString LinuxTerminals::defaultSocket() const {
    // Follows tmux's own rule for its default socket: user 1000 without TMUX_TMPDIR gets
    // "/tmp/tmux-1000/default".
    QString dir = qEnvironmentVariable("TMUX_TMPDIR");
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp");
    return dir + QStringLiteral("/tmux-%1/default").arg(::getuid());
}

Terminals::Access LinuxTerminals::access(const QString &socket) const {
    const QByteArray path = QFile::encodeName(socket);
    struct stat st {};
    // EACCES means a folder on the way may not be searched, so the socket may well exist; any
    // other error counts as absent.
    if (::stat(path.constData(), &st) != 0)
        return errno == EACCES ? Access::refused : Access::absent;
    if (!S_ISSOCK(st.st_mode))
        return Access::absent;
    // tmux talks only to its own user; a socket of someone else's is not ours to use, even where
    // the file's mode would let us (as it would for root).
    if (st.st_uid != ::getuid())
        return Access::refused;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its closing zero, which the zeroed `addr` provides, so a path as
    // long as the array is already too long.
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return Access::refused;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Access::absent;
    const int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&addr), sizeof addr);
    // errno is saved at once, because close() may overwrite it.
    const int err = errno;
    ::close(fd);
    // Only a connection proves that a server is listening: a socket file left behind by a dead
    // server refuses it and counts as absent.
    if (rc == 0)
        return Access::usable;
    return err == EACCES || err == EPERM ? Access::refused : Access::absent;
}

qint64 LinuxTerminals::activeWindowPid() const {
    const Connection x;
    if (!x.c)
        return 0;
    const auto active = x.values(x.root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
    return active.empty() || active.front() == XCB_NONE ? 0 : x.pidOf(active.front());
}

qint64 LinuxTerminals::parentOf(qint64 pid) const {
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (comm) state ppid ...": the command may hold spaces and parentheses, so read after the last ')'.
    const QByteArray line = stat.read(4096);
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return 0;
    // Two characters are skipped, the parenthesis and the space. From "42 (a b) S 7 ..." remains
    // "S 7 ...", whose second field, 7, is the parent.
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    return rest.size() > 1 ? rest.at(1).toLongLong() : 0;
}

bool LinuxTerminals::raiseWindowOf(const QList<qint64> &lineage, const QString &hint) {
    const Connection x;
    if (!x.c)
        return false;
    // Bottom to top: the last match of a process is its window on top.
    const auto windows = x.values(x.root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    // The order of the lineage decides: the first process that has a window is used, and later
    // ones are not looked at.
    for (const qint64 pid : lineage) {
        xcb_window_t chosen = XCB_NONE;
        bool titled = false;
        for (const uint32_t w : windows) {
            if (x.pidOf(w) != pid)
                continue;
            const bool holds = !hint.isEmpty() && x.title(w).contains(hint);
            // A window whose title holds the hint beats any that does not, wherever it is stacked.
            // With A (matching) below B (not matching), A is kept; if neither matches, B replaces
            // A as the upper one.
            if (holds || !titled) {
                chosen = w;
                titled = holds;
            }
        }
        if (chosen == XCB_NONE)
            continue;
        // A window manager may pass over a request that meets a grab or its own focus rules, so
        // ask again, up to 4 times 0.15 seconds apart, until the window is the active one.
        for (int attempt = 0; attempt < 4; ++attempt) {
            xcb_client_message_event_t ev{};
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = chosen;
            ev.type = x.atom("_NET_ACTIVE_WINDOW");
            ev.data.data32[0] = 2; // source: pager, so the window manager does as asked
            ev.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(x.c, 0, x.root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&ev));
            // xcb buffers requests, so without the flush the message might not leave before the
            // pause.
            xcb_flush(x.c);
            ::usleep(150 * 1000);
            const auto active = x.values(x.root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, 1);
            if (!active.empty() && active.front() == chosen)
                break;
        }
        // True means a window was found and asked for, even if it did not become active within the
        // four attempts. These can block the caller for about 0.6 seconds.
        return true;
    }
    return false;
}

} // namespace velmorix::platform
