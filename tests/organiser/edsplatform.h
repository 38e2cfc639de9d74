#pragma once
// What the Evolution Data Server tests share: the platform with the real task-list and calendar
// backends, another program's client of the same server, and the zone their fixtures use.

#include "platform/clock.h"
#include "platform/linux/edscalendars.h"
#include "platform/linux/edstasklists.h"
#include "platform/linux/linuxsystem.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <libecal/libecal.h>

namespace velmorix::test {

inline void installEdsPlatform() {
    auto p = std::make_unique<platform::Platform>();
    p->set<platform::Clock>(std::make_unique<platform::SystemClock>());
    p->set<platform::System>(std::make_unique<platform::LinuxSystem>());
    p->set<platform::TaskLists>(std::make_unique<platform::EdsTaskLists>());
    p->set<platform::Calendars>(std::make_unique<platform::EdsCalendars>());
    platform::install(std::move(p));
}

/// America/New_York as a VTIMEZONE, for the fixtures' calendars.
inline constexpr char newYorkZone[] = R"(BEGIN:VTIMEZONE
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
)";

/// Another program's client of the built-in task list or calendar, as a calendar app would be,
/// blocking where the app under test never does.
struct OtherClient {
    ESourceRegistry *registry = nullptr;
    ECalClient *client = nullptr;
    explicit OtherClient(ECalClientSourceType type) {
        GError *error = nullptr;
        registry = e_source_registry_new_sync(nullptr, &error);
        if (!registry)
            qFatal("no registry: %s", error->message);
        ESource *source = type == E_CAL_CLIENT_SOURCE_TYPE_TASKS ? e_source_registry_ref_builtin_task_list(registry)
                                                                 : e_source_registry_ref_builtin_calendar(registry);
        client = E_CAL_CLIENT(e_cal_client_connect_sync(source, type, 5, nullptr, &error));
        g_object_unref(source);
        if (!client)
            qFatal("no client: %s", error->message);
    }
    ~OtherClient() {
        g_object_unref(client);
        g_object_unref(registry);
    }
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    /// The stored object of that UID, as text.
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
    /// The UID of the object with that summary; empty for none.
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
    /// Stores one component given as iCalendar text (a VTODO or a VEVENT).
    void create(const QByteArray &ics) {
        ICalComponent *c = i_cal_component_new_from_string(ics.constData());
        if (!c)
            qFatal("not a component: %s", ics.constData());
        GError *error = nullptr;
        gchar *made = nullptr;
        if (!e_cal_client_create_object_sync(client, c, E_CAL_OPERATION_FLAG_NONE, &made, nullptr, &error))
            qFatal("not created: %s", error->message);
        g_free(made);
        g_object_unref(c);
    }
    /// Stores a changed event (mod E_CAL_OBJ_MOD_ALL), or one changed occurrence of a repeating
    /// one, given with its RECURRENCE-ID (E_CAL_OBJ_MOD_THIS), as iCalendar text.
    void modify(const QByteArray &ics, ECalObjModType mod) {
        ICalComponent *c = i_cal_component_new_from_string(ics.constData());
        if (!c)
            qFatal("not a component: %s", ics.constData());
        GError *error = nullptr;
        if (!e_cal_client_modify_object_sync(client, c, mod, E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
            qFatal("not modified: %s", error->message);
        g_object_unref(c);
    }
    /// Removes an event, or one occurrence of it by its RECURRENCE-ID (`rid`).
    void remove(const QByteArray &uid, const QByteArray &rid, ECalObjModType mod) {
        GError *error = nullptr;
        if (!e_cal_client_remove_object_sync(client, uid.constData(), rid.isEmpty() ? nullptr : rid.constData(), mod,
                                             E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
            qFatal("not removed: %s", error->message);
    }
};

} // namespace velmorix::test
