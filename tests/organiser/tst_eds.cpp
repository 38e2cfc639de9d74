// The to-do list linked with the desktop's task lists, against the real Evolution Data Server on
// a bus of its own: the built-in task list seeded with an .ics file, a second list, another
// client writing through libecal, and a list that goes away while linked.

#include "edsplatform.h"
#include "organiser/todostore.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;

namespace {
QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }

const QByteArray systemTasks = QByteArray(R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Velmorix tests//EN
@ZONE@BEGIN:VTODO
UID:1B4E28BA-2FA1-11D2-883F-0016D3CCA427
DTSTAMP:20250101T000000Z
CREATED:20250101T000000Z
SUMMARY:Pay rent
DUE;VALUE=DATE:20300117
END:VTODO
BEGIN:VTODO
UID:new-york-call@example.com
DTSTAMP:20250101T000000Z
CREATED:20250102T000000Z
SUMMARY:Call the New York office
DUE;TZID=America/New_York:20300115T090000
END:VTODO
BEGIN:VTODO
UID:no-summary@example.com
DTSTAMP:20250101T000000Z
CREATED:20250103T000000Z
END:VTODO
END:VCALENDAR
)")
                                   .replace("@ZONE@", test::newYorkZone);

const QByteArray secondSource = R"([Data Source]
DisplayName=Second
Enabled=true
Parent=local-stub

[Task List]
BackendName=local
Color=#3465a4
Selected=true
)";

const QByteArray secondTasks = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Velmorix tests//EN
BEGIN:VTODO
UID:second-list-task@example.com
DTSTAMP:20250101T000000Z
CREATED:20250104T000000Z
SUMMARY:From the second list
END:VTODO
END:VCALENDAR
)";

QStringList texts(const QList<Todo> &list) {
    QStringList out;
    for (const Todo &t : list)
        out << t.text;
    out.sort();
    return out;
}

} // namespace

class TestEds : public QObject {
    Q_OBJECT
    TodoStore &store() { return TodoStore::instance(); }
private Q_SLOTS:
    void initTestCase() {
        // The seeded lists, before the registry and the factory are first activated.
        test::writeFile(dataHome() + u"/evolution/tasks/system/tasks.ics"_s, systemTasks);
        test::writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + u"/evolution/sources/second-list.source"_s,
                        secondSource);
        test::writeFile(dataHome() + u"/evolution/tasks/second-list/tasks.ics"_s, secondTasks);
    }

    void mirror() {
        store().add(u"local task"_s);
        const QByteArray local = test::readFile(storePath(u"todo"_s));
        store().setLinked(true);
        QTRY_VERIFY_WITH_TIMEOUT(store().linked(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(store().items().size(), 4, 30000);
        QVERIFY(!store().problem());
        QVERIFY(organiser::useReminders.read());
        QCOMPARE(texts(store().items()),
                 (QStringList{QString(), u"Call the New York office"_s, u"From the second list"_s, u"Pay rent"_s}));
        for (const Todo &t : store().items()) {
            if (t.text == u"Pay rent"_s) {
                QCOMPARE(t.id, QUuid::fromString(u"1B4E28BA-2FA1-11D2-883F-0016D3CCA427"_s));
                QCOMPARE(*t.due, QDate(2030, 1, 17).startOfDay());
                QCOMPARE(t.timed, std::optional(false));
            } else if (t.text.startsWith(u"Call"_s)) {
                // 09:00 in New York in January is 14:00 UTC
                QCOMPARE(t.due->toUTC(), QDateTime(QDate(2030, 1, 15), QTime(14, 0), Qt::UTC));
                QCOMPARE(t.timed, std::optional(true));
            }
        }

        test::OtherClient other(E_CAL_CLIENT_SOURCE_TYPE_TASKS);
        // added here, with a time: a VTODO with a UTC DUE and an alarm at it
        store().add(u"call mum tomorrow 18:00"_s);
        QTRY_COMPARE_WITH_TIMEOUT(store().items().size(), 5, 20000);
        const QString uid = other.uidOf(u"call mum"_s);
        QVERIFY(!uid.isEmpty());
        const QByteArray made = other.object(uid);
        QVERIFY2(made.contains("DUE:") && made.contains("Z\r\n"), made.constData());
        QVERIFY2(made.contains("BEGIN:VALARM") && made.contains("TRIGGER;VALUE=DATE-TIME:"), made.constData());
        // and without one: a DUE that is a date, no alarm
        store().add(u"pay the bill friday"_s);
        QTRY_COMPARE_WITH_TIMEOUT(store().items().size(), 6, 20000);
        const QByteArray dated = other.object(other.uidOf(u"pay the bill"_s));
        QVERIFY2(dated.contains("DUE;VALUE=DATE:") && !dated.contains("VALARM"), dated.constData());

        // ticked off: done as status, completion time and percentage, all cleared again
        const auto find = [&](const QString &text) {
            for (const Todo &t : store().items())
                if (t.text == text)
                    return t;
            return Todo{};
        };
        store().toggleDone(find(u"call mum"_s));
        QTRY_VERIFY_WITH_TIMEOUT(find(u"call mum"_s).done, 20000);
        QByteArray done = other.object(uid);
        QVERIFY2(done.contains("STATUS:COMPLETED") && done.contains("COMPLETED:") &&
                     done.contains("PERCENT-COMPLETE:100"),
                 done.constData());
        store().toggleDone(find(u"call mum"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!find(u"call mum"_s).done, 20000);
        done = other.object(uid);
        QVERIFY2(!done.contains("STATUS:") && !done.contains("COMPLETED:") && !done.contains("PERCENT-COMPLETE"),
                 done.constData());

        // another program adds a task: it shows without a restart
        other.create(
            "BEGIN:VTODO\r\nUID:from-another-app@example.com\r\nSUMMARY:Written by another app\r\nEND:VTODO\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(!find(u"Written by another app"_s).text.isEmpty(), 20000);

        // removed here: gone there too
        store().remove(find(u"Written by another app"_s));
        QTRY_VERIFY_WITH_TIMEOUT(find(u"Written by another app"_s).text.isEmpty(), 20000);
        QVERIFY(other.object(u"from-another-app@example.com"_s).isEmpty());

        // the second list goes away while linked: its task leaves, nothing else does
        ESource *second = e_source_registry_ref_source(other.registry, "second-list");
        QVERIFY(second);
        QVERIFY(e_source_remove_sync(second, nullptr, nullptr));
        g_object_unref(second);
        QTRY_VERIFY_WITH_TIMEOUT(find(u"From the second list"_s).text.isEmpty(), 20000);
        store().fetch();
        QTest::qWait(300);
        QVERIFY(!find(u"Pay rent"_s).text.isEmpty());
        QVERIFY(!store().problem());

        // unlinked: the local list as it was, the file untouched all along
        QCOMPARE(test::readFile(storePath(u"todo"_s)), local);
        store().setLinked(false);
        QCOMPARE(texts(store().items()), QStringList{u"local task"_s});
    }
};

VELMORIX_TEST_MAIN_APP(QGuiApplication, TestEds, ::velmorix::test::installEdsPlatform())
#include "tst_eds.moc"
