// The desktop's task lists through Evolution Data Server, inside the module velmorix_eds: every
// enabled task list is read, new tasks go into the default one, and each list's view tells of
// changes.
#include "platform/linux/edsengine.h"
#include "platform/linux/edssources.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtCore/QUuid>

namespace velmorix::platform {

namespace {

Q_LOGGING_CATEGORY(lcTasks, "velmorix.tasks", QtWarningMsg)

/// A time of iCalendar as a moment: UTC, in its zone, or floating (read in local time); a date
/// alone is the start of that day here.
std::optional<QDateTime> moment(ICalTime *t, const char *tzid) {
    // A missing, null or invalid time gives no moment at all, so the callers' optional fields stay
    // empty instead of holding an invalid QDateTime.
    if (!t || i_cal_time_is_null_time(t) || !i_cal_time_is_valid_time(t))
        return std::nullopt;
    const QDate day(i_cal_time_get_year(t), i_cal_time_get_month(t), i_cal_time_get_day(t));
    if (!day.isValid())
        return std::nullopt;
    // This must come before the clock is read, because a date alone has no hour or zone.
    // startOfDay also copes with a day whose local midnight is skipped by a clock change.
    if (i_cal_time_is_date(t))
        return day.startOfDay();
    const QTime clock(i_cal_time_get_hour(t), i_cal_time_get_minute(t), i_cal_time_get_second(t));
    if (i_cal_time_is_utc(t))
        return QDateTime(day, clock, Qt::UTC);
    if (tzid && *tzid) {
        // libical's own names carry a prefix before the zone's IANA name.
        QByteArray id(tzid);
        // The prefix is 33 characters long, so "/freeassociation.sourceforge.net/Europe/Berlin"
        // becomes "Europe/Berlin", which QTimeZone can look up.
        if (const int at = id.indexOf("/freeassociation.sourceforge.net/"); at >= 0)
            id = id.mid(at + 33);
        const QTimeZone zone(id);
        if (zone.isValid())
            return QDateTime(day, clock, zone);
        // Qt does not know the name, so libical's own table is asked with the untouched tzid. The
        // result is the same instant expressed in UTC rather than in the task's zone.
        if (ICalTimezone *builtin = i_cal_timezone_get_builtin_timezone_from_tzid(tzid)) {
            const time_t secs = i_cal_time_as_timet_with_zone(t, builtin);
            return QDateTime::fromSecsSinceEpoch(qint64(secs), Qt::UTC);
        }
    }
    // Both a floating time and one whose zone neither library knows end here and are read in local
    // time.
    return QDateTime(day, clock);
}

/// Gives `done` a call's outcome unless the call was cancelled (its owner is gone); frees `error`.
void answer(const std::function<void(bool)> &done, bool ok, GError *error) {
    // The error has to be classified before it is freed. On cancellation `done` is not called,
    // since whatever it captured may no longer exist.
    const bool gone = cancelled(error);
    if (error)
        g_error_free(error);
    if (!gone)
        done(ok);
}

// Drops the milliseconds, as iCalendar times go down to whole seconds. The caller owns the
// returned object and must unref it.
ICalTime *utcTime(const QDateTime &when) {
    return i_cal_time_new_from_timet_with_zone(time_t(when.toSecsSinceEpoch()), FALSE,
                                               i_cal_timezone_get_utc_timezone());
}

// Copies what the application needs out of a component, which stays the caller's. The getters for
// summary, due, completed and created hand over their own objects, so each is released here once
// its value has been copied.
TaskLists::Task taskOf(ECalComponent *c, const QString &list) {
    TaskLists::Task t;
    // A UID is only looked up within one list, so the reference keeps the list's identifier beside
    // it; setCompleted and remove use that to find the right client.
    t.ref = {list, QString::fromUtf8(e_cal_component_get_uid(c))};
    if (ECalComponentText *s = e_cal_component_get_summary(c)) {
        t.summary = QString::fromUtf8(e_cal_component_text_get_value(s));
        e_cal_component_text_free(s);
    }
    if (ECalComponentDateTime *due = e_cal_component_get_due(c)) {
        // `v` belongs to `due`, so both reads of it must come before the free below.
        ICalTime *v = e_cal_component_datetime_get_value(due);
        t.due = moment(v, e_cal_component_datetime_get_tzid(due));
        // Due on a date alone gives the start of that day with dueHasTime false; due at 00:00 on
        // the same day gives the same moment with dueHasTime true. This flag alone tells the two
        // apart.
        t.dueHasTime = t.due && v && !i_cal_time_is_date(v);
        e_cal_component_datetime_free(due);
    }
    t.completed = e_cal_component_get_status(c) == I_CAL_STATUS_COMPLETED;
    if (ICalTime *done = e_cal_component_get_completed(c)) {
        // No zone name is passed, so a value in UTC is taken as such and any other is read in
        // local time.
        t.completedAt = moment(done, nullptr);
        g_object_unref(done);
    }
    if (ICalTime *made = e_cal_component_get_created(c)) {
        t.created = moment(made, nullptr);
        g_object_unref(made);
    }
    return t;
}

// Runs each operation as an asynchronous call on the client that m_sources holds for a list.
// Callbacks travel through C as heap objects that the receiving lambda takes back and frees, even
// when the call was cancelled. Without a client an operation answers failure through later(), so
// its caller is not called back before the operation returns.
class TaskEngine final : public EdsTaskEngine {
public:
    explicit TaskEngine(std::function<void()> changed) : m_changed(std::move(changed)) {
        // The outcome of the default list decides the waiting open() calls, good or bad. Any other
        // list matters only when it succeeds: it then brings tasks to read, so it is reported as a
        // change, while its failure leaves open() unaffected.
        m_sources.connected = [this](const QString &uid, bool ok) {
            if (uid == m_defaultList)
                finishOpen(ok);
            else if (ok)
                m_changed();
        };
        // Which list or task changed is not passed on. The owner is only told that something did,
        // and a new readAll gives the current state.
        m_sources.added = [this](const QString &, const GSList *) { m_changed(); };
        m_sources.removed = [this](const QString &, const GSList *) { m_changed(); };
        m_sources.gone = [this](const QString &) { m_changed(); };
    }
    // The handlers above capture `this`, so the sources are dropped while the members they use
    // still exist.
    ~TaskEngine() override { m_sources.drop(); }

