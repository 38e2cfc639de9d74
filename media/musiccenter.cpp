/*
 * Ties the island's music sign to the musicWings preference and the playing state.
 */
#include "media/musiccenter.h"

#include "app/core/prefs.h"
#include "island/Requests/islandrequests.h"

namespace velmorix {

void MusicCenter::provideToIsland() {
    auto &requests = islandRequests();
    requests.provideSign(SignRule::music,
                         [](const QDateTime &) { return Prefs::instance().musicWings() && instance().playing(); });
    // The rule reads two sources, so both change signals are followed.
    requests.follow(&instance(), &MusicCenter::changed);
    requests.follow(&Prefs::instance(), &Prefs::musicWingsChanged);
}

} // namespace velmorix
