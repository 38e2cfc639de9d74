/*
 * Holds the meetings read from the platform's calendars and the user's reminders, and announces
 * both when their time comes. Calendar data enters through openCalendars, whose callback sets
 * m_access; loadMeetings and loadMonth do nothing until that is 3. Reminder edits go through
 * setReminders, which saves, signals and arms the one timer again, and fireReminder ends there
 * too. The constructor only loads the reminders: start has to run before the timer is armed. tick,
 * called through the island's minute hook, refreshes the meetings and announces the next one.
 */
#include "organiser/calendarstore.h"
#include "island/Requests/islandrequests.h"

#include "app/core/language.h"
#include "organiser/notifyuser.h"
#include "organiser/when.h"
#include "platform/calendars.h"
#include "platform/sleep.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
// Used for loading and saving alike; under another name the reminders saved so far would not be
// found.
const QString reminderStore = u"reminders"_s;
/// The longest single wait of the reminders' timer (what an interval timer holds, about 24 days).
constexpr qint64 longestWaitMs = std::numeric_limits<int>::max();

/// Whole minutes from `now` to `when`, rounded up (negative once `when` has passed).
qint64 minutesUntil(const QDateTime &now, const QDateTime &when) {
    // 60,001 ms ahead gives 2 and 60,000 gives 1. Up to a minute after `when` the result is 0, so
    // callers test for less than 1 to mean "now".
    return qint64(std::ceil(double(now.msecsTo(when)) / 60000.0));
}
/// A meeting stops being current five minutes after its start, or at its end if that is sooner.
QDateTime currentUntil(const Meeting &m) { return std::min(m.start.addSecs(300), m.end); }
/// Whether an occurrence overlaps [from, to) as the calendars count it: one that lasts no time (or
/// ends before it starts) by its start alone.
bool overlaps(const platform::Calendars::Occurrence &o, const QDateTime &from, const QDateTime &to) {
    // The usual overlap test would miss an occurrence without length that starts exactly at
    // `from`, as its end is not after `from`.
    return o.end > o.start ? o.start < to && o.end > from : o.start >= from && o.start < to;
}
} // namespace

std::optional<QUrl> Meeting::findLink(const QList<std::optional<QString>> &texts) {
    // Zoom, Google Meet, Teams for work and school, Teams for personal accounts, Webex, Whereby,
    // Jitsi Meet and FaceTime, in the order they are tried.
    static const QStringList services = {u"zoom.us"_s,    u"meet.google.com"_s, u"teams.microsoft.com"_s,
                                         u"teams.live.com"_s, u"webex.com"_s,  u"whereby.com"_s,
                                         u"meet.jit.si"_s,    u"facetime.apple.com"_s};
    // Joined by line breaks, at which a link ends, so none can run from one text into the next.
    // The earliest fitting link wins, which makes the order of `texts` count.
    QStringList present;
    for (const auto &t : texts)
        if (t)
            present << *t;
    const QString joined = present.join(u'\n');
    // A link: a scheme and "//", or a bare "www." name, up to white space or a bracket of text.
    static const QRegularExpression linkPattern(
        uR"((?:\b[A-Za-z][A-Za-z0-9+.\-]*://|\bwww\.)[^\s<>"'`]+)"_s);
    for (auto it = linkPattern.globalMatch(joined); it.hasNext();) {
        QString text = it.next().captured(0);
        // Punctuation closing a sentence is not part of the link.
        while (!text.isEmpty() && QStringView(u".,;:!?)]}").contains(text.back()))
            text.chop(1);
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().toLower() != u"https"_s)
            continue;
        const QString host = url.host(QUrl::FullyEncoded).toLower();
        // The dot matters: "us02web.zoom.us" belongs to "zoom.us", "notzoom.us" does not.
        for (const QString &service : services)
            if (host == service || host.endsWith(u'.' + service))
                return url;
    }
    return std::nullopt;
}

