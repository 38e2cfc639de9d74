#include "clipboard/shelfstore.h"
#include "island/Requests/islandrequests.h"

namespace velmorix {

void ShelfStore::add(const QList<QUrl> &urls) {
    bool added = false;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || m_items.contains(url))
            continue;
        m_items << url;
        added = true;
    }
    if (added)
        Q_EMIT itemsChanged();
}

void ShelfStore::provideToIsland() {
    if constexpr (!built)
        return;
    // Files dropped on the island are parked, and the island shows them.
    islandRequests().takeDrops(std::nullopt, [](const QList<QUrl> &files) {
        instance().add(files);
        islandRequests().open(Tab::shelf, false);
    });
}

} // namespace velmorix
