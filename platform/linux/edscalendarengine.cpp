// The desktop's calendars through Evolution Data Server, inside the module velmorix_eds: one
// client and one view per enabled calendar, the view's events kept in memory, and repeating
// events expanded here (RRULE, RDATE, EXDATE, and moved or cancelled single occurrences by
// RECURRENCE-ID). Reading goes through libical's wrappers and the zone database at some
// microseconds an event, so each event is read once, when it arrives or changes: one that does
// not repeat is kept as its ready occurrence, and only repeating ones are expanded per window.
#include "platform/linux/edsengine.h"
#include "platform/linux/edssources.h"

#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>
#include <QtCore/QObject>
#include <QtCore/QTimeZone>
#include <QtCore/QTimer>
#include <array>
#include <limits>
#include <memory>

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

/// The zones of the times read, by libical's name for them: a QTimeZone made from a name reads
/// the zone database each time.
using ZoneCache = QHash<QByteArray, QTimeZone>;

const QTimeZone &zoneNamed(ZoneCache &zones, const char *location) {
    const QByteArray name = QByteArray::fromRawData(location ? location : "", location ? qstrlen(location) : 0);
    if (const auto it = zones.constFind(name); it != zones.constEnd())
        return *it;
    return *zones.insert(QByteArray(name.constData(), name.size()), QTimeZone(ianaName(location)));
}

