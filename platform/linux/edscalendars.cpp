#include "platform/linux/edscalendars.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <libecal/libecal.h>

namespace velmorix::platform {

namespace {

Q_LOGGING_CATEGORY(lcCalendars, "velmorix.calendars", QtWarningMsg)

bool cancelled(const GError *error) { return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

/// libical's own zone names carry a prefix before the zone's IANA name.
QByteArray ianaName(const char *tzid) {
    QByteArray id(tzid ? tzid : "");
    if (const int at = id.indexOf("/freeassociation.sourceforge.net/"); at >= 0)
        id = id.mid(at + 33);
    return id;
}

/// The zone of a TZID: libical's built-in zone of that name; none for an unknown one.
ICalTimezone *zoneOf(const char *tzid) {
    if (!tzid || !*tzid)
        return nullptr;
    if (ICalTimezone *z = i_cal_timezone_get_builtin_timezone_from_tzid(tzid))
        return z;
    return i_cal_timezone_get_builtin_timezone(ianaName(tzid).constData());
}

ICalTimezone *resolveZone(const gchar *tzid, gpointer, GCancellable *, GError **) { return zoneOf(tzid); }

/// An iCalendar time as a moment: UTC, in its zone, or floating (local time); a date alone is the
/// start of that day here.
QDateTime moment(ICalTime *t) {
    if (!t || i_cal_time_is_null_time(t) || !i_cal_time_is_valid_time(t))
        return {};
    const QDate day(i_cal_time_get_year(t), i_cal_time_get_month(t), i_cal_time_get_day(t));
    if (!day.isValid())
        return {};
    if (i_cal_time_is_date(t))
        return day.startOfDay();
    const QTime clock(i_cal_time_get_hour(t), i_cal_time_get_minute(t), i_cal_time_get_second(t));
    if (i_cal_time_is_utc(t))
        return QDateTime(day, clock, Qt::UTC);
    if (ICalTimezone *zone = i_cal_time_get_timezone(t)) {
        const QTimeZone qzone(ianaName(i_cal_timezone_get_location(zone)));
        if (qzone.isValid())
            return QDateTime(day, clock, qzone);
        return QDateTime::fromSecsSinceEpoch(qint64(i_cal_time_as_timet_with_zone(t, zone)), Qt::UTC);
    }
    return QDateTime(day, clock);
}

/// A property's time with its zone attached, or none.
ICalTime *zonedTime(ICalComponent *c, ICalPropertyKind kind) {
    ICalProperty *p = i_cal_component_get_first_property(c, kind);
    if (!p)
        return nullptr;
    ICalTime *t = i_cal_property_get_datetime_with_component(p, c);
    g_object_unref(p);
    return t;
}

QString text(const char *s) { return s ? QString::fromUtf8(s) : QString(); }

/// The RECURRENCE-ID of a single changed occurrence as iCalendar text; empty for an event itself.
QByteArray ridOf(ICalComponent *c) {
    ICalTime *r = i_cal_component_get_recurrenceid(c);
    if (!r)
        return {};
    QByteArray out;
    if (!i_cal_time_is_null_time(r)) {
        gchar *s = i_cal_time_as_ical_string(r);
        out = s;
        g_free(s);
    }
    g_object_unref(r);
    return out;
}

QString propertyText(ICalComponent *c, ICalPropertyKind kind) {
    ICalProperty *p = i_cal_component_get_first_property(c, kind);
    if (!p)
        return {};
    const QString v = text(i_cal_property_get_value_as_string(p));
    g_object_unref(p);
    return v;
}

/// The key of one stored object: its UID, and the RECURRENCE-ID of a single changed occurrence.
QString keyOf(const char *uid, const char *rid) { return text(uid) + u'\n' + text(rid); }

} // namespace

struct EdsCalendars::State {
    EdsCalendars *q = nullptr;
    GCancellable *cancel = nullptr;
    ESourceRegistry *registry = nullptr;
    struct Calendar {
        ECalClient *client = nullptr;
        ECalClientView *view = nullptr;
        QColor color;
        /// Every object of the calendar by keyOf, owned.
        QHash<QString, ICalComponent *> objects;
    };
    QHash<QString, Calendar> calendars;