QString Meeting::label(const QDateTime &now) const {
    // Rounding up means that 30 seconds ahead reads "in 1 min", and 59 and a half minutes ahead
    // already shows the time of day.
    const qint64 m = minutesUntil(now, start);
    if (m < 1)
        return QCoreApplication::translate("Meeting", "now");
    if (m < 60)
        return QCoreApplication::translate("Meeting", "in %1 min").arg(m);
    return appLocale().toString(start.toLocalTime().time(), QLocale::ShortFormat);
}

// Has a value only from 15 minutes before the start until the meeting stops being current;
// provideToIsland uses that to decide whether the sign shows.
std::optional<QString> Meeting::shortLabel(const QDateTime &now) const {
    const qint64 m = minutesUntil(now, start);
    if (m > 15 || now > currentUntil(*this))
        return std::nullopt;
    if (m < 1)
        return QCoreApplication::translate("Meeting", "Now");
    return QCoreApplication::translate("Meeting", "%1 min").arg(m);
}

CalendarStore::CalendarStore() {
    m_reminderTimer.setObjectName(u"reminders"_s);
    connect(&m_reminderTimer, &platform::Timer::timeout, this, &CalendarStore::fireReminder);
    m_reminders.assign(loadJSON<QList<Reminder>>(reminderStore).value_or(QList<Reminder>{}));
}

void CalendarStore::resetState() {
    // Not armed again in this method, so start has to be called before reminders fire on time
    // again.
    m_reminderTimer.stop();
    m_announced.clear();
    m_events.assign({});
    m_busyDays.clear();
    // The flag also spares a call to platform::calendars() when the calendars were never opened.
    if (m_watching)
        disconnect(&platform::calendars(), nullptr, this, nullptr);
    m_watching = false;
    if (m_sleepWatched)
        disconnect(&platform::sleepWatch(), nullptr, this, nullptr);
    m_sleepWatched = false;
    m_access = 0;
    Q_EMIT accessChanged();
    m_reminders.assign(loadJSON<QList<Reminder>>(reminderStore).value_or(QList<Reminder>{}));
    ++m_reminderRevision;
    Q_EMIT remindersChanged();
    setMeetings({});
}

void CalendarStore::start() {
    // The flag keeps a second start from connecting twice, which would run didWake twice for one
    // waking.
    if (platform::current().has<platform::SleepWatch>() && !m_sleepWatched) {
        m_sleepWatched = true;
        connect(&platform::sleepWatch(), &platform::SleepWatch::woke, this, &CalendarStore::didWake);
    }
    if (organiser::showCalendarEvents.read() && calendarsOffered())
        openCalendars();
    pruneReminders();
    // Needed even after pruning, which arms the timer only if it removed something. Arming twice
    // does no harm, since the timer is stopped first.
    scheduleReminders();
}

// During sleep reminders may have come due and meetings ended, so both are looked at afresh.
void CalendarStore::didWake() {
    scheduleReminders();
    loadMeetings();
}

bool CalendarStore::calendarsOffered() const {
    return platform::current().has<platform::Calendars>() && platform::calendars().offered();
}

void CalendarStore::requestAccess() {
    if (!calendarsOffered())
        return;
    // Written before opening, so that the next start opens the calendars by itself.
    organiser::showCalendarEvents.write(true);
    openCalendars();
}

void CalendarStore::openCalendars() {
    auto &calendars = platform::calendars();
    if (!m_watching) {
        m_watching = true;
        connect(&calendars, &platform::Calendars::changed, this, &CalendarStore::calendarsChanged);
    }
    // The callback holds `this`, so the store must outlive it. 3 means the calendars opened and 2
    // that they did not; loadMeetings checks this itself and returns at once on 2.
    calendars.open([this](bool ok) {
        const int access = ok ? 3 : 2;
        if (access != m_access) {
            m_access = access;
            Q_EMIT accessChanged();
        }
        loadMeetings();
    });
}

