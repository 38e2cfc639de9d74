// The calendar tab reads the chosen day and the month's busy days on every change of day, month
// or calendar: loadMonth over a month holding 500 events, against a bare pass over the same kept
// events. It must stay under 5 ms of the main thread.
#include "bench.h"
#include "organiser/calendarstore.h"
#include "platform/fake/fakeplatform.h"

#include <QtGui/QGuiApplication>
#include <cstdio>

using namespace velmorix;

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    auto &fakes = platform::installFake();
    const QDate month(2026, 3, 1);
    for (int i = 0; i < 500; ++i) {
        platform::Calendars::Occurrence o;
        o.uid = QStringLiteral("event-%1@example.com").arg(i);
        o.title = QStringLiteral("Event %1").arg(i);
        o.start = QDateTime(month.addDays(i % 31), QTime(8 + i % 10, (i * 7) % 60));
        o.end = o.start.addSecs(1800);
        o.allDay = i % 25 == 0;
        o.color = QColor(0x5c, 0xc8, 0xff);
        o.location = QStringLiteral("https://acme.zoom.us/j/%1").arg(i);
        fakes.calendars.events << o;
    }
    fakes.calendars.available = true;
    auto &store = CalendarStore::instance();
    store.requestAccess();
    while (store.access() != 3)
        QCoreApplication::processEvents();
    qint64 sink = 0;
    const QDate day(2026, 3, 12);
    const auto [ours, base] = bench::bestOfEach(
        50, [&] { store.loadMonth(day, month); },
        [&] {
            for (const auto &o : fakes.calendars.events)
                sink += o.start.toSecsSinceEpoch() + o.title.size();
        });
    std::printf("loadMonth: %lld events on the day, 500 in the month (sink %lld)\n",
                static_cast<long long>(store.events().size()), static_cast<long long>(sink));
    const bool ratioOk = bench::report("loadMonth vs a bare pass over the kept events", ours, base, 60.0);
    const bool absoluteOk = bench::report("loadMonth vs 5 ms", ours, 5000.0, 1.0);
    return ratioOk && absoluteOk ? 0 : 1;
}
