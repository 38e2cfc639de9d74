#pragma once
// The terminal tracker's desktop on Linux: tmux's default socket, checked by stat and connect,
// processes read from /proc, and the terminal windows of X11 (EWMH) on a connection of its own per
// call, so it may run on the tracker's worker thread.

#include "platform/terminals.h"

namespace velmorix::platform {

class LinuxTerminals final : public Terminals {
public:
    [[nodiscard]] QString defaultSocket() const override;
    [[nodiscard]] Access access(const QString &socket) const override;
    [[nodiscard]] qint64 activeWindowPid() const override;
    [[nodiscard]] qint64 parentOf(qint64 pid) const override;
    bool raiseWindowOf(const QList<qint64> &lineage, const QString &hint) override;
};

} // namespace velmorix::platform
