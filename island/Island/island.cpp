/*
 * Holds the island's state and derives from it the sign to show, the size and the corner radius. A
 * change is stored together with its spring before the signal goes out, so a view that reacts
 * finds both. Changes that can affect the derived values then pass through inputsChanged(), which
 * emits only for real differences. That comparison starts with the first read of activity() or
 * size(), which also connects the outside sources. Popups and badges end through their own timers.
 */
#include "island/Island/island.h"

#include "app/core/prefs.h"
#include "island/Island/islandcontroller.h"
#include "platform/haptics.h"

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
std::chrono::milliseconds toMs(double seconds) {
    // Rounds to the nearest millisecond, so 0.0016 s becomes 2 ms; a negative time becomes 0.
    return std::chrono::milliseconds(qint64(std::max(0.0, seconds) * 1000 + 0.5));
}
} // namespace

Island::Island() : m_now(platform::clock().now()) {
    connect(&m_popupWork, &platform::Timer::timeout, this, &Island::hidePopup);
    connect(&m_badgeWork, &platform::Timer::timeout, this, [this] {
        m_badgeSpring = springs::badgeHide;
        m_badge.reset();
        Q_EMIT badgeChanged();
        inputsChanged();
    });
}

void Island::watchInputs() const {
    if (m_watching)
        return;
    // Set before the values below are read, because activity() and size() call this method again
    // and would recurse without end.
    m_watching = true;
    auto *self = const_cast<Island *>(this);
    const auto changed = [self] { self->inputsChanged(); };
    connect(&islandRequests(), &IslandRequests::inputsChanged, self, changed);
    auto &prefs = Prefs::instance();
    connect(&prefs, &Prefs::showClockChanged, self, changed);
    connect(&prefs, &Prefs::extraWidthChanged, self, changed);
    connect(&prefs, &Prefs::extraHeightChanged, self, changed);
    // The starting values for the comparison in inputsChanged(); without them the first change
    // could announce values that had stayed the same.
    m_lastActivity = activity();
    m_lastSize = size();
    m_lastClosedHeight = closedHeight();
    m_lastRadius = cornerRadius();
}

void Island::inputsChanged() {
    if (!m_watching)
        return; // nobody has read a derived value yet
    const Activity a = activity();
    if (a != m_lastActivity) {
        m_lastActivity = a;
        Q_EMIT activityChanged();
    }
    const QSizeF s = size();
    const double h = closedHeight();
    const double r = cornerRadius();
    // One signal serves three values. Opening an island without a notch changes the size to 720 by
    // 296 and the radius from 11 to 26, but emits once. The new values are stored first, so a
    // handler that leads back here finds no difference.
    if (s != m_lastSize || h != m_lastClosedHeight || r != m_lastRadius) {
        m_lastSize = s;
        m_lastClosedHeight = h;
        m_lastRadius = r;
        Q_EMIT sizeChanged();
    }
}

void Island::setOpen(bool open, Spring spring) {
    // A repeated call leaves the stored spring alone too.
    if (m_open == open)
        return;
    m_openSpring = spring;
    m_open = open;
    Q_EMIT openChanged();
    inputsChanged();
}

void Island::setTab(Tab tab, Spring spring) {
    if (m_tab == tab)
        return;
    m_tabSpring = spring;
    m_tab = tab;
    Q_EMIT tabChanged();
}

// An empty Badge instead of an invalid QVariant, so bindings can read its fields while no badge
// shows.
QVariant Island::badgeValue() const { return m_badge ? QVariant::fromValue(*m_badge) : QVariant::fromValue(Badge{}); }

QVariant Island::popupValue() const { return m_popup ? QVariant::fromValue(*m_popup) : QVariant::fromValue(Popup{}); }

void Island::setNudge(std::optional<Nudge> nudge, Spring spring) {
    if (m_nudge == nudge)
        return;
    m_nudgeSpring = spring;
    m_nudge = nudge;
    Q_EMIT nudgeChanged();
    inputsChanged();
}

