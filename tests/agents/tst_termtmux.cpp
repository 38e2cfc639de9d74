// The terminal tracker against a real tmux server on a private socket.
#include "agents/Terminals/termcenter.h"
#include "app/core/resets.h"
#include "island/Requests/islandrequests.h"
#include "platform/linux/linuxterminals.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

// Starts the program directly, without a shell, and blocks for up to ten seconds. A program that
// fails to start gives an empty string, so callers notice a failure only by comparing the output.
// Trimming removes the final line feed. argv must not be empty.
QString run(const QStringList &argv, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(argv.first(), argv.mid(1));
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

int popups() {
    const auto &asked = islandRequests().recorded();
    return int(std::count_if(asked.begin(), asked.end(), [](const auto &r) {
        return r.kind == IslandRequests::Request::Kind::showPopup;
    }));
}

} // namespace

// All tests share one tmux server, and the TermCenter is a single instance, so each test starts
// from what init() restores and puts back what it changes on the server. The panes are %0 to %2,
// shells in window 0, and %3, a sleep in window 1, which is the current window at the start.
class TestTermTmux : public QObject {
    Q_OBJECT
    QString m_dir;    // the short folder of the server's socket
    QString m_socket; // the user's default socket under it
    // The index is also tmux's pane number, and the names lack /dev/.
    QStringList m_tty; // working long, working short, agent's, sleeping

    // Names the socket outright, so these calls reach the test's server whatever the environment
    // says.
    QString tmux(const QStringList &args) { return run(QStringList{u"tmux"_s, u"-S"_s, m_socket} + args); }
    // Types a printf into the pane's shell, whose output is the escape sequence that sets a title.
    // It therefore works only in panes 0 to 2, not in the sleeping one. The text goes into a
    // quoted printf format, so it may hold no single quote, percent sign or backslash. In the
    // target, %%1 with pane 0 becomes %0.
    void title(int pane, const QString &text) {
        tmux({u"send-keys"_s, u"-t"_s, u"%%1"_s.arg(pane), u"printf '\\033]2;%1\\007'"_s.arg(text), u"Enter"_s});
        // send-keys returns before the shell has run the line, so the title is asked for until it
        // has changed.
        QTRY_COMPARE(tmux({u"display"_s, u"-p"_s, u"-t"_s, u"%%1"_s.arg(pane), u"#{pane_title}"_s}), text);
    }
    // Waits for one listing that began after the call. A listing already under way could still
    // carry the titles from before a change.
    void poll() {
        auto &tc = TermCenter::instance();
        QTRY_VERIFY(!tc.busy()); // a tick of the timer may have started one already
        // Set up before refresh(), so that the signal cannot be missed.
        QSignalSpy listed(&tc, &TermCenter::listed);
        tc.refresh();
        QVERIFY(listed.wait(10000));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(terminalEventsAllowed(), "tmux must be installed");
        // A Unix socket path may hold only about a hundred bytes, which a deep temporary folder
        // could exceed.
        m_dir = run({u"mktemp"_s, u"-d"_s, u"/tmp/vx.XXXXXX"_s});
        // Has to come before defaultSocket() and the first tmux, because both work out the
        // socket's place from it. For user 1000 it is tmux-1000/default in this folder.
        qputenv("TMUX_TMPDIR", m_dir.toUtf8());
        m_socket = platform::LinuxTerminals().defaultSocket();
        QCOMPARE(m_socket, m_dir + u"/tmux-%1/default"_s.arg(::getuid()));
        auto env = QProcessEnvironment::systemEnvironment();
        // Started without -S on purpose of the check: the later calls name m_socket, so they find
        // this server only if tmux and defaultSocket() agree. A detached session has no terminal
        // to take its size from, hence -x and -y, with room for the splits.
        QVERIFY(QProcess::execute(u"tmux"_s, {u"new-session"_s, u"-d"_s, u"-s"_s, u"ci"_s, u"-x"_s, u"120"_s, u"-y"_s, u"30"_s, u"sh"_s}) == 0);
        tmux({u"split-window"_s, u"-t"_s, u"ci"_s, u"sh"_s});
        tmux({u"split-window"_s, u"-t"_s, u"ci"_s, u"sh"_s});
        tmux({u"new-window"_s, u"-t"_s, u"ci"_s, u"sleep 1000"_s});
        // Cuts the five characters of /dev/, so /dev/pts/3 is kept as pts/3.
        for (int pane = 0; pane < 4; ++pane)
            m_tty << tmux({u"display"_s, u"-p"_s, u"-t"_s, u"%%1"_s.arg(pane), u"#{pane_tty}"_s}).mid(5);
        QCOMPARE(m_tty.size(), 4);
        QVERIFY(m_tty.first().startsWith(u"pts/"_s));
    }
    void cleanupTestCase() {
        // The server goes first, while its socket is still there to reach it by.
        tmux({u"kill-server"_s});
        QDir(m_dir).removeRecursively();
    }
    void init() {
        platform::fake().reset();
        resetShared();
        // The platform is a fake, but it hands out the real socket, so the tracker's own tmux
        // commands run against the server above.
        platform::fake().terminals.socket = m_socket;
        // The runner lives on between tests. This line and the next undo the PATH and the short
        // limit that failuresKeepTheLists() sets.
        TermCenter::instance().runner().setEnvironment(QProcessEnvironment::systemEnvironment());
        TermCenter::instance().runner().setLimit(TermCenter::limit);
    }

