// The to-do store: tasks from typed lines, their order, "todo.json" and its bad forms, and the
// mirror of the desktop's task lists (on the in-memory lists; the real ones are tested apart).

#include "organiser/todostore.h"
#include "datafolder.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;
using platform::fake;
using Task = platform::TaskLists::Task;

namespace {
QString file() { return storePath(u"todo"_s); }
QStringList setAside() { return QDir(appSupportFolder()).entryList({u"todo.bozuk-*.json"_s}, QDir::Files); }
// Wednesday 15 January 2025, 10:00 in this process's zone (UTC).
const QDateTime now(QDate(2025, 1, 15), QTime(10, 0), Qt::LocalTime);
// Made 30 days before the fixed time. A completed task may come without a completion date, which
// the mirror treats differently from one with a recent date. The strings are read as Latin-1, so
// Turkish letters such as ş do not fit here.
Task task(const char *uid, const char *summary, bool completed = false, std::optional<QDateTime> at = std::nullopt) {
    Task t;
    t.ref = {u"list"_s, QString::fromLatin1(uid)};
    t.summary = QString::fromLatin1(summary);
    t.completed = completed;
    t.completedAt = at;
    t.created = now.addDays(-30);
    return t;
}
QStringList texts(const QList<Todo> &list) {
    QStringList out;
    for (const Todo &t : list)
        out << t.text;
    return out;
}
} // namespace

class TestTodo : public QObject {
    Q_OBJECT
    TodoStore &store() { return TodoStore::instance(); }
    // The link setting is removed before resetShared(), because a store that starts with it set
    // links itself, as startsLinkedWhenItWasLinked() shows.
    void fresh(const QByteArray &bytes = {}) {
        test::freshDataFolder(file(), bytes);
        fake().reset();
        fake().clock.setNow(now);
        organiser::useReminders.remove();
        resetShared();
    }
    // Waits until the store is linked and a read has been asked for, then lets queued events run.
    // The count of reads does not say that the answer has been taken in, so callers still wait for
    // the items they expect.
    void link() {
        store().setLinked(true);
        QTRY_VERIFY(store().linked());
        QTRY_VERIFY(fake().taskLists.reads > 0);
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }
private Q_SLOTS:
    void init() { fresh(); }

