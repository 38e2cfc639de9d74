/*
 * Ties the shared island model to its panel: pointer, key, scroll, drag, screen and timer events
 * come in, and model changes and new panel regions go out. Hovering only arms a timer, and when it
 * fires the pointer is tested again before the island opens or closes. Placement rectangles are
 * y-up while the panel and pointer events are y-down, so positions are converted where the two
 * meet. The regions are derived from the screen, the island's size and the click-through state,
 * and must be updated after a change to any of them. Opening and closing also work on the model
 * alone, before start() has made a panel.
 */
#include "island/Island/islandcontroller.h"

#include "app/core/prefs.h"
#include "island/Island/island.h"
#include "island/Island/islandpanel.h"
#include "island/Requests/islandrequests.h"
#include "platform/compositor.h"

#include <QtCore/QTime>
#include <QtCore/QTimeZone>
#include <QtGui/QWindow>
#include <algorithm>
#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace velmorix {

namespace {
// Rounds to the nearest millisecond and turns negative delays into 0: 0.35 gives 350, and -1 gives
// 0.
std::chrono::milliseconds toMs(double seconds) {
    return std::chrono::milliseconds(qint64(std::max(0.0, seconds) * 1000 + 0.5));
}

/// The date cut to its whole minute.
QDateTime minuteOf(const QDateTime &d) {
    // 12:34:56.789 becomes 12:34:00.000 in the same time zone. tick() compares such values and
    // armClock() builds its deadline from one, so both agree on where a minute starts.
    const QTime t = d.time();
    return QDateTime(d.date(), QTime(t.hour(), t.minute()), d.timeZone());
}

/// How far the body's shadow reaches beyond it (its blur radius and offset): under a compositing
/// manager the outline leaves room for it.
constexpr int shadowReach = 24;
} // namespace

// The nudge timer is not connected here, because each health card brings its own completion;
// armNudge() connects it.
IslandController::IslandController() {
    connect(&m_openWork, &platform::Timer::timeout, this, &IslandController::openAfterHover);
    connect(&m_closeWork, &platform::Timer::timeout, this, &IslandController::closeAfterHover);
    connect(&m_clock, &platform::Timer::timeout, this, &IslandController::tick);
}

// Defined here because the header only declares IslandPanel, and destroying the unique_ptr needs
// the complete type.
IslandController::~IslandController() = default;

void IslandController::start(QQmlEngine *engine) {
    if (m_started)
        return;
    // Set before anything else, so a second call cannot build another panel or connect the signals
    // twice.
    m_started = true;
    m_panel = std::make_unique<IslandPanel>(engine);
    // The callbacks capture this without owning it, which holds because the controller owns the
    // panel that stores them.
    m_panel->onKey = [this](const KeyPress &k) { return handleKey(k); };
    m_panel->onScroll = [this](const Scroll &s) { handleScroll(s); };
    m_panel->outlineOf = [this](const BodyShape &body) { return outlineOf(body); };
    connect(m_panel.get(), &IslandPanel::focusChanged, this, &IslandController::focusedChanged);

    auto &island = Island::instance();
    connect(&island, &Island::sizeChanged, this, &IslandController::updateRegions);
    connect(&island, &Island::openChanged, this, &IslandController::updateRegions);

    const auto screens = placement::describe(platform::screens().displays(), platform::screens().mainIndex());
    // A screen has to be placed before the regions mean anything, as updateRegions() returns at
    // once without one. With no display at hand, the island waits for screensChanged().
    if (const auto i = placement::startScreen(screens, platform::screens().mainIndex()))
        place(screens[*i], false);
    updateRegions();
    m_panel->orderFront();
    // A compositing manager that starts or exits changes what the outline must leave room for.
    connect(&platform::compositor(), &platform::Compositor::changed, this, &IslandController::updateRegions);
    platform::compositor().watch();
    updateRegions();

    // Read before pointer events are connected, so that what the drag source already holds is not
    // taken for a new drag.
    m_dragCount = platform::drags().changeCount();
    connect(&platform::pointer(), &platform::Pointer::event, this, &IslandController::handleMouse);
    platform::pointer().start();
    connect(&platform::screens(), &platform::Screens::changed, this, &IslandController::screensChanged);
    connect(&Island::instance(), &Island::openChanged, this, &IslandController::armClock);
    connect(&islandRequests(), &IslandRequests::inputsChanged, this, &IslandController::armClock);
    armClock();
}

