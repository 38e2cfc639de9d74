#include "health/Health/health.h"
#include "island/Requests/islandrequests.h"

#include "platform/clock.h"

namespace velmorix {

void Health::saveDays() { m_saved = platform::clock().now(); }

void Health::provideToIsland() {
    // A routine that runs holds the island open on its tab.
    islandRequests().keepOpenOn(Tab::health, [] {
        const Routine *routine = instance().routine();
        return routine && !routine->paused();
    });
}

} // namespace velmorix
