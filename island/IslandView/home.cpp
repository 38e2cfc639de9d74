/*
 * Gathers the meetings, reminders and to-dos into one list of rows for QML. The first appear()
 * connects the stores' signals to rebuild() and the last disappear() cuts them, so a hidden tab
 * does no work on them. Small helpers pass actions on to the shared objects and format values.
 */
#include "island/IslandView/home.h"

#include "app/core/language.h"
#include "app/core/palette.h"
#include "app/core/tab.h"
#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "media/musiccenter.h"
#include "media/systemstats.h"
#include "organiser/calendarstore.h"
#include "organiser/countdowntimer.h"
#include "organiser/todostore.h"
#include "platform/urlopener.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix {

// Passes on every change of the timer, so restingChanged may come without resting() having a new
// value.
Home::Home() { connect(&CountdownTimer::instance(), &CountdownTimer::changed, this, &Home::restingChanged); }

bool Home::playerFollowed() const { return MusicCenter::built; }

bool Home::resting() const {
    const auto &timer = CountdownTimer::instance();
    return timer.isRunning() && timer.phase() == CountdownTimer::Phase::rest;
}

void Home::startFocus() { CountdownTimer::instance().start(25, CountdownTimer::Phase::focus); }

void Home::openPlayer() { MusicCenter::instance().openPlayerApp(MusicCenter::Player::music); }

void Home::resetState() {
    // The views that are shown still count; their rows come from the stores as they are now.
    if (shown())
        rebuild();
    else
        m_agenda.assign({});
}

void Home::appear() {
    SystemStats::instance().attach();
    MusicCenter::instance().refresh();
    CalendarStore::instance().loadMeetings();
    // Several views may be shown at once; only the first connects, while each one refreshes the
    // rows.
    if (m_shown++ == 0)
        follow(true);
    rebuild();
}

void Home::disappear() {
    // A surplus call must not take another viewer's place out of the sampler's shared count.
    if (m_shown == 0)
        return;
    auto &stats = SystemStats::instance();
    stats.setUsers(stats.users() - 1);
    if (stats.users() == 0)
        stats.stop();
    if (--m_shown == 0)
        follow(false);
}

void Home::follow(bool on) {
    // Old connections go first, so turning this on twice cannot run rebuild() twice per signal.
    for (const auto &c : std::as_const(m_following))
        disconnect(c);
    m_following.clear();
    if (!on)
        return;
    // The island's clock moves every second while it is open: "now" and the minutes before a
    // meeting stay current, and a meeting leaves the list the moment it ends.
    const auto again = [this] { rebuild(); };
    m_following << connect(&Island::instance(), &Island::nowChanged, this, again)
                << connect(&CalendarStore::instance(), &CalendarStore::meetingsChanged, this, again)
                << connect(&CalendarStore::instance(), &CalendarStore::remindersChanged, this, again)
                << connect(&TodoStore::instance(), &TodoStore::itemsChanged, this, again)
                << connect(&Palettes::instance(), &Palettes::currentChanged, this, again)
                << connect(&Language::instance(), &Language::changed, this, again);
}

// The accent colour is passed in when the rows are made, which is why a palette change also
// rebuilds them.
void Home::rebuild() {
    const auto &cal = CalendarStore::instance();
    m_agenda.assign(velmorix::agendaRows(cal.meetings(), cal.reminders(), TodoStore::instance().sorted(),
                                         Island::instance().now(), Palettes::instance().current().accent));
}

void Home::selectTab(const QString &tab) {
    // A name that matches no tab is ignored.
    if (const auto t = fromRaw<Tab>(tab))
        Island::instance().setTab(*t, springs::shortcut);
}

void Home::openLink(const QUrl &link) {
    const QString scheme = link.scheme().toLower();
    if (link.isValid() && (scheme == u"https"_s || scheme == u"http"_s))
        platform::urlOpener().open(link);
    // Closes even when the link was refused.
    IslandController::instance().close();
}

QString Home::percent(double fraction) const { return percentText(fraction); }

// NaN is tested first because std::clamp would hand it back unchanged; 1.3 becomes 1.
double Home::fill(double fraction) const { return std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0); }

QString Home::dateText(const QDateTime &now, const QString &pattern) const {
    // Converted to local time before the date is taken, since a UTC time near midnight can fall on
    // another day.
    return appLocale().toString(now.toLocalTime().date(), pattern);
}

} // namespace velmorix
