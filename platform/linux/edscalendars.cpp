/*
 * Passes calendar calls on to an engine that a separately loaded module makes on the first open;
 * until then there are no occurrences and isOpen() is false.
 */
#include "platform/linux/edscalendars.h"

#include "platform/backendmodule.h"
#include "platform/linux/edsengine.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QTimer>

namespace velmorix::platform {

EdsCalendars::EdsCalendars() {
    const QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    // Read only once: with no dispatcher yet, m_glib stays false and open() never loads the
    // module.
    m_glib = loop && loop->inherits("QEventDispatcherGlib");
}

EdsCalendars::~EdsCalendars() = default;

bool EdsCalendars::isOpen() const { return m_engine && m_engine->isOpen(); }

void EdsCalendars::open(std::function<void(bool)> done) {
    if (m_glib && !m_engine)
        if (const auto make = backendEntry<MakeEdsCalendarEngine>("velmorix_eds", "velmorix_eds_calendars"))
            m_engine.reset(make([this] { Q_EMIT changed(); }));
    if (!m_engine) {
        // Answered from the event loop, not inside open(). A failed load leaves m_engine empty, so
        // the next open() tries again.
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    m_engine->open(std::move(done));
}

QList<Calendars::Occurrence> EdsCalendars::occurrences(const QDateTime &from, const QDateTime &to) const {
    return m_engine ? m_engine->occurrences(from, to) : QList<Occurrence>{};
}

} // namespace velmorix::platform