/// An iCalendar time as a moment: UTC, in its zone, or floating (local time); a date alone is the
/// start of that day here.
QDateTime moment(ICalTime *t, ZoneCache &zones) {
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
        const QTimeZone &qzone = zoneNamed(zones, i_cal_timezone_get_location(zone));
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
    /// One stored object as it is read: an event that does not repeat, or one changed occurrence
    /// of a repeating event, is its occurrence; a repeating event is what its occurrences share,
    /// with the object kept to expand it over each window asked for.
    struct Entry {
        enum class Kind { skipped, single, repeating };
        /// skipped: not an event, or no start that can be read.
        Kind kind = Kind::skipped;
        Calendars::Occurrence occurrence;
        /// A single occurrence's start and end in milliseconds since the epoch.
        qint64 startMs = 0;
        qint64 endMs = 0;
        /// A repeating event's object, owned; null otherwise.
        ICalComponent *object = nullptr;
        /// A repeating event's occurrences over the last two windows read, by the window's bounds
        /// in seconds (all that the expansion reads of them): another day of the same month, or
        /// the next day's meetings again, is read without expanding anything, until the event or
        /// one of its changed occurrences changes.
        struct Expansion {
            qint64 from = 0;
            qint64 to = 0;
            bool valid = false;
            QList<Calendars::Occurrence> occurrences;
        };
        mutable std::array<Expansion, 2> expansions;
        mutable int older = 0;
    };

    struct Calendar {
        QColor color;
        /// Every object of the calendar by keyOf.
        QHash<QString, Entry> entries;
        /// The occurrences changed one by one, by the UID of their event: for each one's key, the
        /// repetition it replaces (its RECURRENCE-ID as a UTC ISO date).
        QHash<QString, QHash<QString, QString>> replaced;
        /// How many notices each event (by UID) has had: an answer asked for after one of them is
        /// dropped when a later one came meanwhile.
        QHash<QString, quint64> notices;
    };

    static void release(Entry &e) {
        if (e.object)
            g_object_unref(e.object);
        e.object = nullptr;
    }

    /// Drops what was expanded of a repeating event, once its changed occurrences changed.
    static void forgetExpansions(Calendar &c, const QString &event) {
        if (const auto master = c.entries.find(event + u'\n'); master != c.entries.end())
            master->expansions = {};
    }

    static void freeObjects(Calendar &c) {
        for (Entry &e : c.entries)
            release(e);
        c.entries.clear();
        c.replaced.clear();
    }

    Entry entryOf(ICalComponent *o, bool changedOccurrence, const QColor &color);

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
            const QByteArray rid = ridOf(o);
            const QString event = text(i_cal_component_get_uid(o));
            const QString key = keyOf(i_cal_component_get_uid(o), rid.constData());
            ++c->notices[event];
            if (auto old = c->entries.find(key); old != c->entries.end()) {
                release(*old);
                c->entries.erase(old);
            }
            c->entries.insert(key, entryOf(o, !rid.isEmpty(), c->color));
            if (rid.isEmpty())
                continue;
            if (ICalTime *r = i_cal_component_get_recurrenceid(o)) {
                c->replaced[event].insert(key, moment(r, m_zones).toUTC().toString(Qt::ISODate));
                g_object_unref(r);
            } else if (auto ev = c->replaced.find(event); ev != c->replaced.end()) {
                ev->remove(key);
                if (ev->isEmpty())
                    c->replaced.erase(ev);
            }
            forgetExpansions(*c, event);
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
            ++c->notices[event];
            // The server tells of one changed occurrence removed on its own as of the whole event
            // removed: an event that had changed occurrences is asked for again, and what is
            // still there comes back.
            if (!(rid && *rid) && c->replaced.contains(event))
                askAgain(uid, event);
            // Removing the event itself removes its changed occurrences too.
            for (auto it = c->entries.begin(); it != c->entries.end();) {
                const bool match = (rid && *rid) ? it.key() == keyOf(e_cal_component_id_get_uid(id), rid)
                                                 : it.key().section(u'\n', 0, 0) == event;
                if (match) {
                    if (auto ev = c->replaced.find(event); ev != c->replaced.end()) {
                        ev->remove(it.key());
                        if (ev->isEmpty())
                            c->replaced.erase(ev);
                    }
                    release(*it);
                    it = c->entries.erase(it);
                } else
                    ++it;
            }
            forgetExpansions(*c, event);
        }
        m_changed();
    }

    /// Reads the event's objects from the server again; they are taken in unless another notice
    /// about the event came first.
    void askAgain(const QString &calendar, const QString &event) {
        ECalClient *client = m_sources.client(calendar);
        if (!client)
            return;
        struct Ask {
            CalendarEngine *engine;
            QString calendar, event;
            quint64 notice;
        };
        auto *ask = new Ask{this, calendar, event, m_calendars[calendar].notices.value(event)};
        e_cal_client_get_objects_for_uid(
            client, event.toUtf8().constData(), m_sources.cancellable(),
            [](GObject *source, GAsyncResult *result, gpointer data) {
                std::unique_ptr<Ask> ask(static_cast<Ask *>(data));
                GSList *components = nullptr;
                GError *error = nullptr;
                const bool ok = e_cal_client_get_objects_for_uid_finish(E_CAL_CLIENT(source), result, &components,
                                                                         &error);
                const bool gone = cancelled(error); // the engine closed: nobody to tell
                if (error)
                    g_error_free(error); // not found: the event is really gone
                if (ok && !gone)
                    ask->engine->takeAgain(ask->calendar, ask->event, ask->notice, components);
                g_slist_free_full(components, g_object_unref);
            },
            ask);
    }

    void takeAgain(const QString &calendar, const QString &event, quint64 notice, const GSList *components) {
        const auto c = m_calendars.find(calendar);
        if (c == m_calendars.end() || c->notices.value(event) != notice)
            return;
        GSList *objects = nullptr;
        for (const GSList *l = components; l; l = l->next)
            objects = g_slist_prepend(objects, e_cal_component_get_icalcomponent(E_CAL_COMPONENT(l->data)));
        objects = g_slist_reverse(objects);
        add(calendar, objects);
        g_slist_free(objects);
    }

    std::function<void()> m_changed;
    EdsSources m_sources{E_CAL_CLIENT_SOURCE_TYPE_EVENTS, E_SOURCE_EXTENSION_CALENDAR, lcCalendars()};
    QHash<QString, Calendar> m_calendars;
    mutable ZoneCache m_zones;
    QObject m_context; // the answers given later are dropped with the engine
};

