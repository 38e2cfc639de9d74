// The desktop's calendars through Evolution Data Server, inside the module velmorix_eds: one
// client and one view per enabled calendar, the view's events kept in memory, and repeating
// events expanded here (RRULE, RDATE, EXDATE, and moved or cancelled single occurrences by
// RECURRENCE-ID).
#include "platform/linux/edsengine.h"
#include "platform/linux/edssources.h"

#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>

namespace velmorix::platform {

namespace {

Q_LOGGING_CATEGORY(lcCalendars, "velmorix.calendars", QtWarningMsg)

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

class CalendarEngine final : public EdsCalendarEngine {
public:
    explicit CalendarEngine(std::function<void()> changed) : m_changed(std::move(changed)) {
        m_sources.connected = [this](const QString &uid, bool ok) {
            if (!ok)
                m_calendars.remove(uid);
        };
        m_sources.added = [this](const QString &uid, const GSList *objects) { add(uid, objects); };
        m_sources.removed = [this](const QString &uid, const GSList *ids) { remove(uid, ids); };
        m_sources.gone = [this](const QString &uid) {
            if (auto it = m_calendars.find(uid); it != m_calendars.end()) {
                freeObjects(*it);
                m_calendars.erase(it);
            }
            m_changed();
        };
    }
    ~CalendarEngine() override {
        m_sources.drop();
        for (Calendar &c : m_calendars)
            freeObjects(c);
    }

    void open(std::function<void(bool)> done) override;
    [[nodiscard]] bool isOpen() const override { return m_sources.registry() != nullptr; }
    [[nodiscard]] QList<Calendars::Occurrence> occurrences(const QDateTime &from, const QDateTime &to) const override;

private:
    struct Calendar {
        QColor color;
        /// Every object of the calendar by keyOf, owned.
        QHash<QString, ICalComponent *> objects;
    };

    static void freeObjects(Calendar &c) {
        for (ICalComponent *o : std::as_const(c.objects))
            g_object_unref(o);
        c.objects.clear();
    }

    void connectCalendar(ESource *source) {
        const QString uid = text(e_source_get_uid(source));
        if (m_calendars.contains(uid))
            return;
        Calendar &c = m_calendars[uid];
        if (auto *ext = static_cast<ESourceSelectable *>(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR)))
            c.color = QColor(text(e_source_selectable_get_color(ext)));
        m_sources.connectSource(source);
    }

    void add(const QString &uid, const GSList *objects) {
        const auto c = m_calendars.find(uid);
        if (c == m_calendars.end())
            return;
        for (const GSList *l = objects; l; l = l->next) {
            auto *o = static_cast<ICalComponent *>(l->data);
            const QString key = keyOf(i_cal_component_get_uid(o), ridOf(o).constData());
            if (ICalComponent *old = c->objects.take(key))
                g_object_unref(old);
            c->objects.insert(key, i_cal_component_clone(o));
        }
        m_changed();
    }

    void remove(const QString &uid, const GSList *ids) {
        const auto c = m_calendars.find(uid);
        if (c == m_calendars.end())
            return;
        for (const GSList *l = ids; l; l = l->next) {
            auto *id = static_cast<ECalComponentId *>(l->data);
            const char *rid = e_cal_component_id_get_rid(id);
            const QString event = text(e_cal_component_id_get_uid(id));
            // Removing the event itself removes its changed occurrences too.
            for (auto it = c->objects.begin(); it != c->objects.end();) {
                const bool match = (rid && *rid) ? it.key() == keyOf(e_cal_component_id_get_uid(id), rid)
                                                 : it.key().section(u'\n', 0, 0) == event;
                if (match) {
                    g_object_unref(it.value());
                    it = c->objects.erase(it);
                } else
                    ++it;
            }
        }
        m_changed();
    }

    std::function<void()> m_changed;
    EdsSources m_sources{E_CAL_CLIENT_SOURCE_TYPE_EVENTS, E_SOURCE_EXTENSION_CALENDAR, lcCalendars()};
    QHash<QString, Calendar> m_calendars;
    QObject m_context; // the answers given later are dropped with the engine
};

void CalendarEngine::open(std::function<void(bool)> done) {
    if (m_sources.registry() || m_sources.opening()) {
        const bool ok = m_sources.registry() != nullptr;
        QTimer::singleShot(0, &m_context, [done, ok] { done(ok); });
        return;
    }
    m_sources.openRegistry([this, done = std::move(done)](ESourceRegistry *registry) {
        if (registry) {
            // Calendars added or enabled later come through the registry's signals.
            GList *all = e_source_registry_list_enabled(registry, E_SOURCE_EXTENSION_CALENDAR);
            for (GList *l = all; l; l = l->next)
                connectCalendar(E_SOURCE(l->data));
            g_list_free_full(all, g_object_unref);
        }
        done(registry != nullptr);
    });
}

QList<Calendars::Occurrence> CalendarEngine::occurrences(const QDateTime &from, const QDateTime &to) const {
    QList<Calendars::Occurrence> out;
    for (const Calendar &cal : std::as_const(m_calendars)) {
        for (auto it = cal.objects.constBegin(); it != cal.objects.constEnd(); ++it) {
            ICalComponent *o = it.value();
            if (i_cal_component_isa(o) != I_CAL_VEVENT_COMPONENT)
                continue;
            const QString rid = it.key().section(u'\n', 1);
            Calendars::Occurrence base;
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
                const bool overlaps =
                    base.end > base.start ? base.start < to && base.end > from : base.start >= from && base.start < to;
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
                Calendars::Occurrence base;
                const QSet<QString> *detached;
                QList<Calendars::Occurrence> *out;
            } ctx{base, &detached, &out};
            ICalTime *rangeStart = i_cal_time_new_from_timet_with_zone(time_t(from.toSecsSinceEpoch()), FALSE,
                                                                       i_cal_timezone_get_utc_timezone());
            ICalTime *rangeEnd = i_cal_time_new_from_timet_with_zone(time_t(to.toSecsSinceEpoch()), FALSE,
                                                                     i_cal_timezone_get_utc_timezone());
            e_cal_recur_generate_instances_sync(
                o, rangeStart, rangeEnd,
                [](ICalComponent *, ICalTime *s, ICalTime *e, gpointer data, GCancellable *, GError **) -> gboolean {
                    auto *c = static_cast<Ctx *>(data);
                    Calendars::Occurrence occ = c->base;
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

} // namespace

} // namespace velmorix::platform

extern "C" Q_DECL_EXPORT velmorix::platform::EdsCalendarEngine *velmorix_eds_calendars(std::function<void()> changed) {
    return new velmorix::platform::CalendarEngine(std::move(changed));
}
