#include "agents/Code/dictation.h"

#include "island/Requests/islandrequests.h"

namespace velmorix {

void Dictation::provideToIsland() {
    // Dictating into a prompt holds the island open on "code".
    islandRequests().keepOpenOn(Tab::code, [] { return instance().on(); });
}

} // namespace velmorix
