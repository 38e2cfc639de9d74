// The resting app with the island closed against a bare Qt Quick window of the same size that shows
// the closed island's clock text, both running at once on the same display, once on the software
// renderer and once on OpenGL: wake-ups (context switches of every thread), processor time and
// resident memory over the same stretch of time. Then the same resting app with a watched local
// site, and with the desktop's calendars shown: a private Evolution Data Server (tests/support/
// with-peers with PEERS holding "eds") whose local calendar holds 500 events over this month.
#include "bench.h"
#include "monthcalendar.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtGui/QGuiApplication>
#include <QtNetwork/QTcpServer>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <cmath>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::optional<double> field(const QByteArray &status, const QByteArray &name) {
    for (const QByteArray &line : status.split('\n'))
        if (line.startsWith(name + ':')) {
            bool ok = false;
            const double v = line.mid(name.size() + 1).trimmed().split(' ').first().toDouble(&ok);
            return ok ? std::optional(v) : std::nullopt;
        }
    return std::nullopt;
}

// A thread id can be taken again by a later thread, so a thread is known by its id together with
// its start time (clock ticks since boot).
using ThreadKey = std::pair<qint64, qint64>;

struct Thread {
    QByteArray name;
    double switches = 0; // voluntary and involuntary
    double runNs = 0;    // time on a processor
};

struct Sample {
    bool alive = false; // the process exists and is not a zombie
    std::map<ThreadKey, Thread> threads;
    double rssKiB = 0;
};

// The fields of a stat file after the command name in parentheses (the first is the state, the
// third field of the file), and the name.
QList<QByteArray> statFields(const QByteArray &stat, QByteArray *name = nullptr) {
    const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    if (name)
        *name = stat.mid(open + 1, close - open - 1);
    return stat.mid(close + 2).split(' ');
}

Sample sample(qint64 pid) {
    Sample s;
    const QString proc = QStringLiteral("/proc/%1").arg(pid);
    const QList<QByteArray> leader = statFields(readAll(proc + QStringLiteral("/stat")));
    s.alive = !leader.isEmpty() && leader[0] != "Z" && leader[0] != "X";
    if (!s.alive)
        return s;
    for (const QString &tid : QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A thread that ends while it is read is left out of this sample.
        const QString dir = proc + QStringLiteral("/task/") + tid;
        const QByteArray status = readAll(dir + QStringLiteral("/status"));
        const QList<QByteArray> run = readAll(dir + QStringLiteral("/schedstat")).split(' ');
        Thread t;
        const QList<QByteArray> stat = statFields(readAll(dir + QStringLiteral("/stat")), &t.name);
        const auto voluntary = field(status, "voluntary_ctxt_switches");
        const auto involuntary = field(status, "nonvoluntary_ctxt_switches");
        bool runOk = false, startOk = false;
        t.runNs = run.first().toDouble(&runOk);
        const qint64 start = stat.size() > 19 ? stat[19].toLongLong(&startOk) : 0; // starttime, field 22
        if (!voluntary || !involuntary || !runOk || !startOk)
            continue;
        t.switches = *voluntary + *involuntary;
        s.threads[{tid.toLongLong(), start}] = t;
    }
    s.rssKiB = field(readAll(proc + QStringLiteral("/status")), "VmRSS").value_or(0);
    return s;
}

/// One process over the measured window, thread by thread: a thread alive at both ends counts what
/// it did in between, a thread born in the window counts all it did, and a thread that ended in it
/// counts what it did until it was last seen (what it did after that is lost with it, as is a
/// thread that lives and ends between two looks, so then the figures are lower bounds).
class Window {
public:
    explicit Window(const Sample &first) : m_first(first.threads), m_seen(first.threads) { add(first); }

