#pragma once
// The user's to-do list: kept in "todo.json", or, once linked, a mirror of the desktop's task
// lists (the ones its calendar and to-do apps show). A typed line's day or time becomes the due
// date of the task it makes.

#include "app/core/json.h"
#include "app/core/recordlist.h"
#include "app/core/setting.h"
#include "app/core/singleton.h"
#include "platform/tasklists.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

namespace organiser {
/// The list is kept in the desktop's task lists.
inline const Setting<bool> useReminders{QStringLiteral("useReminders"), false};
} // namespace organiser

/// One task.
struct Todo {
    Q_GADGET
    QML_VALUE_TYPE(todo)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool hasDue READ hasDue)
    Q_PROPERTY(QDateTime due READ dueDate)
    Q_PROPERTY(bool done MEMBER done)
    Q_PROPERTY(QDateTime created MEMBER created)
    Q_PROPERTY(bool timed READ isTimed)
public:
    QUuid id;
    /// The task without the words that gave its due date.
    QString text;
    std::optional<QDateTime> due;
    bool done = false;
    QDateTime created;
    /// The due date carries a time of day; absent for a local task made without a date.
    std::optional<bool> timed;

    [[nodiscard]] QString idText() const { return id.toString(QUuid::WithoutBraces); }
    [[nodiscard]] bool hasDue() const { return due.has_value(); }
    [[nodiscard]] QDateTime dueDate() const { return due.value_or(QDateTime()); }
    [[nodiscard]] bool isTimed() const { return timed.value_or(false); }
    /// Open tasks: earlier due first (none counts as last), then earlier made first.
    [[nodiscard]] bool sortsBefore(const Todo &other) const;
    /// The task's identifier for a task of the desktop's lists: the item's own when it is a UUID,
    /// else one made from a hash of it, the same for the whole run.
    [[nodiscard]] static QUuid reminderID(const QString &identifier);
    bool operator==(const Todo &) const = default;
};
VELMORIX_JSON(Todo, id, text, due, done, created, timed)

class TodoStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `todo`: the open tasks in order, and the done ones, newest first.
    Q_PROPERTY(velmorix::RecordListBase *sorted READ sortedRows CONSTANT)
    Q_PROPERTY(velmorix::RecordListBase *sortedDone READ sortedDoneRows CONSTANT)
    /// Every task, open and done.
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(bool linked READ linked NOTIFY linkedChanged)
    Q_PROPERTY(bool problem READ problem NOTIFY problemChanged)
    /// Linking with the desktop's task lists is offered here.
    Q_PROPERTY(bool linkable READ linkable CONSTANT)
    VELMORIX_SINGLETON(TodoStore)
public:
    /// Back to the state it has when made.
    void resetState();

    [[nodiscard]] const QList<Todo> &items() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] bool linked() const { return m_linked; }
    [[nodiscard]] bool problem() const { return m_problem; }
    [[nodiscard]] bool linkable() const { return lists().linkable(); }
    [[nodiscard]] QList<Todo> sorted() const { return m_sorted.items(); }
    [[nodiscard]] QList<Todo> sortedDone() const { return m_sortedDone.items(); }
    [[nodiscard]] RecordList<Todo> *sortedRows() { return &m_sorted; }
    [[nodiscard]] RecordList<Todo> *sortedDoneRows() { return &m_sortedDone; }

    /// Adds a task from typed text; blanks around it are ignored, and a line that is empty adds
    /// nothing. Linked, the task shows once the lists are read again.
    Q_INVOKABLE void add(const QString &text);
    void toggleDone(const Todo &todo);
    Q_INVOKABLE void toggleDone(const QString &id);
    void remove(const Todo &todo);
    Q_INVOKABLE void remove(const QString &id);
    /// Removes the done tasks of the local list; nothing while linked.
    Q_INVOKABLE void clearDone();
    /// Links the list with the desktop's task lists, or goes back to the local list.
    Q_INVOKABLE void setLinked(bool on);
    /// A due date as a row shows it: weekday, day and month, in the island's locale.
    Q_INVOKABLE QString dueText(const QDateTime &due) const;
    /// Due before the start of the day of `now`.
    Q_INVOKABLE bool overdue(const QDateTime &due, const QDateTime &now) const;
    /// Reads the desktop's lists again (linked only).
    void fetch();
    /// Writes the local list (unlinked only).
    void save();

Q_SIGNALS:
    void itemsChanged();
    void linkedChanged();
    void problemChanged();

private:
    TodoStore();
    void start();
    void assign(const QList<Todo> &items);
    void setProblem(bool on);
    void setLinkedState(bool on);
    void apply(int ticket, const std::optional<QList<platform::TaskLists::Task>> &tasks);
    [[nodiscard]] std::optional<Todo> find(const QString &id) const;
    [[nodiscard]] static platform::TaskLists &lists() { return platform::taskLists(); }

    QList<Todo> m_items;
    RecordList<Todo> m_sorted, m_sortedDone;
    bool m_linked = false;
    bool m_problem = false;
    /// Numbers the reads of the lists; only the answer to the latest is applied.
    int m_ticket = 0;
    /// Numbers the attempts to link, so that an answer to one given up is dropped.
    int m_linking = 0;
    QHash<QUuid, platform::TaskLists::Ref> m_keys;
};

} // namespace velmorix
