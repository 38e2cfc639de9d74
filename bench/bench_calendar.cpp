// The calendar tab reads the chosen day and the month's busy days on every change of day, month
// or calendar: loadMonth over a month holding 500 events, against a bare pass over the same kept
// events. It must stay under 5 ms of the main thread.
//
// Two rows: the store's own work over the fake calendars (the events handed over as they are),
// and the real thing, a local calendar of Evolution Data Server on the private bus (run under
// tests/support/with-peers with PEERS=eds), whose backend reads each event once as it arrives and
// keeps the expansions of repeating ones per window. For comparison the second row also times a
// pass over the same 500 objects as a client of the calendar holds them, and the month's
// occurrences over a window never read before, every repeating event expanded anew, as on the
// first read after a change.
#include "bench.h"
#include "monthcalendar.h"
#include "organiser/calendarstore.h"
#include "platform/calendars.h"
#include "platform/fake/fakeplatform.h"
#include "platform/linux/linuxplatform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>
#include <QtGui/QGuiApplication>
#include <cstdio>
#include <libecal/libecal.h>

using namespace velmorix;

namespace {

const QDate kMonth(2026, 3, 1);
const QDate kDay(2026, 3, 12);
constexpr int kEvents = 500;

bool fakeRow() {
    auto &fakes = platform::installFake();
    for (int i = 0; i < kEvents; ++i) {
        platform::Calendars::Occurrence o;
        o.uid = QStringLiteral("event-%1@example.com").arg(i);
        o.title = QStringLiteral("Event %1").arg(i);
        o.start = QDateTime(kMonth.addDays(i % 31), QTime(8 + i % 10, (i * 7) % 60));
        o.end = o.start.addSecs(1800);
        o.allDay = i % 25 == 0;
        o.color = QColor(0x5c, 0xc8, 0xff);
        o.location = QStringLiteral("https://acme.zoom.us/j/%1").arg(i);
        fakes.calendars.events << o;
    }
    fakes.calendars.available = true;
    auto &store = CalendarStore::instance();
    store.requestAccess();
    if (!bench::waitUntil([&] { return store.access() == 3; }, 10000)) {
        std::printf("loadMonth on the fake calendars: they did not open\n");
        return false;
    }
    qint64 sink = 0;
    const auto [ours, base] = bench::bestOfEach(
        50, [&] { store.loadMonth(kDay, kMonth); },
        [&] {
            for (const auto &o : fakes.calendars.events)
                sink += o.start.toSecsSinceEpoch() + o.title.size();
        });
    std::printf("loadMonth: %lld events on the day, 500 in the month (sink %lld)\n",
                static_cast<long long>(store.events().size()), static_cast<long long>(sink));
    const bool ratioOk = bench::report("loadMonth vs a bare pass over the kept events", ours, base, 60.0);
    const bool absoluteOk = bench::report("loadMonth vs 5 ms", ours, 5000.0, 1.0);
    return ratioOk && absoluteOk;
}

/// The calendar's objects as a client of Evolution Data Server reads them: every component of the
/// built-in local calendar, owned by the caller (free with g_slist_free_full and g_object_unref).
GSList *clientObjects(QString *why) {
    GError *error = nullptr;
    ESourceRegistry *registry = e_source_registry_new_sync(nullptr, &error);
    GSList *objects = nullptr;
    if (registry) {
        ESource *source = e_source_registry_ref_builtin_calendar(registry);
        EClient *client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, 10, nullptr, &error);
        if (client) {
            e_cal_client_get_object_list_sync(E_CAL_CLIENT(client), "#t", &objects, nullptr, &error);
            g_object_unref(client);
        }
        g_object_unref(source);
        g_object_unref(registry);
    }
    if (error) {
        *why = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    return objects;
}

bool edsRow() {
    auto &store = CalendarStore::instance();
    store.resetState();
    platform::install(platform::linuxPlatform());
    if (!store.calendarsOffered()) {
        std::printf("loadMonth on Evolution Data Server: the calendars are not offered here\n");
        return false;
    }
    // How the events come in: each change notice makes the store read the next day's meetings.
    int notices = 0;
    QObject::connect(&platform::calendars(), &platform::Calendars::changed, [&] { ++notices; });
    QElapsedTimer filling;
    filling.start();
    store.requestAccess();
    if (!bench::waitUntil([&] { return store.access() != 0; }, 30000) || store.access() != 3) {
        std::printf("loadMonth on Evolution Data Server: the registry did not answer (access %d)\n", store.access());
        return false;
    }
    // Every event in the cache, before anything is measured.
    const auto uidsInMonth = [&] {
        QSet<QString> uids;
        for (const auto &o : platform::calendars().occurrences(kMonth.startOfDay(), kMonth.addMonths(1).startOfDay()))
            uids.insert(o.uid);
        return int(uids.size());
    };
    if (!bench::waitUntil([&] { return uidsInMonth() == kEvents; }, 60000)) {
        std::printf("loadMonth on Evolution Data Server: %d of %d events arrived\n", uidsInMonth(), kEvents);
        return false;
    }
    std::printf("loadMonth on Evolution Data Server: the %d events came in %.0f ms, in %d change notices\n", kEvents,
                double(filling.elapsed()), notices);
    QString why;
    GSList *objects = clientObjects(&why);
    const int held = int(g_slist_length(objects));
    if (held != kEvents) {
        std::printf("loadMonth on Evolution Data Server: a client reads %d objects, not %d %s\n", held, kEvents,
                    qPrintable(why));
        g_slist_free_full(objects, g_object_unref);
        return false;
    }
    qint64 sink = 0;
    const auto [ours, base] = bench::bestOfEach(
        50, [&] { store.loadMonth(kDay, kMonth); },
        [&] {
            // What any reader of the cached objects does at the least: each one's identity, title
            // and start.
            for (GSList *l = objects; l; l = l->next) {
                auto *c = static_cast<ICalComponent *>(l->data);
                const char *uid = i_cal_component_get_uid(c);
                const char *title = i_cal_component_get_summary(c);
                ICalTime *start = i_cal_component_get_dtstart(c);
                sink += qstrlen(uid) + qstrlen(title) + (start ? i_cal_time_as_timet(start) : 0);
                if (start)
                    g_object_unref(start);
            }
        });
    g_slist_free_full(objects, g_object_unref);
    const int occurrences =
        int(platform::calendars().occurrences(kMonth.startOfDay(), kMonth.addMonths(1).startOfDay()).size());
    std::printf("loadMonth on Evolution Data Server: %lld events on the day, %d occurrences of %d events in the "
                "month (sink %lld)\n",
                static_cast<long long>(store.events().size()), occurrences, kEvents, static_cast<long long>(sink));
    std::printf("loadMonth on Evolution Data Server vs a bare pass over the cached events: ours %.1f us, baseline "
                "%.1f us, ratio %.2f (for comparison)\n",
                ours, base, ours / base);
    // A second earlier each time: a window no expansion was kept for.
    int earlier = 0;
    const double fresh = bench::bestOf(50, [&] {
        sink += platform::calendars()
                    .occurrences(kMonth.startOfDay().addSecs(-++earlier), kMonth.addMonths(1).startOfDay())
                    .size();
    });
    const bool freshOk =
        bench::report("the month's occurrences on Evolution Data Server, repeating events expanded anew, vs 5 ms",
                      fresh, 5000.0, 1.0);
    return bench::report("loadMonth on Evolution Data Server vs 5 ms", ours, 5000.0, 1.0) && freshOk;
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    // Written before the calendar service is first asked for, which is when it reads the file.
    if (!bench::writeLocalCalendar(bench::monthCalendar(kMonth, kEvents))) {
        std::printf("loadMonth: could not write the local calendar under XDG_DATA_HOME\n");
        return 1;
    }
    const bool fakeOk = fakeRow();
    const bool edsOk = edsRow();
    return fakeOk && edsOk ? 0 : 1;
}
