#pragma once
// The platform of the task-list tests: the real Evolution Data Server backend and clock.

#include "platform/clock.h"
#include "platform/linux/edstasklists.h"

namespace velmorix::test {

inline void installTaskListPlatform() {
    auto p = std::make_unique<platform::Platform>();
    p->set<platform::Clock>(std::make_unique<platform::SystemClock>());
    p->set<platform::TaskLists>(std::make_unique<platform::EdsTaskLists>());
    platform::install(std::move(p));
}

} // namespace velmorix::test