    ~State() { drop(); }

    static void freeObjects(Calendar &c) {
        for (ICalComponent *o : std::as_const(c.objects))
            g_object_unref(o);
        c.objects.clear();
    }

    void dropCalendar(Calendar &c) {
        if (c.view) {
            g_signal_handlers_disconnect_by_data(c.view, this);
            e_cal_client_view_stop(c.view, nullptr);
            g_object_unref(c.view);
        }
        if (c.client)
            g_object_unref(c.client);
        freeObjects(c);
    }

    void drop() {
        if (cancel) {
            g_cancellable_cancel(cancel);
            g_object_unref(cancel);
            cancel = nullptr;
        }
        for (Calendar &c : calendars)
            dropCalendar(c);
        calendars.clear();
        if (registry) {
            g_signal_handlers_disconnect_by_data(registry, this);
            g_object_unref(registry);
            registry = nullptr;
        }
    }

    Calendar *calendarOfView(ECalClientView *view) {
        for (Calendar &c : calendars)
            if (c.view == view)
                return &c;
        return nullptr;
    }

    static void addedCb(ECalClientView *view, const GSList *objects, gpointer self) {
        auto *s = static_cast<State *>(self);
        Calendar *c = s->calendarOfView(view);
        if (!c)
            return;
        for (const GSList *l = objects; l; l = l->next) {
            auto *o = static_cast<ICalComponent *>(l->data);
            const QString key = keyOf(i_cal_component_get_uid(o), ridOf(o).constData());
            if (ICalComponent *old = c->objects.take(key))
                g_object_unref(old);
            c->objects.insert(key, i_cal_component_clone(o));
        }
        Q_EMIT s->q->changed();
    }

    static void removedCb(ECalClientView *view, const GSList *ids, gpointer self) {
        auto *s = static_cast<State *>(self);
        Calendar *c = s->calendarOfView(view);
        if (!c)
            return;
        for (const GSList *l = ids; l; l = l->next) {
            auto *id = static_cast<ECalComponentId *>(l->data);
            const char *rid = e_cal_component_id_get_rid(id);
            const QString uid = text(e_cal_component_id_get_uid(id));
            // Removing the event itself removes its changed occurrences too.
            for (auto it = c->objects.begin(); it != c->objects.end();) {
                const bool match = (rid && *rid) ? it.key() == keyOf(e_cal_component_id_get_uid(id), rid)
                                                 : it.key().section(u'\n', 0, 0) == uid;
                if (match) {
                    g_object_unref(it.value());
                    it = c->objects.erase(it);
                } else
                    ++it;
            }
        }
        Q_EMIT s->q->changed();
    }

    static void sourceGoneCb(ESourceRegistry *, ESource *source, gpointer self) {
        auto *s = static_cast<State *>(self);
        const QString uid = text(e_source_get_uid(source));
        if (!s->calendars.contains(uid))
            return;
        s->dropCalendar(s->calendars[uid]);
        s->calendars.remove(uid);
        Q_EMIT s->q->changed();
    }

    static void sourceAddedCb(ESourceRegistry *, ESource *source, gpointer self) {
        auto *s = static_cast<State *>(self);
        if (e_source_has_extension(source, E_SOURCE_EXTENSION_CALENDAR) && e_source_get_enabled(source))
            s->connectCalendar(source);
    }

