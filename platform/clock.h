#pragma once
// Time for every rule that depends on it: the wall clock, a monotonic clock and the timers that
// fire on them. Tests install a fake clock and move time forward by hand instead of sleeping.

#include "platform/platform.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <chrono>
#include <functional>
#include <memory>

namespace velmorix::platform {

class Timer;

class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    /// Milliseconds on a clock that never jumps (not related to the wall clock).
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
    virtual void arm(Timer &timer) = 0;
    virtual void disarm(Timer &timer) = 0;
};

inline Clock &clock() { return current().get<Clock>(); }

/// One owned timer on the platform clock, single-shot or repeating. Starting it again replaces
/// the pending deadline, so a held delayed action is always cancelled before it is re-armed.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void start(std::chrono::milliseconds interval, bool repeat = false, Qt::TimerType type = Qt::PreciseTimer);
    void start() { start(m_interval, m_repeat, m_type); }
    /// Fires once when the wall clock reaches `when`, counting time asleep, or as soon as the wall
    /// clock is set (a jump either way), whichever comes first.
    void startAt(const QDateTime &when);
    void stop();
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] std::chrono::milliseconds interval() const { return m_interval; }
    [[nodiscard]] bool repeating() const { return m_repeat; }
    [[nodiscard]] Qt::TimerType type() const { return m_type; }
    /// Whether it waits for a time of the wall clock (`startAt`) rather than for an interval.
    [[nodiscard]] bool onWallClock() const { return m_wall; }
    [[nodiscard]] QDateTime wallDeadline() const { return m_at; }

    /// Runs `action` once after `delay` unless the returned timer is stopped or destroyed first.
    static Timer *once(QObject *context, std::chrono::milliseconds delay, std::function<void()> action);

Q_SIGNALS:
    void timeout();

private:
    friend class SystemClock;
    friend class FakeClock;
    void fire();

    std::chrono::milliseconds m_interval{0};
    bool m_repeat = false;
    bool m_active = false;
    Qt::TimerType m_type = Qt::PreciseTimer;
    bool m_wall = false;
    QDateTime m_at;
    Clock *m_clock = nullptr;
    QTimer m_qt;                                 // used by the system clock only
    int m_wallFd = -1;                           // the system clock's timer on the wall clock
    std::unique_ptr<QSocketNotifier> m_wallRead; // tells when it fired or the clock was set
    qint64 m_deadline = 0;                       // used by the fake clock only
};

/// The real clock: QDateTime, QElapsedTimer and QTimer; times of the wall clock wait on a timerfd
/// of the real-time clock, which counts a suspend and is cancelled when the clock is set.
class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTime(); }
    [[nodiscard]] qint64 monotonicMs() const override;
    void arm(Timer &timer) override;
    void disarm(Timer &timer) override;
};

} // namespace velmorix::platform
