#pragma once
// The countdown and focus timer. One countdown for the whole application: a plain timer, or a
// focus period followed by a five-minute break. Nothing is kept on disk.

#include "app/core/singleton.h"
#include "platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

class CountdownTimer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QDateTime end READ endDate NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool running READ isRunning NOTIFY changed)
    Q_PROPERTY(QString phaseTitle READ phaseTitle NOTIFY changed)
    VELMORIX_SINGLETON(CountdownTimer)
public:
    /// Back to the state it had when made.
    void resetState() { stop(); }
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    enum class Phase { plain, focus, rest };
    Q_ENUM(Phase)

    /// When the running countdown ends; none while nothing runs.
    [[nodiscard]] std::optional<QDateTime> end() const { return m_end; }
    /// `end`, or an invalid date while nothing runs.
    [[nodiscard]] QDateTime endDate() const { return m_end.value_or(QDateTime()); }
    /// Seconds of the running countdown.
    [[nodiscard]] int total() const { return m_total; }
    [[nodiscard]] Phase phase() const { return m_phase; }
    [[nodiscard]] bool isRunning() const { return m_end.has_value(); }
    /// Seconds left, never below 0; 0 while nothing runs.
    Q_INVOKABLE [[nodiscard]] double remaining() const;
    /// The time left, rounded up to whole seconds: "4:07", or "1:02:03" from an hour on.
    Q_INVOKABLE [[nodiscard]] QString label() const;

    /// "Timer", "Focus" or "Break": the last phase started, also after it ended.
    [[nodiscard]] QString phaseTitle() const;

    /// Runs a countdown of `minutes`, replacing any running one without a notice. It waits for
    /// its end on the wall clock, so time asleep counts and a clock set past the end ends it at
    /// once; 0 minutes or fewer end at once.
    Q_INVOKABLE void start(int minutes, velmorix::CountdownTimer::Phase phase);
    /// Ends the running countdown without a notice; the phase and length stay.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void changed();

private:
    CountdownTimer();
    /// The timer woke: the end has come, or the wall clock was set and the wait starts anew.
    void wake();
    /// The end of the countdown started with `phase` and `minutes`: the notice, and after a
    /// focus period the break.
    void finished(Phase phase, int minutes);

    std::optional<QDateTime> m_end;
    int m_total = 0;
    Phase m_phase = Phase::plain;
    // what the pending timer was armed with
    Phase m_armedPhase = Phase::plain;
    int m_armedMinutes = 0;
    platform::Timer m_work;
};

} // namespace velmorix
