/*
 * Keeps one list of tasks whose source is either the local file or the desktop's task lists, with
 * m_linked deciding which. A change to the local list edits a copy and hands it to assign, which
 * sorts, signals and saves. While linked, the change is sent to the desktop instead and the list
 * is read again through fetch and apply. Answers arrive through callbacks, so m_ticket and
 * m_linking number the requests and an answer with an old number is dropped.
 */
#include "organiser/todostore.h"

#include "app/core/language.h"
#include "organiser/when.h"
#include "platform/clock.h"

#include <QtCore/QTimeZone>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
const QString storeName = u"todo"_s;
const QDateTime earliest = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);

bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

QString trimBlanks(const QString &s) {
    qsizetype from = 0, to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

// A desktop task without a due date gets `timed` set to false, where a local one leaves it absent.
Todo fromTask(const platform::TaskLists::Task &t) {
    Todo todo;
    todo.id = Todo::reminderID(t.ref.uid);
    todo.text = t.summary;
    todo.due = t.due;
    todo.done = t.completed;
    todo.created = t.created.value_or(earliest);
    todo.timed = t.due && t.dueHasTime;
    return todo;
}
} // namespace

bool Todo::sortsBefore(const Todo &other) const {
    // A task without a due date gets this far date, so two such tasks compare equal here and their
    // creation decides.
    static const QDateTime latest = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC);
    const QDateTime a = due.value_or(latest), b = other.due.value_or(latest);
    if (a != b)
        return a < b;
    return created < other.created;
}

QUuid Todo::reminderID(const QString &identifier) {
    // 36 characters is the length of a UUID with hyphens and no braces. The null UUID is hashed
    // like other text.
    if (identifier.size() == 36) {
        const QUuid u = QUuid::fromString(identifier);
        if (!u.isNull())
            return u;
    }
    const quint64 first = qHash(identifier, 0);
    QByteArray seed(8, '\0');
    for (int i = 0; i < 8; ++i)
        seed[i] = char((first >> (8 * i)) & 0xff);
    // The first hash is fed into the second, which gives the other 64 of the 128 bits.
    const quint64 second = qHash(seed + identifier.toUtf8(), 0);
    QByteArray bytes(16, '\0');
    for (int i = 0; i < 8; ++i) {
        bytes[i] = char((first >> (8 * i)) & 0xff);
        bytes[8 + i] = char((second >> (8 * i)) & 0xff);
    }
    return QUuid::fromRfc4122(bytes);
}

// The local list is loaded before a link is tried, so there are tasks to show while the desktop's
// lists are being opened or when that fails.
TodoStore::TodoStore() {
    assign(loadJSON<QList<Todo>>(storeName).value_or(QList<Todo>{}));
    connect(&lists(), &platform::TaskLists::changed, this, [this] {
        if (m_linked)
            fetch();
    });
    start();
}

void TodoStore::start() {
    if (!organiser::useReminders.read())
        return;
    const int attempt = ++m_linking;
    lists().open([this, attempt](bool ok) {
        if (!ok || attempt != m_linking || m_linked)
            return; // stays local; the setting stays as it is
        // The flag must be set before the empty list is assigned: assign saves while unlinked, and
        // would overwrite the local file with nothing.
        setLinkedState(true);
        assign({});
        fetch();
    });
}

void TodoStore::resetState() {
    // Both numbers move on first, so answers still under way from before the reset no longer
    // match.
    ++m_ticket;
    ++m_linking;
    m_keys.clear();
    setLinkedState(false);
    setProblem(false);
    assign(loadJSON<QList<Todo>>(storeName).value_or(QList<Todo>{}));
    start();
}

void TodoStore::assign(const QList<Todo> &items) {
    m_items = items;
    QList<Todo> open, done;
    for (const Todo &t : items)
        (t.done ? done : open) << t;
    std::stable_sort(open.begin(), open.end(), [](const Todo &a, const Todo &b) { return a.sortsBefore(b); });
    // Done tasks are ordered by creation, not by completion; ties keep the order of `items`.
    std::stable_sort(done.begin(), done.end(), [](const Todo &a, const Todo &b) { return a.created > b.created; });
    m_sorted.assign(open);
    m_sortedDone.assign(done);
    Q_EMIT itemsChanged();
    save();
}

void TodoStore::save() {
    if (!m_linked)
        saveJSON(m_items, storeName);
}

void TodoStore::setProblem(bool on) {
    if (m_problem == on)
        return;
    m_problem = on;
    Q_EMIT problemChanged();
}

void TodoStore::setLinkedState(bool on) {
    if (m_linked == on)
        return;
    m_linked = on;
    Q_EMIT linkedChanged();
}

