/*
 * Filters a list the test fills on each query; opening succeeds only if available was set
 * beforehand.
 */
#pragma once
// Calendars in memory: tests set the occurrences and say when they changed.

#include "platform/calendars.h"

#include <QtCore/QTimer>

namespace velmorix::platform {

class FakeCalendars final : public Calendars {
public:
    [[nodiscard]] bool offered() const override { return available; }
    void open(std::function<void(bool)> done) override {
        opened = available;
        const bool ok = available;
        // The outcome is fixed now but delivered from the event loop, so callers never get it
        // inside open.
        QTimer::singleShot(0, this, [done, ok] { done(ok); });
    }
    [[nodiscard]] bool isOpen() const override { return opened; }
    [[nodiscard]] QList<Occurrence> occurrences(const QDateTime &from, const QDateTime &to) const override {
        QList<Occurrence> out;
        // An event ending exactly at `from` is left out, but one without length is kept: with
        // `from` at 9:00, 8:00–9:00 fails and 9:00–9:00 passes.
        for (const Occurrence &o : events)
            if (o.start < to && (o.end > from || (o.end <= o.start && o.start >= from)))
                out << o;
        return out;
    }
    void reset() {
        available = false;
        opened = false;
        events.clear();
    }
    bool available = false;
    bool opened = false;
    QList<Occurrence> events;
};

} // namespace velmorix::platform
