/*
 * Loads the speech module on the first start, then relays its ear's calls as the listener's
 * signals. A new start first ends the previous period, and each signal carries the session number
 * given to its start, so one still queued from an earlier period can be told apart.
 */
#include "platform/linux/sphinxlistener.h"

#include "platform/backendmodule.h"
#include "platform/linux/sphinxear.h"

#include <QtCore/QMetaObject>

namespace velmorix::platform {

SphinxListener::SphinxListener() = default;

SphinxListener::~SphinxListener() { stop(); }

std::optional<Listener::Failure> SphinxListener::start(const QString &language, int session) {
    stop();
    if (!m_ear) {
        const auto make = backendEntry<MakeSphinxEar>("velmorix_sphinx", "velmorix_sphinx_ear");
        if (!make)
            return Failure::notReady;
        m_ear.reset(make());
    }
    return m_ear->start(
        language,
        [this, session](double rms) {
            // The ear calls on its own thread; queuing moves the signal to the listener's thread.
            QMetaObject::invokeMethod(
                this, [this, session, rms] { Q_EMIT loudness(session, rms); }, Qt::QueuedConnection);
        },
        [this, session](const QString &text, bool final) {
            QMetaObject::invokeMethod(
                this, [this, session, text, final] { Q_EMIT heard(session, text, final); }, Qt::QueuedConnection);
        });
}

void SphinxListener::stop() {
    if (m_ear)
        m_ear->stop();
}

} // namespace velmorix::platform
