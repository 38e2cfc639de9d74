#include "sessionrows.h"

#include "agenthub.h"
#include "codelook.h"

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
    static SessionRows *shared = new SessionRows;
    return *shared;
}

SessionRows::SessionRows() {
    auto &hub = AgentHub::instance();
    const auto follow = [this, &hub] { setSessions(CodeLook::sortedSessions(hub.sessionList())); };
    connect(&hub, &AgentHub::sessionsChanged, this, follow);
    follow();
}

void SessionRows::setSessions(const QVariantList &sessions) {
    if (ids(sessions) != ids(m_rows)) {
        // A session came, went or moved: the rows are laid out anew.
        beginResetModel();
        m_rows = sessions;
        endResetModel();
        Q_EMIT sessionsChanged();
        return;
    }
    bool changed = false;
    for (qsizetype i = 0; i < sessions.size(); ++i) {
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
