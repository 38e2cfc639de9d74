#pragma once
// The shelf of parked files.
// stand-in: the shelf; kept in memory only, never saved.

#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class ShelfStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<QUrl> items READ items NOTIFY itemsChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    VELMORIX_SINGLETON(ShelfStore)
public:
    /// The shelf is a stand-in: it takes no dropped files, so none are held that nobody can see.
    static constexpr bool built = false;
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The parked files, oldest first.
    [[nodiscard]] const QList<QUrl> &items() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    /// Parks each local file not on the shelf yet; files already there and other URLs are skipped.
    Q_INVOKABLE void add(const QList<QUrl> &urls);

Q_SIGNALS:
    void itemsChanged();

private:
    ShelfStore() = default;
    QList<QUrl> m_items;
};

} // namespace velmorix
