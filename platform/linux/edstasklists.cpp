#include "platform/linux/edstasklists.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <libecal/libecal.h>

#if !QT_CONFIG(glib)
#error "The task lists need Qt built with its GLib event dispatcher: their answers come through GLib's main context."
#endif

namespace velmorix::platform {

namespace {

Q_LOGGING_CATEGORY(lcTasks, "velmorix.tasks", QtWarningMsg)

bool cancelled(const GError *error) { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

/// A time of iCalendar as a moment: UTC, in its zone, or floating (read in local time); a date
/// alone is the start of that day here.
std::optional<QDateTime> moment(ICalTime *t, const char *tzid) {
    if (!t || i_cal_time_is_null_time(t) || !i_cal_time_is_valid_time(t))
        return std::nullopt;
    const QDate day(i_cal_time_get_year(t), i_cal_time_get_month(t), i_cal_time_get_day(t));
    if (!day.isValid())
        return std::nullopt;
    if (i_cal_time_is_date(t))
        return day.startOfDay();
    const QTime clock(i_cal_time_get_hour(t), i_cal_time_get_minute(t), i_cal_time_get_second(t));
    if (i_cal_time_is_utc(t))
        return QDateTime(day, clock, Qt::UTC);
    if (tzid && *tzid) {
        // libical's own names carry a prefix before the zone's IANA name.
        QByteArray id(tzid);
        if (const int at = id.indexOf("/freeassociation.sourceforge.net/"); at >= 0)
            id = id.mid(at + 33);
        const QTimeZone zone(id);
        if (zone.isValid())
            return QDateTime(day, clock, zone);
        if (ICalTimezone *builtin = i_cal_timezone_get_builtin_timezone_from_tzid(tzid)) {
            const time_t secs = i_cal_time_as_timet_with_zone(t, builtin);
            return QDateTime::fromSecsSinceEpoch(qint64(secs), Qt::UTC);
        }
    }
    return QDateTime(day, clock);
}

ICalTime *utcTime(const QDateTime &when) {
    return i_cal_time_new_from_timet_with_zone(time_t(when.toSecsSinceEpoch()), FALSE,
                                               i_cal_timezone_get_utc_timezone());
}

TaskLists::Task taskOf(ECalComponent *c, const QString &list) {
    TaskLists::Task t;
    t.ref = {list, QString::fromUtf8(e_cal_component_get_uid(c))};
    if (ECalComponentText *s = e_cal_component_get_summary(c)) {
        t.summary = QString::fromUtf8(e_cal_component_text_get_value(s));
        e_cal_component_text_free(s);
    }
    if (ECalComponentDateTime *due = e_cal_component_get_due(c)) {
        ICalTime *v = e_cal_component_datetime_get_value(due);
        t.due = moment(v, e_cal_component_datetime_get_tzid(due));
        t.dueHasTime = t.due && v && !i_cal_time_is_date(v);
        e_cal_component_datetime_free(due);
    }
    t.completed = e_cal_component_get_status(c) == I_CAL_STATUS_COMPLETED;
    if (ICalTime *done = e_cal_component_get_completed(c)) {
        t.completedAt = moment(done, nullptr);
        g_object_unref(done);
    }
    if (ICalTime *made = e_cal_component_get_created(c)) {
        t.created = moment(made, nullptr);
        g_object_unref(made);
    }
    return t;
}

template <class F>
struct Call {
    EdsTaskLists::State *state;
    F done;
};

} // namespace

struct EdsTaskLists::State {
    EdsTaskLists *q = nullptr;
    GCancellable *cancel = nullptr;
    ESourceRegistry *registry = nullptr;
    QString defaultList;
    QHash<QString, ECalClient *> clients;
    QHash<QString, ECalClientView *> views;
    bool opening = false;
    QList<std::function<void(bool)>> waiting;

    ~State() { drop(); }

    void drop() {
        if (cancel) {
            g_cancellable_cancel(cancel);
            g_object_unref(cancel);
            cancel = nullptr;
        }
        for (ECalClientView *v : std::as_const(views)) {
            g_signal_handlers_disconnect_by_data(v, this);
            e_cal_client_view_stop(v, nullptr);
            g_object_unref(v);
        }
        views.clear();
        for (ECalClient *c : std::as_const(clients))
            g_object_unref(c);
        clients.clear();
        if (registry) {
            g_signal_handlers_disconnect_by_data(registry, this);
            g_object_unref(registry);
            registry = nullptr;
        }
        defaultList.clear();
        opening = false;
    }