// ---- open and close ---------------------------------------------------------------------------

void IslandController::open(std::optional<Tab> tab, bool focus) {
    auto &island = Island::instance();
    // A tab asked for by name is set even when it is not among the shown ones. Without one, the
    // current tab stays if it is shown, else the first shown tab is taken, or home when none is.
    if (tab) {
        island.setTab(*tab);
    } else {
        const QList<Tab> shown = Prefs::instance().shownTabs();
        if (!shown.contains(island.tab()))
            island.setTab(shown.isEmpty() ? Tab::home : shown.first());
    }
    // The closed island's clock may sleep until the next minute, so its time can be nearly a
    // minute old; it is refreshed before the seconds come into view.
    island.setNow(platform::clock().now());
    island.clearPopup(springs::open);
    island.setNudge(std::nullopt, springs::open);
    island.setOpen(true, springs::open);
    if (!m_panel)
        return;
    // Must follow setOpen(), as both the outline and the input region depend on whether the island
    // is open.
    updateRegions();
    m_panel->orderFront();
    if (focus)
        m_panel->takeFocus();
}

// An empty name means no preference, while a name that matches no tab does nothing at all.
void IslandController::open(const QString &tab, bool focus) {
    if (tab.isEmpty())
        open(std::nullopt, focus);
    else if (const auto t = fromRaw<Tab>(tab))
        open(*t, focus);
}

void IslandController::close() {
    auto &island = Island::instance();
    if (!island.isOpen())
        return;
    // Drops a pending hover close, which would otherwise fire later and could shut an island
    // opened again in the meantime.
    m_closeWork.stop();
    if (m_panel)
        m_panel->endEditing();
    island.setOpen(false, springs::close);
    // Reset directly instead of through acceptMouseIn(), since the regions are recomputed below in
    // any case. The closed panel then catches nothing until the pointer handler asks for it.
    m_accepting.reset();
    if (!m_panel)
        return;
    updateRegions();
    // Focus is given back only if the panel has it; otherwise another window is already in use and
    // must keep it.
    if (m_panel->hasFocus())
        m_panel->giveBackFocus();
}

void IslandController::toggle(Tab tab) {
    auto &island = Island::instance();
    // When the island is open on a different tab, this switches to the requested tab instead of
    // closing.
    if (island.isOpen() && island.tab() == tab)
        close();
    else
        open(tab, true);
}

void IslandController::toggle(const QString &tab) {
    if (const auto t = fromRaw<Tab>(tab))
        toggle(*t);
}

void IslandController::closeIfIdle() {
    auto &island = Island::instance();
    if (!island.isOpen() || island.tab() != Tab::code)
        return;
    if (!heldOpen())
        close();
}

// Tested when a close is about to happen, not when it was scheduled, since the pointer or the
// focus may have changed during the delay.
bool IslandController::heldOpen() const {
    // The pointer still near, a text being typed, or a tab that is busy keeps the island open.
    return pointerIn(14) || (focused() && editingText()) || keepOpen();
}

bool IslandController::keepOpen() const { return islandRequests().keepsOpen(Island::instance().tab()); }

bool IslandController::focused() const { return m_panel && m_panel->hasFocus(); }

bool IslandController::editingText() const { return m_panel && m_panel->editingText(); }

void IslandController::openSettings() { Q_EMIT settingsRequested(); }

// ---- health card ------------------------------------------------------------------------------