void Island::clearPopup(Spring spring) {
    // Dropped even when no popup shows, so an old action cannot outlive its card.
    m_popupGo = nullptr;
    if (!m_popup)
        return;
    m_popupSpring = spring;
    m_popup.reset();
    Q_EMIT popupChanged();
    inputsChanged();
}

void Island::setScreen(QSizeF notch, double barHeight) {
    if (m_notch == notch && m_barHeight == barHeight)
        return;
    m_notch = notch;
    m_barHeight = barHeight;
    Q_EMIT screenChanged();
    inputsChanged();
}

void Island::setDropping(bool dropping) {
    if (m_dropping == dropping)
        return;
    m_dropping = dropping;
    Q_EMIT droppingChanged();
}

void Island::setNow(const QDateTime &now) {
    if (m_now == now)
        return;
    m_now = now;
    Q_EMIT nowChanged();
    inputsChanged(); // the meeting sign depends on the time
}

namespace {
/// The sign each rule shows.
Island::Activity signOf(SignRule rule) {
    switch (rule) {
    case SignRule::assistant:
        return Island::Activity::Assistant;
    case SignRule::badge:
        return Island::Activity::Badge;
    // These three differ in their place in the priority list, not in the sign they show.
    case SignRule::agentsNeedUser:
    case SignRule::terminalsUnseen:
    case SignRule::agentsWorking:
        return Island::Activity::Agents;
    case SignRule::meeting:
        return Island::Activity::Meeting;
    case SignRule::timer:
        return Island::Activity::Timer;
    case SignRule::music:
        return Island::Activity::Music;
    }
    return Island::Activity::None;
}
} // namespace

Island::Activity Island::activity() const {
    watchInputs();
    const auto &requests = islandRequests();
    // The first rule that holds wins, so the order of the list decides. The badge is checked here
    // because this class keeps it; the other rules are put to the requests with the current time.
    for (const SignRule rule : signs::priority)
        if (rule == SignRule::badge ? m_badge.has_value() : requests.signHolds(rule, m_now))
            return signOf(rule);
    return Activity::None;
}

QSizeF Island::size() const {
    watchInputs();
    const bool notched = hasNotch();
    const double nw = m_notch.width();
    const double nh = m_notch.height();
    // Open beats nudge, nudge beats popup, and all three beat the signs. A 40 high notch has a
    // closed height of 42, which makes the open island 304 high.
    if (m_open)
        return {720, 296 + std::max(0.0, closedHeight() - 34)};
    if (m_nudge)
        return {std::max(nw + 230, 480.0), notched ? nh + 92 : 98};
    if (m_popup)
        return {std::max(nw + 160, 380.0), notched ? nh + 54 : 60};

    const Activity sign = activity();
    double width = 0;
    switch (sign) {
    case Activity::Timer:
    case Activity::Meeting:
    case Activity::Badge:
        width = notched ? nw + 124 : 150;
        break;
    case Activity::Music:
    case Activity::Assistant:
    case Activity::Agents:
        width = notched ? nw + 76 : 170;
        break;
    case Activity::None:
        width = notched ? nw : (Prefs::instance().showClock() ? 148 : 90);
        break;
    }
    double height = 0;
    // With a sign beside the notch, the bar's height is used if it exceeds the notch by at most 6.
    // For a notch of 32, a bar of 37 gives 37, while bars of 32 or 40 give 33.5.
    if (!notched)
        height = m_barHeight;
    else if (sign == Activity::None)
        height = nh;
    else if (nh < m_barHeight && m_barHeight <= nh + 6)
        height = m_barHeight;
    else
        height = nh + 1.5;
    const auto &prefs = Prefs::instance();
    // The user's extras apply to the closed island alone, as the larger forms have returned above.
    // The floor of 18 holds when a negative extra or a low bar would shrink it further.
    return {width + prefs.extraWidth(), std::max(height + prefs.extraHeight(), 18.0)};
}

double Island::closedHeight() const { return hasNotch() ? std::max(m_notch.height() + 2, 34.0) : 34; }

