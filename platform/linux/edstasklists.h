#pragma once
// The desktop's task lists through Evolution Data Server: every enabled task list is read, new
// tasks go into the default one, and each list's client view tells of changes. Every call is
// asynchronous; the answers arrive through GLib's main context, which Qt's GLib event dispatcher
// runs on the main thread. libecal lives in the module velmorix_eds, loaded on the first open.

#include "platform/tasklists.h"

#include <memory>

namespace velmorix::platform {

class EdsTaskEngine;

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

private:
    /// The engine of the module, or none before the first open or when it is not installed.
    std::unique_ptr<EdsTaskEngine> m_engine;
    bool m_glib = false;
};

} // namespace velmorix::platform