void TodoStore::add(const QString &typed) {
    const QString text = trimBlanks(typed);
    if (text.isEmpty())
        return;
    const QDateTime now = platform::clock().now();
    auto parsed = When::parse(text, now, std::nullopt, QTimeZone::systemTimeZone());
    // A line that is only a date, such as "tomorrow", leaves no text; it then becomes a task
    // called "tomorrow" without a due date.
    if (parsed && parsed->text.isEmpty())
        parsed.reset();
    if (!m_linked) {
        QList<Todo> items = m_items;
        items << Todo{QUuid::createUuid(),
                      parsed ? parsed->text : text,
                      parsed ? std::optional(parsed->date) : std::nullopt,
                      false,
                      now,
                      parsed ? std::optional(parsed->timed) : std::nullopt};
        assign(items);
        return;
    }
    platform::TaskLists::NewTask task{parsed ? parsed->text : text, parsed ? std::optional(parsed->date) : std::nullopt,
                                      parsed && parsed->timed};
    lists().create(task, [this](bool ok) {
        if (!ok)
            setProblem(true);
        fetch();
    });
}

std::optional<Todo> TodoStore::find(const QString &id) const {
    const QUuid u = QUuid::fromString(id);
    for (const Todo &t : m_items)
        if (t.id == u)
            return t;
    return std::nullopt;
}

void TodoStore::toggleDone(const QString &id) {
    if (const auto t = find(id))
        toggleDone(*t);
}

void TodoStore::remove(const QString &id) {
    if (const auto t = find(id))
        remove(*t);
}

void TodoStore::toggleDone(const Todo &todo) {
    if (!m_linked) {
        QList<Todo> items = m_items;
        for (Todo &t : items)
            if (t.id == todo.id) {
                t.done = !t.done;
                assign(items);
                return;
            }
        return;
    }
    // Without a key the task was not in the latest read, so the lists are read again instead of
    // sending a request.
    const auto key = m_keys.constFind(todo.id);
    if (key == m_keys.constEnd())
        return fetch();
    lists().setCompleted(*key, !todo.done, [this](bool ok) {
        if (!ok)
            setProblem(true);
        fetch();
    });
}

void TodoStore::remove(const Todo &todo) {
    if (!m_linked) {
        QList<Todo> items = m_items;
        if (items.removeIf([&](const Todo &t) { return t.id == todo.id; }))
            assign(items);
        return;
    }
    const auto key = m_keys.constFind(todo.id);
    if (key == m_keys.constEnd())
        return fetch();
    lists().remove(*key, [this](bool ok) {
        if (!ok)
            setProblem(true);
        fetch();
    });
}

void TodoStore::clearDone() {
    if (m_linked)
        return;
    QList<Todo> items = m_items;
    if (items.removeIf([](const Todo &t) { return t.done; }))
        assign(items);
}

void TodoStore::setLinked(bool on) {
    setProblem(false);
    if (!on) {
        organiser::useReminders.write(false);
        // Moving the read number on as well keeps an old answer from being applied if the list is
        // linked again soon.
        ++m_ticket;
        ++m_linking;
        lists().close();
        setLinkedState(false);
        assign(loadJSON<QList<Todo>>(storeName).value_or(QList<Todo>{}));
        return;
    }
    if (m_linked)
        return;
    const int attempt = ++m_linking;
    lists().open([this, attempt](bool ok) {
        if (attempt != m_linking)
            return;
        if (!ok) {
            setProblem(true);
            return;
        }
        // The setting turns true only once the lists have opened; a failed attempt leaves it as it
        // was.
        organiser::useReminders.write(true);
        setLinkedState(true);
        assign({});
        fetch();
    });
}

QString TodoStore::dueText(const QDateTime &due) const {
    return due.isValid() ? appLocale().toString(due.toLocalTime(), u"ddd d MMM"_s) : QString();
}

bool TodoStore::overdue(const QDateTime &due, const QDateTime &now) const {
    // The limit is local midnight: at 15:00 a task due at 09:00 today is not overdue, while one
    // due at 23:59 yesterday is.
    return due.isValid() && now.isValid() && due < now.toLocalTime().date().startOfDay();
}

void TodoStore::fetch() {
    if (!m_linked)
        return;
    const int ticket = ++m_ticket;
    lists().readAll(
        [this, ticket](const std::optional<QList<platform::TaskLists::Task>> &tasks) { apply(ticket, tasks); });
}

void TodoStore::apply(int ticket, const std::optional<QList<platform::TaskLists::Task>> &tasks) {
    if (ticket != m_ticket || !m_linked)
        return;
    if (!tasks) {
        // A list that could not be read: keep what is shown rather than showing nothing.
        setProblem(true);
        return;
    }
    // 604800 seconds are seven days. Tasks completed before that are left out, and so are
    // completed ones without a completion date.
    const QDateTime cutoff = platform::clock().now().addSecs(-604800);
    QList<Todo> kept;
    QHash<QUuid, platform::TaskLists::Ref> keys;
    for (const auto &t : *tasks) {
        // The same identifier in two lists: the first one stands for it.
        const QUuid id = Todo::reminderID(t.ref.uid);
        if (keys.contains(id))
            continue;
        keys.insert(id, t.ref);
        if (!t.completed || t.completedAt.value_or(earliest) > cutoff)
            kept << fromTask(t);
    }
    // The keys are replaced before assign, whose signal may lead a listener straight back to
    // toggleDone or remove, which look them up.
    m_keys = keys;
    assign(kept);
}

} // namespace velmorix
