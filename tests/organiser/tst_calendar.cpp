// Meetings (the join link and the two labels) and the timed reminders on the fake clock: one
// timer for the earliest, the file kept across a restart, pruning, and what a broken file leaves.

#include "island/Requests/islandrequests.h"
#include "organiser/calendarstore.h"
#include "datafolder.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;
using platform::fake;
using Texts = QList<std::optional<QString>>;

namespace {
// Runs the calendar store on the fake platform: tests put events, reminders or a file in place,
// move the clock, and read back the notifications, sounds and island requests that were recorded.
// Link finding and labels are plain calls on a meeting, while meetings and month views come from
// the fake calendars once access has been granted. Reminders written to the file are there as soon
// as the store is read, but after a restart they wait for start(), which prunes them and sets the
// timer. Every test begins with an empty data folder and a reset store; those about restarts and
// files call the same reset again with bytes of their own.
CalendarStore &store() { return CalendarStore::instance(); }
QString file() { return storePath(u"reminders"_s); }
// Lists the copies the store keeps of files it could not read. The pattern leaves out the live
// reminders file, so an empty list means that nothing was rejected.
QStringList setAside() { return QDir(appSupportFolder()).entryList({u"reminders.bozuk-*.json"_s}, QDir::Files); }
// The first part of each notification is the reminder's text. They come in the order shown, so
// comparing the list checks order and count together.
QStringList summaries() {
    QStringList out;
    for (const auto &n : fake().notifications.shown)
        out << n.first;
    return out;
}
/// Seconds since 1 January 2001 of the fake clock's now plus `offset` seconds.
qint64 ref(qint64 offset) { return qint64(toReferenceSeconds(fake().clock.now())) + offset; }
// The id and text go into the JSON unescaped, so they must hold no quote or backslash. The date is
// in whole seconds since 2001, as ref() gives it.
QByteArray record(const char *id, qint64 date, bool told, const char *text = "call") {
    return QByteArray(R"({"id":")") + id + R"(","text":")" + text + R"(","date":)" + QByteArray::number(date) +
           R"(,"told":)" + (told ? "true" : "false") + "}";
}
// The three ids differ in their first digit only. Tests compare them as parsed UUIDs, so their
// upper-case letters don't matter.
const char *idA = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const char *idB = "1F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
const char *idC = "2F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
} // namespace

class TestCalendar : public QObject {
    Q_OBJECT
    void fresh(const QByteArray &bytes = {}) {
        // The file must be in place before the shared state is reset, because the store has to
        // find these bytes when it next loads. The caller's argument is evaluated before this
        // call, so passing the current file's content is fine: it is read before the folder is
        // replaced.
        test::freshDataFolder(file(), bytes);
        fake().reset();
        resetShared();
    }
private Q_SLOTS:
    void init() { fresh(); }

