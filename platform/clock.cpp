#include "clock.h"

#include <QtCore/QElapsedTimer>

namespace velmorix::platform {

Timer::Timer(QObject *parent) : QObject(parent) {
    m_qt.setSingleShot(true);
    connect(&m_qt, &QTimer::timeout, this, &Timer::fire);
}

Timer::~Timer() { stop(); }

void Timer::start(std::chrono::milliseconds interval, bool repeat, Qt::TimerType type) {
    stop();
    m_interval = interval;
    m_repeat = repeat;
    m_type = type;
    m_active = true;
    m_clock = &clock();
    m_clock->arm(*this);
}

void Timer::stop() {
    if (!m_active)
        return;
    m_active = false;
    if (m_clock && installed() && current().has<Clock>() && &clock() == m_clock)
        m_clock->disarm(*this);
    m_clock = nullptr;
}

void Timer::fire() {
    if (!m_active)
        return;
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
    timer.m_qt.setTimerType(timer.m_type);
    timer.m_qt.start(timer.m_interval);
}

void SystemClock::disarm(Timer &timer) { timer.m_qt.stop(); }

} // namespace velmorix::platform
