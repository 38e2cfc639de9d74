#pragma once
// The calendar's meetings and the one-shot timed reminders ("reminders.json"). The desktop's
// calendars are read only after the user asked for them once (the calendar tab's button).

#include "app/core/json.h"
#include "app/core/recordlist.h"
#include "app/core/setting.h"
#include "app/core/singleton.h"
#include "platform/clock.h"

#include <QtCore/QDateTime>
#include <QtGui/QColor>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

/// A calendar event shown as a meeting.
struct Meeting {
    Q_GADGET
    QML_VALUE_TYPE(calendarMeeting)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QDateTime start MEMBER start)
    Q_PROPERTY(QDateTime end MEMBER end)
    Q_PROPERTY(QUrl link READ linkUrl)
public:
    QString id;
    QString title;
    QDateTime start;
    QDateTime end;
    /// The join link on a known video-meeting service.
    std::optional<QUrl> link;

    [[nodiscard]] QUrl linkUrl() const { return link.value_or(QUrl()); }
    /// The first secure link in `texts` (absent ones skipped) to a known video-meeting service or
    /// a subdomain of one; none when no link qualifies. Plain HTTP, other schemes and look-alike
    /// hosts ("zoom.us.evil.example", "evil-zoom.us", "https://zoom.us@evil.example/") never count.
    [[nodiscard]] static std::optional<QUrl> findLink(const QList<std::optional<QString>> &texts);
    /// "now", "in 12 min", or the start time once it is an hour or more ahead.
    [[nodiscard]] QString label(const QDateTime &now) const;
    /// "Now" or "12 min" from 15 minutes before the start until 5 minutes after it (or the end,
    /// when that comes first); none outside that window.
    [[nodiscard]] std::optional<QString> shortLabel(const QDateTime &now) const;
    bool operator==(const Meeting &) const = default;
};

/// A timed reminder the user set in the calendar tab.
struct Reminder {
    Q_GADGET
    QML_VALUE_TYPE(calendarReminder)
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QDateTime date MEMBER date)
    Q_PROPERTY(bool told MEMBER told)
public:
    QUuid id;
    QString text;
    QDateTime date;
    bool told = false;
    bool operator==(const Reminder &) const = default;
};
VELMORIX_JSON(Reminder, id, text, date, told)

/// One event of the calendar tab's chosen day.
struct CalendarEvent {
    Q_GADGET
    QML_VALUE_TYPE(calendarEvent)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QDateTime start MEMBER start)
    Q_PROPERTY(bool allDay MEMBER allDay)
    Q_PROPERTY(QColor color MEMBER color)
public:
    QString id;
    QString title;
    QDateTime start;
    bool allDay = false;
    QColor color;
    bool operator==(const CalendarEvent &) const = default;
};

namespace organiser {
/// The user asked to see the desktop calendars' events.
inline const Setting<bool> showCalendarEvents{QStringLiteral("showCalendarEvents"), false};
} // namespace organiser

class CalendarStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `calendarMeeting` and `calendarReminder` roles.
    Q_PROPERTY(velmorix::RecordListBase *meetings READ meetingRows CONSTANT)
    Q_PROPERTY(velmorix::RecordListBase *reminders READ reminderRows CONSTANT)
    /// Raised at every change of the reminders; the calendar tab's bindings read it.
    Q_PROPERTY(int reminderRevision READ reminderRevision NOTIFY remindersChanged)
    /// Rows of `calendarEvent`: the chosen day's events, all-day ones first, then by start.
    Q_PROPERTY(velmorix::RecordListBase *events READ eventRows CONSTANT)
    /// Raised at every change of the calendars and of the month's events.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    /// Raised each time a month was loaded; the grid's dots read it.
    Q_PROPERTY(int monthRevision READ monthRevision NOTIFY monthLoaded)
    /// 0 not asked yet, 2 no calendar service, 3 the calendars are read.
    Q_PROPERTY(int access READ access NOTIFY accessChanged)
    /// Whether the desktop's calendars can be read on this system at all.
    Q_PROPERTY(bool calendarsOffered READ calendarsOffered CONSTANT)
    VELMORIX_SINGLETON(CalendarStore)
