// The few real rules the neighbouring services already keep: meeting labels and picking, the
// countdown's text and timer, the shelf's duplicates and the order of unseen terminal tabs.

#include "organiser/calendarstore.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "clipboard/shelfstore.h"
#include "organiser/countdowntimer.h"
#include "testmain.h"

#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;
using platform::fake;

namespace {
// Checks pure rules of four shared services through tables of rows: each data row sets a scene,
// calls one method and compares the answer. Meetings are built around one fixed moment that is
// passed in as the current time, while the countdown tests move the fake clock and look at what it
// still has pending. The services are singletons that outlive a single row, so the fake platform
// and the shared state are reset before each row. Language rows switch the preference first,
// because the label texts are expected to follow it at the time of the call.
const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0));

// Both offsets are in seconds from nine o'clock, negative for the past, so -600 starts the meeting
// at 8:50. The meeting carries no join link, and its id matters only to the test that picks one
// out of several.
Meeting meetingAt(qint64 startOffset, qint64 endOffset, const QString &id = u"m"_s) {
    return Meeting{id, u"Stand-up"_s, nine.addSecs(startOffset), nine.addSecs(endOffset), std::nullopt};
}
} // namespace

class TestRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Language::instance().apply(); }

    // Runs before each data row as well as before each plain test. English is set again here
    // because the Turkish rows leave the preference switched.
    void init() {
        fake().reset();
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
    }

    void meetingLabel_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("ahead");
        QTest::addColumn<QString>("expected");
        // The offsets need their LL suffix: Qt Test checks that a value's type is exactly the
        // column's, and a plain int would not match qint64.
        QTest::addRow("started ten minutes ago") << u"en"_s << -600LL << u"now"_s;
        QTest::addRow("starts this second") << u"en"_s << 0LL << u"now"_s;
        QTest::addRow("30 s ahead rounds up") << u"en"_s << 30LL << u"in 1 min"_s;
        QTest::addRow("one minute") << u"en"_s << 60LL << u"in 1 min"_s;
        // Minutes are rounded up, so a meeting is never shown as nearer than it is: 61 s is 1.02
        // minutes and reads as 2.
        QTest::addRow("61 s") << u"en"_s << 61LL << u"in 2 min"_s;
        QTest::addRow("59 minutes") << u"en"_s << 3540LL << u"in 59 min"_s;
        // The rounding comes before the choice of form. 3541 s rounds up to 60 minutes, which is
        // no longer a minute count, so the start itself is shown: 9:00 plus 59 min 1 s, printed
        // without its seconds as 9:59 AM.
        QTest::addRow("59 min 1 s is a time") << u"en"_s << 3541LL << u"9:59 AM"_s;
        QTest::addRow("an hour") << u"en"_s << 3600LL << u"10:00 AM"_s;
        QTest::addRow("evening") << u"en"_s << 14 * 3600LL << u"11:00 PM"_s;
        QTest::addRow("Turkish, now") << u"tr"_s << 0LL << u"şimdi"_s;
        QTest::addRow("Turkish, one minute") << u"tr"_s << 60LL << u"1 dk sonra"_s;
        QTest::addRow("Turkish, 59 minutes") << u"tr"_s << 3540LL << u"59 dk sonra"_s;
        // The clock form follows the language too: 24 hours without a suffix in Turkish, 12 hours
        // with AM or PM in English.
        QTest::addRow("Turkish, an hour") << u"tr"_s << 3600LL << u"10:00"_s;
        QTest::addRow("Turkish, evening") << u"tr"_s << 14 * 3600LL << u"23:00"_s;
    }
    void meetingLabel() {
        QFETCH(QString, language);
        QFETCH(qint64, ahead);
        QFETCH(QString, expected);
        Prefs::instance().setLanguage(language);
        QCOMPARE(meetingAt(ahead, ahead + 1800).label(nine), expected);
    }

    void meetingShortLabel_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<QString>("expected"); // a null text: no label
        // 901 s rounds up to 16 minutes, one more than the short label covers, while 900 s is
        // exactly 15 and still gets a text.
        QTest::addRow("16 min ahead") << u"en"_s << 901LL << 4000LL << QString();
        QTest::addRow("15 min ahead") << u"en"_s << 900LL << 4000LL << u"15 min"_s;
        QTest::addRow("one second ahead") << u"en"_s << 1LL << 4000LL << u"1 min"_s;
        QTest::addRow("starts now") << u"en"_s << 0LL << 4000LL << u"Now"_s;
        QTest::addRow("started 299 s ago") << u"en"_s << -299LL << 4000LL << u"Now"_s;
        // The five minutes after the start include their last second here: 300 s ago still reads
        // as Now, 301 s ago has no label.
        QTest::addRow("started 300 s ago") << u"en"_s << -300LL << 4000LL << u"Now"_s;
        QTest::addRow("started 301 s ago") << u"en"_s << -301LL << 4000LL << QString();
        // The end is inclusive as well. A meeting whose end equals the given time keeps its label,
        // and one second later it is gone although only two minutes have passed since the start.
        QTest::addRow("ends this second") << u"en"_s << -120LL << 0LL << u"Now"_s;
        QTest::addRow("ended before 5 min passed") << u"en"_s << -120LL << -1LL << QString();
        QTest::addRow("Turkish, 15 min") << u"tr"_s << 900LL << 4000LL << u"15 dk"_s;
        QTest::addRow("Turkish, now") << u"tr"_s << -10LL << 4000LL << u"Şimdi"_s;
    }
    void meetingShortLabel() {
        QFETCH(QString, language);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(QString, expected);
        Prefs::instance().setLanguage(language);
        const std::optional<QString> label = meetingAt(start, end).shortLabel(nine);
        // A null QString stands for no label in the table, so the presence of a value is compared
        // before the text. An empty but non-null text would count as a label.
        QCOMPARE(label.has_value(), !expected.isNull());
        if (label)
            QCOMPARE(*label, expected);
    }

    void currentMeeting_data() {
        QTest::addColumn<QList<int>>("starts");
        QTest::addColumn<QList<int>>("ends");
        QTest::addColumn<int>("expected"); // index into the meetings, -1: none
        QTest::addRow("started 4 min ago") << QList<int>{-240} << QList<int>{1200} << 0;
        // Picking is stricter than the short label: exactly 300 s after its start a meeting is
        // passed over, even though it runs for another 1200 s, and the next one in the list is
        // taken.
        QTest::addRow("5 min after the start is over") << QList<int>{-300, 600} << QList<int>{1200, 1800} << 1;
        QTest::addRow("ended before 5 min passed") << QList<int>{-120, 600} << QList<int>{-1, 1800} << 1;
        // Here the end is exclusive: a meeting that ends at the given moment is not picked,
        // although its short label would still be there.
        QTest::addRow("ends this second") << QList<int>{-60} << QList<int>{0} << -1;
        // The meeting 300 s ahead is nearer, but the one 900 s ahead stands first in the list and
        // is returned. The method doesn't sort, so the order handed to setMeetings() decides.
        QTest::addRow("the first in list order wins") << QList<int>{900, 300} << QList<int>{1800, 1200} << 0;
        // The second meeting still runs for 3000 s, but it started 1000 s ago, beyond the five
        // minutes, so nothing is picked.
        QTest::addRow("all past") << QList<int>{-3600, -1000} << QList<int>{-1800, 3000} << -1;
        QTest::addRow("no meetings") << QList<int>{} << QList<int>{} << -1;
    }
    void currentMeeting() {
        QFETCH(QList<int>, starts);
        QFETCH(QList<int>, ends);
        QFETCH(int, expected);
        QList<Meeting> meetings;
        // Each meeting's id is its index as text, which lets the result be compared with the
        // expected index without comparing whole meetings.
        for (qsizetype i = 0; i < starts.size(); ++i)
            meetings << meetingAt(starts[i], ends[i], QString::number(i));
        auto &store = CalendarStore::instance();
        store.setMeetings(meetings);
        const std::optional<Meeting> current = store.currentMeeting(nine);
        QCOMPARE(current.has_value(), expected >= 0);
        if (current)
            QCOMPARE(current->id, QString::number(expected));
    }

    void countdownLabel_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<QString>("expected");
        QTest::addRow("a minute") << 1 << 0.0 << u"1:00"_s;
        // The time left is rounded up to whole seconds, so 59.5 s still shows the full minute and
        // 0:00 appears only once nothing is left.
        QTest::addRow("59.5 s rounds up") << 1 << 0.5 << u"1:00"_s;
        QTest::addRow("59 s") << 1 << 1.0 << u"0:59"_s;
        QTest::addRow("a millisecond left") << 1 << 59.999 << u"0:01"_s;
        QTest::addRow("an hour") << 60 << 0.0 << u"1:00:00"_s;
        // The rounding also decides whether an hours part is shown: 3599.999 s becomes 3600, hence
        // 1:00:00 and not 60:00.
        QTest::addRow("just under an hour rounds up") << 60 << 0.001 << u"1:00:00"_s;
        QTest::addRow("59:59") << 60 << 1.0 << u"59:59"_s;
        // 125 minutes are 7500 s; less 3 s that leaves 7497, which is 2 hours (7200), 4 minutes
        // (240) and 57 s. Minutes get a leading zero only behind an hours part.
        QTest::addRow("hours, minutes, seconds") << 125 << 3.0 << u"2:04:57"_s;
        QTest::addRow("over") << 1 << 60.0 << u"0:00"_s;
    }
    void countdownLabel() {
        QFETCH(int, minutes);
        QFETCH(double, elapsed);
        QFETCH(QString, expected);
        auto &timer = CountdownTimer::instance();
        timer.start(minutes, CountdownTimer::Phase::plain);
        fake().clock.advance(elapsed);
        QCOMPARE(timer.label(), expected);
        // At the exact end the countdown is already over: with one minute and 60.0 s elapsed the
        // comparison is false, and so must isRunning() be.
        QCOMPARE(timer.isRunning(), elapsed < minutes * 60);
    }

    void countdownStartReplacesTheRunningOne() {
        auto &timer = CountdownTimer::instance();
        timer.start(1, CountdownTimer::Phase::plain);
        fake().clock.advance(30.0);
        timer.start(2, CountdownTimer::Phase::rest);
        // The second start has to cancel the first one's timer. Were both left pending, the old
        // one would go off 30 s later and could end the new countdown early.
        QCOMPARE(fake().clock.pending(), 1);
        fake().clock.advance(45.0); // past the first countdown's end
        QVERIFY(timer.isRunning());
        QCOMPARE(timer.total(), 120);
        QCOMPARE(timer.phase(), CountdownTimer::Phase::rest);
        // Only the time since the second start counts: 120 s less 45 s is 75 s, whatever the first
        // countdown had used up.
        QCOMPARE(timer.remaining(), 75.0);
        // The spy is attached after both starts, so the one signal it counts is that of the
        // countdown running out.
        QSignalSpy changed(&timer, &CountdownTimer::changed);
        fake().clock.advance(75.0);
        QVERIFY(!timer.end());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(timer.remaining(), 0.0);
        QCOMPARE(fake().clock.pending(), 0);
    }

    void countdownStopCancelsTheTimer() {
        auto &timer = CountdownTimer::instance();
        timer.start(1, CountdownTimer::Phase::focus);
        timer.stop();
        QVERIFY(!timer.isRunning());
        QCOMPARE(fake().clock.pending(), 0);
        // Attached after stop(), so a signal from stopping itself isn't counted. The 120 s that
        // follow are twice the countdown's length, enough for a timer left behind to show itself.
        QSignalSpy changed(&timer, &CountdownTimer::changed);
        fake().clock.advance(120.0);
        QCOMPARE(changed.count(), 0);
    }

    void shelfSkipsWhatIsThere_data() {
        QTest::addColumn<QStringList>("there");
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("added");
        QTest::addRow("new files, in order")
            << QStringList{} << QStringList{u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s};
        QTest::addRow("a parked file is skipped")
            << QStringList{u"a"_s} << QStringList{u"a"_s, u"b"_s} << QStringList{u"b"_s};
        // Duplicates are looked for within the call too, not just among the files already parked;
        // the first appearance keeps its place.
        QTest::addRow("a repeat in one call goes on once")
            << QStringList{} << QStringList{u"a"_s, u"b"_s, u"a"_s} << QStringList{u"a"_s, u"b"_s};
        QTest::addRow("only files") << QStringList{} << QStringList{u"https://example.com/a"_s, u"a"_s}
                                    << QStringList{u"a"_s};
        QTest::addRow("nothing new") << QStringList{u"a"_s} << QStringList{u"a"_s} << QStringList{};
    }
    void shelfSkipsWhatIsThere() {
        QFETCH(QStringList, there);
        QFETCH(QStringList, given);
        QFETCH(QStringList, added);
        // The shelf is one shared store: each row parks files of a folder of its own.
        const auto urls = [](const QStringList &names) {
            // Names beginning with https: become web addresses, the others local files in a folder
            // named after the current row, so files left by an earlier row can't count as
            // duplicates in this one.
            QList<QUrl> list;
            for (const QString &n : names)
                list << (n.startsWith(u"https:"_s)
                             ? QUrl(n)
                             : QUrl::fromLocalFile(u"/shelf/"_s + QTest::currentDataTag() + u'/' + n));
            return list;
        };
        auto &shelf = ShelfStore::instance();
        shelf.add(urls(there));
        // The shelf may hold files from earlier rows, so the test notes the count and looks only
        // at what was appended behind it.
        const qsizetype before = shelf.count();
        QSignalSpy changed(&shelf, &ShelfStore::itemsChanged);
        shelf.add(urls(given));
        QCOMPARE(shelf.items().mid(before), urls(added));
        // One call sends one signal however many files it adds, and none when everything was
        // skipped. The spy starts after the parked files are in, so their signal is left out.
        QCOMPARE(changed.count(), added.isEmpty() ? 0 : 1);
    }

    void markUnseenKeepsFinishingOrder_data() {
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("one") << QStringList{u"pts/1"_s} << QStringList{u"pts/1"_s};
        QTest::addRow("two") << QStringList{u"pts/1"_s, u"pts/2"_s} << QStringList{u"pts/1"_s, u"pts/2"_s};
        // Marking a tab again doesn't add a second entry; it takes the old one out and appends it:
        // 1, 2, then 1 again gives 2, 1.
        QTest::addRow("again moves to the end")
            << QStringList{u"pts/1"_s, u"pts/2"_s, u"pts/1"_s} << QStringList{u"pts/2"_s, u"pts/1"_s};
        QTest::addRow("twice in a row") << QStringList{u"pts/3"_s, u"pts/3"_s} << QStringList{u"pts/3"_s};
    }
    void markUnseenKeepsFinishingOrder() {
        QFETCH(QStringList, marked);
        QFETCH(QStringList, expected);
        auto &terms = TermCenter::instance();
        for (const QString &tty : marked)
            terms.markUnseen(tty);
        // The whole list is compared, so a row passes only if no unseen tab is left from the row
        // before.
        QCOMPARE(terms.unseen(), expected);
    }
};

VELMORIX_TEST_MAIN(TestRules)
#include "tst_rules.moc"
