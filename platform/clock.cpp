/*
 * Runs timers on the installed clock and implements the real one. Starting drops any earlier wait,
 * records the mode and arms the timer on the clock, which calls fire when the wait ends. Intervals
 * use a QTimer; wall-clock times use a timerfd, created on first need and kept for reuse until the
 * timer is destroyed.
 */
#include "platform/clock.h"

#include <QtCore/QElapsedTimer>
#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace velmorix::platform {

Timer::Timer(QObject *parent) : QObject(parent) {
    m_qt.setSingleShot(true);
    connect(&m_qt, &QTimer::timeout, this, &Timer::fire);
}

Timer::~Timer() {
    stop();
    // The notifier goes before the descriptor is closed, so it never watches a number the system
    // may reuse.
    m_wallRead.reset();
    if (m_wallFd >= 0)
        ::close(m_wallFd);
}

void Timer::start(std::chrono::milliseconds interval, bool repeat, Qt::TimerType type) {
    stop();
    m_interval = interval;
    m_repeat = repeat;
    m_type = type;
    m_wall = false;
    m_active = true;
    m_clock = &clock();
    m_clock->arm(*this);
}

void Timer::startAt(const QDateTime &when) {
    stop();
    m_repeat = false;
    m_wall = true;
    m_at = when;
    m_active = true;
    m_clock = &clock();
    m_clock->arm(*this);
}

void Timer::stop() {
    if (!m_active)
        return;
    m_active = false;
    // The clock that armed the timer may have been replaced or gone with its platform, so it is
    // called only if it is still the installed one.
    if (m_clock && installed() && current().has<Clock>() && &clock() == m_clock)
        m_clock->disarm(*this);
    m_clock = nullptr;
}

void Timer::fire() {
    if (!m_active)
        return;
    // The QTimer is single-shot, so each repeat is armed here. State is settled before the signal,
    // which lets a slot stop or restart the timer without being overwritten afterwards.
    if (m_repeat)
        m_clock->arm(*this);
    else {
        m_active = false;
        m_clock = nullptr;
    }
    Q_EMIT timeout();
}

Timer *Timer::once(QObject *context, std::chrono::milliseconds delay, std::function<void()> action) {
    auto *t = new Timer(context);
    connect(t, &Timer::timeout, t, [t, action = std::move(action)] {
        // Deletion waits for the event loop, so the closure stays alive while the action runs.
        t->deleteLater();
        action();
    });
    t->start(delay);
    return t;
}

qint64 SystemClock::monotonicMs() const {
    static QElapsedTimer origin = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return origin.elapsed();
}

void SystemClock::arm(Timer &timer) {
    if (!timer.m_wall) {
        timer.m_qt.setTimerType(timer.m_type);
        timer.m_qt.start(timer.m_interval);
        return;
    }
    if (timer.m_wallFd < 0) {
        timer.m_wallFd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
        if (timer.m_wallFd < 0) { // no timerfd: an interval, which does not count a suspend
            timer.m_qt.setTimerType(Qt::CoarseTimer);
            timer.m_qt.start(std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(timer.m_at)));
            return;
        }
        timer.m_wallRead = std::make_unique<QSocketNotifier>(timer.m_wallFd, QSocketNotifier::Read);
        QObject::connect(timer.m_wallRead.get(), &QSocketNotifier::activated, &timer, [&timer] {
            std::uint64_t expirations = 0;
            // ECANCELED: the clock was set; either way the time has come to look again.
            if (::read(timer.m_wallFd, &expirations, sizeof expirations) < 0 && errno == EAGAIN)
                return;
            // Disabled before firing, because a slot may call startAt and enable it again.
            timer.m_wallRead->setEnabled(false);
            timer.fire();
        });
    }
    // An all-zero it_value would disarm the timerfd, hence at least 1 ms; a past time expires at
    // once. For example, 1500 ms becomes 1 s and 500000000 ns.
    const qint64 ms = std::max<qint64>(1, timer.m_at.toMSecsSinceEpoch());
    itimerspec spec{};
    spec.it_value.tv_sec = ms / 1000;
    spec.it_value.tv_nsec = (ms % 1000) * 1000000;
    ::timerfd_settime(timer.m_wallFd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
    timer.m_wallRead->setEnabled(true);
}

// Both mechanisms are stopped, since a wall-clock wait may have fallen back to the QTimer.
void SystemClock::disarm(Timer &timer) {
    timer.m_qt.stop();
    if (timer.m_wallFd >= 0) {
        const itimerspec off{};
        ::timerfd_settime(timer.m_wallFd, 0, &off, nullptr);
        timer.m_wallRead->setEnabled(false);
    }
}

} // namespace velmorix::platform
