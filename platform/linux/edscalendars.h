#pragma once
// The desktop's calendars through Evolution Data Server: one asynchronous client and one view
// per enabled calendar, the view's events kept in memory, and repeating events expanded here.
// libecal lives in the module velmorix_eds, loaded on the first open.

#include "platform/calendars.h"

#include <memory>

namespace velmorix::platform {

class EdsCalendarEngine;

class EdsCalendars final : public Calendars {
public:
    EdsCalendars();
    ~EdsCalendars() override;
    [[nodiscard]] bool offered() const override { return m_glib; }
    void open(std::function<void(bool)> done) override;
    [[nodiscard]] bool isOpen() const override;
    [[nodiscard]] QList<Occurrence> occurrences(const QDateTime &from, const QDateTime &to) const override;

private:
    /// The engine of the module, or none before the first open or when it is not installed.
    std::unique_ptr<EdsCalendarEngine> m_engine;
    bool m_glib = false;
};

} // namespace velmorix::platform