    void add(const Sample &s) {
        if (!s.alive || s.threads.empty()) {
            const QString gone = QStringLiteral("the process ended or showed no threads");
            if (!m_impossible.contains(gone))
                m_impossible << gone;
            return;
        }
        for (const auto &[key, t] : s.threads) {
            const auto seen = m_seen.find(key);
            if (seen != m_seen.end() && (t.switches < seen->second.switches || t.runNs < seen->second.runNs))
                m_impossible << QStringLiteral("thread %1 (%2) counts fewer switches or less time than before")
                                    .arg(key.first)
                                    .arg(QString::fromUtf8(t.name));
            m_seen[key] = t;
        }
        m_last = s;
    }

    double switches() const {
        return sum([](const Thread &t) { return t.switches; });
    }
    double cpuSeconds() const {
        return sum([](const Thread &t) { return t.runNs; }) / 1e9;
    }
    double rssKiB() const { return m_last.rssKiB; }
    int atStart() const { return int(m_first.size()); }
    int atEnd() const { return int(m_last.threads.size()); }
    int born() const {
        return int(std::count_if(m_seen.begin(), m_seen.end(), [&](const auto &e) { return !m_first.count(e.first); }));
    }
    QStringList ended() const {
        QStringList names;
        for (const auto &[key, t] : m_seen)
            if (!m_last.threads.count(key))
                names << QString::fromUtf8(t.name);
        return names;
    }
    QStringList impossible() const { return m_impossible; }