    void connectCalendar(ESource *source) {
        const QString uid = text(e_source_get_uid(source));
        if (calendars.contains(uid))
            return;
        Calendar &c = calendars[uid];
        if (auto *ext = static_cast<ESourceSelectable *>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR)))
            c.color = QColor(text(e_source_selectable_get_color(ext)));
        struct Ctx {
            State *s;
            QString uid;
        };
        // One second to wait for the backend to come up; never 0, which can hang.
        e_cal_client_connect(
            source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 1, cancel,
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
                    qCWarning(lcCalendars) << "calendar" << ctx->uid << "did not open:" << error->message;
                    g_error_free(error);
                    s->calendars.remove(ctx->uid);
                    return;
                }
                if (!s->calendars.contains(ctx->uid)) { // gone meanwhile
                    g_object_unref(client);
                    return;
                }
                s->calendars[ctx->uid].client = E_CAL_CLIENT(client);
                s->watch(ctx->uid);
            },
            new Ctx{this, uid});
    }

    void watch(const QString &uid) {
        struct Ctx {
            State *s;
            QString uid;
        };
        e_cal_client_get_view(
            calendars[uid].client, "#t", cancel,
            [](GObject *source, GAsyncResult *result, gpointer data) {
                std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
                GError *error = nullptr;
                ECalClientView *view = nullptr;
                if (!e_cal_client_get_view_finish(E_CAL_CLIENT(source), result, &view, &error)) {
                    if (!cancelled(error))
                        qCWarning(lcCalendars) << "no view of" << ctx->uid << ":" << error->message;
                    g_error_free(error);
                    return;
                }
                State *s = ctx->s;
                if (!s->calendars.contains(ctx->uid)) {
                    g_object_unref(view);
                    return;
                }
                s->calendars[ctx->uid].view = view;
                g_signal_connect(view, "objects-added", G_CALLBACK(addedCb), s);
                g_signal_connect(view, "objects-modified", G_CALLBACK(addedCb), s);
                g_signal_connect(view, "objects-removed", G_CALLBACK(removedCb), s);
                e_cal_client_view_start(view, nullptr);
            },
            new Ctx{this, uid});
    }
};

EdsCalendars::EdsCalendars() : d(std::make_unique<State>()) {
    d->q = this;
    const QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    m_glib = loop && loop->inherits("QEventDispatcherGlib");
}

EdsCalendars::~EdsCalendars() = default;

bool EdsCalendars::isOpen() const { return d->registry != nullptr; }

void EdsCalendars::open(std::function<void(bool)> done) {
    if (!m_glib || d->registry || d->cancel) {
        const bool ok = m_glib && d->registry;
        QTimer::singleShot(0, this, [done, ok] { done(ok); });
        return;
    }
    d->cancel = g_cancellable_new();
    struct Ctx {
        State *s;
        std::function<void(bool)> done;
    };
    e_source_registry_new(
        d->cancel,
        [](GObject *, GAsyncResult *result, gpointer data) {
            std::unique_ptr<Ctx> ctx(static_cast<Ctx *>(data));
            GError *error = nullptr;
            ESourceRegistry *registry = e_source_registry_new_finish(result, &error);
            if (cancelled(error)) {
                g_error_free(error);
                return;
            }
            State *s = ctx->s;
            if (!registry) {
                qCWarning(lcCalendars) << "no source registry:" << error->message;
                g_error_free(error);
                g_clear_object(&s->cancel);
                ctx->done(false);
                return;
            }
            s->registry = registry;
            g_signal_connect(registry, "source-removed", G_CALLBACK(State::sourceGoneCb), s);
            g_signal_connect(registry, "source-disabled", G_CALLBACK(State::sourceGoneCb), s);
            g_signal_connect(registry, "source-added", G_CALLBACK(State::sourceAddedCb), s);
            g_signal_connect(registry, "source-enabled", G_CALLBACK(State::sourceAddedCb), s);
            GList *all = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_CALENDAR);
            for (GList *l = all; l; l = l->next)
                s->connectCalendar(E_SOURCE(l->data));
            g_list_free_full(all, g_object_unref);
            ctx->done(true);
        },
        new Ctx{d.get(), std::move(done)});
}

