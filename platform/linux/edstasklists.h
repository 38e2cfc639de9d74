#pragma once
// The desktop's task lists through Evolution Data Server: every enabled task list is read, new
// tasks go into the default one, and each list's client view tells of changes. Every call is
// asynchronous; the answers arrive through GLib's main context, which Qt's GLib event dispatcher
// runs on the main thread.

#include "platform/tasklists.h"

#include <QtCore/QHash>
#include <memory>

namespace velmorix::platform {

class EdsTaskLists final : public TaskLists {
public:
    EdsTaskLists();
    ~EdsTaskLists() override;
    /// False when the event loop is not GLib's, since no answer would ever arrive.
    [[nodiscard]] bool linkable() const override { return m_glib; }
    void open(std::function<void(bool)> done) override;
    void close() override;
    void readAll(std::function<void(std::optional<QList<Task>>)> done) override;
    void create(const NewTask &task, std::function<void(bool)> done) override;
    void setCompleted(const Ref &task, bool completed, std::function<void(bool)> done) override;
    void remove(const Ref &task, std::function<void(bool)> done) override;

    struct State;

private:
    std::unique_ptr<State> d;
    bool m_glib = false;
};

} // namespace velmorix::platform
