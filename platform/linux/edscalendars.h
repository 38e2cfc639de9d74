#pragma once
// The desktop's calendars through Evolution Data Server: one asynchronous client and one view
// per enabled calendar, the view's events kept in memory, and repeating events expanded here
// (RRULE, RDATE, EXDATE, and moved or cancelled single occurrences by RECURRENCE-ID).

#include "platform/calendars.h"

#include <memory>

namespace velmorix::platform {

class EdsCalendars final : public Calendars {
public:
    EdsCalendars();
    ~EdsCalendars() override;
    [[nodiscard]] bool offered() const override { return m_glib; }
    void open(std::function<void(bool)> done) override;
    [[nodiscard]] bool isOpen() const override;
    [[nodiscard]] QList<Occurrence> occurrences(const QDateTime &from, const QDateTime &to) const override;

    struct State;

private:
    std::unique_ptr<State> d;
    bool m_glib = false;
};

} // namespace velmorix::platform