    /// The threads that switched most in the window, most first: "name (id) count".
    QStringList busiest(int most) const {
        std::vector<std::pair<double, QString>> all;
        for (const auto &[key, t] : m_seen) {
            const auto first = m_first.find(key);
            const double n = t.switches - (first == m_first.end() ? 0 : first->second.switches);
            if (n > 0)
                all.emplace_back(n, QStringLiteral("%1 (%2) %3").arg(QString::fromUtf8(t.name)).arg(key.first).arg(n));
        }
        std::sort(all.begin(), all.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList names;
        for (int i = 0; i < std::min<int>(most, int(all.size())); ++i)
            names << all[i].second;
        return names;
    }

private:
    template <typename F>
    double sum(F value) const {
        double total = 0;
        for (const auto &[key, t] : m_seen) {
            const auto first = m_first.find(key);
            total += value(t) - (first == m_first.end() ? 0 : value(first->second));
        }
        return total;
    }

    std::map<ThreadKey, Thread> m_first, m_seen; // m_seen: each thread as it was last seen
    Sample m_last;
    QStringList m_impossible;
};

// Whether Mesa's driver is mapped into the process: the OpenGL backend loads it, the software
// renderer does not.
bool usesMesa(qint64 pid) { return readAll(QStringLiteral("/proc/%1/maps").arg(pid)).contains("_dri.so"); }

struct Figures {
    double wakeups = 0;    // per second
    double cpuPercent = 0; // of one core
    double rssKiB = 0;
    QString threads;   // how many were there, born and ended
    QString busiest;   // the threads that switched most
    bool exact = true; // no thread ended in the window
    QStringList impossible;
};

Figures figures(const Window &w, double seconds) {
    Figures f;
    f.wakeups = w.switches() / seconds;
    f.cpuPercent = 100 * w.cpuSeconds() / seconds;
    f.rssKiB = w.rssKiB();
    const QStringList ended = w.ended();
    f.exact = ended.isEmpty();
    f.threads = QStringLiteral("%1 at the start, %2 at the end, %3 born, %4 ended")
                    .arg(w.atStart())
                    .arg(w.atEnd())
                    .arg(w.born())
                    .arg(ended.size());
    if (!ended.isEmpty()) {
        std::map<QString, int> byName;
        for (const QString &name : ended)
            ++byName[name];
        QStringList names;
        for (const auto &[name, n] : byName)
            names << (n > 1 ? QStringLiteral("%1 x%2").arg(name).arg(n) : name);
        f.threads += QStringLiteral(" (%1; counted until last seen)").arg(names.join(QStringLiteral(", ")));
    }
    f.impossible = w.impossible();
    f.busiest = w.busiest(3).join(QStringLiteral(", "));
    const auto possible = [](double v, double most) { return std::isfinite(v) && v >= 0 && v <= most; };
    if (!possible(f.wakeups, 1e7))
        f.impossible << QStringLiteral("%1 wake-ups a second").arg(f.wakeups);
    if (!possible(f.cpuPercent, 100.0 * std::max(1, QThread::idealThreadCount())))
        f.impossible << QStringLiteral("%1 % of a core").arg(f.cpuPercent);
    if (!possible(f.rssKiB, 1e9) || f.rssKiB == 0)
        f.impossible << QStringLiteral("%1 KiB resident").arg(f.rssKiB);
    return f;
}

struct Backend {
    const char *name;
    bool opengl;
};

struct Round {
    bool ran = false;
    Figures ours, bare;
};

QProcessEnvironment environment(const Backend &backend) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    env.remove(QStringLiteral("QSG_RHI_BACKEND"));
    env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    if (backend.opengl) {
        env.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_glx"));
    } else {
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    return env;
}

/// `settle`: the seconds after the start that are not measured.
Round measure(const Backend &backend, const QString &appPath, int seconds, int settle = 5) {
    Round r;
    QProcess ours, bare;
    for (QProcess *p : {&ours, &bare}) {
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->setProcessEnvironment(environment(backend));
    }
    ours.start(appPath, {});
    bare.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--bare")});
    if (!ours.waitForStarted() || !bare.waitForStarted()) {
        std::printf("idle, %s: could not start %s or the bare window\n", backend.name, qPrintable(appPath));
        return r;
    }
    QThread::sleep(settle); // start-up is not idling
    QElapsedTimer clock;
    clock.start();
    Window o(sample(ours.processId())), b(sample(bare.processId()));
    // Seen once a second, so that a thread that ends in the window is counted almost to its end;
    // reading /proc does not wake the threads read.
    while (clock.elapsed() < seconds * 1000LL) {
        QThread::msleep(std::min<qint64>(1000, seconds * 1000LL - clock.elapsed()) + 1);
        o.add(sample(ours.processId()));
        b.add(sample(bare.processId()));
    }
    const double elapsed = clock.elapsed() / 1000.0;
    const bool oursOnGl = usesMesa(ours.processId()), bareOnGl = usesMesa(bare.processId());
    ours.terminate();
    bare.terminate();
    ours.waitForFinished(5000);
    bare.waitForFinished(5000);

    r.ran = true;
    r.ours = figures(o, elapsed);
    r.bare = figures(b, elapsed);
    // The figures are only worth comparing on the backend asked for.
    const auto check = [&](Figures &f, bool onGl) {
        if (onGl != backend.opengl)
            f.impossible << QStringLiteral("ran %1 Mesa's OpenGL driver").arg(onGl ? "with" : "without");
    };
    check(r.ours, oursOnGl);
    check(r.bare, bareOnGl);
    std::printf("idle, %s, over %.1f s:\n", backend.name, elapsed);
    std::printf("  threads: ours %s; bare window %s\n", qPrintable(r.ours.threads), qPrintable(r.bare.threads));
    if (!r.ours.busiest.isEmpty())
        std::printf("  switched most: ours %s\n", qPrintable(r.ours.busiest));
    const bool wakeOk = r.ours.wakeups <= 1.5;
    std::printf("  wake-ups: ours %s%.2f/s (budget 1.50/s) %s, bare window %s%.2f/s\n", r.ours.exact ? "" : "at least ",
                r.ours.wakeups, wakeOk ? "ok" : "OVER", r.bare.exact ? "" : "at least ", r.bare.wakeups);
    const bool cpuOk = r.ours.cpuPercent < 0.3;
    std::printf("  processor: ours %s%.3f %% of a core (budget 0.300 %%) %s, bare window %s%.3f %%\n",
                r.ours.exact ? "" : "at least ", r.ours.cpuPercent, cpuOk ? "ok" : "OVER",
                r.bare.exact ? "" : "at least ", r.bare.cpuPercent);
    for (const auto &[who, f] : {std::pair{"ours", &r.ours}, std::pair{"bare window", &r.bare}})
        for (const QString &why : f->impossible)
            std::printf("  IMPOSSIBLE (%s): %s\n", who, qPrintable(why));
    return r;
}

constexpr int kCalendarEvents = 500;
/// What the calendar may add to the resting app's wake-ups: about the noise between two runs.
constexpr double kCalendarBudget = 0.10;

int bareWindow(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    view.setColor(Qt::transparent);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // The closed island's clock as it is set, read once: the same fonts, faces and glyphs.
    QQmlComponent clock(view.engine());
    clock.setData(R"(import QtQuick
Item {
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        spacing: 5
        Text {
            text: new Date().toLocaleTimeString(Qt.locale(), Locale.ShortFormat)
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            text: new Date().toLocaleDateString(Qt.locale(), "d MMM")
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: Qt.rgba(1, 1, 1, 0.6)
        }
    }
}
)",
                  QUrl());
    QObject *root = clock.create();
    if (!root) {
        std::printf("idle: the bare window's clock does not load: %s\n", qPrintable(clock.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &clock, root);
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
    if (seconds < 1) {
        std::printf("idle: VELMORIX_BENCH_SECONDS must be a whole number of seconds, at least 1\n");
        return 1;
    }

    // A returning user's launch: the first launch's welcome card would be measured as idling.
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmorix"),
                           QStringLiteral("Velmorix"));
        settings.setValue(QStringLiteral("welcomed"), true);
    }

    // The calendar the calendar round shows, written before its service first starts (which is
    // when it reads the file): nothing in it starts or is announced while the bench runs.
    const QDateTime now = QDateTime::currentDateTime();
    const bool calendarWritten = velmorix::bench::writeLocalCalendar(velmorix::bench::monthCalendar(
        now.date(), kCalendarEvents, now.addSecs(-600), now.addSecs(4 * (seconds + 30) + 1200)));

    const Backend backends[] = {{"software", false}, {"OpenGL", true}};
    Round rounds[2];
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        rounds[i] = measure(backends[i], appPath, seconds);
        const Round &r = rounds[i];
        ok &= r.ran && r.ours.impossible.isEmpty() && r.bare.impossible.isEmpty() && r.ours.wakeups <= 1.5 &&
              r.ours.cpuPercent < 0.3;
    }
    // A watched local site, with the code tab closed: the watcher knocks on it every 15 seconds
    // and should add nothing beyond those knocks. The server here is only listened on: the kernel
    // accepts the knocks without this process waking.
    if (rounds[0].ran) {
        QTcpServer site;
        if (!site.listen(QHostAddress::LocalHost)) {
            std::printf("idle with a watched port: could not listen on 127.0.0.1\n");
            ok = false;
        } else {
            {
                QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmorix"),
                                   QStringLiteral("Velmorix"));
                settings.setValue(QStringLiteral("siteWatch"), QStringList{QString::number(site.serverPort())});
            }
            std::printf("idle with port %d watched:\n", int(site.serverPort()));
            const Round watched = measure(backends[0], appPath, seconds);
            {
                QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmorix"),
                                   QStringLiteral("Velmorix"));
                settings.remove(QStringLiteral("siteWatch"));
            }
            // A knock every 15 seconds: a few wake-ups each (the timer, the connection, its
            // answer and the time limit's end), well under one a second on average.
            const double extra = watched.ran ? watched.ours.wakeups - rounds[0].ours.wakeups : 0;
            const bool watchOk = watched.ran && watched.ours.impossible.isEmpty() && extra <= 0.5;
            std::printf("idle wake-ups with a watched port: %.2f/s against %.2f/s without, %+.2f/s (budget +0.50/s) %s\n",
                        watched.ours.wakeups, rounds[0].ours.wakeups, extra, watchOk ? "ok" : "OVER");
            ok &= watchOk;
        }
    }
    // The desktop's calendars shown, 500 events over this month: the app keeps their events and
    // reads them again at the quarter hours and when they change, and should otherwise wake no
    // more often than without them.
    if (rounds[0].ran) {
        const auto calendarServiceRuns = [] {
            const QDBusConnection bus = QDBusConnection::sessionBus();
            return bus.isConnected() &&
                   bus.interface()->isServiceRegistered(QStringLiteral("org.gnome.evolution.dataserver.Calendar8")).value();
        };
        if (!calendarWritten) {
            std::printf("idle with a calendar: could not write the local calendar under XDG_DATA_HOME\n");
            ok = false;
        } else if (calendarServiceRuns()) {
            std::printf("idle with a calendar: the calendar service ran before the calendars were shown\n");
            ok = false;
        } else {
            {
                QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmorix"),
                                   QStringLiteral("Velmorix"));
                settings.setValue(QStringLiteral("showCalendarEvents"), true);
            }
            std::printf("idle with a calendar of %d events over the month:\n", kCalendarEvents);
            // The calendar service starts with the app and hands over its events: longer to settle.
            Round shown = measure(backends[0], appPath, seconds, 20);
            if (shown.ran && !calendarServiceRuns()) {
                shown.ours.impossible << QStringLiteral("the calendar service never ran: no calendar was read");
                std::printf("  IMPOSSIBLE (ours): %s\n", qPrintable(shown.ours.impossible.last()));
            }
            {
                QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmorix"),
                                   QStringLiteral("Velmorix"));
                settings.remove(QStringLiteral("showCalendarEvents"));
            }
            const double extra = shown.ran ? shown.ours.wakeups - rounds[0].ours.wakeups : 0;
            const bool calendarOk = shown.ran && shown.ours.impossible.isEmpty() && extra <= kCalendarBudget;
            std::printf("idle wake-ups with a calendar of %d events: %.2f/s against %.2f/s without, %+.2f/s (budget "
                        "%+.2f/s) %s\n",
                        kCalendarEvents, shown.ours.wakeups, rounds[0].ours.wakeups, extra, kCalendarBudget,
                        calendarOk ? "ok" : "OVER");
            if (shown.ran)
                std::printf("idle resident memory with a calendar of %d events: ours %.1f KiB, without %.1f KiB, ratio "
                            "%.2f (for comparison)\n",
                            kCalendarEvents, shown.ours.rssKiB, rounds[0].ours.rssKiB,
                            shown.ours.rssKiB / rounds[0].ours.rssKiB);
            ok &= calendarOk;
        }
    }
    // Memory against the bare window on the same backend is the budget; against the other
    // backend's it is shown for comparison.
    for (int i = 0; i < 2; ++i) {
        if (!rounds[i].ran)
            continue;
        for (int j = 0; j < 2; ++j) {
            if (!rounds[j].ran)
                continue;
            const QByteArray name = QByteArray("idle resident memory, ours on ") + backends[i].name +
                                    " against the bare window on " + backends[j].name;
            if (i == j)
                ok &=
                    velmorix::bench::report(name.constData(), rounds[i].ours.rssKiB, rounds[j].bare.rssKiB, 1.5, "KiB");
            else
                std::printf("%s: ours %.1f KiB, baseline %.1f KiB, ratio %.2f (for comparison)\n", name.constData(),
                            rounds[i].ours.rssKiB, rounds[j].bare.rssKiB,
                            rounds[i].ours.rssKiB / rounds[j].bare.rssKiB);
        }
    }
    return ok ? 0 : 1;
}