    void socketAccess() {
        // The real Linux class, not the fake. Changing the user with setpriv below needs root.
        const platform::LinuxTerminals desk;
        QCOMPARE(desk.access(m_socket), platform::Terminals::Access::usable);
        QCOMPARE(desk.access(m_dir + u"/tmux-0/none"_s), platform::Terminals::Access::absent);
        // A server of another user: its socket is not ours, though root could open it.
        const QString other = run({u"mktemp"_s, u"-d"_s, u"/tmp/vx.XXXXXX"_s});
        // Gives every class of user all rights, so that user 65534 can create its socket folder
        // inside.
        QFile::setPermissions(other, QFileDevice::Permissions(0x7777));
        const int rc = QProcess::execute(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                                                        u"env"_s, u"TMUX_TMPDIR="_s + other, u"tmux"_s, u"new-session"_s, u"-d"_s, u"sh"_s});
        QCOMPARE(rc, 0);
        const QString theirs = other + u"/tmux-65534/default"_s;
        QCOMPARE(desk.access(theirs), platform::Terminals::Access::refused);
        QProcess::execute(u"setpriv"_s, {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"tmux"_s, u"-S"_s, theirs, u"kill-server"_s});
        QDir(other).removeRecursively();
        // The tracker run as another user meets our socket: it may not use it.
        QCOMPARE(run({u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s,
                      QStringLiteral(VELMORIX_TERM_PROBE), m_socket}),
                 u"refused"_s);
        // A socket left behind by a server that ended: nothing listens.
        const QString stale = m_dir + u"/stale"_s;
        // Binds without listening and exits, which leaves the socket file behind. Connecting to it
        // fails, and that has to read as absent, not as refused: refused is kept for a server that
        // may not be used.
        QVERIFY(QProcess::execute(u"python3"_s, {u"-c"_s, u"import socket,sys; s=socket.socket(socket.AF_UNIX); s.bind(sys.argv[1])"_s, stale}) == 0);
        QCOMPARE(desk.access(stale), platform::Terminals::Access::absent);
    }

    void listsEveryPane() {
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        QTRY_VERIFY(tc.loaded());
        QCOMPARE(tc.items().size(), 4);
        QStringList ttys;
        for (const Term &t : tc.items())
            ttys << t.tty;
        // The order counts as well: the tracker lists the panes as tmux does, by window and then
        // by pane.
        QCOMPARE(ttys, m_tty);
        const Term sleeper = *tc.term(m_tty[3]);
        QCOMPARE(sleeper.program, u"sleep"_s);
        QCOMPARE(sleeper.title, u"sleep"_s); // tmux's default title (the host name) reads as none
        QCOMPARE(sleeper.session, u"ci"_s);
        // The pane inherits the folder in which this test started the server.
        QCOMPARE(sleeper.folder, QDir::current().dirName());
        QVERIFY(sleeper.front); // the active pane of the active window
        QVERIFY(!tc.term(m_tty[0])->front);
        QVERIFY(tc.timer().isActive());
        // The list is polled every four seconds, and every two once it is visible.
        QCOMPARE(tc.timer().interval(), std::chrono::milliseconds(4000));
        tc.setVisible(true);
        QCOMPARE(tc.timer().interval(), std::chrono::milliseconds(2000));
    }

    void finishedUnseenAfterEightSeconds() {
        auto &tc = TermCenter::instance();
        // The fake clock moves only when told to, so eight seconds of work pass without waiting
        // and the limit can be tested closely from both sides.
        auto &clock = platform::fake().clock;
        TermCenter::Agents agents;
        // Makes pane 2 an agent's pane.
        agents.sessionForTty = [this](const QString &tty) { return tty == m_tty[2]; };
        tc.setAgents(agents);
        title(0, u"⠋ Fix tests"_s);
        title(1, u"⠙ Quick one"_s);
        title(2, u"⠹ Agent at work"_s);
        // Switched on after the titles are set, so the working spell of all three panes starts at
        // the same clock time.
        tc.setOn(true);
        QTRY_VERIFY(tc.loaded());
        for (int pane = 0; pane < 3; ++pane)
            QTRY_COMPARE(tc.term(m_tty[pane])->state, Term::State::working);

        clock.advance(7.9);
        title(1, u"✳ Quick one"_s);
        poll();
        QCOMPARE(tc.term(m_tty[1])->state, Term::State::ready);
        QVERIFY(tc.unseen().isEmpty()); // worked less than 8 s

        // 7.9 and 0.2 make 8.1 seconds, so panes 0 and 2 pass the limit that pane 1 missed.
        clock.advance(0.2);
        title(0, u"✳ Done"_s);
        title(2, u"✳ Agent done"_s);
        poll();
        QCOMPARE(tc.unseen(), (QStringList{m_tty[0], m_tty[2]}));
        QCOMPARE(popups(), 1); // the agent's pane is the hub's to announce
        QCOMPARE(islandRequests().recorded().last().popup->title, u"Done"_s);
        QCOMPARE(platform::fake().sounds.played, QStringList{u"Glass"_s});
        poll();
        QCOMPARE(popups(), 1); // once
        tc.setAgents({});
    }

    void bringsThePaneToTheFront() {
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        QTRY_VERIFY(tc.loaded());
        tc.markUnseen(m_tty[1]);
        const auto active = [this] { return tmux({u"display"_s, u"-p"_s, u"-t"_s, u"ci"_s, u"#{pane_tty}"_s}).mid(5); };
        QCOMPARE(active(), m_tty[3]);
        // Names that fitTty() rejects must do nothing at all: the mark stays and no request is
        // made.
        for (const QString &bad : {u"pts/1;x"_s, u"../pts/1"_s, u""_s, u"pts/"_s + QString(200, u'1')}) {
            tc.bringToFront(bad);
            QCOMPARE(tc.unseen(), QStringList{m_tty[1]});
        }
        QVERIFY(islandRequests().recorded().isEmpty());
        QSignalSpy listed(&tc, &TermCenter::listed);
        tc.bringToFront(m_tty[1]);
        QVERIFY(tc.unseen().isEmpty()); // at once, before tmux has answered
        QVERIFY(listed.wait(10000));     // the refresh after it
        QCOMPARE(active(), m_tty[1]);
        QVERIFY(tc.term(m_tty[1])->front);
        QVERIFY(!tc.term(m_tty[3])->front);
        // Makes the sleeping pane's window current again, as initTestCase() left it and as this
        // test expects at its start.
        tmux({u"select-window"_s, u"-t"_s, u"ci:1"_s});
    }

    void failuresKeepTheLists_data() {
        QTest::addColumn<QString>("path");
        QTest::addRow("tmux missing from PATH") << u"/nonexistent"_s;
        QTest::addRow("tmux hangs") << u"hang"_s;
    }
    void failuresKeepTheLists() {
        QFETCH(QString, path);
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        QTRY_VERIFY(tc.loaded());
        tc.markUnseen(m_tty[0]);
        // A copy to compare with: a failed listing must not be taken for an empty one, which would
        // clear the rows and marks.
        const QList<Term> before = tc.items();
        QTemporaryDir bin;
        if (path == u"hang"_s) {
            path = bin.path();
            test::writeFile(path + u"/tmux"_s, "#!/bin/sh\nsleep 30\n");
            QFile::setPermissions(path + u"/tmux"_s, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
        }
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PATH"_s, path);
        tc.runner().setEnvironment(env);
        tc.runner().setLimit(std::chrono::milliseconds(300));
        QElapsedTimer took;
        took.start();
        tc.refresh();
        QVERIFY(tc.busy());
        QTRY_VERIFY(!tc.busy());
        QVERIFY(took.elapsed() < 5000);
        QCOMPARE(tc.items(), before);
        QCOMPARE(tc.unseen(), QStringList{m_tty[0]});
        QVERIFY(!tc.refused());
        // The timer keeps running, so the next tick tries again without the user.
        QVERIFY(tc.timer().isActive());
    }

    // The two answers differ: refused keeps the rows and marks but stops the timer, while absent
    // empties both and keeps polling, so that a server started later is found.
    void refusedAndNotRunning() {
        auto &tc = TermCenter::instance();
        auto &desk = platform::fake().terminals;
        tc.setOn(true);
        QTRY_VERIFY(tc.loaded());
        tc.markUnseen(m_tty[0]);
        desk.answer = platform::Terminals::Access::refused;
        tc.refresh();
        QTRY_VERIFY(tc.refused());
        QVERIFY(!tc.timer().isActive());
        QCOMPARE(tc.items().size(), 4); // kept
        QCOMPARE(tc.unseen(), QStringList{m_tty[0]});
        desk.answer = platform::Terminals::Access::absent;
        tc.reschedule(); // "Try again"
        QTRY_VERIFY(!tc.refused());
        QTRY_VERIFY(tc.items().isEmpty());
        QVERIFY(tc.unseen().isEmpty());
        // Having no server is an answer too, so the list counts as loaded, only empty.
        QVERIFY(tc.loaded());
        QVERIFY(tc.timer().isActive());
    }

    void switchingOffForgets() {
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        QTRY_VERIFY(tc.loaded());
        tc.markUnseen(m_tty[0]);
        // Leaves a listing under way, so that its result arrives after the switch-off.
        tc.refresh();
        QVERIFY(tc.busy());
        tc.setOn(false);
        QVERIFY(tc.items().isEmpty());
        QVERIFY(tc.unseen().isEmpty());
        QVERIFY(!tc.loaded());
        QVERIFY(!tc.timer().isActive());
        QTRY_VERIFY(!tc.busy()); // the late result clears busy and nothing else
        QVERIFY(tc.items().isEmpty());
        QVERIFY(!tc.loaded());
    }

    void goToWaiting() {
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        QTRY_VERIFY(tc.loaded());
        QString part;
        TermCenter::Agents agents;
        QList<TermCenter::WaitingAgent> waiting;
        // Captured by reference, so the assignment further down takes effect without another
        // setAgents().
        agents.waiting = [&] { return waiting; };
        agents.showPart = [&](const QString &p) { part = p; };
        tc.setAgents(agents);
        // nothing waits: the code tab's terminals section
        tc.goToWaiting();
        QCOMPARE(part, u"terminals"_s);
        QCOMPARE(islandRequests().recorded().last().kind, IslandRequests::Request::Kind::toggle);
        // an unseen pane: the one marked last
        tc.markUnseen(m_tty[0]);
        tc.markUnseen(m_tty[2]);
        QSignalSpy listed(&tc, &TermCenter::listed);
        tc.goToWaiting();
        QVERIFY(listed.wait(10000));
        QCOMPARE(tmux({u"display"_s, u"-p"_s, u"-t"_s, u"ci"_s, u"#{pane_tty}"_s}).mid(5), m_tty[2]);
        // two agents waiting since the same moment: the first of the hub's
        const QDateTime at = platform::fake().clock.now();
        // The latest moment wins: pane 3 has waited five seconds longer and loses, and the tie
        // between panes 1 and 0 goes to the one listed first.
        waiting = {{QString(), m_tty[1], at}, {QString(), m_tty[0], at}, {QString(), m_tty[3], at.addSecs(-5)}};
        tc.goToWaiting();
        QVERIFY(listed.wait(10000));
        QCOMPARE(tmux({u"display"_s, u"-p"_s, u"-t"_s, u"ci"_s, u"#{pane_tty}"_s}).mid(5), m_tty[1]);
        // The callbacks refer to locals of this function, so the tracker must drop them before it
        // returns.
        tc.setAgents({});
        tmux({u"select-window"_s, u"-t"_s, u"ci:1"_s});
    }
};

VELMORIX_TEST_MAIN(TestTermTmux)
#include "tst_termtmux.moc"