    void open(std::function<void(bool)> done) override;
    void close() override;
    void readAll(std::function<void(std::optional<QList<TaskLists::Task>>)> done) override;
    void create(const TaskLists::NewTask &task, std::function<void(bool)> done) override;
    void setCompleted(const TaskLists::Ref &task, bool completed, std::function<void(bool)> done) override;
    void remove(const TaskLists::Ref &task, std::function<void(bool)> done) override;

private:
    /// Answers `done` from the event loop, as every other answer comes.
    void later(std::function<void()> f) { QTimer::singleShot(0, &m_context, std::move(f)); }
    // The state is reset and the waiting list emptied before anyone is called. A callback may call
    // open() again, which would otherwise append to the list being walked here.
    void finishOpen(bool ok) {
        m_opening = false;
        const auto callers = std::exchange(m_waiting, {});
        for (const auto &f : callers)
            f(ok);
    }

    std::function<void()> m_changed;
    EdsSources m_sources{E_CAL_CLIENT_SOURCE_TYPE_TASKS, E_SOURCE_EXTENSION_TASK_LIST, lcTasks()};
    // Identifier of the default list; empty until the registry has answered, and again after
    // close().
    QString m_defaultList;
    // True from the first open() until the default list's outcome is known or close() is called.
    bool m_opening = false;
    // The callers of open() that share the attempt under way; each is answered once, by finishOpen
    // or by close.
    QList<std::function<void(bool)>> m_waiting;
    QObject m_context; // the answers given later are dropped with the engine
};

void TaskEngine::open(std::function<void(bool)> done) {
    // The default list is already connected, so nothing needs opening again.
    if (m_sources.client(m_defaultList) && !m_opening) {
        later([done] { done(true); });
        return;
    }
    // The caller is queued before the check below, so that a second open() during an attempt joins
    // it: two calls start one opening and both get its outcome.
    m_waiting << std::move(done);
    if (m_opening)
        return;
    m_opening = true;
    m_defaultList.clear();
    m_sources.openRegistry([this](ESourceRegistry *registry) {
        if (!registry)
            return finishOpen(false);
        // Without a default list there is nowhere to put new tasks, so opening fails even if other
        // lists are enabled.
        ESource *def = e_source_registry_ref_default_task_list(registry);
        if (!def)
            return finishOpen(false);
        // The identifier must be known before the connection starts, since the connected handler
        // compares against it to recognise the default list. Otherwise the callers of open() would
        // keep waiting.
        m_defaultList = text(e_source_get_uid(def));
        m_sources.connectSource(def);
        GList *all = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_TASK_LIST);
        // The default list is normally among the enabled ones and is already being connected, so
        // it is skipped here.
        for (GList *l = all; l; l = l->next)
            if (!e_source_equal(E_SOURCE(l->data), def))
                m_sources.connectSource(E_SOURCE(l->data));
        // The registry returns a reference for every element, so both the elements and the list
        // are released. `def` is let go only afterwards because the loop compares against it.
        g_list_free_full(all, g_object_unref);
        g_object_unref(def);
    });
}

void TaskEngine::close() {
    // The waiting callers are set aside first and told false at the end, when the engine is back
    // in its unopened state, so one of them may call open() again. They are answered before
    // close() returns, not through later().
    const auto callers = std::exchange(m_waiting, {});
    m_sources.drop();
    m_defaultList.clear();
    m_opening = false;
    for (const auto &f : callers)
        f(false);
}

void TaskEngine::readAll(std::function<void(std::optional<QList<TaskLists::Task>>)> done) {
    // Shared by the requests of one readAll and freed with the last of them. The lists are read
    // side by side, but `done` is called once, when `pending` reaches zero.
    struct Gather {
        int pending = 0;
        bool failed = false;
        QList<TaskLists::Task> tasks;
        std::function<void(std::optional<QList<TaskLists::Task>>)> done;
    };
    auto gather = std::make_shared<Gather>();
    gather->done = std::move(done);
    // No connected list counts as a failure, not as an empty set of tasks, so the caller can tell
    // "nothing could be read" from "there are no tasks".
    if (m_sources.connectedSources().isEmpty()) {
        later([gather] { gather->done(std::nullopt); });
        return;
    }
    struct Ctx {
        std::shared_ptr<Gather> g;
        QString list;
    };
    // The lists in the registry's order: the default one first, then the rest by identifier.
    QStringList order = m_sources.connectedSources();
    std::sort(order.begin(), order.end());
    // The default list is taken out of its sorted place and put in front: with "b" as default,
    // "a", "b", "c" becomes "b", "a", "c". This is the order in which the lists are asked.
    order.removeAll(m_defaultList);
    if (m_sources.client(m_defaultList))
        order.prepend(m_defaultList);
    // The full count is set before the first request, so that no early answer can bring it to zero
    // while lists are still to be asked.
    gather->pending = int(order.size());
    for (const QString &list : order) {
        // The query "#t" is true for every object, so completed tasks are returned as well.
        e_cal_client_get_object_list_as_comps(
            m_sources.client(list), "#t", m_sources.cancellable(),
            [](GObject *source, GAsyncResult *result, gpointer data) {
                std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
                GError *error = nullptr;
                GSList *comps = nullptr;
                const bool ok =
                    e_cal_client_get_object_list_as_comps_finish(E_CAL_CLIENT(source), result, &comps, &error);
                // A cancelled request leaves without counting down, so `pending` never reaches
                // zero and `done` is not called. The gathered tasks go away with the last
                // request's context.
                if (cancelled(error)) {
                    g_error_free(error);
                    return;
                }
                Gather &g = *ctx->g;
                if (!ok) {
                    qCWarning(lcTasks) << "task list" << ctx->list << "could not be read:" << error->message;
                    g_error_free(error);
                    // The failure is only noted here, because the other answers are still on their
                    // way and need the shared state.
                    g.failed = true;
                } else {
                    for (GSList *l = comps; l; l = l->next)
                        g.tasks << taskOf(E_CAL_COMPONENT(l->data), ctx->list);
                    e_util_free_nullable_object_slist(comps);
                }
                // With three lists the count goes 3, 2, 1, 0 and the last answer reports. One
                // failed list makes the whole result empty rather than partial, so missing tasks
                // are not mistaken for deleted ones. The answers all arrive on the main thread, so
                // the counter needs no lock.
                if (--g.pending == 0)
                    g.done(g.failed ? std::nullopt : std::optional(g.tasks));
            },
            new Ctx{gather, list});
    }
}

void TaskEngine::create(const TaskLists::NewTask &task, std::function<void(bool)> done) {
    ECalClient *client = m_sources.client(m_defaultList);
    if (!client) {
        later([done] { done(false); });
        return;
    }
    ICalComponent *comp = i_cal_component_new_vtodo();
    const QByteArray uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
    i_cal_component_set_uid(comp, uid.constData());
    i_cal_component_set_summary(comp, task.summary.toUtf8().constData());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ICalTime *stamp = utcTime(now);
    i_cal_component_set_dtstamp(comp, stamp);
    // The take_ functions hand the property over to the component, so it is not unreferenced here,
    // unlike `stamp`, which is only read.
    i_cal_component_take_property(comp, i_cal_property_new_created(stamp));
    g_object_unref(stamp);
    if (task.due) {
        ICalTime *due;
        if (task.timed) {
            due = utcTime(*task.due);
        } else {
            // The day is the one the user sees: 23:30 UTC in a zone two hours ahead falls on the
            // next date. It matches moment(), which reads a date alone as a local day.
            const QDate day = task.due->toLocalTime().date();
            due = i_cal_time_new_null_time();
            i_cal_time_set_date(due, day.year(), day.month(), day.day());
            // Marks the value as a date without a time; otherwise it would be read back as due at
            // midnight.
            i_cal_time_set_is_date(due, TRUE);
        }
        i_cal_component_set_due(comp, due);
        g_object_unref(due);
        // Only a task with a time gets an alarm, since a date alone names no moment to ring at.
        if (task.timed) {
            ICalComponent *alarm = i_cal_component_new_valarm();
            i_cal_component_take_property(alarm, i_cal_property_new_action(I_CAL_ACTION_DISPLAY));
            ICalTime *at = utcTime(*task.due);
            ICalTrigger *trigger = i_cal_trigger_new_from_int(0);
            // The trigger starts as a zero duration and is then given an absolute time, so the
            // alarm fires exactly at the due moment.
            i_cal_trigger_set_time(trigger, at);
            i_cal_component_take_property(alarm, i_cal_property_new_trigger(trigger));
            // iCalendar requires a description in an alarm that displays a message; the summary
            // serves as its text.
            i_cal_component_take_property(alarm, i_cal_property_new_description(task.summary.toUtf8().constData()));
            g_object_unref(trigger);
            g_object_unref(at);
            i_cal_component_take_component(comp, alarm);
        }
    }
    // The C callback carries only a pointer, so the function moves to the heap, and the unique_ptr
    // in the lambda frees it on every path.
    auto *cb = new std::function<void(bool)>(std::move(done));
    e_cal_client_create_object(
        client, comp, E_CAL_OPERATION_FLAG_NONE, m_sources.cancellable(),
        [](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)> *>(data));
            GError *error = nullptr;
            gchar *uid = nullptr;
            const bool ok = e_cal_client_create_object_finish(E_CAL_CLIENT(source), result, &uid, &error);
            // The server returns the UID of the new task. It is not passed on, but it must be
            // freed.
            g_free(uid);
            answer(*done, ok, error);
        },
        cb);
    g_object_unref(comp);
}