    void findLink_data() {
        QTest::addColumn<Texts>("texts");
        QTest::addColumn<QString>("link");
        const std::optional<QString> none;
        // The full stop that ends the sentence isn't part of the address and is cut off, while the
        // query is kept whole. Any subdomain of a known service counts.
        QTest::addRow("company subdomain in the notes")
            << Texts{none, none, u"Join: https://acme.zoom.us/j/123?pwd=x."_s} << u"https://acme.zoom.us/j/123?pwd=x"_s;
        QTest::addRow("plain http never counts") << Texts{u"http://acme.zoom.us/j/123"_s} << QString();
        // The texts are given in order of rank: the event's address, its location, then its notes.
        // The first text with a meeting link ends the search, so the link in the notes isn't
        // reached.
        QTest::addRow("the event's address wins over the notes")
            << Texts{u"https://meet.google.com/abc-defg-hij"_s, none, u"https://zoom.us/j/1"_s}
            << u"https://meet.google.com/abc-defg-hij"_s;
        QTest::addRow("the location wins over the notes")
            << Texts{none, u"https://teams.microsoft.com/l/meetup-join/x"_s, u"https://zoom.us/j/1"_s}
            << u"https://teams.microsoft.com/l/meetup-join/x"_s;
        // An https address of another site is skipped and the search goes on in the same text. The
        // closing bracket around the second address is dropped.
        QTest::addRow("another secure site first, then Meet")
            << Texts{u"see https://example.com/agenda and (https://meet.google.com/xyz)"_s}
            << u"https://meet.google.com/xyz"_s;
        // Scheme and host are compared and returned in lower case, but the path keeps its
        // capitals, since Room and room may be different places.
        QTest::addRow("upper-case scheme and host") << Texts{u"HTTPS://Meet.Jit.Si/Room"_s} << u"https://meet.jit.si/Room"_s;
        // The service's name has to end the host, and whatever stands before it has to be set off
        // by a dot. This host goes on after zoom.us, and the one in the next row has a hyphen in
        // front of it.
        QTest::addRow("a host that only starts with the service") << Texts{u"https://zoom.us.evil.example/j/1"_s} << QString();
        QTest::addRow("a host that only ends in the name") << Texts{u"https://evil-zoom.us/j/1"_s} << QString();
        // Everything before the @ is user information, so the host is the part behind it. Matching
        // on the raw text instead of the parsed host would let this one through.
        QTest::addRow("the service as a user name") << Texts{u"https://zoom.us@evil.example/"_s} << QString();
        QTest::addRow("javascript") << Texts{u"javascript://zoom.us/%0Aalert(1)"_s, u"javascript:alert(1)"_s} << QString();
        QTest::addRow("no link") << Texts{u"Room 4"_s, none} << QString();
        // With several services in one text the first one is returned, and a subdomain counts for
        // it too.
        QTest::addRow("every service") << Texts{u"https://x.whereby.com/r https://webex.com/m https://teams.live.com/m "
                                                u"https://facetime.apple.com/join"_s}
                                       << u"https://x.whereby.com/r"_s;
    }
    void findLink() {
        QFETCH(Texts, texts);
        QFETCH(QString, link);
        const auto found = Meeting::findLink(texts);
        // No link is compared as an empty text, which the rows write as a null QString; the two
        // are equal in Qt.
        QCOMPARE(found ? found->toString() : QString(), link);
    }

    void labels_data() {
        QTest::addColumn<int>("startIn");  // seconds from now
        QTest::addColumn<int>("minutes");  // the meeting's length
        QTest::addColumn<QString>("shortLabel");
        QTest::addColumn<QString>("label");
        // 630 s is ten and a half minutes and is rounded up to 11 in both labels.
        QTest::addRow("10 min 30 s ahead") << 630 << 30 << u"11 min"_s << u"in 11 min"_s;
        QTest::addRow("30 s ahead") << 30 << 30 << u"1 min"_s << u"in 1 min"_s;
        QTest::addRow("at the start") << 0 << 30 << u"Now"_s << u"now"_s;
        QTest::addRow("four minutes in") << -240 << 30 << u"Now"_s << u"now"_s;
        // The two labels part here: five minutes after the start the short one gives up, while the
        // long one goes on saying now.
        QTest::addRow("six minutes in") << -360 << 30 << QString() << u"now"_s;
        // The meeting began 180 s ago and lasted 120 s, so it ended a minute ago. The short label
        // looks at the end, the long one only at the start.
        QTest::addRow("a short one already over") << -180 << 2 << QString() << u"now"_s;
        QTest::addRow("16 min ahead") << 960 << 30 << QString() << u"in 16 min"_s;
        QTest::addRow("an hour ahead") << 3600 << 30 << QString() << u"10:00"_s;
    }
    void labels() {
        QFETCH(int, startIn);
        QFETCH(int, minutes);
        QFETCH(QString, shortLabel);
        QFETCH(QString, label);
        const QDateTime now = fake().clock.now();
        const Meeting m{u"x"_s, u"Stand-up"_s, now.addSecs(startIn), now.addSecs(startIn + minutes * 60), {}};
        QCOMPARE(m.shortLabel(now).value_or(QString()), shortLabel);
        // Only the beginning is compared, because the time form may carry AM or PM after 10:00,
        // depending on the language. The full text is printed on failure.
        QVERIFY2(m.label(now).startsWith(label), qPrintable(m.label(now)));
    }

