#pragma once
// The to-do list. (Least shape: the record and an empty list; the to-do issue builds the store.)

#include "singleton.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

struct Todo {
    QUuid id;
    QString text;
    std::optional<QDateTime> due;
    bool done = false;
    QDateTime created;
    bool operator==(const Todo &) const = default;
};

class TodoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    VELMORIX_SINGLETON(TodoStore)
public:
    [[nodiscard]] const QList<Todo> &items() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_items.size()); }

Q_SIGNALS:
    void itemsChanged();

private:
    TodoStore() = default;
    QList<Todo> m_items;
};

} // namespace velmorix