CalendarEngine::Entry CalendarEngine::entryOf(ICalComponent *o, bool changedOccurrence, const QColor &color) {
    Entry e;
    if (i_cal_component_isa(o) != I_CAL_VEVENT_COMPONENT)
        return e;
    Calendars::Occurrence &base = e.occurrence;
    base.uid = text(i_cal_component_get_uid(o));
    base.title = text(i_cal_component_get_summary(o));
    base.cancelled = i_cal_component_get_status(o) == I_CAL_STATUS_CANCELLED;
    base.color = color;
    base.url = propertyText(o, I_CAL_URL_PROPERTY);
    base.location = text(i_cal_component_get_location(o));
    base.notes = text(i_cal_component_get_description(o));
    ICalTime *start = zonedTime(o, I_CAL_DTSTART_PROPERTY);
    if (!start)
        return {};
    base.allDay = i_cal_time_is_date(start);
    const bool repeats = !changedOccurrence && (i_cal_component_count_properties(o, I_CAL_RRULE_PROPERTY) > 0 ||
                                                i_cal_component_count_properties(o, I_CAL_RDATE_PROPERTY) > 0);
    if (repeats) {
        g_object_unref(start);
        e.kind = Entry::Kind::repeating;
        e.object = i_cal_component_clone(o);
        return e;
    }
    base.start = moment(start, m_zones);
    ICalTime *end = zonedTime(o, I_CAL_DTEND_PROPERTY);
    base.end = end ? moment(end, m_zones) : base.start.addDays(base.allDay ? 1 : 0);
    if (end)
        g_object_unref(end);
    g_object_unref(start);
    if (!base.start.isValid())
        return {};
    // An event that ends before it starts lasts no time.
    if (!base.end.isValid() || base.end < base.start)
        base.end = base.start;
    e.startMs = base.start.toMSecsSinceEpoch();
    e.endMs = base.end.toMSecsSinceEpoch();
    e.kind = Entry::Kind::single;
    return e;
}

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
    // An invalid bound comes before every moment, as QDateTime orders them.
    constexpr qint64 never = std::numeric_limits<qint64>::min();
    const qint64 fromMs = from.isValid() ? from.toMSecsSinceEpoch() : never;
    const qint64 toMs = to.isValid() ? to.toMSecsSinceEpoch() : never;
    const qint64 fromSecs = from.toSecsSinceEpoch();
    const qint64 toSecs = to.toSecsSinceEpoch();
    ICalTime *rangeStart = nullptr;
    ICalTime *rangeEnd = nullptr;
    for (const Calendar &cal : std::as_const(m_calendars)) {
        for (const Entry &e : cal.entries) {
            const Calendars::Occurrence &o = e.occurrence;
            if (e.kind == Entry::Kind::single) {
                const bool overlaps = e.endMs > e.startMs ? e.startMs < toMs && e.endMs > fromMs
                                                          : e.startMs >= fromMs && e.startMs < toMs;
                if (overlaps)
                    out << o;
                continue;
            }
            if (e.kind != Entry::Kind::repeating)
                continue;
            Entry::Expansion *expansion = nullptr;
            for (int i = 0; i < int(e.expansions.size()); ++i)
                if (e.expansions[i].valid && e.expansions[i].from == fromSecs && e.expansions[i].to == toSecs) {
                    expansion = &e.expansions[i];
                    e.older = 1 - i;
                }
            if (expansion) {
                out << expansion->occurrences;
                continue;
            }
            expansion = &e.expansions[e.older];
            e.older = 1 - e.older;
            *expansion = {fromSecs, toSecs, true, {}};
            if (!rangeStart) {
                rangeStart =
                    i_cal_time_new_from_timet_with_zone(time_t(fromSecs), FALSE, i_cal_timezone_get_utc_timezone());
                rangeEnd =
                    i_cal_time_new_from_timet_with_zone(time_t(toSecs), FALSE, i_cal_timezone_get_utc_timezone());
            }
            // Occurrences changed one by one replace the repetition they stand for.
            const auto replaced = cal.replaced.constFind(o.uid);
            struct Ctx {
                const Calendars::Occurrence *base;
                const QHash<QString, QString> *replaced;
                ZoneCache *zones;
                QList<Calendars::Occurrence> *out;
            } ctx{&o, replaced == cal.replaced.constEnd() ? nullptr : &*replaced, &m_zones, &expansion->occurrences};
            e_cal_recur_generate_instances_sync(
                e.object, rangeStart, rangeEnd,
                [](ICalComponent *, ICalTime *begin, ICalTime *finish, gpointer data, GCancellable *,
                   GError **) -> gboolean {
                    auto *c = static_cast<Ctx *>(data);
                    Calendars::Occurrence occ = *c->base;
                    occ.start = moment(begin, *c->zones);
                    occ.end = moment(finish, *c->zones);
                    if (!occ.start.isValid())
                        return TRUE;
                    if (c->replaced) {
                        const QString at = occ.start.toUTC().toString(Qt::ISODate);
                        for (const QString &r : *c->replaced)
                            if (r == at)
                                return TRUE;
                    }
                    if (!occ.end.isValid() || occ.end < occ.start)
                        occ.end = occ.start;
                    c->out->append(occ);
                    return TRUE;
                },
                &ctx, resolveZone, nullptr, i_cal_timezone_get_utc_timezone(), nullptr, nullptr);
            out << expansion->occurrences;
        }
    }
    if (rangeStart) {
        g_object_unref(rangeStart);
        g_object_unref(rangeEnd);
    }
    return out;
}

} // namespace

} // namespace velmorix::platform

extern "C" Q_DECL_EXPORT velmorix::platform::EdsCalendarEngine *velmorix_eds_calendars(std::function<void()> changed) {
    return new velmorix::platform::CalendarEngine(std::move(changed));
}
