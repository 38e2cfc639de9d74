#pragma once
// The agents page's rows, the hub's sessions in the page's order, kept by session id: a session
// whose detail changes or that moves keeps its row (and the row its hover), instead of the whole
// list being rebuilt on every event.

#include <QtCore/QAbstractListModel>
#include <QtCore/QVariantList>

namespace velmorix {

class SessionRows : public QAbstractListModel {
    Q_OBJECT
    /// The sessions in the order they are shown (`agentSession` values).
    Q_PROPERTY(QVariantList sessions READ sessions NOTIFY sessionsChanged)
    Q_PROPERTY(int count READ count NOTIFY sessionsChanged)
public:
    enum Role { SessionRole = Qt::UserRole + 1 };
    /// The one model, following the hub from its first use.
    static SessionRows &instance();

    [[nodiscard]] QVariantList sessions() const { return m_rows; }
    /// Brings the rows to these sessions in this order, row by row.
    void setSessions(const QVariantList &sessions);
    [[nodiscard]] int count() const { return int(m_rows.size()); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sessionsChanged();

private:
    SessionRows();
    QVariantList m_rows;
    bool m_followPending = false;
};

} // namespace velmorix
