#pragma once
// The terminal tracker's desktop, scripted: a socket that is present when its file exists (or the
// scripted answer), the active window's process, parents and the windows asked to come forward.

#include "platform/terminals.h"

#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <optional>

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
        return QFileInfo(path).exists() ? Access::usable : Access::absent;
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
    mutable QMutex m_mutex;
};

} // namespace velmorix::platform
