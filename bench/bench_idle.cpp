// The resting app with the island closed against a bare Qt Quick window of the same size, both
// running at once on the same display: wake-ups (context switches of all threads), processor
// time and resident memory over the same stretch of time.
#include "bench.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <cstdio>
#include <unistd.h>

namespace {

struct Sample {
    double switches = 0; // voluntary and involuntary, summed over the threads
    double cpuSeconds = 0;
    double rssKiB = 0;
};

double field(const QByteArray &status, const QByteArray &name) {
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toDouble();
    return 0;
}

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Sample sample(qint64 pid) {
    Sample s;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    for (const QString &task : QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = readAll(proc + QStringLiteral("/task/") + task + QStringLiteral("/status"));
        s.switches += field(status, "voluntary_ctxt_switches") + field(status, "nonvoluntary_ctxt_switches");
    }
    // utime and stime are the 14th and 15th fields, after the command name in parentheses.
    const QByteArray stat = readAll(proc + QStringLiteral("/stat"));
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (rest.size() > 12)
        s.cpuSeconds = (rest[11].toDouble() + rest[12].toDouble()) / double(sysconf(_SC_CLK_TCK));
    s.rssKiB = field(readAll(proc + QStringLiteral("/status")), "VmRSS");
    return s;
}

int bareWindow(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    view.setColor(Qt::transparent);
    view.setContent(QUrl(), nullptr, new QQuickItem);
    view.resize(800, 366);
    view.show();
    return app.exec();
}

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return bareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    const QString appPath = qEnvironmentVariable("VELMORIX_APP");
    const int seconds = qEnvironmentVariableIsSet("VELMORIX_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("VELMORIX_BENCH_SECONDS")
                            : 60;

    // A returning user's launch: the first launch's welcome card would be measured as idling.
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmorix"),
                           QStringLiteral("Velmorix"));
        settings.setValue(QStringLiteral("welcomed"), true);
    }

    QProcess ours, bare;
    ours.setProcessChannelMode(QProcess::ForwardedChannels);
    bare.setProcessChannelMode(QProcess::ForwardedChannels);
    ours.start(appPath, {});
    bare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")});
    if (!ours.waitForStarted() || !bare.waitForStarted()) {
        std::printf("idle: could not start %s\n", qPrintable(appPath));
        return 1;
    }
    QThread::sleep(5); // start-up is not idling
    const Sample o0 = sample(ours.processId()), b0 = sample(bare.processId());
    QThread::sleep(seconds);
    const Sample o1 = sample(ours.processId()), b1 = sample(bare.processId());
    const bool running = ours.state() == QProcess::Running && bare.state() == QProcess::Running;
    ours.terminate();
    bare.terminate();
    ours.waitForFinished(5000);
    bare.waitForFinished(5000);
    if (!running) {
        std::printf("idle: a process ended during the measurement\n");
        return 1;
    }

    const double wakeOurs = (o1.switches - o0.switches) / seconds;
    const double wakeBare = (b1.switches - b0.switches) / seconds;
    const double cpuOurs = 100 * (o1.cpuSeconds - o0.cpuSeconds) / seconds;
    const double cpuBare = 100 * (b1.cpuSeconds - b0.cpuSeconds) / seconds;
    bool ok = true;
    std::printf("idle wake-ups over %d s: ours %.2f/s (budget 1.50/s) %s, bare window %.2f/s, ratio %.2f\n", seconds,
                wakeOurs, wakeOurs <= 1.5 ? "ok" : "OVER", wakeBare, wakeOurs / std::max(wakeBare, 0.01));
    ok &= wakeOurs <= 1.5;
    std::printf("idle processor: ours %.3f %% of a core (budget 0.300 %%) %s, bare window %.3f %%, ratio %.2f\n",
                cpuOurs, cpuOurs < 0.3 ? "ok" : "OVER", cpuBare, cpuOurs / std::max(cpuBare, 0.001));
    ok &= cpuOurs < 0.3;
    ok &= velmorix::bench::report("idle resident memory", o1.rssKiB, b1.rssKiB, 1.5, "KiB");
    return ok ? 0 : 1;
}
