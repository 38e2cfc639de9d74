/*
 * Runs work on one worker thread and hands each outcome back on the thread the Runner lives in.
 * `post` queues the work to an object living in the worker thread, then queues `done` to the
 * Runner; `run` is the same path for a single command. `exec` blocks its caller until the command
 * ends or runs out of time.
 */
#include "app/core/runner.h"

#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <csignal>
#include <unistd.h>

namespace velmorix {

Runner::Runner(const QString &name, std::chrono::milliseconds limit, QObject *parent)
    : QObject(parent), m_limit(limit) {
    m_thread.setObjectName(name);
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

Runner::~Runner() {
    // The thread can stop only after the work in hand returns, so destruction may block that long.
    // The wait is needed because Qt treats destroying a running QThread as fatal.
    m_thread.quit();
    m_thread.wait();
}

void Runner::setEnvironment(const QProcessEnvironment &env) { m_env = env; }

void Runner::run(const QStringList &argv, std::function<void(RunOutcome)> done) {
    post([argv](const Exec &exec) { return exec(argv); }, std::move(done));
}

void Runner::post(std::function<RunOutcome(const Exec &)> work, std::function<void(RunOutcome)> done) {
    QPointer<Runner> self(this);
    QMetaObject::invokeMethod(
        m_worker,
        [self, exec = Exec{m_limit, m_env}, work = std::move(work), done = std::move(done)]() mutable {
            RunOutcome outcome = work(exec);
            if (!self)
                return;
            // Queued to the Runner, so a callback still pending when it is destroyed is dropped.
            QMetaObject::invokeMethod(
                self.data(), [done = std::move(done), outcome = std::move(outcome)] { done(outcome); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

RunOutcome Runner::exec(const QStringList &argv, std::chrono::milliseconds limit, const QProcessEnvironment &env) {
    if (argv.isEmpty())
        return {std::nullopt, missing};
    // Searches the PATH of the environment passed in, not this process's own.
    const QString program = QStandardPaths::findExecutable(argv.first(), env.value(QStringLiteral("PATH")).split(u':'));
    if (program.isEmpty())
        return {std::nullopt, missing};
    QProcess process;
    process.setProgram(program);
    process.setArguments(argv.mid(1));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Its own process group, so that a time-out ends whatever it started as well.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(int(limit.count())))
        return {std::nullopt, missing};
    // The limit counts afresh here: with 5 s, starting and finishing may each take up to 5 s.
    if (!process.waitForFinished(int(limit.count()))) {
        const auto pid = pid_t(process.processId());
        // A negative pid signals the whole group. Zero must be skipped, as it would signal our own
        // group.
        if (pid > 0)
            ::kill(-pid, SIGKILL);
        process.kill();
        process.waitForFinished(1000);
        return {std::nullopt, timedOut};
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return {std::nullopt, crashed};
    // Output is kept only for exit code 0; a command ending with 3 gives no text and 3.
    if (process.exitCode() != 0)
        return {std::nullopt, process.exitCode()};
    return {QString::fromUtf8(process.readAllStandardOutput()), 0};
}

} // namespace velmorix