    void theMeetingAheadIsAnnouncedOnce_data() {
        QTest::addColumn<int>("startIn"); // seconds after the tick
        QTest::addColumn<bool>("withLink");
        QTest::addColumn<QString>("icon"); // empty: no announcement
        // The window is more than zero and at most 300 s before the start: 301 s is too early, and
        // at 0 s the meeting has begun. The icon tells whether there is a call to join.
        QTest::addRow("five minutes ahead, with a link") << 300 << true << u"video.fill"_s;
        QTest::addRow("two minutes ahead, no link") << 120 << false << u"calendar"_s;
        QTest::addRow("just over five minutes") << 301 << false << QString();
        QTest::addRow("starting at the tick") << 0 << true << QString();
    }
    void theMeetingAheadIsAnnouncedOnce() {
        QFETCH(int, startIn);
        QFETCH(bool, withLink);
        QFETCH(QString, icon);
        const QDateTime now = fake().clock.now().addSecs(7 * 60); // 09:07, not a reload minute
        std::optional<QUrl> link;
        if (withLink)
            link = QUrl(u"https://acme.zoom.us/j/1"_s);
        const Meeting m{u"ev1"_s, u"Planning"_s, now.addSecs(startIn), now.addSecs(startIn + 1800), link};
        store().setMeetings({m});
        // Goes through all requests recorded since the reset and keeps only the popups, so a
        // second announcement adds to the list and does not replace the first.
        const auto popups = [] {
            QList<Popup> out;
            for (const auto &r : islandRequests().recorded())
                if (r.kind == IslandRequests::Request::Kind::showPopup)
                    out << *r.popup;
            return out;
        };
        store().tick(now);
        QCOMPARE(popups().size(), icon.isEmpty() ? 0 : 1);
        if (icon.isEmpty())
            return;
        QCOMPARE(popups()[0].icon, icon);
        QCOMPARE(popups()[0].title, u"Planning"_s);
        QCOMPARE(popups()[0].text, m.label(now));
        // The last request is the announcement itself, and it asks for the popup to stay for six
        // seconds.
        QCOMPARE(islandRequests().recorded().back().seconds, 6.0);
        // a later tick, even after the list was read again, says nothing more
        store().setMeetings({});
        // Emptying the list and filling it again stands for a fresh read. The meeting returns with
        // the same id, and that must be enough to recognise it as announced.
        store().setMeetings({m});
        // A minute later the meeting is 240 s or 60 s ahead, still inside the five-minute window.
        // The silence therefore comes from remembering the announcement, not from the window
        // having closed.
        store().tick(now.addSecs(60));
        QCOMPARE(popups().size(), 1);
    }

    void meetingsComeFromTheCalendarsOnceAsked() {
        using Occurrence = platform::Calendars::Occurrence;
        auto &cals = fake().calendars;
        cals.available = true;
        const QDateTime now = fake().clock.now(); // Monday 2 March 2026, 09:00
        const auto ev = [&](const char *title, int startMin, int minutes, bool allDay = false, bool cancelled = false,
                            const char *notes = "") {
            Occurrence o;
            o.uid = QString::fromUtf8(title);
            o.title = o.uid;
            o.start = now.addSecs(startMin * 60);
            o.end = o.start.addSecs(minutes * 60);
            o.allDay = allDay;
            o.cancelled = cancelled;
            o.notes = QString::fromUtf8(notes);
            return o;
        };
        // Given out of order on purpose of the check on sorting. The all-day event starts 540
        // minutes before 09:00, which is midnight, and lasts 1440 minutes; it belongs to the day
        // view and is not a meeting.
        cals.events = {ev("later", 120, 30), ev("ended", -60, 30), ev("cancelled", 30, 30, false, true),
                       ev("all day", -540, 1440, true), ev("running", -4, 30, false, false, "https://acme.zoom.us/j/9"),
                       ev("zero minutes", 60, 0), ev("backwards", 90, -30)};
        store().loadMeetings();
        QVERIFY(store().meetings().isEmpty()); // not asked: nothing is read
        QCOMPARE(store().access(), 0);
        store().requestAccess();
        // Access is granted through the event loop and not within the call, so the test waits for
        // the value. The meetings have been read by the time it is 3.
        QTRY_COMPARE(store().access(), 3);
        QStringList titles;
        for (const Meeting &m : store().meetings())
            titles << m.title;
        // an event that ends before it starts, or at its start, has ended once it began
        QCOMPARE(titles, (QStringList{u"running"_s, u"zero minutes"_s, u"backwards"_s, u"later"_s}));
        QCOMPARE(store().meetings()[0].linkUrl(), QUrl(u"https://acme.zoom.us/j/9"_s));
        // The id joins the event's UID with its start in seconds, which keeps two occurrences of a
        // repeating event apart although they share a UID.
        QCOMPARE(store().meetings()[0].id, u"running"_s + QString::number(now.addSecs(-240).toSecsSinceEpoch()) + u".0"_s);
        // the day: all-day first, then by start; the month: the days events begin on
        store().loadMonth(now.date(), now.date());
        QCOMPARE(store().events().first().title, u"all day"_s);
        QVERIFY(store().busy(now.date()));
        // The all-day event ends at the next day's midnight, but that doesn't make the next day
        // busy: only the day an event begins on counts.
        QVERIFY(!store().busy(now.date().addDays(1)));
        // another program adds an event: the meetings follow, the tab is told
        const int revision = store().revision();
        cals.events << ev("added", 10, 30);
        // The signal is handled within the emit, so the results can be compared at once. The new
        // event starts in 10 minutes and lands between the running one and the one an hour ahead.
        Q_EMIT cals.changed();
        QCOMPARE(store().revision(), revision + 1);
        QCOMPARE(store().meetings()[1].title, u"added"_s);
    }

