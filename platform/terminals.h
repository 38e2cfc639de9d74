#pragma once
// What the terminal tracker asks of the desktop about terminals: where the user's tmux server
// listens and whether we may use it, which process shows the active window, the parent of a
// process, and raising the window that a process (or one of its ancestors) shows. Every call is
// safe from a worker thread; none starts a program.

#include "platform/platform.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace velmorix::platform {

class Terminals {
public:
    enum class Access {
        absent,  // no server listens there
        refused, // it belongs to someone else, or denies us
        usable,
    };
    virtual ~Terminals() = default;
    /// The user's default tmux socket: $TMUX_TMPDIR (or /tmp), then "tmux-UID/default".
    [[nodiscard]] virtual QString defaultSocket() const = 0;
    /// Whether a server listens on the socket and we may talk to it.
    [[nodiscard]] virtual Access access(const QString &socket) const = 0;
    /// The process that owns the active window, or 0 when none is known.
    [[nodiscard]] virtual qint64 activeWindowPid() const = 0;
    /// The parent of a process, or 0 when it has none we can see.
    [[nodiscard]] virtual qint64 parentOf(qint64 pid) const = 0;
    /// Makes active the window of the nearest process of `lineage` (a process, then its
    /// ancestors) that shows one; of several windows of that process, the one whose title holds
    /// `hint`, else the one on top. Returns whether a window was asked to come forward.
    virtual bool raiseWindowOf(const QList<qint64> &lineage, const QString &hint) = 0;
};

inline Terminals &terminals() { return current().get<Terminals>(); }

} // namespace velmorix::platform