    void add_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("due");
        QTest::addColumn<int>("timed"); // -1 absent
        // The fixed day is a Wednesday, so Friday is the 17th. A day without a time is due at
        // 09:00 with timed false, and the blanks around the phrase go.
        QTest::newRow("pay rent friday") << u"  pay rent friday \t"_s << u"pay rent"_s
                                         << QDateTime(QDate(2025, 1, 17), QTime(9, 0), Qt::LocalTime) << 0;
        QTest::newRow("Turkish, timed") << u"yarın saat 9'da doktor"_s << u"doktor"_s
                                        << QDateTime(QDate(2025, 1, 16), QTime(9, 0), Qt::LocalTime) << 1;
        // Taking the phrase out would leave a task with no text, so the typed words stay and the
        // date is dropped.
        QTest::newRow("only a day: kept whole, no date") << u"tomorrow"_s << u"tomorrow"_s << QDateTime() << -1;
        QTest::newRow("no phrase") << u"buy milk"_s << u"buy milk"_s << QDateTime() << -1;
    }
    void add() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QDateTime, due);
        QFETCH(int, timed);
        store().add(typed);
        QCOMPARE(store().items().size(), 1);
        const Todo t = store().items()[0];
        QCOMPARE(t.text, text);
        QCOMPARE(t.due.value_or(QDateTime()), due);
        // Absent and false are different states here, so the optional is spread over -1, 0 and 1.
        QCOMPARE(t.timed.has_value() ? int(*t.timed) : -1, timed);
        QCOMPARE(t.created, now);
        // and back from the file as it was
        const QByteArray bytes = test::readFile(file());
        QCOMPARE(bytes.contains("\"due\""), due.isValid());
        fresh(bytes);
        // Compares whole items, so the id and the creation time have to survive the file as well
        // as the text and the date.
        QCOMPARE(store().items(), QList<Todo>{t});
    }

    // The wide space U+3000 counts as blank too, and a null string is taken like an empty one.
    void blanksAddNothing() {
        store().add(u" \t\u3000 "_s);
        store().add(QString());
        QVERIFY(store().items().isEmpty());
    }

    // Dated tasks come first by due time, then the undated by age. Both Friday tasks are due on
    // the 17th at 09:00, so their order rests on when they were made; the clock steps keep those
    // times apart.
    void order() {
        store().add(u"no date, older"_s);
        fake().clock.advance(1);
        store().add(u"made first friday"_s);
        store().add(u"no date, newer"_s);
        // The closing "tomorrow" is the phrase; "tomorrow's" at the front stays in the text.
        store().add(u"tomorrow's thing tomorrow"_s);
        fake().clock.advance(1);
        store().add(u"made last friday"_s);
        QCOMPARE(texts(store().sorted()), (QStringList{u"tomorrow's thing"_s, u"made first"_s, u"made last"_s,
                                                       u"no date, older"_s, u"no date, newer"_s}));
        store().toggleDone(store().items()[0]);
        store().toggleDone(store().items()[4]);
        QCOMPARE(texts(store().sortedDone()), (QStringList{u"made last"_s, u"no date, older"_s}));
        store().clearDone();
        // Five tasks less the two ticked off.
        QCOMPARE(store().items().size(), 3);
        QVERIFY(store().sortedDone().isEmpty());
    }

    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an object") << QByteArray("{\"items\":[]}");
        QTest::newRow("a UUID that is not one")
            << QByteArray("[{\"id\":\"not-a-uuid\",\"text\":\"x\",\"done\":false,\"created\":1}]");
        QTest::newRow("done missing") << QByteArray(
            "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"x\",\"created\":1}]");
        QTest::newRow("due as text") << QByteArray(
            "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"x\",\"done\":false,"
            "\"created\":1,\"due\":\"friday\"}]");
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        fresh(bytes);
        QVERIFY(store().items().isEmpty());
        QCOMPARE(setAside().size(), 1);
        store().add(u"new"_s);
        QCOMPARE(test::readFile(QDir(appSupportFolder()).filePath(setAside().first())), bytes);
    }

    void noServiceSetsProblemAndStaysLocal() {
        store().add(u"mine"_s);
        fake().taskLists.available = false;
        store().setLinked(true);
        QTRY_VERIFY_WITH_TIMEOUT(store().problem(), 1000);
        QVERIFY(!store().linked());
        QCOMPARE(texts(store().items()), QStringList{u"mine"_s});
        QVERIFY(!organiser::useReminders.read());
        // pressed again, the problem goes until the answer comes
        fake().taskLists.available = true;
        store().setLinked(true);
        // No events run between the call and this check, so setLinked() itself has to clear the
        // flag.
        QVERIFY(!store().problem());
        QTRY_VERIFY(store().linked());
    }

    void mirror() {
        store().add(u"local one"_s);
        // Kept to show at the end of the linked part that nothing done there was written to the
        // local file.
        const QByteArray local = test::readFile(file());
        fake().taskLists.tasks = {task("open", "open task"), task("recent", "done 6 days ago", true, now.addDays(-6)),
                                  task("old", "done 8 days ago", true, now.addDays(-8)),
                                  task("undated", "done, no date", true),
                                  task("E621E1F8-C36C-495A-93FC-0C247A3E6E5F", "uuid")};
        link();
        // Five tasks give three items: both open ones and the one done 6 days ago. The one done 8
        // days ago is too old, and the one without a completion date is left out.
        QTRY_COMPARE(store().items().size(), 3);
        QVERIFY(organiser::useReminders.read());
        QCOMPARE(texts(store().sorted()), (QStringList{u"open task"_s, u"uuid"_s}));
        QCOMPARE(texts(store().sortedDone()), QStringList{u"done 6 days ago"_s});
        // A uid that is itself a UUID is used as the id; any other, such as "open", gets the id
        // that reminderID() makes from it.
        QCOMPARE(store().sorted()[1].id, QUuid::fromString(u"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"_s));
        QCOMPARE(Todo::reminderID(u"open"_s), store().sorted()[0].id);
        // ticking off reaches the list and comes back through its change
        store().toggleDone(store().sorted()[0]);
        QTRY_COMPARE(store().sorted().size(), 1);
        QVERIFY(fake().taskLists.tasks[0].completed);
        // added while linked: shows after the next read; the file is not touched
        store().add(u"call mum 6pm"_s);
        QTRY_COMPARE(store().sorted().size(), 2);
        // Due at 18:00 today, so it sorts ahead of the undated "uuid".
        QCOMPARE(store().sorted()[0].text, u"call mum"_s);
        QVERIFY(store().sorted()[0].isTimed());
        QCOMPARE(fake().taskLists.tasks.last().due, QDateTime(QDate(2025, 1, 15), QTime(18, 0), Qt::LocalTime));
        store().clearDone();
        // While linked, clearDone() removes nothing: the task done 6 days ago and the one ticked
        // off above are both still shown.
        QCOMPARE(store().sortedDone().size(), 2);
        QCOMPARE(test::readFile(file()), local);
        // a read that fails keeps what is shown
        fake().taskLists.failRead = true;
        store().fetch();
        QTRY_VERIFY(store().problem());
        QCOMPARE(store().sorted().size(), 2);
        // unlinking brings back the local list as it was
        store().setLinked(false);
        QCOMPARE(texts(store().items()), QStringList{u"local one"_s});
        QVERIFY(!organiser::useReminders.read());
    }

    // An answer counts if it belongs to the newest read and the store is still linked. The last
    // fetch() is overtaken by unlinking, and the short wait gives its answer time to arrive; the
    // list must then be the local one, which is empty.
    void staleReadsAreDropped() {
        fake().taskLists.tasks = {task("a", "first")};
        link();
        QTRY_COMPARE(store().items().size(), 1);
        store().fetch();                               // answered with the old list...
        fake().taskLists.tasks << task("b", "second"); // ...but a newer read starts first
        store().fetch();
        QTRY_COMPARE(store().items().size(), 2);
        store().fetch();
        store().setLinked(false); // unlinked before the answer
        QTest::qWait(20);
        QVERIFY(store().items().isEmpty());
    }

    void startsLinkedWhenItWasLinked() {
        fake().taskLists.tasks = {task("a", "from the desktop")};
        organiser::useReminders.write(true);
        // Starts the store again with the setting in place; nothing here calls setLinked().
        store().resetState();
        QTRY_VERIFY(store().linked());
        QTRY_COMPARE(texts(store().items()), QStringList{u"from the desktop"_s});
    }
};

VELMORIX_TEST_MAIN(TestTodo)
#include "tst_todo.moc"