// Works in two steps, fetching the task and then writing it back changed, so that its other
// properties survive. `done` is called after the second step, or after the first if that fails.
void TaskEngine::setCompleted(const TaskLists::Ref &ref, bool completed, std::function<void(bool)> done) {
    ECalClient *client = m_sources.client(ref.list);
    if (!client) {
        later([done] { done(false); });
        return;
    }
    struct Ctx {
        bool completed;
        // Borrowed, not owned: the second step runs under the same cancellable as the first.
        GCancellable *cancel;
        std::function<void(bool)> done;
    };
    e_cal_client_get_object(
        client, ref.uid.toUtf8().constData(), nullptr, m_sources.cancellable(),
        [](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
            GError *error = nullptr;
            ICalComponent *ical = nullptr;
            if (!e_cal_client_get_object_finish(E_CAL_CLIENT(source), result, &ical, &error)) {
                const bool gone = cancelled(error);
                g_error_free(error);
                if (!gone)
                    ctx->done(false);
                return;
            }
            // The component takes over `ical`, which is therefore not freed separately.
            ECalComponent *c = e_cal_component_new_from_icalcomponent(ical);
            if (!c)
                return ctx->done(false);
            // Done is the three together; not done clears all three.
            if (ctx->completed) {
                ICalTime *now = utcTime(QDateTime::currentDateTimeUtc());
                e_cal_component_set_status(c, I_CAL_STATUS_COMPLETED);
                e_cal_component_set_completed(c, now);
                e_cal_component_set_percent_complete(c, 100);
                g_object_unref(now);
            } else {
                // NONE, a null time and -1 each remove their property. taskOf looks at the status
                // alone, but other programs may go by the date or the percentage.
                e_cal_component_set_status(c, I_CAL_STATUS_NONE);
                e_cal_component_set_completed(c, nullptr);
                e_cal_component_set_percent_complete(c, -1);
            }
            // The first context is freed when this lambda returns, before the write is answered,
            // so the second step needs its own. `done` moves into it and must not be called
            // through `ctx` any more.
            auto *next = new Ctx{ctx->completed, ctx->cancel, std::move(ctx->done)};
            e_cal_client_modify_object(
                E_CAL_CLIENT(source), e_cal_component_get_icalcomponent(c), E_CAL_OBJ_MOD_ALL,
                E_CAL_OPERATION_FLAG_NONE, next->cancel,
                [](GObject *source, GAsyncResult *result, gpointer data) {
                    std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
                    GError *error = nullptr;
                    const bool ok = e_cal_client_modify_object_finish(E_CAL_CLIENT(source), result, &error);
                    answer(ctx->done, ok, error);
                },
                next);
            // The call has taken what it needs from the component by now, so this reference can
            // go.
            g_object_unref(c);
        },
        new Ctx{completed, m_sources.cancellable(), std::move(done)});
}

void TaskEngine::remove(const TaskLists::Ref &ref, std::function<void(bool)> done) {
    ECalClient *client = m_sources.client(ref.list);
    if (!client) {
        later([done] { done(false); });
        return;
    }
    auto *cb = new std::function<void(bool)>(std::move(done));
    // The null recurrence id together with E_CAL_OBJ_MOD_ALL removes the whole task, including all
    // repeats of a recurring one.
    e_cal_client_remove_object(
        client, ref.uid.toUtf8().constData(), nullptr, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE,
        m_sources.cancellable(),
        [](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)> *>(data));
            GError *error = nullptr;
            const bool ok = e_cal_client_remove_object_finish(E_CAL_CLIENT(source), result, &error);
            answer(*done, ok, error);
        },
        cb);
}

} // namespace

} // namespace velmorix::platform

// C linkage keeps the name unmangled, because EdsTaskLists looks it up by that string. The caller
// owns the returned engine.
extern "C" Q_DECL_EXPORT velmorix::platform::EdsTaskEngine *velmorix_eds_tasks(std::function<void()> changed) {
    return new velmorix::platform::TaskEngine(std::move(changed));
}