    void theDayAndItsMonth_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QList<QDate>>("busy");
        // Events that touch March mark the day they begin on, even outside it: the one from 28
        // February runs until 3 March. 1 April is missing because the event beginning there
        // doesn't reach back into March.
        const QList<QDate> march{QDate(2026, 2, 28), QDate(2026, 3, 11), QDate(2026, 3, 12), QDate(2026, 3, 13),
                                 QDate(2026, 3, 31)};
        // across midnight into the day, all day, at its first moment, none at the next day's
        QTest::addRow("a day of the month") << QDate(2026, 3, 12) << QDate(2026, 3, 1)
                                            << QStringList{u"all day"_s, u"overnight"_s, u"at midnight"_s} << march;
        // The month is given by any of its days: the 20th leads to the same busy days as the 1st.
        QTest::addRow("the month's last day") << QDate(2026, 3, 31) << QDate(2026, 3, 20)
                                              << QStringList{u"last night"_s} << march;
        // The day and the month are independent. The day's list is April's, with the event that
        // began at 23:00 the evening before and runs to 01:00, while the busy days stay those of
        // March.
        QTest::addRow("a day of the next month") << QDate(2026, 4, 1) << QDate(2026, 3, 1)
                                                 << QStringList{u"last night"_s, u"april"_s} << march;
        // For April the only earlier day is 31 March, whose event runs past midnight. The February
        // event is over by then, yet it still shows in the list of 1 March.
        QTest::addRow("a day of the month before") << QDate(2026, 3, 1) << QDate(2026, 4, 1)
                                                   << QStringList{u"since february"_s}
                                                   << QList<QDate>{QDate(2026, 3, 31), QDate(2026, 4, 1)};
    }
    void theDayAndItsMonth() {
        QFETCH(QDate, day);
        QFETCH(QDate, month);
        QFETCH(QStringList, events);
        QFETCH(QList<QDate>, busy);
        using Occurrence = platform::Calendars::Occurrence;
        const auto ev = [](const char *title, QDateTime start, int minutes, bool allDay = false) {
            Occurrence o;
            o.uid = QString::fromUtf8(title);
            o.title = o.uid;
            o.start = start;
            o.end = start.addSecs(minutes * 60);
            o.allDay = allDay;
            return o;
        };
        const auto at = [](int m, int d, int h, int min = 0) { return QDateTime(QDate(2026, m, d), QTime(h, min)); };
        auto &cals = fake().calendars;
        cals.available = true;
        // The event at midnight has no length, so its start has to be enough to place it on 12
        // March. The one at 13 March, 00:00 starts just where that day ends and must stay out of
        // it.
        cals.events = {ev("since february", at(2, 28, 10), 3 * 24 * 60), ev("overnight", at(3, 11, 22), 180),
                       ev("at midnight", at(3, 12, 0), 0), ev("all day", at(3, 12, 0), 24 * 60, true),
                       ev("next day", at(3, 13, 0), 30), ev("last night", at(3, 31, 23), 120),
                       ev("april", at(4, 1, 9), 30)};
        store().requestAccess();
        QTRY_COMPARE(store().access(), 3);
        store().loadMonth(day, month);
        QStringList titles;
        for (const CalendarEvent &e : store().events())
            titles << e.title;
        QCOMPARE(titles, events);
        // Walks through February, March and April, so a day wrongly marked busy fails just as a
        // missing one does. The date in the message tells which.
        for (QDate d(2026, 2, 1); d < QDate(2026, 5, 1); d = d.addDays(1))
            QVERIFY2(store().busy(d) == busy.contains(d), qPrintable(d.toString(Qt::ISODate)));
    }

