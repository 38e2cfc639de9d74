// The calendars read through the real Evolution Data Server on a bus of its own: a local calendar
// with a weekly meeting (a video link in its location, one week left out, one moved), an all-day
// event, a cancelled one and one in New York time; and an event another client adds later.

#include "edsplatform.h"
#include "organiser/calendarstore.h"
#include "testmain.h"

#include <QtCore/QTimeZone>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;

namespace {
QByteArray utc(const QDateTime &t) { return t.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1(); }

/// The next whole hour, two hours from now: the weekly meeting's start this week.
QDateTime weeklyStart() {
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(2 * 3600);
    return QDateTime(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
}
QDateTime newYorkStart() { return weeklyStart().addSecs(3600).toTimeZone(QTimeZone("America/New_York")); }

QByteArray calendar() {
    const QDateTime w = weeklyStart();
    const QDateTime ny = newYorkStart();
    QByteArray ics = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Velmorix tests//EN
@ZONE@BEGIN:VEVENT
UID:weekly@example.com
DTSTAMP:20250101T000000Z
SUMMARY:Team sync
LOCATION:https://acme.zoom.us/j/42
DTSTART:@W0@
DURATION:PT30M
RRULE:FREQ=WEEKLY;COUNT=6
EXDATE:@WEX@
END:VEVENT
BEGIN:VEVENT
UID:weekly@example.com
DTSTAMP:20250101T000000Z
RECURRENCE-ID:@WMOVED@
SUMMARY:Team sync (moved)
DTSTART:@WMOVEDTO@
DURATION:PT30M
END:VEVENT
BEGIN:VEVENT
UID:holiday@example.com
DTSTAMP:20250101T000000Z
SUMMARY:Holiday
DTSTART;VALUE=DATE:@TODAY@
DTEND;VALUE=DATE:@TOMORROW@
END:VEVENT
BEGIN:VEVENT
UID:cancelled@example.com
DTSTAMP:20250101T000000Z
SUMMARY:Cancelled call
STATUS:CANCELLED
DTSTART:@CANCELLED@
DURATION:PT30M
END:VEVENT
BEGIN:VEVENT
UID:new-york@example.com
DTSTAMP:20250101T000000Z
SUMMARY:New York review
DTSTART;TZID=America/New_York:@NY@
DURATION:PT1H
END:VEVENT
END:VCALENDAR
)";
    const QDate today = QDate::currentDate();
    ics.replace("@ZONE@", test::newYorkZone);
    ics.replace("@W0@", utc(w.addDays(-14)));
    ics.replace("@WEX@", utc(w.addDays(-7)));
    ics.replace("@WMOVED@", utc(w.addDays(7)));
    ics.replace("@WMOVEDTO@", utc(w.addDays(7).addSecs(3600)));
    ics.replace("@TODAY@", today.toString(u"yyyyMMdd"_s).toLatin1());
    ics.replace("@TOMORROW@", today.addDays(1).toString(u"yyyyMMdd"_s).toLatin1());
    ics.replace("@CANCELLED@", utc(w.addSecs(-1800)));
    ics.replace("@NY@", ny.toString(u"yyyyMMdd'T'HHmmss"_s).toLatin1());
    return ics;
}

QStringList titles(const QList<Meeting> &meetings) {
    QStringList out;
    for (const Meeting &m : meetings)
        out << m.title;
    return out;
}
} // namespace

class TestEdsCalendar : public QObject {
    Q_OBJECT
    CalendarStore &store() { return CalendarStore::instance(); }
private Q_SLOTS:
    void initTestCase() {
        test::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + u"/evolution/calendar/system/calendar.ics"_s,
                        calendar());
    }

    void nothingIsReadUntilAsked() {
        store().start();
        QTest::qWait(300);
        QCOMPARE(store().access(), 0);
        QVERIFY(!platform::calendars().isOpen());
        QVERIFY(store().meetings().isEmpty());
    }

    void theNextDaysMeetings() {
        store().requestAccess();
        QTRY_COMPARE_WITH_TIMEOUT(store().access(), 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(titles(store().meetings()), (QStringList{u"Team sync"_s, u"New York review"_s}),
                                  20000);
        const Meeting &sync = store().meetings()[0];
        QCOMPARE(sync.start, weeklyStart());
        QCOMPARE(sync.end, weeklyStart().addSecs(1800));
        QCOMPARE(sync.linkUrl(), QUrl(u"https://acme.zoom.us/j/42"_s));
        QCOMPARE(store().meetings()[1].start.toUTC(), newYorkStart().toUTC());
        QCOMPARE(store().meetings()[1].linkUrl(), QUrl());
        QVERIFY(organiser::showCalendarEvents.read());
    }

    void repeatsAreExpandedHere() {
        const QDateTime w = weeklyStart();
        QStringList seen;
        for (const auto &o : platform::calendars().occurrences(w.addDays(-21), w.addDays(42)))
            if (o.uid == u"weekly@example.com"_s)
                seen << QString::number(w.daysTo(o.start)) + u' ' + o.start.toUTC().time().toString(u"HH:mm"_s) + u' ' +
                            o.title;
        seen.sort();
        const QString at = w.time().toString(u"HH:mm"_s);
        const QString later = w.addSecs(3600).time().toString(u"HH:mm"_s);
        // six weeks from two weeks ago: one left out, one moved an hour
        QCOMPARE(seen, (QStringList{u"-14 "_s + at + u" Team sync"_s, u"0 "_s + at + u" Team sync"_s,
                                    u"14 "_s + at + u" Team sync"_s, u"21 "_s + at + u" Team sync"_s,
                                    u"7 "_s + later + u" Team sync (moved)"_s}));
    }

    void theDayAndTheMonth() {
        const QDate today = QDate::currentDate();
        store().loadMonth(today, today);
        QVERIFY(!store().events().isEmpty());
        QCOMPARE(store().events().first().title, u"Holiday"_s);
        QVERIFY(store().events().first().allDay);
        QVERIFY(store().busy(today));
    }

    void anEventAddedByAnotherClientAppears() {
        test::OtherClient other(E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(1800);
        const int revision = store().revision();
        other.create("BEGIN:VEVENT\r\nUID:added@example.com\r\nDTSTAMP:20250101T000000Z\r\nSUMMARY:Added later\r\n"
                     "DTSTART:" +
                     utc(start) + "\r\nDURATION:PT15M\r\nEND:VEVENT\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(store().meetings().value(0).title, u"Added later"_s, 10000);
        QVERIFY(store().revision() > revision);
    }
};

VELMORIX_TEST_MAIN_APP(QGuiApplication, TestEdsCalendar, ::velmorix::test::installEdsPlatform())
#include "tst_edscalendar.moc"
