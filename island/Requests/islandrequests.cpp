/*
 * Takes requests for the island and answers its questions. With m_side set, a request is handed on
 * whole and nothing here changes; otherwise it is recorded, and open, close, toggle and select
 * also update the open state and tab kept here. Other code registers callbacks for signs, staying
 * open, ticks and dropped files, and the query methods run them.
 */
#include "island/Requests/islandrequests.h"

#include "platform/clock.h"

namespace velmorix {

using Kind = IslandRequests::Request::Kind;

IslandRequests::IslandRequests() : m_now(platform::clock().now()) {}

void IslandRequests::showPopup(const Popup &popup, std::function<void()> go, double seconds) {
    if (m_side)
        return m_side->showPopup(popup, std::move(go), seconds);
    // The action is stored with the request, not run.
    record({.kind = Kind::showPopup, .popup = popup, .seconds = seconds, .action = std::move(go)});
}

void IslandRequests::hidePopup() {
    if (m_side)
        return m_side->hidePopup();
    record({.kind = Kind::hidePopup});
}

void IslandRequests::showBadge(const Badge &badge, double seconds) {
    if (m_side)
        return m_side->showBadge(badge, seconds);
    record({.kind = Kind::showBadge, .badge = badge, .seconds = seconds});
}

void IslandRequests::showNudge(Nudge nudge, std::function<void()> completion, double seconds) {
    if (m_side)
        return m_side->showNudge(nudge, std::move(completion), seconds);
    record({.kind = Kind::showNudge, .nudge = nudge, .seconds = seconds, .action = std::move(completion)});
}

void IslandRequests::clearNudge() {
    if (m_side)
        return m_side->clearNudge();
    record({.kind = Kind::clearNudge});
}

void IslandRequests::refreshPassThrough() {
    if (m_side)
        return m_side->refreshPassThrough();
    record({.kind = Kind::refreshPassThrough});
}

void IslandRequests::open(std::optional<Tab> tab, bool focus) {
    if (m_side)
        return m_side->open(tab, focus);
    record({.kind = Kind::open, .tab = tab, .focus = focus});
    // The tab is set before opening, so that listeners to openChanged read the new one. Without a
    // tab the current one stays.
    if (tab)
        setTab(*tab);
    setOpen(true);
}

void IslandRequests::close() {
    if (m_side)
        return m_side->close();
    record({.kind = Kind::close});
    setOpen(false);
}

void IslandRequests::toggle(Tab tab) {
    if (m_side)
        return m_side->toggle(tab);
    record({.kind = Kind::toggle, .tab = tab});
    // Open on home, toggle(home) closes. Toggling another tab only switches to it, as
    // setOpen(true) then finds nothing to change.
    if (m_open && m_tab == tab) {
        setOpen(false);
    } else {
        setTab(tab);
        setOpen(true);
    }
}

void IslandRequests::closeIfIdle() {
    if (m_side)
        return m_side->closeIfIdle();
    // Only recorded: the open state stays as it is.
    record({.kind = Kind::closeIfIdle});
}

void IslandRequests::select(Tab tab) {
    if (m_side)
        return m_side->select(tab);
    record({.kind = Kind::select, .tab = tab});
    setTab(tab);
}

void IslandRequests::setOpen(bool open) {
    if (m_open == open)
        return;
    // The value is stored before the signal, so listeners read the new state; setTab() and
    // setNow() keep the same order.
    m_open = open;
    Q_EMIT openChanged();
}

void IslandRequests::setTab(Tab tab) {
    if (m_tab == tab)
        return;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void IslandRequests::setNow(const QDateTime &now) {
    if (m_now == now)
        return;
    m_now = now;
    Q_EMIT nowChanged();
}

// There is one slot per rule, so a later call replaces the earlier one, and an empty function
// makes signHolds() answer false.
void IslandRequests::provideSign(SignRule rule, std::function<bool(const QDateTime &)> holds) {
    m_signs[size_t(rule)] = std::move(holds);
    Q_EMIT inputsChanged();
}

// Conditions add up for a tab, and one that holds is enough for keepsOpen().
void IslandRequests::keepOpenOn(Tab tab, std::function<bool()> holds) {
    m_keepOpen[size_t(tab)].push_back(std::move(holds));
}

void IslandRequests::onMinute(std::function<void(const QDateTime &)> tick) { m_minute.push_back(std::move(tick)); }

// The condition must be callable: everySecond() calls it without a check, and an empty
// std::function would throw.
void IslandRequests::tickEverySecondWhile(std::function<bool()> holds) {
    m_everySecond.push_back(std::move(holds));
    Q_EMIT inputsChanged();
}

// Without a tab this sets the fallback for tabs that have no taker of their own; a second call for
// the same place replaces the first.
void IslandRequests::takeDrops(std::optional<Tab> tab, std::function<void(const QList<QUrl> &)> take) {
    if (tab)
        m_dropsOn[size_t(*tab)] = std::move(take);
    else
        m_dropsElsewhere = std::move(take);
}

bool IslandRequests::signHolds(SignRule rule, const QDateTime &now) const {
    const auto &holds = m_signs[size_t(rule)];
    return holds && holds(now);
}

// Stops at the first condition that holds, so later ones may not run and must not count on being
// called.
bool IslandRequests::keepsOpen(Tab tab) const {
    for (const auto &holds : m_keepOpen[size_t(tab)])
        if (holds && holds())
            return true;
    return false;
}

bool IslandRequests::everySecond() const {
    for (const auto &holds : m_everySecond)
        if (holds())
            return true;
    return false;
}

void IslandRequests::minutePassed(const QDateTime &now) const {
    // Ticks run in the order they were registered, and like the conditions in everySecond() they
    // must not be empty.
    for (const auto &tick : m_minute)
        tick(now);
}

bool IslandRequests::drop(Tab tab, const QList<QUrl> &files) const {
    // The tab's own taker wins over the fallback. With neither, the files are left alone and the
    // caller gets false.
    const auto &take = m_dropsOn[size_t(tab)] ? m_dropsOn[size_t(tab)] : m_dropsElsewhere;
    if (!take)
        return false;
    take(files);
    return true;
}

// Registered callbacks survive a reset. The setters are used so that listeners hear of whatever
// really changes.
void IslandRequests::resetState() {
    m_recorded.clear();
    setOpen(false);
    setTab(Tab::home);
    setNow(platform::clock().now());
}

} // namespace velmorix