    void wakingSetsTheTimerAndReadsTheMeetings() {
        fake().calendars.available = true;
        store().start();
        store().requestAccess();
        QTRY_COMPARE(store().access(), 3);
        store().addReminder(u"during sleep"_s, fake().clock.now().addSecs(3600));
        platform::Calendars::Occurrence o;
        o.uid = o.title = u"after sleep"_s;
        o.start = fake().clock.now().addSecs(7200);
        o.end = o.start.addSecs(600);
        // Added without the changed signal, so nothing but the wake can make the store read it.
        fake().calendars.events << o; // told by no change signal
        fake().sleep.wake();
        QCOMPARE(store().meetings().size(), 1);
        // The reminder was set before the sleep and is still an hour off, so the timer must be set
        // again after waking, not just cancelled.
        QVERIFY(store().reminderPending());
    }

    // One timer serves all reminders. When it goes off it has to tell everything that is due, then
    // wait for the next: two at 600 s, the third at 660 s.
    void remindersDueTogetherFireOnceEach() {
        const QDateTime at = fake().clock.now().addSecs(600);
        store().addReminder(u"first"_s, at);
        store().addReminder(u"second"_s, at);
        store().addReminder(u"later"_s, at.addSecs(60));
        QVERIFY(store().reminderPending());
        fake().clock.advance(599.0);
        QVERIFY(summaries().isEmpty());
        fake().clock.advance(1.0);
        QCOMPARE(summaries(), (QStringList{u"first"_s, u"second"_s}));
        // the island's card is the later one in list order; the body is the time of day
        QCOMPARE(islandRequests().recorded().back().popup->title, u"second"_s);
        QCOMPARE(islandRequests().recorded().back().popup->icon, u"bell.fill"_s);
        QVERIFY(fake().notifications.shown[0].second.startsWith(u"9:10"_s));
        // Each reminder has its own sound, so the two that fire together make two.
        QCOMPARE(fake().sounds.played.size(), 2);
        fake().clock.advance(60.0);
        QCOMPARE(summaries(), (QStringList{u"first"_s, u"second"_s, u"later"_s}));
        QVERIFY(!store().reminderPending());
        // An hour with nothing pending shows that told reminders don't come back.
        fake().clock.advance(3600.0);
        QCOMPARE(summaries().size(), 3);
        QVERIFY(std::all_of(store().reminders().begin(), store().reminders().end(), [](auto &r) { return r.told; }));
    }

    // The timer waits at least 0.1 s, even for a date an hour past. When it goes off, the second
    // reminder has 0.4 less 0.1, so 0.3 s, to go and is told along with it instead of needing a
    // timer of its own.
    void aReminderAlmostDueCountsAndAPastOneFiresSoon() {
        store().addReminder(u"past"_s, fake().clock.now().addSecs(-3600));
        store().addReminder(u"in 0.3 s"_s, fake().clock.now().addMSecs(400));
        fake().clock.advance(0.099);
        QVERIFY(summaries().isEmpty());
        fake().clock.advance(0.001);
        QCOMPARE(summaries(), (QStringList{u"past"_s, u"in 0.3 s"_s}));
    }

    void theTextIsKeptAsTyped() {
        store().addReminder(u"<b>rent</b> & bills"_s, fake().clock.now());
        fake().clock.advance(1.0);
        // Tags and the ampersand reach the notification unchanged, neither escaped nor stripped,
        // and the same holds for the island's card below.
        QCOMPARE(summaries(), QStringList{u"<b>rent</b> & bills"_s});
        QCOMPARE(islandRequests().recorded().back().popup->title, u"<b>rent</b> & bills"_s);
    }

    void aReminderSurvivesARestart() {
        store().addReminder(u"call mum"_s, fake().clock.now().addSecs(3600));
        const QByteArray saved = test::readFile(file());
        // The reminder is there before start(), but no timer is: loading alone arms nothing. The
        // clock is reset too, so the hour to the reminder begins anew.
        fresh(saved); // a new run finds the file
        QCOMPARE(store().reminders().size(), 1);
        QVERIFY(!store().reminderPending());
        store().start();
        fake().clock.advance(3600.0);
        QCOMPARE(summaries(), QStringList{u"call mum"_s});
        // told, and written so
        fresh(test::readFile(file()));
        // Being told is saved as part of the firing. Otherwise the next run would tell the same
        // reminder again.
        QVERIFY(store().reminders()[0].told);
    }

