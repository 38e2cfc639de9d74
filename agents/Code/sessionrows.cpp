/*
 * Mirrors the hub's sorted sessions as the rows of a flat list model. The constructor takes the
 * hub's list at once; later hub signals queue a single setSessions(), which gets the list as it
 * stands when the queued call runs. Views learn of each row's change as it happens, while
 * sessionsChanged follows once at the end, if anything changed.
 */
#include "agents/Code/sessionrows.h"

#include "agents/Agents/agenthub.h"
#include "agents/Code/codelook.h"

#include <utility>

namespace velmorix {

namespace {
QStringList ids(const QVariantList &sessions) {
    QStringList out;
    for (const QVariant &s : sessions)
        out << s.value<AgentSession>().id;
    return out;
}
} // namespace

SessionRows &SessionRows::instance() {
    // Made on the first call and never deleted, so it is not torn down among the statics at exit.
    static SessionRows *shared = new SessionRows;
    return *shared;
}

SessionRows::SessionRows() {
    auto &hub = AgentHub::instance();
    // Followed once per turn of the event loop: a burst of hook events moves the rows once.
    connect(&hub, &AgentHub::sessionsChanged, this, [this] {
        if (std::exchange(m_followPending, true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the list is read, so a hub signal arriving during the update
                // queues another pass instead of being lost.
                m_followPending = false;
                setSessions(CodeLook::sortedSessions(AgentHub::instance().sessionList()));
            },
            Qt::QueuedConnection);
    });
    setSessions(CodeLook::sortedSessions(hub.sessionList()));
}

void SessionRows::setSessions(const QVariantList &sessions) {
    // Rows are removed, inserted and moved one by one, never laid out anew: each keeps its
    // delegate (and its hover), and an event costs one row, however many are listed.
    const QStringList wanted = ids(sessions);
    bool changed = false;
    // From the last row up, so a removal does not shift the rows still to be checked.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[i].value<AgentSession>().id))
            continue;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
        changed = true;
    }
    // Rows before i already match, so the search starts at i. From A, B, C to C, A, D: B was
    // removed above, C moves from 1 to 0, A stays, D is inserted at 2.
    for (qsizetype i = 0; i < sessions.size(); ++i) {
        qsizetype at = -1;
        for (qsizetype j = i; j < m_rows.size(); ++j)
            if (m_rows[j].value<AgentSession>().id == wanted[i]) {
                at = j;
                break;
            }
        if (at < 0) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, sessions[i]);
            endInsertRows();
            changed = true;
            continue;
        }
        if (at != i) {
            // Here at is always greater than i, so i serves as both Qt's "insert before" row and
            // the final index; a move downwards would need one more.
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_rows.move(at, i);
            endMoveRows();
            changed = true;
        }
        // The ids match by now; this compares the whole record, for moved rows too.
        if (sessions[i].value<AgentSession>() == m_rows[i].value<AgentSession>())
            continue;
        m_rows[i] = sessions[i];
        Q_EMIT dataChanged(index(int(i)), index(int(i)), {SessionRole});
        changed = true;
    }
    if (changed)
        Q_EMIT sessionsChanged();
}

int SessionRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant SessionRows::data(const QModelIndex &index, int role) const {
    if (role != SessionRole || !index.isValid() || index.row() >= m_rows.size())
        return {};
    return m_rows[index.row()];
}

QHash<int, QByteArray> SessionRows::roleNames() const { return {{SessionRole, "session"}}; }

} // namespace velmorix
