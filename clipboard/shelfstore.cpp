#include "clipboard/shelfstore.h"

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

} // namespace velmorix
