/*
 * componentComplete starts the timer after QML has set the properties, so a declared delay counts;
 * changing it later does not restart the wait.
 */
#include "agents/Code/armdelay.h"

namespace velmorix {

ArmDelay::ArmDelay(QObject *parent) : QObject(parent) {
    connect(&m_timer, &platform::Timer::timeout, this, [this] {
        m_ready = true;
        Q_EMIT readyChanged();
    });
}

void ArmDelay::setDelay(int ms) {
    if (ms == m_delay)
        return;
    m_delay = ms;
    Q_EMIT delayChanged();
}

void ArmDelay::componentComplete() {
    if (!m_ready)
        m_timer.start(std::chrono::milliseconds(m_delay));
}

} // namespace velmorix