    void finishOpen(bool ok) {
        opening = false;
        const auto callers = std::exchange(waiting, {});
        for (const auto &f : callers)
            f(ok);
    }

    static void changedCb(ECalClientView *, gpointer, gpointer self) {
        Q_EMIT static_cast<State *>(self)->q->changed();
    }

    static void sourceGoneCb(ESourceRegistry *, ESource *source, gpointer self) {
        auto *s = static_cast<State *>(self);
        const QString uid = QString::fromUtf8(e_source_get_uid(source));
        if (ECalClientView *v = s->views.take(uid)) {
            g_signal_handlers_disconnect_by_data(v, s);
            g_object_unref(v);
        }
        if (ECalClient *c = s->clients.take(uid)) {
            g_object_unref(c);
            Q_EMIT s->q->changed();
        }
    }

    static void sourceAddedCb(ESourceRegistry *, ESource *source, gpointer self) {
        auto *s = static_cast<State *>(self);
        if (e_source_has_extension(source, E_SOURCE_EXTENSION_TASK_LIST) && e_source_get_enabled(source))
            s->connectList(source, false);
    }

    void connectList(ESource *source, bool isDefault) {
        struct Ctx {
            State *s;
            QString uid;
            bool isDefault;
        };
        auto *ctx = new Ctx{this, QString::fromUtf8(e_source_get_uid(source)), isDefault};
        if (clients.contains(ctx->uid)) {
            if (isDefault)
                finishOpen(true);
            delete ctx;
            return;
        }
        // One second to wait for the backend to come up; never 0, which can hang.
        e_cal_client_connect(
            source, E_CAL_CLIENT_SOURCE_TYPE_TASKS, 1, cancel,
            [](GObject *, GAsyncResult *result, gpointer data) {
                std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
                GError *error = nullptr;
                EClient *client = e_cal_client_connect_finish(result, &error);
                if (cancelled(error)) {
                    g_error_free(error);
                    return;
                }
                State *s = ctx->s;
                if (!client) {
                    qCWarning(lcTasks) << "task list" << ctx->uid << "did not open:" << error->message;
                    g_error_free(error);
                    if (ctx->isDefault)
                        s->finishOpen(false);
                    return;
                }
                s->clients.insert(ctx->uid, E_CAL_CLIENT(client));
                s->watch(ctx->uid, E_CAL_CLIENT(client));
                if (ctx->isDefault)
                    s->finishOpen(true);
                else
                    Q_EMIT s->q->changed();
            },
            ctx);
    }

