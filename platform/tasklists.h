#pragma once
// The desktop's task lists (the ones its calendar and to-do apps show), reached without ever
// blocking: every answer comes back later on the main thread.

#include "platform/platform.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace velmorix::platform {

class TaskLists : public QObject {
    Q_OBJECT
public:
    /// Where a task is kept: its list and its identifier in that list.
    struct Ref {
        QString list;
        QString uid;
        bool operator==(const Ref &) const = default;
    };
    /// One task as the lists keep it.
    struct Task {
        Ref ref;
        QString summary;
        /// Due at this moment; a task due on a day without a time is due at the start of it.
        std::optional<QDateTime> due;
        bool dueHasTime = false;
        bool completed = false;
        std::optional<QDateTime> completedAt;
        std::optional<QDateTime> created;
    };
    /// A task to make in the default list.
    struct NewTask {
        QString summary;
        std::optional<QDateTime> due;
        /// The due date carries a time of day (and the task gets an alarm then).
        bool timed = false;
    };

    ~TaskLists() override = default;
    /// Whether linking with the desktop's lists is offered at all on this system.
    [[nodiscard]] virtual bool linkable() const = 0;
    /// Opens the default list and every enabled one, and starts watching them for changes.
    /// `done(true)` once the default list is open; false when there is no such service or it
    /// cannot be opened.
    virtual void open(std::function<void(bool)> done) = 0;
    /// Stops watching and lets go of the lists.
    virtual void close() = 0;
    /// Every task of every open list; none when a list could not be read.
    virtual void readAll(std::function<void(std::optional<QList<Task>>)> done) = 0;
    virtual void create(const NewTask &task, std::function<void(bool)> done) = 0;
    /// Marks the task done (or not done again); false when it failed or the task is gone.
    virtual void setCompleted(const Ref &task, bool completed, std::function<void(bool)> done) = 0;
    virtual void remove(const Ref &task, std::function<void(bool)> done) = 0;

Q_SIGNALS:
    /// A list's tasks changed (by us or another program), or a list came or went.
    void changed();
};

inline TaskLists &taskLists() { return current().get<TaskLists>(); }

} // namespace velmorix::platform
