// The waiting agent's terminal on the real desktop: a tmux server on a private socket, an xterm
// attached to it under the private X server and window manager, and Ctrl+Alt+G pressed through
// XTest. The hot key switches the xterm's tmux client to the waiting session, selects the
// agent's pane and raises the xterm over the window that was in front.
#include "testmain.h"

#include "agents/Agents/agenthub.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/prefs.h"
#include "app/hotkey.h"
#include "platform/linux/linuxplatform.h"
#include "platform/terminals.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

QString run(const QStringList &argv) {
    QProcess p;
    p.start(argv.first(), argv.mid(1));
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void press(const QString &keys) { run({u"xdotool"_s, u"key"_s, u"--clearmodifiers"_s, keys}); }

} // namespace

class TestTerminals : public QObject {
    Q_OBJECT
    QString m_dir;
    QString m_socket;
    QProcess m_attached; // an xterm showing a tmux client
    QProcess m_other;    // an xterm with no tmux in it, in front at first

    QString tmux(const QStringList &args) { return run(QStringList{u"tmux"_s, u"-S"_s, m_socket} + args); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariable("DISPLAY").isEmpty(), "no private display");
        platform::install(platform::linuxPlatform());
        m_dir = run({u"mktemp"_s, u"-d"_s, u"/tmp/vx.XXXXXX"_s});
        qputenv("TMUX_TMPDIR", m_dir.toUtf8());
        m_socket = platform::terminals().defaultSocket();
        QCOMPARE(QProcess::execute(u"tmux"_s, {u"new-session"_s, u"-d"_s, u"-s"_s, u"alpha"_s, u"sh"_s}), 0);
        QCOMPARE(QProcess::execute(u"tmux"_s, {u"new-session"_s, u"-d"_s, u"-s"_s, u"beta"_s, u"sh"_s}), 0);
        tmux({u"split-window"_s, u"-t"_s, u"beta"_s, u"sh"_s}); // beta's active pane is its second
        m_attached.start(u"xterm"_s, {u"-e"_s, u"tmux"_s, u"-S"_s, m_socket, u"attach"_s, u"-t"_s, u"alpha"_s});
        QTRY_COMPARE_WITH_TIMEOUT(tmux({u"list-clients"_s, u"-F"_s, u"#{session_name}"_s}), u"alpha"_s, 10000);
        m_other.start(u"xterm"_s, {u"-e"_s, u"sleep"_s, u"1000"_s});
        QTRY_COMPARE_WITH_TIMEOUT(platform::terminals().activeWindowPid(), m_other.processId(), 10000);
        Prefs::instance().setHotkey(true);
        HotKey::instance().registerKeys();
        QVERIFY(HotKey::instance().refs().contains(6));
    }
    void cleanupTestCase() {
        m_other.kill();
        m_attached.kill();
        m_other.waitForFinished();
        m_attached.waitForFinished();
        tmux({u"kill-server"_s});
        QDir(m_dir).removeRecursively();
    }

    void hotKeyBringsTheWaitingAgentsPaneForward() {
        const QString agentTty = tmux({u"display"_s, u"-p"_s, u"-t"_s, u"beta:0.0"_s, u"#{pane_tty}"_s}).mid(5);
        QVERIFY(agentTty.startsWith(u"pts/"_s));
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        QTRY_VERIFY_WITH_TIMEOUT(tc.loaded() && tc.term(agentTty), 10000);
        QVERIFY(!tc.isFrontTab(agentTty)); // the other xterm is in front

        AgentSession waiting;
        waiting.id = u"claude-1"_s;
        waiting.tty = agentTty;
        waiting.state = AgentSession::State::waiting;
        waiting.at = QDateTime::currentDateTime();
        AgentHub::instance().storeSession(waiting);

        QSignalSpy ran(&HotKey::instance(), &HotKey::dispatched);
        press(u"ctrl+alt+g"_s);
        QTRY_COMPARE(ran.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(tmux({u"list-clients"_s, u"-F"_s, u"#{session_name} #{pane_tty}"_s}),
                                  u"beta /dev/"_s + agentTty, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(platform::terminals().activeWindowPid(), m_attached.processId(), 10000);
        // The next listing sees the pane in front of the active terminal.
        QTRY_VERIFY_WITH_TIMEOUT((tc.refresh(), tc.isFrontTab(agentTty)), 10000);
        AgentHub::instance().forget(waiting.id);
    }

    void ofSeveralWindowsOfOneTerminalTheOneOfTheSessionComesForward() {
        QCOMPARE(QProcess::execute(u"tmux"_s, {u"new-session"_s, u"-d"_s, u"-s"_s, u"gamma"_s, u"sh"_s}), 0);
        QProcess server;
        server.start(QStringLiteral(VELMORIX_TERM_SERVER), {m_socket, u"gamma"_s});
        QTRY_VERIFY_WITH_TIMEOUT(tmux({u"list-clients"_s, u"-F"_s, u"#{session_name}"_s}).contains(u"gamma"_s), 10000);
        const auto activeTitle = [] { return run({u"xdotool"_s, u"getactivewindow"_s, u"getwindowname"_s}); };
        QTRY_COMPARE_WITH_TIMEOUT(activeTitle(), u"another session — tmux"_s, 10000);
        auto &tc = TermCenter::instance();
        tc.setOn(true);
        const QString tty = tmux({u"display"_s, u"-p"_s, u"-t"_s, u"gamma"_s, u"#{pane_tty}"_s}).mid(5);
        QTRY_VERIFY_WITH_TIMEOUT(tc.term(tty).has_value(), 10000);
        tc.bringToFront(tty);
        QTRY_COMPARE_WITH_TIMEOUT(activeTitle(), u"gamma — tmux"_s, 10000);
        QCOMPARE(platform::terminals().activeWindowPid(), server.processId());
        server.kill();
        server.waitForFinished();
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestTerminals)
#include "tst_terminals.moc"