// The meetings are reloaded first, so they are current when revisionChanged goes out. The month is
// not, as the store does not keep which day and month were asked for.
void CalendarStore::calendarsChanged() {
    loadMeetings();
    ++m_revision;
    Q_EMIT revisionChanged();
}

// Occurrences of a repeating event may share a uid, so the start is added to tell them apart. A
// moved meeting thereby gets a new id and can be announced again.
QString CalendarStore::occurrenceId(const QString &uid, const QDateTime &start) {
    QString secs = QString::number(double(start.toMSecsSinceEpoch()) / 1000.0, 'g', QLocale::FloatingPointShortest);
    // Keeps the seconds looking like a decimal number: "1700000123" becomes "1700000123.0".
    if (!secs.contains(u'.') && !secs.contains(u'e'))
        secs += u".0"_s;
    return uid + secs;
}

void CalendarStore::loadMeetings() {
    if (m_access != 3)
        return;
    const QDateTime now = platform::clock().now();
    QList<Meeting> list;
    // Covers the next 24 hours, and tick reads again every quarter of an hour to move the window
    // on.
    for (const auto &o : platform::calendars().occurrences(now.addSecs(-300), now.addSecs(86400))) {
        if (o.allDay || o.cancelled || o.end <= now)
            continue;
        list << Meeting{occurrenceId(o.uid, o.start), o.title, o.start, o.end,
                        Meeting::findLink({o.url.isEmpty() ? std::nullopt : std::optional(o.url),
                                           o.location.isEmpty() ? std::nullopt : std::optional(o.location),
                                           o.notes.isEmpty() ? std::nullopt : std::optional(o.notes)})};
    }
    // currentMeeting takes the first match, so it relies on this order.
    std::stable_sort(list.begin(), list.end(), [](const Meeting &a, const Meeting &b) { return a.start < b.start; });
    setMeetings(list);
}

void CalendarStore::loadMonth(const QDate &day, const QDate &month) {
    if (m_access != 3)
        return;
    const auto &calendars = platform::calendars();
    // startOfDay and not 0:00, because in some time zones a clock change skips midnight.
    const QDateTime dayStart = day.startOfDay(), dayEnd = day.addDays(1).startOfDay();
    const QDate first(month.year(), month.month(), 1);
    const QDateTime monthStart = first.startOfDay(), monthEnd = first.addMonths(1).startOfDay();
    // Each read goes over every kept event, so a day inside the month is taken from the month's
    // occurrences: what overlaps the day overlaps the month too.
    const QList<platform::Calendars::Occurrence> inMonth = calendars.occurrences(monthStart, monthEnd);
    // The day may lie outside the month, such as 31 March while April is asked for; then it needs
    // a read of its own.
    const bool dayInMonth = dayStart >= monthStart && dayEnd <= monthEnd;
    QList<CalendarEvent> list;
    // An event lasting several days is listed on each day it touches.
    for (const auto &o : dayInMonth ? inMonth : calendars.occurrences(dayStart, dayEnd))
        if (overlaps(o, dayStart, dayEnd))
            list << CalendarEvent{occurrenceId(o.uid, o.start), o.title, o.start, o.allDay, o.color};
    std::stable_sort(list.begin(), list.end(), [](const CalendarEvent &a, const CalendarEvent &b) {
        if (a.allDay != b.allDay)
            return a.allDay;
        return a.start < b.start;
    });
    m_events.assign(list);
    m_busyDays.clear();
    // Only the day an event starts on is marked: one from the 3rd to the 5th marks the 3rd.
    for (const auto &o : inMonth)
        m_busyDays.insert(o.start.toLocalTime().date());
    ++m_monthRevision;
    Q_EMIT monthLoaded();
}

// Saves and signals even if nothing changed, so callers that may have nothing to change check
// first. The timer is armed last, from the new list.
void CalendarStore::setReminders(const QList<Reminder> &reminders) {
    m_reminders.assign(reminders);
    saveJSON(m_reminders.items(), reminderStore);
    ++m_reminderRevision;
    Q_EMIT remindersChanged();
    scheduleReminders();
}

