/*
 * Runs one countdown against an absolute end time, so the time left is worked out from the clock
 * at each call rather than counted down. start() sets the end and arms the timer; its timeout
 * leads to wake(), which checks the clock and passes a true end to finished(). That sends the
 * notice and, after a focus period, calls start() again for the break. A set end time is what
 * marks the countdown as running.
 */
#include "organiser/countdowntimer.h"

#include "island/Requests/islandrequests.h"
#include "organiser/notifyuser.h"

#include <QtCore/QCoreApplication>
#include <cmath>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {
/// The break that follows a focus period, in minutes.
constexpr int breakMinutes = 5;
} // namespace

CountdownTimer::CountdownTimer() {
    m_work.setObjectName(u"countdown"_s);
    connect(&m_work, &platform::Timer::timeout, this, &CountdownTimer::wake);
}

double CountdownTimer::remaining() const {
    if (!m_end)
        return 0;
    return std::max(0.0, double(platform::clock().now().msecsTo(*m_end)) / 1000.0);
}

QString CountdownTimer::label() const {
    // Rounding up keeps a part of a second visible: 246.2 s left becomes 247 and shows "4:07", and
    // 0:00 appears only when nothing is left. 3599.5 s becomes 3600 and so already takes the hour
    // form, "1:00:00".
    const qint64 s = qint64(std::ceil(remaining()));
    if (s < 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

QString CountdownTimer::phaseTitle() const {
    switch (m_phase) {
    case Phase::focus:
        return QCoreApplication::translate("CountdownTimer", "Focus");
    case Phase::rest:
        return QCoreApplication::translate("CountdownTimer", "Break");
    case Phase::plain:
        break;
    }
    return QCoreApplication::translate("CountdownTimer", "Timer");
}

void CountdownTimer::start(int minutes, Phase phase) {
    m_total = minutes * 60;
    m_end = platform::clock().now().addSecs(m_total);
    m_phase = phase;
    m_armedPhase = phase;
    m_armedMinutes = minutes;
    // The end is already set here, so stop() inside finished() gets past its guard, clears it and
    // emits changed() again. A focus period of 0 minutes goes straight to its break.
    if (minutes <= 0) {
        m_work.stop();
        Q_EMIT changed();
        finished(phase, minutes);
        return;
    }
    m_work.startAt(*m_end);
    Q_EMIT changed();
}

void CountdownTimer::stop() {
    m_work.stop();
    if (!m_end)
        return;
    m_end.reset();
    Q_EMIT changed();
}

void CountdownTimer::wake() {
    if (!m_end)
        return;
    if (platform::clock().now() < *m_end) {
        // The clock was set back (or forward, but not past the end): wait for the end again.
        m_work.startAt(*m_end);
        Q_EMIT changed();
        return;
    }
    finished(m_armedPhase, m_armedMinutes);
}

void CountdownTimer::finished(Phase phase, int minutes) {
    // Must come before the switch: called after it, stop() would cancel the break just started.
    stop();
    switch (phase) {
    case Phase::focus:
        // The notice's text spells out the five minutes, so it has to change together with
        // breakMinutes.
        notifyUser(u"cup.and.saucer.fill"_s, QCoreApplication::translate("CountdownTimer", "Take a break"),
                   QCoreApplication::translate("CountdownTimer", "5 minutes, starting now"));
        start(breakMinutes, Phase::rest);
        break;
    case Phase::rest:
        notifyUser(u"brain.head.profile"_s, QCoreApplication::translate("CountdownTimer", "Break's over"),
                   QCoreApplication::translate("CountdownTimer", "Ready for another round?"));
        break;
    case Phase::plain:
        notifyUser(u"timer"_s, QCoreApplication::translate("CountdownTimer", "Time's up"),
                   QCoreApplication::translate("CountdownTimer", "%1 minute timer").arg(minutes));
        break;
    }
}

void CountdownTimer::provideToIsland() {
    auto &requests = islandRequests();
    // The sign depends only on whether a countdown runs; the moment passed in is ignored.
    requests.provideSign(SignRule::timer, [](const QDateTime &) { return instance().isRunning(); });
    // The closed island's countdown shows its seconds.
    requests.tickEverySecondWhile([] { return instance().isRunning(); });
    requests.follow(&instance(), &CountdownTimer::changed);
}

} // namespace velmorix
