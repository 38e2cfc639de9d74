#include "tools/toolsmodel.h"

#include "island/Requests/islandrequests.h"

namespace velmorix {

void ToolsModel::provideToIsland() {
    if constexpr (!built)
        return;
    // On the tools tab, dropped files become the converter's files.
    islandRequests().takeDrops(Tab::tools, [](const QList<QUrl> &files) { instance().load(files); });
}

} // namespace velmorix
