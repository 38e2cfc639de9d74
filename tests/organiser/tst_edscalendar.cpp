// The calendars read through the real Evolution Data Server on a bus of its own: a local calendar
// with a weekly meeting (a video link in its location, one week left out, one moved), an all-day
// event, a cancelled one and one in New York time; and events another client adds, changes and
// removes later.

#include "edsplatform.h"
#include "organiser/calendarstore.h"
#include "testmain.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;

namespace {
// Writes a calendar file with times relative to now, then compares what the store and the
// platform's calendars return with times worked out the same way. The tests share one store and
// depend on their order: the first shows that nothing is opened unasked, the second asks for
// access, and the later ones read through what that opened. Changes made by the other client
// arrive asynchronously, so they are polled for with a timeout. Times are written in UTC, except
// for the all-day event and the New York one, which test the other two forms.
QByteArray utc(const QDateTime &t) { return t.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'"_s).toLatin1(); }

/// The next whole hour, two hours from now: the weekly meeting's start this week.
QDateTime weeklyStart() {
    // Dropping the minutes after adding two hours gives a start more than one hour and at most two
    // hours ahead: 10:40 gives 12:00. Events placed 30 minutes from now therefore come before it.
    const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(2 * 3600);
    return QDateTime(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
}
// One hour after the weekly meeting, so the order of the two is fixed. The zone changes only how
// the time is written, not the instant.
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
    // With COUNT=6 from two weeks back, the series falls on days -14, -7, 0, 7, 14 and 21 counted
    // from this week's meeting.
    ics.replace("@W0@", utc(w.addDays(-14)));
    // An EXDATE takes out an occurrence only if it equals that occurrence's start, so it is
    // derived from the same `w`.
    ics.replace("@WEX@", utc(w.addDays(-7)));
    // RECURRENCE-ID holds the start the occurrence had in the series, and DTSTART the new one an
    // hour later. The shared UID ties the two events together.
    ics.replace("@WMOVED@", utc(w.addDays(7)));
    ics.replace("@WMOVEDTO@", utc(w.addDays(7).addSecs(3600)));
    ics.replace("@TODAY@", today.toString(u"yyyyMMdd"_s).toLatin1());
    // DTEND is exclusive for dates, so ending tomorrow makes the holiday last just today.
    ics.replace("@TOMORROW@", today.addDays(1).toString(u"yyyyMMdd"_s).toLatin1());
    // Half an hour before the weekly meeting and still ahead of now, so it would head the list of
    // meetings if cancelled events were let in.
    ics.replace("@CANCELLED@", utc(w.addSecs(-1800)));
    // Local time without a Z, because the TZID on this line of the calendar says which zone it is
    // in.
    ics.replace("@NY@", ny.toString(u"yyyyMMdd'T'HHmmss"_s).toLatin1());
    return ics;
}

/// The occurrences of one event between `from` and `to` as "days after `w`, UTC time, title",
/// sorted.
QStringList occurrencesOf(const QString &uid, const QDateTime &w, const QDateTime &from, const QDateTime &to) {
    QStringList seen;
    for (const auto &o : platform::calendars().occurrences(from, to))
        if (o.uid == uid)
            seen << QString::number(w.daysTo(o.start)) + u' ' + o.start.toUTC().time().toString(u"HH:mm"_s) + u' ' +
                        o.title;
    // This sorts text, not numbers: "-14", "0", "14", "21", "7". Expected lists have to be written
    // in that order.
    seen.sort();
    return seen;
}

// Left unsorted, so comparing the titles also checks the order in which the store lists the
// meetings.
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
        // Runs once before the first test, so the file is in place before anything here opens the
        // calendars.
        test::writeFile(qEnvironmentVariable("XDG_DATA_HOME") + u"/evolution/calendar/system/calendar.ics"_s,
                        calendar());
    }

    void nothingIsReadUntilAsked() {
        store().start();
        // Gives the event loop time to deliver a late opening before checking that there was none.
        // This test has to stay ahead of the one that requests access, since the store keeps its
        // state between them.
        QTest::qWait(300);
        QCOMPARE(store().access(), 0);
        QVERIFY(!platform::calendars().isOpen());
        QVERIFY(store().meetings().isEmpty());
    }