// A date already past is accepted and announced almost at once, as the timer is then set 100 ms
// ahead.
void CalendarStore::addReminder(const QString &text, const QDateTime &date) {
    QList<Reminder> list = m_reminders.items();
    list.append(Reminder{QUuid::createUuid(), text, date, false});
    setReminders(list);
}

void CalendarStore::deleteReminder(const QUuid &id) {
    QList<Reminder> list = m_reminders.items();
    if (list.removeIf([&](const Reminder &r) { return r.id == id; }) > 0)
        setReminders(list);
}

void CalendarStore::pruneReminders() {
    const QDateTime cutoff = platform::clock().now().addSecs(-7 * 24 * 3600);
    QList<Reminder> list = m_reminders.items();
    // Only announced reminders go. One never announced stays however old it is and fires after the
    // next start.
    if (list.removeIf([&](const Reminder &r) { return r.told && r.date < cutoff; }) > 0)
        setReminders(list);
}

void CalendarStore::scheduleReminders() {
    // Stopped first, so that no old wait is left running when no reminder remains.
    m_reminderTimer.stop();
    std::optional<QDateTime> next;
    for (const Reminder &r : m_reminders.items())
        if (!r.told && (!next || r.date < *next))
            next = r.date;
    if (!next)
        return;
    // The wait is on the wall clock, so time asleep counts and a clock set either way wakes the
    // timer to look again; a far date is reached by waking at most every longestWait.
    const QDateTime now = platform::clock().now();
    // The lower bound lets a reminder already due fire from the timer shortly after, not from
    // within this call.
    const QDateTime when = std::clamp(*next, now.addMSecs(100), now.addMSecs(longestWaitMs));
    m_reminderTimer.startAt(when);
}

void CalendarStore::fireReminder() {
    // Half a second of slack: a timer waking slightly early would otherwise find nothing due and
    // have to wait again.
    const QDateTime until = platform::clock().now().addMSecs(500);
    // Works on a copy, so all reminders due together are marked first and then saved once.
    QList<Reminder> list = m_reminders.items();
    bool any = false;
    for (Reminder &r : list) {
        if (r.told || r.date > until)
            continue;
        r.told = true;
        any = true;
        notifyUser(u"bell.fill"_s, r.text, timeOfDay(r.date));
    }
    // Nothing due means that the timer woke early, as on the way to a far date; it is only armed
    // again.
    if (!any) {
        scheduleReminders();
        return;
    }
    setReminders(list);
}

QString CalendarStore::timeOfDay(const QDateTime &when) const {
    return appLocale().toString(when.toLocalTime().time(), QLocale::ShortFormat);
}

QString CalendarStore::dateText(const QDate &day, const QString &pattern) const {
    return appLocale().toString(day, pattern);
}

QDate CalendarStore::gridStart(const QDate &month) const {
    const QDate first(month.year(), month.month(), 1);
    // If the 1st is a Wednesday (3) and weeks start on Sunday (7), (3 - 7 + 7) % 7 = 3, so the
    // grid starts three days earlier. With weeks from Monday it is 2.
    const int lead = (first.dayOfWeek() - int(appLocale().firstDayOfWeek()) + 7) % 7;
    return first.addDays(-lead);
}

QStringList CalendarStore::weekdaySymbols() const {
    const QLocale locale = appLocale();
    QStringList out;
    // Days run from 1, Monday, to 7, Sunday. With Sunday first, i = 0 gives 6 % 7 + 1 = 7 and i =
    // 1 gives 7 % 7 + 1 = 1.
    for (int i = 0; i < 7; ++i)
        out << locale.standaloneDayName((int(locale.firstDayOfWeek()) - 1 + i) % 7 + 1, QLocale::ShortFormat);
    return out;
}

