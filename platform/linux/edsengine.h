#pragma once
// What the Evolution Data Server module (velmorix_eds) offers the task lists and the calendars
// of the Linux backend: the same calls as their platform interfaces, in plain C++ across the
// module's boundary, with a change told through the function given when the engine is made.
// Every answer comes later on the main thread, through GLib's main context, which Qt's GLib
// event dispatcher runs.

#include "platform/calendars.h"
#include "platform/tasklists.h"

#include <functional>
#include <optional>

namespace velmorix::platform {

class EdsTaskEngine {
public:
    virtual ~EdsTaskEngine() = default;
    virtual void open(std::function<void(bool)> done) = 0;
    virtual void close() = 0;
    virtual void readAll(std::function<void(std::optional<QList<TaskLists::Task>>)> done) = 0;
    virtual void create(const TaskLists::NewTask &task, std::function<void(bool)> done) = 0;
    virtual void setCompleted(const TaskLists::Ref &task, bool completed, std::function<void(bool)> done) = 0;
    virtual void remove(const TaskLists::Ref &task, std::function<void(bool)> done) = 0;
};

class EdsCalendarEngine {
public:
    virtual ~EdsCalendarEngine() = default;
    virtual void open(std::function<void(bool)> done) = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;
    [[nodiscard]] virtual QList<Calendars::Occurrence> occurrences(const QDateTime &from,
                                                                   const QDateTime &to) const = 0;
};

/// The module's entry points: a new engine, owned by the caller; `changed` is called on every
/// change the engine sees.
using MakeEdsTaskEngine = EdsTaskEngine *(*)(std::function<void()> changed);
using MakeEdsCalendarEngine = EdsCalendarEngine *(*)(std::function<void()> changed);

} // namespace velmorix::platform
