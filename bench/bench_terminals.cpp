// One poll of the terminal tracker over 50 tmux panes: what it costs the main thread (starting the
// listing, then parsing and merging its outcome; tmux itself runs on the tracker's worker)
// against a bare `tmux list-panes -a` run of the same server.
#include "bench.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/resets.h"
#include "platform/fake/fakeplatform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    auto &fake = platform::installFake();
    QTemporaryDir dir(u"/tmp/vx.XXXXXX"_s);
    const QString socket = dir.path() + u"/tmux-%1/default"_s.arg(::getuid());
    QDir().mkpath(dir.path() + u"/tmux-%1"_s.arg(::getuid()));
    const auto tmux = [&](const QStringList &args) {
        QProcess p;
        p.start(u"tmux"_s, QStringList{u"-S"_s, socket} + args);
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    };
    tmux({u"new-session"_s, u"-d"_s, u"-s"_s, u"bench"_s, u"sleep 1000"_s});
    for (int i = 1; i < 50; ++i)
        tmux({u"new-window"_s, u"-t"_s, u"bench"_s, u"sleep 1000"_s});
    fake.terminals.socket = socket;

    auto &tc = TermCenter::instance();
    tc.setOn(true);
    while (!tc.loaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (tc.items().size() != 50)
        std::abort();

    // Two listings in turn, one pane's title changed, so that every merge has a change to apply.
    const RunOutcome first = Runner::exec(QStringList{u"tmux"_s, u"-S"_s, socket} + Term::listingArguments(), TermCenter::limit,
                                              QProcessEnvironment::systemEnvironment());
    RunOutcome second = first;
    second.text = QString(*first.text).replace(first.text->indexOf(u"sleep"_s), 5, u"sleeq"_s);
    // Starting a listing only posts it to the worker.
    double start = 1e300;
    for (int i = 0; i < 20; ++i) {
        while (tc.busy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        start = std::min(start, bench::bestOf(1, [&] { tc.refresh(); }));
    }
    while (tc.busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    tc.setOn(true); // the timer's ticks stay out of the measure: the fake clock does not move
    while (tc.busy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    int round = 0;
    const auto [merge, base] = bench::bestOfEach(
        20,
        [&] {
            // The outcome on the main thread: parsing 50 records and merging them.
            tc.received(++round % 2 ? second : first);
        },
        [&] {
            if (tmux({u"list-panes"_s, u"-a"_s}).count('\n') != 50)
                std::abort();
        });
    tmux({u"kill-server"_s});
    if (tc.items().size() != 50)
        std::abort();
    const double ours = start + merge;
    std::printf("one poll of 50 panes: %.3f ms of the main thread (start %.3f, merge %.3f), bare tmux list-panes %.2f ms\n",
                ours / 1000, start / 1000, merge / 1000, base / 1000);
    return bench::report("terminal poll, 50 panes (main thread)", ours, base, 0.5) && ours < 20000 ? 0 : 1;
}