// Includes reminders already announced, which `marked` leaves out.
QVariantList CalendarStore::dayReminders(const QDate &day) const {
    QList<Reminder> on;
    for (const Reminder &r : m_reminders.items())
        if (r.date.toLocalTime().date() == day)
            on << r;
    std::stable_sort(on.begin(), on.end(), [](const Reminder &a, const Reminder &b) { return a.date < b.date; });
    QVariantList out;
    for (const Reminder &r : on)
        out << QVariant::fromValue(r);
    return out;
}

bool CalendarStore::marked(const QDate &day) const {
    return std::any_of(m_reminders.items().begin(), m_reminders.items().end(),
                       [&](const Reminder &r) { return !r.told && r.date.toLocalTime().date() == day; });
}

// Parses the draft as addFromDraft does, so the two must stay alike for the preview to match what
// is added. Empty when no date can be read from it.
QString CalendarStore::preview(const QString &draft, const QDate &day, const QDateTime &now) const {
    const auto result = When::parse(draft, now, day, QTimeZone::systemTimeZone());
    if (!result)
        return {};
    const QLocale locale = appLocale();
    const QDateTime at = result->date.toLocalTime();
    // The weekday, the day and the month in the locale's order (its long date without the year).
    const QString pattern = locale.language() == QLocale::Turkish ? u"d MMMM dddd"_s : u"dddd, MMMM d"_s;
    return locale.toString(at.date(), pattern) + u", "_s + locale.toString(at.time(), QLocale::ShortFormat);
}

// Returns the day the reminder landed on, which may differ from `day`, or an invalid date when
// nothing was added.
QDate CalendarStore::addFromDraft(const QString &draft, const QDate &day) {
    const auto result = When::parse(draft, platform::clock().now(), day, QTimeZone::systemTimeZone());
    if (!result)
        return {};
    // A draft that leaves no text besides its date is kept whole, so the reminder is not blank.
    addReminder(result->text.isEmpty() ? draft : result->text, result->date);
    return result->date.toLocalTime().date();
}

void CalendarStore::setMeetings(const QList<Meeting> &meetings) {
    // Reloads often bring the same list; followers hear only of real changes.
    if (meetings == m_meetings.items())
        return;
    m_meetings.assign(meetings);
    Q_EMIT meetingsChanged();
}

// A meeting from 10:00 to 11:00 is current until 10:05, and then the next one takes its place. The
// result may still be hours ahead, so callers check how far.
std::optional<Meeting> CalendarStore::currentMeeting(const QDateTime &at) const {
    for (const Meeting &m : m_meetings.items())
        if (currentUntil(m) > at)
            return m;
    return std::nullopt;
}

void CalendarStore::tick(const QDateTime &now) {
    if (now.time().minute() % 15 == 0)
        loadMeetings();
    // The current meeting is announced once, when its start lies at most five minutes ahead.
    const auto meeting = currentMeeting(now);
    if (!meeting)
        return;
    const qint64 ahead = now.msecsTo(meeting->start);
    // For a start at 10:00, a tick at 9:55 has 300,000 ms ahead and announces it; the ticks after
    // that find the id in m_announced and stay silent.
    if (ahead <= 0 || ahead > 300 * 1000 || m_announced.contains(meeting->id))
        return;
    m_announced.insert(meeting->id);
    Popup card;
    card.icon = meeting->link ? u"video.fill"_s : u"calendar"_s;
    card.title = meeting->title;
    card.text = meeting->label(now);
    islandRequests().showPopup(card, nullptr, 6);
}

void CalendarStore::provideToIsland() {
    auto &requests = islandRequests();
    requests.provideSign(SignRule::meeting, [](const QDateTime &now) {
        const auto meeting = instance().currentMeeting(now);
        return meeting && meeting->shortLabel(now);
    });
    requests.onMinute([](const QDateTime &now) { instance().tick(now); });
    requests.follow(&instance(), &CalendarStore::meetingsChanged);
}

} // namespace velmorix
