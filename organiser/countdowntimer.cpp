#include "organiser/countdowntimer.h"
#include "island/Requests/islandrequests.h"

#include <cmath>

namespace velmorix {

CountdownTimer::CountdownTimer() { connect(&m_work, &platform::Timer::timeout, this, &CountdownTimer::finish); }

double CountdownTimer::remaining() const {
    if (!m_end)
        return 0;
    return std::max(0.0, double(platform::clock().now().msecsTo(*m_end)) / 1000.0);
}

QString CountdownTimer::label() const {
    const qint64 s = qint64(std::ceil(remaining()));
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

void CountdownTimer::start(int minutes, Phase phase) {
    m_total = minutes * 60;
    m_end = platform::clock().now().addSecs(m_total);
    m_phase = phase;
    m_work.start(std::chrono::seconds(m_total));
    Q_EMIT changed();
}

void CountdownTimer::stop() {
    m_work.stop();
    if (!m_end)
        return;
    m_end.reset();
    Q_EMIT changed();
}

void CountdownTimer::finish() {
    // No break follows a focus countdown yet, and no end-of-countdown notice is shown.
    m_end.reset();
    Q_EMIT changed();
}

void CountdownTimer::provideToIsland() {
    auto &requests = islandRequests();
    requests.provideSign(SignRule::timer, [](const QDateTime &) { return instance().isRunning(); });
    // The closed island's countdown shows its seconds.
    requests.tickEverySecondWhile([] { return instance().isRunning(); });
    requests.follow(&instance(), &CountdownTimer::changed);
}

} // namespace velmorix