void IslandController::showNudge(Nudge nudge, std::function<void()> completion, double seconds) {
    auto &island = Island::instance();
    // An open island shows no card, and the completion is then dropped without being run.
    if (island.isOpen())
        return;
    island.clearPopup(springs::nudgeShow);
    island.setNudge(nudge, springs::nudgeShow);
    if (m_panel)
        m_panel->orderFront();
    // The card may appear under a pointer that is at rest and sends no move event, so the catching
    // area is set right away.
    acceptMouseIn(m_screen && pointerIn(2) ? std::optional<double>(2) : std::nullopt);
    armNudge(nudge, std::move(completion), seconds);
}

void IslandController::armNudge(Nudge nudge, std::function<void()> completion, double seconds) {
    // Removes the previous card's connection. Without this the timer would run the old completion
    // along with the new one.
    m_nudgeWork.disconnect();
    connect(&m_nudgeWork, &platform::Timer::timeout, this,
            [this, nudge, completion = std::move(completion)] { nudgeExpired(nudge, completion); });
    m_nudgeWork.start(toMs(seconds));
}

void IslandController::nudgeExpired(Nudge nudge, const std::function<void()> &completion) {
    // The card was cleared or replaced by another kind while the timer ran, so this completion no
    // longer applies.
    if (Island::instance().nudge() != nudge)
        return;
    if (m_screen && pointerIn(2)) {
        // A card under the pointer gets another 2 seconds, again and again until the pointer
        // leaves. The completion is passed by value, so it is copied before armNudge() drops the
        // connection whose lambda holds it.
        armNudge(nudge, completion, 2);
        return;
    }
    if (completion)
        completion();
}

void IslandController::refreshPassThrough() {
    if (!m_started)
        return;
    auto &island = Island::instance();
    // With the card gone its timer has nothing left to end, and stopping it keeps the completion
    // from running.
    if (!island.nudge())
        m_nudgeWork.stop();
    // An open island takes input over its whole body whatever m_accepting holds, and a card still
    // needs its catching area.
    if (island.isOpen() || island.nudge())
        return;
    acceptMouseIn(std::nullopt);
}

// ---- screens ----------------------------------------------------------------------------------

void IslandController::place(const std::optional<ScreenInfo> &screen, bool force) {
    if (!screen)
        return;
    // Unforced calls for the current screen end here, which keeps following the mouse cheap on
    // every move. Force is for a display that kept its number but may have changed its geometry.
    if (!force && m_screen && m_screen->number == screen->number)
        return;
    m_screen = screen;
    const auto m = placement::measure(*screen);
    // The model gets the new measurements before the regions are computed, because the island's
    // size is read back from it.
    Island::instance().setScreen(m.notch, m.barHeight);
    if (!m_panel)
        return;
    const auto &s = platform::screens();
    const double line = placement::flipLine(s.displays(), s.mainIndex());
    m_panel->setFrame(placement::toDown(placement::panelFrame(*screen), line).toRect());
    updateRegions();
}

void IslandController::screensChanged() {
    const auto &s = platform::screens();
    const auto screens = placement::describe(s.displays(), s.mainIndex());
    if (m_screen)
        for (const auto &screen : screens)
            if (screen.number == m_screen->number) {
                // Forced, since the number is the same and the unforced call would skip the new
                // geometry.
                place(screen, true);
                return;
            }
    // The island's display is gone, so it moves to a start screen. If there are no displays at
    // all, the last screen is kept.
    if (const auto i = placement::startScreen(screens, s.mainIndex()))
        place(screens[*i], true);
}

std::optional<QRectF> IslandController::islandRect(double d) const {
    if (!m_screen)
        return std::nullopt;
    // The size is that of the current state, so the hover area grows and shrinks with the island.
    return placement::grown(placement::islandRect(*m_screen, Island::instance().size()), d);
}

bool IslandController::pointerIn(const QPointF &at, double d) const {
    const auto rect = islandRect(d);
    return rect && placement::contains(*rect, at);
}

bool IslandController::pointerIn(double d) const {
    const auto &s = platform::screens();
    const double line = placement::flipLine(s.displays(), s.mainIndex());
    return pointerIn(placement::toUp(platform::pointer().location(), line), d);
}

// ---- the panel's outline and input region -----------------------------------------------------