    void deletingTheAwaitedOneMovesTheTimer() {
        store().addReminder(u"a"_s, fake().clock.now().addSecs(60));
        store().addReminder(u"b"_s, fake().clock.now().addSecs(120));
        // The deleted reminder is the one the timer was waiting for. At 60 s nothing may fire, and
        // the other must still come at its own 120 s.
        store().deleteReminder(store().reminders()[0].id);
        fake().clock.advance(60.0);
        QVERIFY(summaries().isEmpty());
        fake().clock.advance(60.0);
        QCOMPARE(summaries(), QStringList{u"b"_s});
        store().deleteReminder(store().reminders()[0].id);
        QVERIFY(store().reminders().isEmpty());
        QVERIFY(!store().reminderPending());
    }

    void startPrunesOnlyOldToldReminders() {
        const qint64 day = 86400;
        // The first was told eight days ago and goes, the second six days ago and stays. The third
        // is 30 days old but was never told, so age alone doesn't remove it, and it fires as soon
        // as the timer's shortest wait is over.
        fresh("[" + record(idA, ref(-8 * day), true) + "," + record(idB, ref(-6 * day), true) + "," +
              record(idC, ref(-30 * day), false, "overdue") + "]");
        store().start();
        QCOMPARE(store().reminders().size(), 2);
        QCOMPARE(store().reminders()[0].id, QUuid::fromString(QLatin1String(idB)));
        fake().clock.advance(0.1);
        QCOMPARE(summaries(), QStringList{u"overdue"_s});
    }

    void aFarDateIsReachedByReArming() {
        fresh("[" + record(idA, ref(40 * 86400), false, "far") + "]");
        store().start();
        // 40 days are 3,456,000,000 ms, more than the 2,147,483,647 a 32-bit count holds, which is
        // about 24.8 days. The wait has to be split; 30 days is past that limit, so the timer must
        // have been set again without telling anything.
        fake().clock.advance(30 * 86400.0);
        QVERIFY(summaries().isEmpty());
        QVERIFY(store().reminderPending());
        fake().clock.advance(10 * 86400.0);
        QCOMPARE(summaries(), QStringList{u"far"_s});
    }

    void aClockSetEitherWayIsNoticed() {
        store().addReminder(u"at ten"_s, fake().clock.now().addSecs(3600));
        // set back an hour: the timer wakes, finds nothing due and waits again
        fake().clock.setNow(fake().clock.now().addSecs(-3600));
        QVERIFY(summaries().isEmpty());
        QVERIFY(store().reminderPending());
        // set forward past it: it fires at once
        fake().clock.setNow(fake().clock.now().addSecs(2 * 3600));
        QCOMPARE(summaries(), QStringList{u"at ten"_s});
    }

    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("broken");
        // Every field is required: one record without told makes the whole file count as broken,
        // with no default filled in.
        QTest::addRow("a record without told")
            << QByteArray(R"([{"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","text":"x","date":800000000}])") << 0 << true;
        QTest::addRow("a record without text")
            << QByteArray(R"([{"id":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","date":800000000,"told":false}])") << 0 << true;
        // A date beyond the accepted range breaks the file just as a missing field does. The
        // smaller date in the next row is accepted, and its file isn't set aside.
        QTest::addRow("past the year 9999") << "[" + record(idA, 253402300800LL, false) + "]" << 0 << true;
        QTest::addRow("in the year 9999") << "[" + record(idA, 252000000000LL, false) + "]" << 1 << false;
        QTest::addRow("not JSON") << QByteArray("[{") << 0 << true;
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(bool, broken);
        fresh(bytes);
        store().start();
        QCOMPARE(store().reminders().size(), kept);
        // A good file must leave no copy behind, and a broken one exactly one.
        QCOMPARE(setAside().size(), broken ? 1 : 0);
        if (broken) // the broken file is kept aside, byte for byte
            QCOMPARE(test::readFile(QDir(appSupportFolder()).filePath(setAside()[0])), bytes);
        // After a broken file the store must stay quiet, and the far date of the accepted one must
        // not go off early.
        fake().clock.advance(3600.0);
        QVERIFY(summaries().isEmpty());
    }
};

VELMORIX_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