    void watch(const QString &uid, ECalClient *client) {
        struct Ctx {
            State *s;
            QString uid;
        };
        e_cal_client_get_view(
            client, "#t", cancel,
            [](GObject *source, GAsyncResult *result, gpointer data) {
                std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
                GError *error = nullptr;
                ECalClientView *view = nullptr;
                if (!e_cal_client_get_view_finish(E_CAL_CLIENT(source), result, &view, &error)) {
                    if (!cancelled(error))
                        qCWarning(lcTasks) << "no view of" << ctx->uid << ":" << error->message;
                    g_error_free(error);
                    return;
                }
                State *s = ctx->s;
                for (const char *signal : {"objects-added", "objects-modified", "objects-removed"})
                    g_signal_connect(view, signal, G_CALLBACK(changedCb), s);
                e_cal_client_view_start(view, nullptr);
                if (ECalClientView *old = s->views.value(ctx->uid))
                    g_object_unref(old);
                s->views.insert(ctx->uid, view);
            },
            new Ctx{this, uid});
    }
};

EdsTaskLists::EdsTaskLists() : d(std::make_unique<State>()) {
    d->q = this;
    // A dispatcher other than GLib's (QT_NO_GLIB set) would never deliver an answer.
    const QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    m_glib = loop && loop->inherits("QEventDispatcherGlib");
    if (!m_glib)
        qCCritical(lcTasks) << "the event loop is not GLib's: the desktop's task lists cannot be linked";
}

EdsTaskLists::~EdsTaskLists() = default;

void EdsTaskLists::open(std::function<void(bool)> done) {
    if (!m_glib) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    if (!d->clients.isEmpty() && d->clients.contains(d->defaultList) && !d->opening) {
        QTimer::singleShot(0, this, [done] { done(true); });
        return;
    }
    d->waiting << std::move(done);
    if (d->opening)
        return;
    d->drop();
    d->opening = true;
    d->cancel = g_cancellable_new();
    e_source_registry_new(
        d->cancel,
        [](GObject *, GAsyncResult *result, gpointer data) {
            auto *s = static_cast<State *>(data);
            GError *error = nullptr;
            ESourceRegistry *registry = e_source_registry_new_finish(result, &error);
            if (cancelled(error)) {
                g_error_free(error);
                return;
            }
            if (!registry) {
                qCWarning(lcTasks) << "no source registry:" << error->message;
                g_error_free(error);
                s->finishOpen(false);
                return;
            }
            s->registry = registry;
            g_signal_connect(registry, "source-removed", G_CALLBACK(State::sourceGoneCb), s);
            g_signal_connect(registry, "source-disabled", G_CALLBACK(State::sourceGoneCb), s);
            g_signal_connect(registry, "source-added", G_CALLBACK(State::sourceAddedCb), s);
            g_signal_connect(registry, "source-enabled", G_CALLBACK(State::sourceAddedCb), s);
            ESource *def = e_source_registry_ref_default_task_list(registry);
            if (!def) {
                s->finishOpen(false);
                return;
            }
            s->defaultList = QString::fromUtf8(e_source_get_uid(def));
            s->connectList(def, true);
            GList *all = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_TASK_LIST);
            for (GList *l = all; l; l = l->next)
                if (!e_source_equal(E_SOURCE(l->data), def))
                    s->connectList(E_SOURCE(l->data), false);
            g_list_free_full(all, g_object_unref);
            g_object_unref(def);
        },
        d.get());
}

void EdsTaskLists::close() {
    const auto callers = std::exchange(d->waiting, {});
    d->drop();
    for (const auto &f : callers)
        f(false);
}

void EdsTaskLists::readAll(std::function<void(std::optional<QList<Task>>)> done) {
    struct Gather {
        int pending = 0;
        bool failed = false;
        QList<Task> tasks;
        std::function<void(std::optional<QList<Task>>)> done;
    };
    auto gather = std::make_shared<Gather>();
    gather->done = std::move(done);
    if (d->clients.isEmpty()) {
        QTimer::singleShot(0, this, [gather] { gather->done(std::nullopt); });
        return;
    }
    struct Ctx {
        std::shared_ptr<Gather> g;
        QString list;
    };
    // The lists in the registry's order: the default one first, then the rest by identifier.
    QStringList order = d->clients.keys();
    std::sort(order.begin(), order.end());
    order.removeAll(d->defaultList);
    if (d->clients.contains(d->defaultList))
        order.prepend(d->defaultList);
    gather->pending = int(order.size());
    for (const QString &list : order) {
        e_cal_client_get_object_list_as_comps(
            d->clients.value(list), "#t", d->cancel,
            [](GObject *source, GAsyncResult *result, gpointer data) {
                std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
                GError *error = nullptr;
                GSList *comps = nullptr;
                const bool ok =
                    e_cal_client_get_object_list_as_comps_finish(E_CAL_CLIENT(source), result, &comps, &error);
                if (cancelled(error)) {
                    g_error_free(error);
                    return;
                }
                Gather &g = *ctx->g;
                if (!ok) {
                    qCWarning(lcTasks) << "task list" << ctx->list << "could not be read:" << error->message;
                    g_error_free(error);
                    g.failed = true;
                } else {
                    for (GSList *l = comps; l; l = l->next)
                        g.tasks << taskOf(E_CAL_COMPONENT(l->data), ctx->list);
                    e_util_free_nullable_object_slist(comps);
                }
                if (--g.pending == 0)
                    g.done(g.failed ? std::nullopt : std::optional(g.tasks));
            },
            new Ctx{gather, list});
    }
}

void EdsTaskLists::create(const NewTask &task, std::function<void(bool)> done) {
    ECalClient *client = d->clients.value(d->defaultList);
    if (!client) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    ICalComponent *comp = i_cal_component_new_vtodo();
    const QByteArray uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8();
    i_cal_component_set_uid(comp, uid.constData());
    i_cal_component_set_summary(comp, task.summary.toUtf8().constData());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ICalTime *stamp = utcTime(now);
    i_cal_component_set_dtstamp(comp, stamp);
    i_cal_component_take_property(comp, i_cal_property_new_created(stamp));
    g_object_unref(stamp);
    if (task.due) {
        ICalTime *due;
        if (task.timed) {
            due = utcTime(*task.due);
        } else {
            const QDate day = task.due->toLocalTime().date();
            due = i_cal_time_new_null_time();
            i_cal_time_set_date(due, day.year(), day.month(), day.day());
            i_cal_time_set_is_date(due, TRUE);
        }
        i_cal_component_set_due(comp, due);
        g_object_unref(due);
        if (task.timed) {
            ICalComponent *alarm = i_cal_component_new_valarm();
            i_cal_component_take_property(alarm, i_cal_property_new_action(I_CAL_ACTION_DISPLAY));
            ICalTime *at = utcTime(*task.due);
            ICalTrigger *trigger = i_cal_trigger_new_from_int(0);
            i_cal_trigger_set_time(trigger, at);
            i_cal_component_take_property(alarm, i_cal_property_new_trigger(trigger));
            i_cal_component_take_property(alarm, i_cal_property_new_description(task.summary.toUtf8().constData()));
            g_object_unref(trigger);
            g_object_unref(at);
            i_cal_component_take_component(comp, alarm);
        }
    }
    auto *cb = new std::function<void(bool)>(std::move(done));
    e_cal_client_create_object(
        client, comp, E_CAL_OPERATION_FLAG_NONE, d->cancel,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)> *>(data));
            GError *error = nullptr;
            gchar *uid = nullptr;
            const bool ok = e_cal_client_create_object_finish(E_CAL_CLIENT(source), result, &uid, &error);
            g_free(uid);
            const bool gone = cancelled(error);
            if (error)
                g_error_free(error);
            if (!gone)
                (*done)(ok);
        },
        cb);
    g_object_unref(comp);
}