bool IslandController::panelCatches(const QPointF &at) const {
    if (!m_panel || !m_screen)
        return false;
    const QRectF panelUp = placement::panelFrame(*m_screen);
    // In a y-up rectangle bottom() is the upper edge on screen, so subtracting from it gives the
    // distance down. With left 100 and bottom 900, the point (130.5, 880.2) becomes the panel
    // pixel (30, 19).
    return m_panel->input().contains(
        QPoint(int(std::floor(at.x() - panelUp.left())), int(std::floor(panelUp.bottom() - at.y()))));
}

void IslandController::acceptMouseIn(std::optional<double> d) {
    // Pointer moves call this constantly, and the regions are rebuilt only when the distance
    // changes or switches between some and none.
    if (m_accepting == d)
        return;
    m_accepting = d;
    updateRegions();
}

bool IslandController::shadowed() const {
    return m_panel && platform::compositor().running() && m_panel->translucent();
}

QRegion IslandController::outlineOf(const BodyShape &body) const {
    // Whole pixels, rounded outward, so that the outline never cuts into what is drawn.
    const QRectF r = body.rect;
    // A QRect made from two points includes both, hence the -1: edges at 10.2 and 50.6 give pixels
    // 10 to 50. The radius below is rounded down for the same purpose, as a smaller radius cuts
    // less off the corners.
    const QRect px(QPoint(int(std::floor(r.left())), int(std::floor(r.top()))),
                   QPoint(int(std::ceil(r.right())) - 1, int(std::ceil(r.bottom())) - 1));
    QRegion outline(
        placement::notchPath(QRectF(px), std::floor(body.radius), body.shoulder).toFillPolygon().toPolygon());
    // Under a compositing manager the window blends: the shadow and the smooth edges show
    // around the body, and the outline leaves room for them.
    if (shadowed())
        outline += px.adjusted(-shadowReach, -shadowReach, shadowReach, shadowReach);
    // The shadow margin can reach past the window's edges, so the outline is clipped to the
    // window.
    if (m_panel && m_panel->window())
        outline &= QRect(QPoint(0, 0), m_panel->window()->size());
    return outline;
}

void IslandController::updateRegions() {
    if (!m_panel || !m_screen)
        return;
    auto &island = Island::instance();
    const QRectF panelUp = placement::panelFrame(*m_screen);
    // A y-up rectangle in the panel's own y-down pixels.
    const auto local = [&](const QRectF &up) {
        // With the panel's bottom() at 900, a body from 860 to 900 in y-up lands at y 0 with
        // height 40, flush with the panel's top.
        return QRectF(up.left() - panelUp.left(), panelUp.bottom() - up.bottom(), up.width(), up.height());
    };
    const QRectF body = local(placement::islandRect(*m_screen, island.size()));
    // The state's outline; while the views draw a body of their own, the panel follows that.
    const QRegion outline = outlineOf(BodyShape{body, island.cornerRadius(), island.isOpen() ? 10.0 : 6.0});
    QRegion input;
    if (island.isOpen())
        input = QRegion(body.toAlignedRect());
    else if (m_accepting)
        input = QRegion(
            local(placement::grown(placement::islandRect(*m_screen, island.size()), *m_accepting)).toAlignedRect());
    m_panel->setRegions(outline, input);
}

// ---- pointer, keys, scrolling -----------------------------------------------------------------

