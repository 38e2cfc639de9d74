#pragma once
// The calendar's meetings and the one-shot timed reminders.
// stand-in: the calendar; only the rules the island reads, no calendar read, no meeting announced.

#include "app/core/recordlist.h"
#include "app/core/singleton.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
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

class CalendarStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `calendarMeeting` and `calendarReminder` roles.
    Q_PROPERTY(velmorix::RecordListBase *meetings READ meetingRows CONSTANT)
    Q_PROPERTY(velmorix::RecordListBase *reminders READ reminderRows CONSTANT)
    VELMORIX_SINGLETON(CalendarStore)
public:
    /// Back to the state it had when made.
    void resetState() { setMeetings({}); }
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The meetings of the next day, earliest start first.
    [[nodiscard]] const QList<Meeting> &meetings() const { return m_meetings.items(); }
    [[nodiscard]] const QList<Reminder> &reminders() const { return m_reminders.items(); }
    [[nodiscard]] RecordList<Meeting> *meetingRows() { return &m_meetings; }
    [[nodiscard]] RecordList<Reminder> *reminderRows() { return &m_reminders; }
    /// Publishes a freshly read list of meetings, already ordered by start.
    void setMeetings(const QList<Meeting> &meetings);

    /// Loads the meetings and arms the reminders. (No calendar is read yet: nothing starts.)
    void start() {}
    /// Reads the meetings from the calendar. (No calendar is read yet.)
    Q_INVOKABLE void loadMeetings() {}
    /// The first meeting, in list order, that still counts as current at `at`: the earlier of
    /// five minutes after its start and its end lies after `at`.
    [[nodiscard]] std::optional<Meeting> currentMeeting(const QDateTime &at) const;
    /// The island clock's minute tick: reloads the meetings every quarter hour.
    void tick(const QDateTime &now);

Q_SIGNALS:
    void meetingsChanged();

private:
    CalendarStore() = default;
    RecordList<Meeting> m_meetings;
    RecordList<Reminder> m_reminders;
};

} // namespace velmorix
