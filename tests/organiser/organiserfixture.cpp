// What the organiser's view tests script: the fake clock and language, and tasks with due dates
// that typing cannot make (a day already past).
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "organiser/calendarstore.h"
#include "organiser/Mail/mailcenter.h"
#include "organiser/notesstore.h"
#include "organiser/todostore.h"
#include "platform/fake/fakeplatform.h"
#include "datafolder.h"

#include <QtCore/QDir>
#include <QtQml/QQmlEngine>

using namespace velmorix;
using namespace velmorix::platform;
using namespace Qt::StringLiterals;

namespace {

class OrganiserFixture : public QObject {
    Q_OBJECT
public:
    /// No tasks, no notes, no reminders, the clock at Wednesday 15 January 2025 10:00, English texts.
    Q_INVOKABLE void reset() {
        test::freshDataFolder();
        fake().reset();
        fake().clock.setNow(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
        fake().taskLists.offered = false;
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
    }
    Q_INVOKABLE void advance(int ms) { fake().clock.advance(std::chrono::milliseconds(ms)); }
    /// A task as "todo.json" could hold it, due `days` from today at `hour` (no due date when
    /// `hour` is negative); the store reads its file again.
    Q_INVOKABLE void addTodo(const QString &text, int days, int hour, bool done) {
        QList<Todo> items = TodoStore::instance().items();
        const QDateTime now = fake().clock.now();
        std::optional<QDateTime> due;
        if (hour >= 0)
            due = QDateTime(now.date().addDays(days), QTime(hour, 0));
        items << Todo{QUuid::createUuid(),
                      text,
                      due,
                      done,
                      now.addSecs(items.size()),
                      hour >= 0 ? std::optional(true) : std::nullopt};
        saveJSON(items, u"todo"_s);
        TodoStore::instance().resetState();
    }
    /// A timed reminder `days` from today at `hour`, told or not.
    Q_INVOKABLE void addReminder(const QString &text, int days, int hour, bool told) {
        QList<Reminder> list = CalendarStore::instance().reminders();
        list << Reminder{QUuid::createUuid(), text, QDateTime(fake().clock.now().date().addDays(days), QTime(hour, 0)), told};
        CalendarStore::instance().setReminders(list);
    }
    /// The desktop's calendars are there, holding one event today at `hour` (all day when negative).
    Q_INVOKABLE void offerCalendar(const QString &title, int hour) {
        platform::Calendars::Occurrence o;
        o.uid = o.title = title;
        const QDate today = fake().clock.now().date();
        o.allDay = hour < 0;
        o.start = o.allDay ? today.startOfDay() : QDateTime(today, QTime(hour, 0));
        o.end = o.allDay ? today.addDays(1).startOfDay() : o.start.addSecs(1800);
        o.color = QColor(0x8a, 0xe0, 0x7a);
        fake().calendars.available = true;
        fake().calendars.events << o;
    }
    Q_INVOKABLE int reminderCount() const { return int(CalendarStore::instance().reminders().size()); }
    Q_INVOKABLE QString reminderText(int i) const { return CalendarStore::instance().reminders().value(i).text; }
    Q_INVOKABLE QDateTime reminderDate(int i) const { return CalendarStore::instance().reminders().value(i).date; }
    /// The mail folders may be read; no letter in them yet.
    Q_INVOKABLE void allowMail() {
        fake().system.mailAllowed = true;
        QDir(QDir::homePath() + u"/Mail"_s).removeRecursively();
        for (const char *sub : {"/cur", "/new", "/tmp"})
            QDir().mkpath(QDir::homePath() + u"/Mail/work/INBOX"_s + QLatin1String(sub));
    }
    Q_INVOKABLE void removeMail() { QDir(QDir::homePath() + u"/Mail"_s).removeRecursively(); }
    /// A letter delivered `age` seconds ago into the account's INBOX, unread unless `read`.
    Q_INVOKABLE void deliver(const QString &account, int age, const QString &from, const QString &subject,
                             bool read = false) {
        static int n = 0;
        const QString inbox = QDir::homePath() + u"/Mail/"_s + account + u"/INBOX"_s;
        for (const char *sub : {"/cur", "/new", "/tmp"})
            QDir().mkpath(inbox + QLatin1String(sub));
        QFile f(inbox + (read ? u"/cur/"_s : u"/new/"_s) + QString::number(fake().clock.now().toSecsSinceEpoch() - age) +
                u".M"_s + QString::number(++n) + u".host"_s + (read ? u":2,S"_s : QString()));
        if (f.open(QIODevice::WriteOnly))
            f.write("From: " + from.toUtf8() + "\r\nSubject: " + subject.toUtf8() + "\r\n\r\nHello.\r\n");
    }
    Q_INVOKABLE QString notesFile() const {
        QFile f(storePath(u"notes"_s));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

void registerFixture() {
    qmlRegisterSingletonType<OrganiserFixture>(
        "Velmorix.OrganiserTest", 1, 0, "Fixture",
        [](QQmlEngine *, QJSEngine *) -> QObject * { return new OrganiserFixture; });
}
Q_CONSTRUCTOR_FUNCTION(registerFixture)

} // namespace

#include "organiserfixture.moc"