void IslandController::handleMouse(const platform::PointerEvent &event) {
    using Kind = platform::PointerEvent::Kind;
    auto &island = Island::instance();
    const auto &s = platform::screens();
    const double line = placement::flipLine(s.displays(), s.mainIndex());
    const QPointF at = placement::toUp(event.position, line);

    // Only a closed island follows the pointer to another screen; an open one stays where it is
    // being used.
    if (!island.isOpen() && Prefs::instance().followMouse() && event.kind == Kind::moved) {
        const auto screens = placement::describe(s.displays(), s.mainIndex());
        if (const auto i = placement::screenAt(screens, at))
            place(screens[*i], false);
    }

    switch (event.kind) {
    case Kind::leftDown:
    case Kind::rightDown: {
        // A click the panel catches is the application's own, like one in its other windows.
        // A click into the open island gives it the keyboard, as clicking a panel that can take
        // the focus does elsewhere; the window manager does not focus a dock by itself.
        if (panelCatches(at)) {
            if (island.isOpen() && event.kind == Kind::leftDown && !focused())
                m_panel->takeFocus();
            return;
        }
        // Clicks in the application's other windows, outside the panel's catching area, leave the
        // island open.
        if (event.own)
            return;
        if (island.isOpen()) {
            // A click up to 4 points outside the island counts as a near miss and does not close
            // it.
            if (m_screen && pointerIn(at, 4))
                return;
            close();
        }
        return;
    }
    case Kind::leftUp:
        // Remembers the drag count at release, so the next drag counts as a file drag only once
        // the count has changed again.
        m_dragCount = platform::drags().changeCount();
        // The flag outlives the release by 400 ms, so the wider drag margins and the choice of the
        // shelf tab still hold for events in that time.
        if (island.dropping())
            platform::Timer::once(this, 400ms, [] { Island::instance().setDropping(false); });
        break;
    case Kind::leftDragged:
        // A file drag counts only when some tab would take the files.
        if (platform::drags().changeCount() != m_dragCount && platform::drags().hasFiles() &&
            islandRequests().takesDrops())
            island.setDropping(true);
        break;
    case Kind::moved:
        break;
    }

    // Dragging a window or a selection across the closed island must not open it.
    if (event.kind == Kind::leftDragged && !island.dropping() && !island.isOpen())
        return;

    // A card or a popup with an action takes the pointer for itself: hovering makes it clickable,
    // within 2 points, instead of arming the open timer. A popup without an action does not stop
    // hover from opening the island.
    if (!island.isOpen() && (island.nudge() || (island.popup() && island.popupGo()))) {
        acceptMouseIn(m_screen && pointerIn(at, 2) ? std::optional<double>(2) : std::nullopt);
        return;
    }

    if (island.isOpen()) {
        // The same tests as heldOpen(), plus a 60 point margin while files are dragged, so that an
        // imprecise drag does not lose the island.
        if (pointerIn(at, 14) || (focused() && editingText()) || keepOpen() ||
            (island.dropping() && pointerIn(at, 60))) {
            m_closeWork.stop();
            return;
        }
        // A running timer is not restarted, so the 350 ms count from the moment the pointer left
        // and further moves cannot put off the close.
        if (m_closeWork.isActive())
            return;
        m_closeWork.start(350ms);
        return;
    }

    const double d = island.dropping() ? 24 : 1;
    if (m_screen && pointerIn(at, d)) {
        // As with closing, the delay counts from entering the area; moving about inside it does
        // not start it over.
        if (m_openWork.isActive())
            return;
        m_openWork.start(island.dropping() ? 50ms : toMs(Prefs::instance().hoverDelay()));
    } else {
        m_openWork.stop();
    }
}

// Asks for the live pointer position, as the pointer may have left since the timer was armed. The
// island opens without focus, so typing stays in the window the user was working in.
void IslandController::openAfterHover() {
    auto &island = Island::instance();
    const double d = island.dropping() ? 24 : 1;
    if (m_screen && pointerIn(d))
        open(island.dropping() && islandRequests().takesDrops(Tab::shelf) ? std::optional<Tab>(Tab::shelf)
                                                                           : std::nullopt,
             false);
}

void IslandController::closeAfterHover() {
    if (!heldOpen())
        close();
}

