#pragma once
// The desktop's task lists where none are reached: linking is not offered, and opening answers
// "no" on the next turn of the event loop.

#include "platform/tasklists.h"

#include <QtCore/QTimer>

namespace velmorix::platform {

class NoTaskLists final : public TaskLists {
public:
    [[nodiscard]] bool linkable() const override { return false; }
    void open(std::function<void(bool)> done) override { QTimer::singleShot(0, this, [done] { done(false); }); }
    void close() override {}
    void readAll(std::function<void(std::optional<QList<Task>>)> done) override {
        QTimer::singleShot(0, this, [done] { done(std::nullopt); });
    }
    void create(const NewTask &, std::function<void(bool)> done) override { fail(done); }
    void setCompleted(const Ref &, bool, std::function<void(bool)> done) override { fail(done); }
    void remove(const Ref &, std::function<void(bool)> done) override { fail(done); }

private:
    void fail(std::function<void(bool)> done) { QTimer::singleShot(0, this, [done] { done(false); }); }
};

} // namespace velmorix::platform