public:
    /// Back to the state it had when made: no meetings, the reminders as the file holds them, no
    /// reminder timer.
    void resetState();
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The meetings of the next day, earliest start first.
    [[nodiscard]] const QList<Meeting> &meetings() const { return m_meetings.items(); }
    [[nodiscard]] const QList<Reminder> &reminders() const { return m_reminders.items(); }
    [[nodiscard]] RecordList<Meeting> *meetingRows() { return &m_meetings; }
    [[nodiscard]] RecordList<Reminder> *reminderRows() { return &m_reminders; }
    /// Publishes a freshly read list of meetings, already ordered by start.
    void setMeetings(const QList<Meeting> &meetings);

    /// Reads the meetings (once the user asked for the calendars), drops the told reminders older
    /// than a week and arms the timer for the earliest untold one.
    void start();

    /// Stores the reminders, writes "reminders.json" and sets the timer anew.
    void setReminders(const QList<Reminder> &reminders);
    /// Adds an untold reminder of `text` for `date`.
    Q_INVOKABLE void addReminder(const QString &text, const QDateTime &date);
    Q_INVOKABLE void deleteReminder(const QUuid &id);
    /// Removes the told reminders dated more than seven days ago; untold ones stay however old.
    void pruneReminders();
    /// Arms the one timer for the earliest untold reminder (a past one 0.1 s from now), or none.
    void scheduleReminders();
    /// Tells every untold reminder due by now (half a second's grace), in list order, and arms
    /// the timer for the next.
    void fireReminder();
    [[nodiscard]] int reminderRevision() const { return m_reminderRevision; }

    // ---- the calendar tab -----------------------------------------------------------------------
    /// The first of the 42 days the month grid of `month` shows: the first of the month, moved
    /// back to the locale's first weekday.
    Q_INVOKABLE [[nodiscard]] QDate gridStart(const QDate &month) const;
    /// The short stand-alone weekday names, from the locale's first weekday on.
    Q_INVOKABLE [[nodiscard]] QStringList weekdaySymbols() const;
    /// The reminders dated on `day`, told or not, earliest first.
    Q_INVOKABLE [[nodiscard]] QVariantList dayReminders(const QDate &day) const;
    /// Whether an untold reminder falls on `day`.
    Q_INVOKABLE [[nodiscard]] bool marked(const QDate &day) const;
    /// The moment `draft` names as of `now` (weekday, day, month and time for the locale), with
    /// `day` as the day meant when it names none; empty when it names no time.
    Q_INVOKABLE [[nodiscard]] QString preview(const QString &draft, const QDate &day, const QDateTime &now) const;
    /// Adds the reminder `draft` names (its text without the time words, or the whole draft when
    /// that is all it is) and gives its day; an invalid date, adding nothing, when it names no time.
    Q_INVOKABLE QDate addFromDraft(const QString &draft, const QDate &day);
    /// `day` written with a date `pattern` of QLocale ("dddd", "MMMM yyyy") for the app's locale.
    Q_INVOKABLE [[nodiscard]] QString dateText(const QDate &day, const QString &pattern) const;
    /// A reminder's time of day for the locale, as its notice says it.
    Q_INVOKABLE [[nodiscard]] QString timeOfDay(const QDateTime &when) const;

    /// After the computer woke: the reminders' timer set anew, then the meetings read again.
    void didWake();
    /// The reminders' timer: whether one is pending, and for when.
    [[nodiscard]] bool reminderPending() const { return m_reminderTimer.isActive(); }
    /// Reads the meetings of the next day from the calendars: timed, not cancelled, not ended.
    Q_INVOKABLE void loadMeetings();
    /// Opens the desktop's calendars, remembering that the user asked, and reads the meetings.
    Q_INVOKABLE void requestAccess();
    /// Reads the events of `day` and the days of `month` on which an event begins.
    Q_INVOKABLE void loadMonth(const QDate &day, const QDate &month);
    /// Whether an event of the month last loaded begins on `day`.
    Q_INVOKABLE [[nodiscard]] bool busy(const QDate &day) const { return m_busyDays.contains(day); }
    [[nodiscard]] const QList<CalendarEvent> &events() const { return m_events.items(); }
    [[nodiscard]] RecordList<CalendarEvent> *eventRows() { return &m_events; }
    [[nodiscard]] int revision() const { return m_revision; }
    [[nodiscard]] int monthRevision() const { return m_monthRevision; }
    [[nodiscard]] int access() const { return m_access; }
    [[nodiscard]] bool calendarsOffered() const;
    /// The identity of one occurrence: the event's UID and its start in seconds since 1970.
    [[nodiscard]] static QString occurrenceId(const QString &uid, const QDateTime &start);
    /// The first meeting, in list order, that still counts as current at `at`: the earlier of
    /// five minutes after its start and its end lies after `at`.
    [[nodiscard]] std::optional<Meeting> currentMeeting(const QDateTime &at) const;
    /// The island clock's minute tick: reloads the meetings every quarter hour and announces the
    /// current meeting once when it starts within five minutes.
    void tick(const QDateTime &now);

Q_SIGNALS:
    void meetingsChanged();
    void remindersChanged();
    void revisionChanged();
    void monthLoaded();
    void accessChanged();

private:
    CalendarStore();
    RecordList<Meeting> m_meetings;
    RecordList<Reminder> m_reminders;
    platform::Timer m_reminderTimer;
    /// The meetings announced in this run, by id; never cleared.
    QSet<QString> m_announced;
    int m_reminderRevision = 0;
    RecordList<CalendarEvent> m_events;
    QSet<QDate> m_busyDays;
    int m_revision = 0;
    int m_monthRevision = 0;
    int m_access = 0;
    bool m_watching = false;
    bool m_sleepWatched = false;
    void openCalendars();
    void calendarsChanged();
};

} // namespace velmorix