bool IslandController::handleKey(const KeyPress &key) {
    auto &island = Island::instance();
    if (!island.isOpen())
        return false;
    // Keeps just these four modifiers, so that others, such as the keypad flag, do not defeat the
    // exact comparisons below.
    const Qt::KeyboardModifiers mods =
        key.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (key.key == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return true;
    }
    if (key.key == Qt::Key_Tab || key.key == Qt::Key_Backtab) {
        // Qt usually reports Shift+Tab as Backtab, so either form counts as backwards. Shift is
        // then set aside and Control alone must remain; a plain Tab is left to the views.
        const bool shift = key.key == Qt::Key_Backtab || mods.testFlag(Qt::ShiftModifier);
        const Qt::KeyboardModifiers rest = mods & ~Qt::ShiftModifier;
        if (rest != Qt::ControlModifier)
            return false;
        island.stepTab(shift ? -1 : +1);
        return true;
    }
    if (mods != Qt::ControlModifier || key.characters.isEmpty())
        return false;
    bool isNumber = false;
    const int n = key.characters.toInt(&isNumber);
    if (isNumber && n > 0) {
        const QList<Tab> shown = Prefs::instance().shownTabs();
        // A number beyond the last tab is still taken but changes nothing: with three tabs, Ctrl+5
        // is swallowed. Ctrl+0 fails the test above and ends up not taken.
        if (n <= shown.size())
            island.select(shown[n - 1]);
        return true;
    }
    if (key.characters == QLatin1String(",")) {
        close();
        openSettings();
        return true;
    }
    if (key.characters == QLatin1String("w")) {
        close();
        return true;
    }
    return false;
}

void IslandController::handleScroll(const Scroll &scroll) {
    // Swipes come from precise devices only, and the momentum after the fingers lift is ignored,
    // or one swipe could move several tabs.
    if (!Island::instance().isOpen() || !scroll.precise || scroll.momentum)
        return;
    if (scroll.phase == Scroll::Phase::began) {
        m_swipeX = 0;
        m_swiped = false;
    }
    if (scroll.phase == Scroll::Phase::ended) {
        m_swipeX = 0;
        m_swiped = false;
        return;
    }
    // One gesture moves one tab at most, however far it goes on.
    if (m_swiped)
        return;
    // Mostly vertical movement is left out of the sum: dx 10 with dy 5 counts, as 10 exceeds 8,
    // but with dy 7 it does not, as the limit is then 11.2.
    if (!(std::abs(scroll.dx) > 1.6 * std::abs(scroll.dy)))
        return;
    // The sign is evened out so that both scrolling directions mean the same swipe. Three inverted
    // events of dx 20 add up to 60, pass 46 at the third and step to the previous tab.
    m_swipeX += scroll.inverted ? scroll.dx : -scroll.dx;
    if (std::abs(m_swipeX) > 46) {
        m_swiped = true;
        Island::instance().stepTab(m_swipeX > 0 ? -1 : +1);
    }
}

// ---- clock ------------------------------------------------------------------------------------

void IslandController::tick() {
    auto &island = Island::instance();
    const QDateTime now = platform::clock().now();
    // Within the same minute the model's time moves only if seconds are on show. The test is for
    // equality, so a clock set back to an earlier minute also counts as a new one.
    if (minuteOf(now) == minuteOf(island.now())) {
        if (island.isOpen() || islandRequests().everySecond())
            island.setNow(now);
    } else {
        // Listeners hear of the new minute while the model still holds the old time.
        islandRequests().minutePassed(now);
        island.setNow(now);
    }
    // The minute deadline has been used up, and the need for seconds may have changed, so the mode
    // is chosen afresh.
    armClock();
}

void IslandController::armClock() {
    // Open, or with a countdown running, the views show seconds; closed, only the minute changes,
    // and the process sleeps until it does.
    if (Island::instance().isOpen() || islandRequests().everySecond()) {
        // One timer serves both modes, and onWallClock() tells them apart. A timer already ticking
        // each second is left alone, because restarting it on every change would push the next
        // tick back.
        if (!m_clock.isActive() || m_clock.onWallClock())
            m_clock.start(1s, false, Qt::CoarseTimer);
        return;
    }
    // At 12:34:56 the deadline is 12:35:00. If the timer already waits for that moment it is not
    // touched, so repeated calls do no harm.
    const QDateTime next = minuteOf(platform::clock().now()).addSecs(60);
    if (!m_clock.isActive() || !m_clock.onWallClock() || m_clock.wallDeadline() != next)
        m_clock.startAt(next);
}

} // namespace velmorix
