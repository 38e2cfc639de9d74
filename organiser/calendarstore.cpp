#include "organiser/calendarstore.h"
#include "island/Requests/islandrequests.h"

#include "app/core/language.h"

#include <QtCore/QCoreApplication>
#include <cmath>

namespace velmorix {

namespace {
/// Whole minutes from `now` to `when`, rounded up (negative once `when` has passed).
qint64 minutesUntil(const QDateTime &now, const QDateTime &when) {
    return qint64(std::ceil(double(now.msecsTo(when)) / 60000.0));
}
/// A meeting stops being current five minutes after its start, or at its end if that is sooner.
QDateTime currentUntil(const Meeting &m) { return std::min(m.start.addSecs(300), m.end); }
} // namespace

QString Meeting::label(const QDateTime &now) const {
    const qint64 m = minutesUntil(now, start);
    if (m < 1)
        return QCoreApplication::translate("Meeting", "now");
    if (m < 60)
        return QCoreApplication::translate("Meeting", "in %1 min").arg(m);
    return appLocale().toString(start.toLocalTime().time(), QLocale::ShortFormat);
}

std::optional<QString> Meeting::shortLabel(const QDateTime &now) const {
    const qint64 m = minutesUntil(now, start);
    if (m > 15 || now > currentUntil(*this))
        return std::nullopt;
    if (m < 1)
        return QCoreApplication::translate("Meeting", "Now");
    return QCoreApplication::translate("Meeting", "%1 min").arg(m);
}

void CalendarStore::setMeetings(const QList<Meeting> &meetings) {
    if (meetings == m_meetings.items())
        return;
    m_meetings.assign(meetings);
    Q_EMIT meetingsChanged();
}

std::optional<Meeting> CalendarStore::currentMeeting(const QDateTime &at) const {
    for (const Meeting &m : m_meetings.items())
        if (currentUntil(m) > at)
            return m;
    return std::nullopt;
}

void CalendarStore::tick(const QDateTime &now) {
    // Meetings are not announced yet; the quarter-hour reload is all a tick does.
    if (now.time().minute() % 15 == 0)
        loadMeetings();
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
