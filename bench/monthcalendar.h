#pragma once
// A busy month for the calendar benchmarks: an iCalendar file of many events over one month, as a
// local calendar of Evolution Data Server keeps it ("calendar.ics" of its "system" calendar).
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

namespace velmorix::bench {

/// `count` events over the month of `month`, about 16 a day from 08:00 on: half-hour meetings
/// with a video link in their location; every 25th all day, every 50th repeating weekly four
/// times, every 20th in New York time. An event that would start between `quietFrom` and
/// `quietTo` moves to the hour after, so that nothing is announced in that stretch.
inline QByteArray monthCalendar(const QDate &month, int count, const QDateTime &quietFrom = {},
                                const QDateTime &quietTo = {}) {
    const QDate first(month.year(), month.month(), 1);
    const auto utc = [](const QDateTime &t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1(); };
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velmorix bench//EN\r\n"
                     "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
                     "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
                     "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
                     "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
                     "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    const int days = first.daysInMonth();
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(i % days);
        QDateTime start(day, QTime(8 + (i / days) % 12, (i * 7) % 4 * 15), Qt::UTC);
        while (quietFrom.isValid() && start >= quietFrom && start < quietTo)
            start = start.addSecs(3600);
        ics += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(i) + "@example.com\r\nDTSTAMP:20250101T000000Z\r\n";
        ics += "SUMMARY:Event " + QByteArray::number(i) + "\r\n";
        if (i % 25 == 0) {
            ics += "DTSTART;VALUE=DATE:" + day.toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n";
            ics += "DTEND;VALUE=DATE:" + day.addDays(1).toString(QStringLiteral("yyyyMMdd")).toLatin1() + "\r\n";
        } else {
            if (i % 20 == 0)
                ics += "DTSTART;TZID=America/New_York:" +
                       start.toTimeZone(QTimeZone("America/New_York")).toString(QStringLiteral("yyyyMMdd'T'HHmmss")).toLatin1() +
                       "\r\n";
            else
                ics += "DTSTART:" + utc(start) + "\r\n";
            ics += "DURATION:PT30M\r\nLOCATION:https://acme.zoom.us/j/" + QByteArray::number(1000 + i) + "\r\n";
            if (i % 50 == 1)
                ics += "RRULE:FREQ=WEEKLY;COUNT=4\r\n";
        }
        ics += "END:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

/// Writes `ics` as the local calendar of an Evolution Data Server that has not started yet, under
/// this process's XDG_DATA_HOME.
inline bool writeLocalCalendar(const QByteArray &ics) {
    const QString path = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/evolution/calendar/system/calendar.ics");
    if (qEnvironmentVariable("XDG_DATA_HOME").isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(ics) == ics.size();
}

} // namespace velmorix::bench