    void theNextDaysMeetings() {
        store().requestAccess();
        QTRY_COMPARE_WITH_TIMEOUT(store().access(), 3, 20000);
        // The holiday, the cancelled call and the other weeks' occurrences must be absent. The
        // list is polled separately because it may fill after access is reported.
        QTRY_COMPARE_WITH_TIMEOUT(titles(store().meetings()), (QStringList{u"Team sync"_s, u"New York review"_s}),
                                  20000);
        const Meeting &sync = store().meetings()[0];
        QCOMPARE(sync.start, weeklyStart());
        QCOMPARE(sync.end, weeklyStart().addSecs(1800));
        // The link is taken from the event's LOCATION; the New York event has none and must give
        // an empty URL.
        QCOMPARE(sync.linkUrl(), QUrl(u"https://acme.zoom.us/j/42"_s));
        QCOMPARE(store().meetings()[1].start.toUTC(), newYorkStart().toUTC());
        QCOMPARE(store().meetings()[1].linkUrl(), QUrl());
        QVERIFY(organiser::showCalendarEvents.read());
    }

    void repeatsAreExpandedHere() {
        const QDateTime w = weeklyStart();
        // The window reaches a week before the first occurrence and three weeks past the last, so
        // the count is limited by the rule and not by the window.
        const QStringList seen = occurrencesOf(u"weekly@example.com"_s, w, w.addDays(-21), w.addDays(42));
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
        // The all-day event must come ahead of any timed event of the day. The check for an empty
        // list comes first because `first()` needs an element.
        QCOMPARE(store().events().first().title, u"Holiday"_s);
        QVERIFY(store().events().first().allDay);
        QVERIFY(store().busy(today));
    }

