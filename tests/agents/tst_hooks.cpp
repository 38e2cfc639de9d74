#include "hooks.h"
#include "testmain.h"

using namespace velmorix;
using namespace Qt::StringLiterals;

class TestHooks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandLine() {
        const QString key(48, u'a');
        QCOMPARE(
            Hooks::command(Agent::codex, key).value(),
            u"t=$(ps -o tty= -p $PPID); curl -s --noproxy '*' --connect-timeout 1 -H 'Expect:' -H "
            "'Content-Type: application/json' -H 'X-Velmorix-Key: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' "
            "-H \"X-App: $__CFBundleIdentifier\" -H \"X-Tty: $t\" --data-binary @- "
            "http://127.0.0.1:47821/codex || true"_s);
        QVERIFY(Hooks::command(Agent::claude, key)->endsWith(u":47821/claude || true"_s));
    }

    void keysOtherThan48LowerHexAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::addRow("empty") << QString();
        QTest::addRow("47") << QString(47, u'0');
        QTest::addRow("49") << QString(49, u'0');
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
