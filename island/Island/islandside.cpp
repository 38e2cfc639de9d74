/*
 * Joins the requests that features make to the island's model and controller. Calls go in through
 * a stateless adapter, which passes each one to one of the two singletons; state comes back when
 * the model's change signals copy it into the requests object.
 */
#include "island/Island/islandside.h"

#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "island/Requests/islandrequests.h"

namespace velmorix {

namespace {

class Side final : public IslandSide {
public:
    void showPopup(const Popup &popup, std::function<void()> go, double seconds) override {
        Island::instance().showPopup(popup, std::move(go), seconds);
    }
    void hidePopup() override { Island::instance().hidePopup(); }
    void showBadge(const Badge &badge, double seconds) override { Island::instance().showBadge(badge, seconds); }
    void showNudge(Nudge nudge, std::function<void()> completion, double seconds) override {
        IslandController::instance().showNudge(nudge, std::move(completion), seconds);
    }
    void clearNudge() override { Island::instance().clearNudge(); }
    void refreshPassThrough() override { IslandController::instance().refreshPassThrough(); }
    void open(std::optional<Tab> tab, bool focus) override { IslandController::instance().open(tab, focus); }
    void close() override { IslandController::instance().close(); }
    void toggle(Tab tab) override { IslandController::instance().toggle(tab); }
    void closeIfIdle() override { IslandController::instance().closeIfIdle(); }
    void select(Tab tab) override { Island::instance().select(tab); }
};

} // namespace

void installIsland() {
    // Its address goes to install, so static storage keeps it valid after this function returns.
    static Side side;
    auto &requests = islandRequests();
    // A second call stops here, so the signals below are not connected twice.
    if (requests.installed())
        return;
    requests.install(&side);
    auto &island = Island::instance();
    // Whichever signal fires, all three values are copied.
    const auto sync = [&island, &requests] {
        requests.setOpen(island.isOpen());
        requests.setTab(island.tab());
        requests.setNow(island.now());
    };
    QObject::connect(&island, &Island::openChanged, &requests, sync);
    QObject::connect(&island, &Island::tabChanged, &requests, sync);
    QObject::connect(&island, &Island::nowChanged, &requests, sync);
    // The signals tell only of later changes, so the present state is copied once here.
    sync();
}

} // namespace velmorix
