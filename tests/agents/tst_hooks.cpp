/*
 * Checks the strings that Hooks builds: the shell command an agent runs as a hook, the socket and
 * lock paths that it relies on, and the JSON bodies that allow or deny a permission request. No
 * server is started; each test calls Hooks directly and compares what comes back. command() gives
 * a value only when key and path are both acceptable, so the two data tables feed the validator
 * and command() the same inputs.
 */
#include "agents/Agents/hooks.h"
#include "testmain.h"

#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

class TestHooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandLine() {
        const QString key(48, u'a');
        QCOMPARE(
            Hooks::command(Agent::codex, key, u"/run/user/1000/velmorix/hooks.sock"_s).value(),
            u"t=$(ps -o tty= -p $PPID); curl -s --noproxy '*' --connect-timeout 1 -H 'Expect:' -H "
            "'Content-Type: application/json' -H 'X-Velmorix-Key: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' "
            "-H \"X-App: $__CFBundleIdentifier\" -H \"X-Tty: $t\" --data-binary @- "
            "--unix-socket '/run/user/1000/velmorix/hooks.sock' http://localhost/codex || true"_s);
        // Without a path argument the command uses the socket below XDG_RUNTIME_DIR.
        QVERIFY(Hooks::command(Agent::claude, key)
                    ->endsWith(u" --unix-socket '"_s + qEnvironmentVariable("XDG_RUNTIME_DIR") +
                               u"/velmorix/hooks.sock' http://localhost/claude || true"_s));
    }

    void socketFolderFollowsTheRuntimeFolder() {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        QVERIFY(!runtime.isEmpty());
        QCOMPARE(Hooks::socketPath(), QString::fromLocal8Bit(runtime) + u"/velmorix/hooks.sock"_s);
        QCOMPARE(Hooks::lockPath(), QString::fromLocal8Bit(runtime) + u"/velmorix/hooks.lock"_s);
        qunsetenv("XDG_RUNTIME_DIR");
        // The effective user id keeps the folders of two users in /tmp apart: user 1000 gets
        // /tmp/velmorix-1000.
        const QString fallback = u"/tmp/velmorix-"_s + QString::number(::geteuid());
        const QString folder = Hooks::socketFolder();
        // The variable is put back before the comparison, because a failing QCOMPARE returns at
        // once and later tests need it for the default path.
        qputenv("XDG_RUNTIME_DIR", runtime);
        QCOMPARE(folder, fallback);
    }

    void socketPathsAHookCommandCanCarry_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::addRow("plain") << u"/run/user/1000/velmorix/hooks.sock"_s << true;
        QTest::addRow("dots, dashes and underscores") << u"/tmp/vx.a_B-9/velmorix/hooks.sock"_s << true;
        // Linux gives sun_path 108 bytes, one of them for the closing NUL, so 1 + 106 = 107 is the
        // longest path that fits.
        QTest::addRow("107 bytes") << u"/"_s + QString(106, u'a') << true;
        QTest::addRow("108 bytes") << u"/"_s + QString(107, u'a') << false;
        QTest::addRow("relative") << u"run/velmorix/hooks.sock"_s << false;
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("root alone") << u"/"_s << false;
        QTest::addRow("quote") << u"/tmp/it's/hooks.sock"_s << false;
        QTest::addRow("blank") << u"/tmp/my run/hooks.sock"_s << false;
        QTest::addRow("dollar") << u"/tmp/$HOME/hooks.sock"_s << false;
        QTest::addRow("not ASCII") << u"/tmp/çalışma/hooks.sock"_s << false;
        QTest::addRow("line break") << u"/tmp/a\nb/hooks.sock"_s << false;
    }
    void socketPathsAHookCommandCanCarry() {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QCOMPARE(Hooks::validSocketPath(path), valid);
        // A refused path must yield no command at all, since it would stand between single quotes
        // in a shell command.
        QCOMPARE(Hooks::command(Agent::claude, QString(48, u'0'), path).has_value(), valid);
    }

    void keysOtherThan48LowerHexAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addRow("empty") << QString();
        QTest::addRow("47") << QString(47, u'0');
        QTest::addRow("49") << QString(49, u'0');
        // 47 digits and one more character have the right length, so here and in the next two rows
        // the character itself is the reason for the refusal.
        QTest::addRow("upper case") << QString(47, u'0') + u'A';
        QTest::addRow("quote") << QString(47, u'0') + u'\'';
        QTest::addRow("blank") << QString(47, u'0') + u' ';
    }
    void keysOtherThan48LowerHexAreRefused() {
        QFETCH(QString, key);
        QVERIFY(!Hooks::validKey(key));
        QCOMPARE(Hooks::command(Agent::claude, key), std::nullopt);
    }

    void decisionBodies() {
        QCOMPARE(Hooks::decisionReply(true),
                 R"({"hookSpecificOutput":{"decision":{"behavior":"allow"},"hookEventName":"PermissionRequest"}})");
        QCOMPARE(
            Hooks::decisionReply(false),
            R"({"hookSpecificOutput":{"decision":{"behavior":"deny","message":"The user denied this from Velmorix."},"hookEventName":"PermissionRequest"}})");
    }
};

VELMORIX_TEST_MAIN(TestHooks)
#include "tst_hooks.moc"