QList<Calendars::Occurrence> EdsCalendars::occurrences(const QDateTime &from, const QDateTime &to) const {
    QList<Occurrence> out;
    for (const State::Calendar &cal : std::as_const(d->calendars)) {
        for (auto it = cal.objects.constBegin(); it != cal.objects.constEnd(); ++it) {
            ICalComponent *o = it.value();
            if (i_cal_component_isa(o) != I_CAL_VEVENT_COMPONENT)
                continue;
            const QString rid = it.key().section(u'\n', 1);
            Occurrence base;
            base.uid = text(i_cal_component_get_uid(o));
            base.title = text(i_cal_component_get_summary(o));
            base.cancelled = i_cal_component_get_status(o) == I_CAL_STATUS_CANCELLED;
            base.color = cal.color;
            base.url = propertyText(o, I_CAL_URL_PROPERTY);
            base.location = text(i_cal_component_get_location(o));
            base.notes = text(i_cal_component_get_description(o));
            ICalTime *start = zonedTime(o, I_CAL_DTSTART_PROPERTY);
            if (!start)
                continue;
            base.allDay = i_cal_time_is_date(start);
            const bool repeats = rid.isEmpty() && (i_cal_component_count_properties(o, I_CAL_RRULE_PROPERTY) > 0 ||
                                                   i_cal_component_count_properties(o, I_CAL_RDATE_PROPERTY) > 0);
            if (!repeats) {
                base.start = moment(start);
                ICalTime *end = zonedTime(o, I_CAL_DTEND_PROPERTY);
                base.end = end ? moment(end) : base.start.addDays(base.allDay ? 1 : 0);
                if (end)
                    g_object_unref(end);
                g_object_unref(start);
                // An event that ends before it starts lasts no time.
                if (!base.start.isValid())
                    continue;
                if (!base.end.isValid() || base.end < base.start)
                    base.end = base.start;
                const bool overlaps = base.end > base.start ? base.start < to && base.end > from
                                                            : base.start >= from && base.start < to;
                if (overlaps)
                    out << base;
                continue;
            }
            g_object_unref(start);
            // Occurrences changed one by one replace the repetition they stand for.
            QSet<QString> detached;
            const QString prefix = base.uid + u'\n';
            for (auto other = cal.objects.constBegin(); other != cal.objects.constEnd(); ++other)
                if (other.key().startsWith(prefix) && other.key() != it.key()) {
                    ICalTime *r = i_cal_component_get_recurrenceid(other.value());
                    if (r) {
                        detached << moment(r).toUTC().toString(Qt::ISODate);
                        g_object_unref(r);
                    }
                }
            struct Ctx {
                Occurrence base;
                const QSet<QString> *detached;
                QList<Occurrence> *out;
            } ctx{base, &detached, &out};
            ICalTime *rangeStart = i_cal_time_new_from_timet_with_zone(time_t(from.toSecsSinceEpoch()), FALSE,
                                                                       i_cal_timezone_get_utc_timezone());
            ICalTime *rangeEnd = i_cal_time_new_from_timet_with_zone(time_t(to.toSecsSinceEpoch()), FALSE,
                                                                     i_cal_timezone_get_utc_timezone());
            e_cal_recur_generate_instances_sync(
                o, rangeStart, rangeEnd,
                [](ICalComponent *, ICalTime *s, ICalTime *e, gpointer data, GCancellable *, GError **) -> gboolean {
                    auto *c = static_cast<Ctx *>(data);
                    Occurrence occ = c->base;
                    occ.start = moment(s);
                    occ.end = moment(e);
                    if (occ.start.isValid() && !c->detached->contains(occ.start.toUTC().toString(Qt::ISODate))) {
                        if (!occ.end.isValid() || occ.end < occ.start)
                            occ.end = occ.start;
                        c->out->append(occ);
                    }
                    return TRUE;
                },
                &ctx, resolveZone, nullptr, i_cal_timezone_get_utc_timezone(), nullptr, nullptr);
            g_object_unref(rangeStart);
            g_object_unref(rangeEnd);
        }
    }
    return out;
}

} // namespace velmorix::platform
