// The to-do list linked with the desktop's task lists, against the real Evolution Data Server on
// a bus of its own: the built-in task list seeded with an .ics file, a second list, another
// client writing through libecal, and a list that goes away while linked.

#include "edsplatform.h"
#include "organiser/todostore.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <libecal/libecal.h>

using namespace Qt::StringLiterals;
using namespace velmorix;

namespace {
QString dataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }

const QByteArray systemTasks = R"(BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//Velmorix tests//EN
BEGIN:VTIMEZONE
TZID:America/New_York
BEGIN:STANDARD
DTSTART:19701101T020000
RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU
TZOFFSETFROM:-0400
TZOFFSETTO:-0500
END:STANDARD
BEGIN:DAYLIGHT
DTSTART:19700308T020000
RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU
TZOFFSETFROM:-0500
TZOFFSETTO:-0400
END:DAYLIGHT
END:VTIMEZONE
BEGIN:VTODO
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
)";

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

/// Another program's client of the built-in task list, as a calendar app would be.
struct OtherClient {
    ESourceRegistry *registry = nullptr;
    ECalClient *client = nullptr;
    OtherClient() {
        GError *error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry)
            qFatal("no registry: %s", error->message);
        ESource *source = e_source_registry_ref_builtin_task_list(registry);
        client = E_CAL_CLIENT(e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, 5, nullptr, &error));
        g_object_unref(source);
        if (!client)
            qFatal("no client: %s", error->message);
    }
    ~OtherClient() {
        g_object_unref(client);
        g_object_unref(registry);
    }
    /// The stored VTODO of that UID, as text.
    QByteArray object(const QString &uid) {
        ICalComponent *c = nullptr;
        if (!e_cal_client_get_object_sync(client, uid.toUtf8().constData(), nullptr, &c, nullptr, nullptr))
            return {};
        gchar *s = i_cal_component_as_ical_string(c);
        QByteArray text(s);
        g_free(s);
        g_object_unref(c);
        return text;
    }
    QString uidOf(const QString &summary) {
        GSList *comps = nullptr;
        QString uid;
        if (e_cal_client_get_object_list_as_comps_sync(client, "#t", &comps, nullptr, nullptr))
            for (GSList *l = comps; l; l = l->next) {
                ECalComponentText *t = e_cal_component_get_summary(E_CAL_COMPONENT(l->data));
                if (t && QString::fromUtf8(e_cal_component_text_get_value(t)) == summary)
                    uid = QString::fromUtf8(e_cal_component_get_uid(E_CAL_COMPONENT(l->data)));
                if (t)
                    e_cal_component_text_free(t);
            }
        e_util_free_nullable_object_slist(comps);
        return uid;
    }
    void add(const char *uid, const char *summary) {
        ICalComponent *c = i_cal_component_new_vtodo();
        i_cal_component_set_uid(c, uid);
        i_cal_component_set_summary(c, summary);
        GError *error = nullptr;
        gchar *made = nullptr;
        if (!e_cal_client_create_object_sync(client, c, E_CAL_OPERATION_FLAG_NONE, &made, nullptr, &error))
            qFatal("not created: %s", error->message);
        g_free(made);
        g_object_unref(c);
    }
};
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

        OtherClient other;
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
        other.add("from-another-app@example.com", "Written by another app");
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

VELMORIX_TEST_MAIN_APP(QGuiApplication, TestEds, ::velmorix::test::installTaskListPlatform())
#include "tst_eds.moc"
