#include "islandcontroller.h"

#include "island.h"
#include "prefs.h"

#include <QtQml/QJSEngine>

namespace velmorix {

IslandController &IslandController::instance() {
    static IslandController *c = new IslandController;
    return *c;
}

IslandController *IslandController::create(QQmlEngine *, QJSEngine *) {
    QJSEngine::setObjectOwnership(&instance(), QJSEngine::CppOwnership);
    return &instance();
}

void IslandController::open(std::optional<Tab> tab, bool) {
    auto &island = Island::instance();
    if (tab)
        island.setTab(*tab);
    island.setOpen(true);
}

void IslandController::close() { Island::instance().setOpen(false); }

void IslandController::toggle(Tab tab) {
    auto &island = Island::instance();
    if (island.isOpen() && island.tab() == tab)
        close();
    else
        open(tab, true);
}

void IslandController::closeIfIdle() { close(); }

void IslandController::refreshPassThrough() {}

} // namespace velmorix