double Island::cornerRadius() const {
    if (m_open || m_popup || m_nudge)
        return 26;
    return hasNotch() ? 10 : 11;
}

void Island::showPopup(const Popup &popup, std::function<void()> go, double seconds) {
    // Otherwise the previous popup's timer could hide the new one early.
    m_popupWork.stop();
    m_popupGo = std::move(go);
    if (!m_popupGo)
        IslandController::instance().refreshPassThrough();
    m_popupSpring = springs::popupShow;
    m_popup = popup;
    Q_EMIT popupChanged(); // also when the same card comes again: its tap action may differ
    inputsChanged();
    m_popupWork.start(toMs(seconds));
}

void Island::hidePopup() {
    m_popupWork.stop();
    clearPopup(springs::popupHide);
    IslandController::instance().refreshPassThrough();
}

void Island::tapPopup() {
    // Taken out first, because hidePopup() clears the stored action. It runs after the hiding, so
    // an action that shows another popup does not have it closed again.
    auto go = std::move(m_popupGo);
    m_popupGo = nullptr;
    hidePopup();
    if (go)
        go();
}

void Island::showBadge(const Badge &badge, double seconds) {
    m_badgeWork.stop();
    m_badgeSpring = springs::badgeShow;
    m_badge = badge;
    Q_EMIT badgeChanged();
    inputsChanged();
    m_badgeWork.start(toMs(seconds));
}

void Island::clearNudge() { setNudge(std::nullopt, springs::nudgeClear); }

void Island::select(Tab tab) {
    if (tab == m_tab)
        return;
    const QList<Tab> shown = Prefs::instance().shownTabs();
    // A tab that is not among the shown ones counts as the first.
    const qsizetype newIndex = tabs::indexIn(tab, shown).value_or(0);
    const auto oldIndex = tabs::indexIn(m_tab, shown);
    // The direction of the move, set before tabChanged: from index 1 to 3 it is 1, and back it is
    // -1. If the current tab is hidden, a move to index 0 counts as backward and others as
    // forward.
    m_step = ((oldIndex && *oldIndex < newIndex) || (!oldIndex && newIndex > 0)) ? 1 : -1;
    m_tabSpring = springs::tab;
    m_tab = tab;
    Q_EMIT tabChanged();
}

void Island::select(const QString &tab) {
    if (const auto t = fromRaw<Tab>(tab))
        select(*t);
}

void Island::stepTab(int delta) {
    const QList<Tab> shown = Prefs::instance().shownTabs();
    if (const auto index = tabs::indexIn(m_tab, shown)) {
        // There is no wrapping: past either end, or from a hidden tab, the tab stays and a haptic
        // tap answers instead.
        const qsizetype next = *index + delta;
        if (next >= 0 && next < shown.size()) {
            select(shown[next]);
            return;
        }
    }
    platform::haptics().tap();
}

// Writes the fields directly and emits after the last one, so no handler sees a half-reset state.
// The signals go out even for values that did not change. The timers stop first, or an old timeout
// could hit what is shown next.
void Island::resetState() {
    m_popupWork.stop();
    m_badgeWork.stop();
    m_popupGo = nullptr;
    m_open = false;
    m_tab = Tab::home;
    m_step = 0;
    m_badge.reset();
    m_popup.reset();
    m_nudge.reset();
    m_notch = QSizeF(0, 0);
    m_barHeight = 24;
    m_dropping = false;
    m_now = platform::clock().now();
    m_openSpring = m_tabSpring = m_popupSpring = m_badgeSpring = m_nudgeSpring = springs::none;
    Q_EMIT openChanged();
    Q_EMIT tabChanged();
    Q_EMIT badgeChanged();
    Q_EMIT popupChanged();
    Q_EMIT nudgeChanged();
    Q_EMIT screenChanged();
    Q_EMIT droppingChanged();
    Q_EMIT nowChanged();
    inputsChanged();
}

} // namespace velmorix
