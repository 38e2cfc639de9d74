// The home tab's agenda rows: which meetings, reminders and to-dos it lists, in which order,
// with which time, cut to five.
#include "organiser/agenda.h"
#include "testmain.h"

#include <QtCore/QUuid>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

// Feeds hand-made meetings, reminders and to-dos to agendaRows() and compares the ids and time
// texts of the rows it returns. The current time and the accent colour are arguments, so no clock
// and no store take part and each row of the table stands alone. The table holds ids and times as
// two parallel lists, which together fix the choice, the order and the cut to five. Colour,
// lateness and link are checked on each row by its kind.
const QDateTime now(QDate(2025, 1, 15), QTime(10, 0));
const QColor accent(120, 140, 255);

// The number is padded to twelve decimal digits for the last group, so 20 ends in 000000000020.
// Different numbers give different ids, and the same number always gives the same one, which lets
// the table name its expected rows.
QUuid uuid(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'))); }

// The offsets are minutes from now, unlike the seconds used for reminders, and may be negative for
// a meeting under way or over.
Meeting meeting(const QString &id, int startMin, int endMin, bool link = false) {
    Meeting m;
    m.id = id;
    m.title = u"Meeting "_s + id;
    m.start = now.addSecs(startMin * 60);
    m.end = now.addSecs(endMin * 60);
    if (link)
        m.link = QUrl(u"https://meet.example.com/abc-defg-hij"_s);
    return m;
}

Reminder reminder(int n, const QDateTime &at, bool told = false) { return Reminder{uuid(n), u"Reminder %1"_s.arg(n), at, told}; }

// The fifth value is a time ten days back plus n seconds, so to-dos numbered upwards are also in
// rising order of that time. The last value is set only together with a due date.
Todo todo(int n, std::optional<QDateTime> due, bool done = false) {
    return Todo{uuid(n), u"Todo %1"_s.arg(n), due, done, now.addDays(-10).addSecs(n), due ? std::optional(false) : std::nullopt};
}

// Rows of reminders and to-dos carry their UUID without braces as id, while a meeting's row keeps
// the meeting's own id.
QString shortId(int n) { return uuid(n).toString(QUuid::WithoutBraces); }

} // namespace

class TestAgenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rows_data() {
        QTest::addColumn<QList<Meeting>>("meetings");
        QTest::addColumn<QList<Reminder>>("reminders");
        QTest::addColumn<QList<Todo>>("todos");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("times");

        const QDateTime yesterday = now.addDays(-1), tonight(now.date(), QTime(20, 0)), tomorrow = now.addDays(1);
        QList<Todo> six;
        for (int i = 0; i < 6; ++i)
            six << todo(20 + i, std::nullopt);