void EdsTaskLists::setCompleted(const Ref &ref, bool completed, std::function<void(bool)> done) {
    ECalClient *client = d->clients.value(ref.list);
    if (!client) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    struct Ctx {
        bool completed;
        GCancellable *cancel;
        std::function<void(bool)> done;
    };
    e_cal_client_get_object(
        client, ref.uid.toUtf8().constData(), nullptr, d->cancel,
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
                e_cal_component_set_status(c, I_CAL_STATUS_NONE);
                e_cal_component_set_completed(c, nullptr);
                e_cal_component_set_percent_complete(c, -1);
            }
            auto *next = new Ctx{ctx->completed, ctx->cancel, std::move(ctx->done)};
            e_cal_client_modify_object(
                E_CAL_CLIENT(source), e_cal_component_get_icalcomponent(c), E_CAL_OBJ_MOD_ALL,
                E_CAL_OPERATION_FLAG_NONE, next->cancel,
                [](GObject *source, GAsyncResult *result, gpointer data) {
                    std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
                    GError *error = nullptr;
                    const bool ok = e_cal_client_modify_object_finish(E_CAL_CLIENT(source), result, &error);
                    const bool gone = cancelled(error);
                    if (error)
                        g_error_free(error);
                    if (!gone)
                        ctx->done(ok);
                },
                next);
            g_object_unref(c);
        },
        new Ctx{completed, d->cancel, std::move(done)});
}

void EdsTaskLists::remove(const Ref &ref, std::function<void(bool)> done) {
    ECalClient *client = d->clients.value(ref.list);
    if (!client) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    auto *cb = new std::function<void(bool)>(std::move(done));
    e_cal_client_remove_object(
        client, ref.uid.toUtf8().constData(), nullptr, E_CAL_OBJ_MOD_ALL, E_CAL_OPERATION_FLAG_NONE, d->cancel,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)> *>(data));
            GError *error = nullptr;
            const bool ok = e_cal_client_remove_object_finish(E_CAL_CLIENT(source), result, &error);
            const bool gone = cancelled(error);
            if (error)
                g_error_free(error);
            if (!gone)
                (*done)(ok);
        },
        cb);
}

} // namespace velmorix::platform