    void anEventAddedByAnotherClientAppears() {
        test::OtherClient other(E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(1800);
        // Read before the event is created, so that the later comparison shows an increase caused
        // by the change.
        const int revision = store().revision();
        other.create("BEGIN:VEVENT\r\nUID:added@example.com\r\nDTSTAMP:20250101T000000Z\r\nSUMMARY:Added later\r\n"
                     "DTSTART:" +
                     utc(start) + "\r\nDURATION:PT15M\r\nEND:VEVENT\r\n");
        // `value(0)` gives a default meeting while the list is empty, so polling goes on instead
        // of failing on an index. The new event starts in 30 minutes and thus has to come first.
        QTRY_COMPARE_WITH_TIMEOUT(store().meetings().value(0).title, u"Added later"_s, 10000);
        QVERIFY(store().revision() > revision);
    }

    // Each row stores its event's versions one after the other (the first created, each next one
    // changing it, or changing one occurrence where it has a RECURRENCE-ID), then removes one
    // occurrence (`removedDay`, -1 for none) or, with E_CAL_OBJ_MOD_ALL, the event itself.
    void eventsChangedByAnotherClient_data() {
        QTest::addColumn<QByteArrayList>("stored");
        QTest::addColumn<int>("removedDay");
        QTest::addColumn<int>("mod");
        QTest::addColumn<QStringList>("expected");
        const QByteArray single = "BEGIN:VEVENT\r\nUID:@UID@\r\nDTSTAMP:20250101T000000Z\r\nSUMMARY:Review\r\n"
                                  "DTSTART:@T0@\r\nDURATION:PT30M\r\nEND:VEVENT\r\n";
        // Works on a copy, since `replace()` changes the array in place and `single` is used in
        // the rows as it is. The rule gives days 0, 7 and 14.
        const QByteArray weekly = QByteArray(single).replace("END:VEVENT", "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT");
        const QByteArray moved = "BEGIN:VEVENT\r\nUID:@UID@\r\nDTSTAMP:20250101T000000Z\r\nRECURRENCE-ID:@T7@\r\n"
                                 "SUMMARY:Review (moved)\r\nDTSTART:@T7LATER@\r\nDURATION:PT30M\r\nEND:VEVENT\r\n";
        const QString at = u' ' + weeklyStart().time().toString(u"HH:mm"_s) + u" Review"_s;
        const QString later = u' ' + weeklyStart().addSecs(3600).time().toString(u"HH:mm"_s) + u" Review"_s;
        const QStringList three{u"0"_s + at, u"14"_s + at, u"7"_s + at};
        QTest::addRow("a single event starts repeating") << QByteArrayList{single, weekly} << -1 << 0 << three;
        // The last version has no rule, so the occurrences on days 7 and 14 must vanish again.
        QTest::addRow("a repeating event stops repeating")
            << QByteArrayList{single, weekly, single} << -1 << 0 << QStringList{u"0"_s + at};
        QTest::addRow("an occurrence is moved")
            << QByteArrayList{weekly, moved} << -1 << 0
            << QStringList{u"0"_s + at, u"14"_s + at, u"7"_s + later + u" (moved)"_s};
        // Removing with MOD_THIS takes out the occurrence altogether: neither the moved one nor
        // its original time on day 7 comes back.
        QTest::addRow("a moved occurrence is removed")
            << QByteArrayList{weekly, moved} << 7 << int(E_CAL_OBJ_MOD_THIS) << QStringList{u"0"_s + at, u"14"_s + at};
        // MOD_ONLY_THIS drops just the moved version, so the series shows through again on day 7
        // at its usual hour.
        QTest::addRow("a moved occurrence is put back")
            << QByteArrayList{weekly, moved} << 7 << int(E_CAL_OBJ_MOD_ONLY_THIS) << three;
        QTest::addRow("an occurrence is left out")
            << QByteArrayList{weekly} << 7 << int(E_CAL_OBJ_MOD_THIS) << QStringList{u"0"_s + at, u"14"_s + at};
        // Day 0 only switches the removal on here; with MOD_ALL no occurrence is named.
        QTest::addRow("an event is removed with its moved occurrence")
            << QByteArrayList{weekly, moved} << 0 << int(E_CAL_OBJ_MOD_ALL) << QStringList{};
    }

    void eventsChangedByAnotherClient() {
        QFETCH(QByteArrayList, stored);
        QFETCH(int, removedDay);
        QFETCH(int, mod);
        QFETCH(QStringList, expected);
        // Well after the meetings the other tests look at.
        const QDateTime t0 = weeklyStart().addDays(70);
        const QByteArray uid = QByteArray(QTest::currentDataTag()).replace(' ', '-') + "@example.com";
        test::OtherClient other(E_CAL_CLIENT_SOURCE_TYPE_EVENTS);
        // Connected before the first write, so the signal for it can't be missed.
        QSignalSpy changed(&platform::calendars(), &platform::Calendars::changed);
        for (int i = 0; i < stored.size(); ++i) {
            QByteArray ics = stored[i];
            ics.replace("@UID@", uid);
            ics.replace("@T0@", utc(t0));
            ics.replace("@T7@", utc(t0.addDays(7)));
            ics.replace("@T7LATER@", utc(t0.addDays(7).addSecs(3600)));
            const int seen = int(changed.size());
            if (i == 0)
                other.create(ics);
            else
                other.modify(ics, ics.contains("RECURRENCE-ID") ? E_CAL_OBJ_MOD_THIS : E_CAL_OBJ_MOD_ALL);
            // Each version is taken in, and read over the same window, before the next one comes.
            QTRY_VERIFY_WITH_TIMEOUT(changed.size() > seen, 10000);
            occurrencesOf(QString::fromUtf8(uid), t0, t0.addDays(-1), t0.addDays(30));
        }
        if (removedDay >= 0)
            other.remove(uid, mod == E_CAL_OBJ_MOD_ALL ? QByteArray() : utc(t0.addDays(removedDay)),
                         ECalObjModType(mod));
        // Reads the occurrences afresh on each try, so it waits for the result itself and not for
        // a signal.
        QTRY_COMPARE_WITH_TIMEOUT(occurrencesOf(QString::fromUtf8(uid), t0, t0.addDays(-1), t0.addDays(30)), expected,
                                  10000);
    }
};

VELMORIX_TEST_MAIN_APP(QGuiApplication, TestEdsCalendar, ::velmorix::test::installEdsPlatform())
#include "tst_edscalendar.moc"