        // Kinds are listed one after the other, not merged by time: the 11:00 reminder comes after
        // the meeting at 1:20 PM. Three meetings leave two of the five places, so the third
        // reminder and all six to-dos fall away.
        QTest::newRow("three meetings, three reminders, six to-dos: cut to five")
            << QList<Meeting>{meeting(u"a"_s, 30, 60), meeting(u"b"_s, 90, 120), meeting(u"c"_s, 200, 230)}
            << QList<Reminder>{reminder(1, now.addSecs(3600)), reminder(2, now.addSecs(7200)), reminder(3, now.addSecs(9000))}
            << six << QStringList{u"a"_s, u"b"_s, u"c"_s, shortId(1), shortId(2)}
            << QStringList{u"in 30 min"_s, u"11:30 AM"_s, u"1:20 PM"_s, u"11:00 AM"_s, u"12:00 PM"_s};
        // Meetings have a limit of three of their own: the fourth is dropped although two places
        // stay empty.
        QTest::newRow("four meetings: the first three")
            << QList<Meeting>{meeting(u"a"_s, 5, 10), meeting(u"b"_s, 20, 30), meeting(u"c"_s, 40, 50), meeting(u"d"_s, 60, 70)}
            << QList<Reminder>{} << QList<Todo>{} << QStringList{u"a"_s, u"b"_s, u"c"_s}
            << QStringList{u"in 5 min"_s, u"in 20 min"_s, u"in 40 min"_s};
        // A meeting stays listed until it ends, however long ago it began: the one that started 20
        // minutes ago reads as now, the one that ended a minute ago is gone.
        QTest::newRow("under way, ended, with a link")
            << QList<Meeting>{meeting(u"over"_s, -60, -1), meeting(u"on"_s, -20, 10), meeting(u"call"_s, 45, 60, true)}
            << QList<Reminder>{} << QList<Todo>{} << QStringList{u"on"_s, u"call"_s} << QStringList{u"now"_s, u"in 45 min"_s};
        // The 9:00 reminder is an hour past but not told yet, so it stays, and its earlier time
        // puts it before number 1. Number 3 is left out for being told, number 4 for being
        // tomorrow's.
        QTest::newRow("reminders: today's unannounced, earliest first")
            << QList<Meeting>{}
            << QList<Reminder>{reminder(1, QDateTime(now.date(), QTime(10, 0)).addSecs(3600)), reminder(2, QDateTime(now.date(), QTime(9, 0))),
                               reminder(3, now.addSecs(600), true), reminder(4, tomorrow)}
            << QList<Todo>{} << QStringList{shortId(2), shortId(1)} << QStringList{u"9:00 AM"_s, u"11:00 AM"_s};
        // A past due date gives the text late, while one later today gives no time at all.
        // Tomorrow's to-do is left out, the undated one is kept, and being done removes a to-do
        // even when it is overdue.
        QTest::newRow("late, today, tomorrow, undated, done")
            << QList<Meeting>{} << QList<Reminder>{}
            << QList<Todo>{todo(1, yesterday), todo(2, tonight), todo(3, tomorrow), todo(4, std::nullopt), todo(5, yesterday, true)}
            << QStringList{shortId(1), shortId(2), shortId(4)} << QStringList{u"late"_s, QString(), QString()};
        QTest::newRow("undated after dated, whatever the order given")
            << QList<Meeting>{} << QList<Reminder>{} << QList<Todo>{todo(1, std::nullopt), todo(2, tonight)}
            << QStringList{shortId(2), shortId(1)} << QStringList{QString(), QString()};
        QList<Todo> eight;
        for (int i = 0; i < 8; ++i)
            eight << todo(30 + i, std::nullopt);
        // To-dos have no smaller limit of their own: with nothing else to show they fill all five
        // places, in the order of their numbers.
        QTest::newRow("eight undated: the first five") << QList<Meeting>{} << QList<Reminder>{} << eight
                                                      << QStringList{shortId(30), shortId(31), shortId(32), shortId(33), shortId(34)}
                                                      << QStringList(5, QString());
        QTest::newRow("nothing") << QList<Meeting>{} << QList<Reminder>{} << QList<Todo>{} << QStringList{} << QStringList{};
    }
    void rows() {
        QFETCH(QList<Meeting>, meetings);
        QFETCH(QList<Reminder>, reminders);
        QFETCH(QList<Todo>, todos);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, times);
        const QList<AgendaRow> rows = agendaRows(meetings, reminders, todos, now, accent);
        QStringList gotIds, gotTimes;
        for (const AgendaRow &r : rows) {
            gotIds << r.id;
            gotTimes << r.time;
            switch (r.kind) {
            case AgendaRow::Kind::meeting:
                QCOMPARE(r.color, agenda::meetingColor);
                break;
            case AgendaRow::Kind::reminder:
                // Reminders take the accent colour handed in by the caller; the other two kinds
                // have fixed colours.
                QCOMPARE(r.color, accent);
                QVERIFY(!r.link);
                break;
            case AgendaRow::Kind::todo:
                QCOMPARE(r.color, agenda::todoColor);
                // Checked in both directions: the flag must be set when the text says late and
                // must be clear otherwise.
                QCOMPARE(r.late, r.time == u"late"_s);
                QVERIFY(!r.link);
                break;
            }
        }
        // Comparing whole lists also catches a missing, extra or misplaced row. It comes after the
        // loop, so a wrong colour or link is reported first.
        QCOMPARE(gotIds, ids);
        QCOMPARE(gotTimes, times);
        for (const AgendaRow &r : rows)
            QCOMPARE(r.link.has_value(), r.id == u"call"_s);
    }
};

VELMORIX_TEST_MAIN(TestAgenda)
#include "tst_agenda.moc"
