#pragma once
// How a feature drives another program: the work runs on the feature's own serial worker thread,
// never on the main thread, under the feature's time limit, and its outcome (the program's output,
// or none, and an error number) comes back on the thread that owns the runner. Programs start from
// an argument list; no shell and no generated script ever carries outside text.

#include <QtCore/QObject>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>

namespace velmorix {

/// What one piece of work gave: the text when it ran, and why it did not.
struct RunOutcome {
    /// The program's standard output when it ran and exited with status 0; none otherwise.
    std::optional<QString> text;
    /// 0 when it ran; otherwise one of the `Runner` errors, or the program's non-zero exit status.
    int error = 0;
    [[nodiscard]] bool ran() const { return error == 0; }
    bool operator==(const RunOutcome &) const = default;
};

class Runner : public QObject {
    Q_OBJECT
public:
    /// We may not use the peer (its socket or files belong to someone else, or deny us).
    static constexpr int refused = -EACCES;
    /// The peer does not run (nothing to ask).
    static constexpr int notRunning = -ECONNREFUSED;
    /// The program is not installed, or could not be started.
    static constexpr int missing = -ENOENT;
    /// The program did not finish within the time limit and was killed.
    static constexpr int timedOut = -ETIMEDOUT;
    /// The program ended on a signal.
    static constexpr int crashed = -EINTR;

    /// `name` names the worker thread; `limit` bounds every program it runs.
    Runner(const QString &name, std::chrono::milliseconds limit, QObject *parent = nullptr);
    ~Runner() override;

    [[nodiscard]] std::chrono::milliseconds limit() const { return m_limit; }
    /// Changes the time limit of the work posted from now on.
    void setLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    /// Replaces the environment the programs start with (the process's own by default).
    void setEnvironment(const QProcessEnvironment &env);
    [[nodiscard]] const QProcessEnvironment &environment() const { return m_env; }

    /// Runs programs on the worker under the limit and environment the runner had when the work
    /// was posted.
    struct Exec {
        std::chrono::milliseconds limit;
        QProcessEnvironment env;
        [[nodiscard]] RunOutcome operator()(const QStringList &argv) const { return exec(argv, limit, env); }
    };

    /// Runs the program of `argv` (argv[0] is looked up on PATH) on the worker, one piece of work
    /// at a time, and calls `done` with its outcome on this object's thread.
    void run(const QStringList &argv, std::function<void(RunOutcome)> done);
    /// Runs `work` on the worker and hands its outcome to `done` on this object's thread. `work`
    /// may run programs through its `Exec` (any number of them) and must not touch the main
    /// thread's state.
    void post(std::function<RunOutcome(const Exec &)> work, std::function<void(RunOutcome)> done);

    /// Runs one program now, on the calling thread, under `limit`.
    [[nodiscard]] static RunOutcome exec(const QStringList &argv, std::chrono::milliseconds limit,
                                         const QProcessEnvironment &env);

private:
    std::chrono::milliseconds m_limit;
    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    QProcessEnvironment m_env = QProcessEnvironment::systemEnvironment();
};

} // namespace velmorix
