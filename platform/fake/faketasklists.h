/*
 * Each asynchronous request queues a lambda on the event loop, and the script flags are read when
 * that lambda runs, so a flag changed after the call still decides its answer. Successful changes
 * edit the one list in memory, then call done, then emit changed, so the callback runs before
 * listeners hear of the change. Failed changes leave the list alone and emit nothing.
 */
#pragma once
// Task lists kept in memory, answering on the next turn of the event loop as the real ones do.

#include "platform/clock.h"
#include "platform/tasklists.h"

#include <QtCore/QTimer>

namespace velmorix::platform {

class FakeTaskLists final : public TaskLists {
public:
    /// There is a task service to open.
    bool available = true;
    /// Reads fail while set.
    bool failRead = false;
    /// Changes fail while set.
    bool failWrite = false;
    bool opened = false;
    QList<Task> tasks;
    int reads = 0;
    bool offered = true;

    [[nodiscard]] bool linkable() const override { return offered; }

    void open(std::function<void(bool)> done) override {
        later([this, done] {
            opened = available;
            done(available);
        });
    }
    void close() override { opened = false; }
    void readAll(std::function<void(std::optional<QList<Task>>)> done) override {
        ++reads;
        later([this, done] { done(failRead ? std::nullopt : std::optional(tasks)); });
    }
    void create(const NewTask &t, std::function<void(bool)> done) override {
        later([this, t, done] {
            if (failWrite)
                return done(false);
            Task made;
            made.ref = {QStringLiteral("default"), QStringLiteral("new-%1").arg(++m_made)};
            made.summary = t.summary;
            made.due = t.due;
            made.dueHasTime = t.timed;
            made.created = clock().now();
            tasks << made;
            done(true);
            Q_EMIT changed();
        });
    }
    void setCompleted(const Ref &ref, bool completed, std::function<void(bool)> done) override {
        later([this, ref, completed, done] {
            // Only the first task with this ref changes; returning straight after the signal keeps
            // the loop from going on over a list that a listener may have altered.
            for (Task &t : tasks)
                if (t.ref == ref && !failWrite) {
                    t.completed = completed;
                    t.completedAt = completed ? std::optional(clock().now()) : std::nullopt;
                    done(true);
                    Q_EMIT changed();
                    return;
                }
            done(false);
        });
    }
    void remove(const Ref &ref, std::function<void(bool)> done) override {
        later([this, ref, done] {
            // A count of 0, from failWrite or an unknown ref, answers false and emits nothing.
            const auto gone = failWrite ? 0 : tasks.removeIf([&](const Task &t) { return t.ref == ref; });
            done(gone > 0);
            if (gone)
                Q_EMIT changed();
        });
    }
    void reset() {
        available = true;
        failRead = failWrite = opened = false;
        tasks.clear();
        reads = 0;
        offered = true;
    }

private:
    // With this as the context, answers still queued are dropped when the fake is destroyed.
    void later(std::function<void()> f) { QTimer::singleShot(0, this, std::move(f)); }
    // Not cleared by reset(), so refs are not reused: after new-1 and new-2 comes new-3.
    int m_made = 0;
};

} // namespace velmorix::platform
