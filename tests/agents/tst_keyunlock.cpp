// A keyring that is locked when Velmorix starts, unlocked later through the Secret Service's own
// calls on a real gnome-keyring: the hook server comes up by itself and answers the real hook
// command.
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hooks.h"
#include "app/core/json.h"
#include "keyringplatform.h"
#include "testmain.h"
#include "waitforkey.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

const QString secrets = u"org.freedesktop.secrets"_s;
const QString login = u"/org/freedesktop/secrets/collection/login"_s;

QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &args) {
    auto msg = QDBusMessage::createMethodCall(secrets, path, interface, method);
    msg.setArguments(args);
    return QDBusConnection::sessionBus().call(msg, QDBus::Block, 5000);
}

bool locked() {
    const QDBusMessage reply = call(login, u"org.freedesktop.DBus.Properties"_s, u"Get"_s,
                                    {u"org.freedesktop.Secret.Collection"_s, u"Locked"_s});
    return reply.type() != QDBusMessage::ReplyMessage ||
           reply.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

void lockLogin() {
    call(u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s, u"Lock"_s,
         {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(login)})});
}

/// gnome-keyring's own unlock with the password (what its login integration does): a plain
/// session, then the password as a secret of that session.
QString unlockLogin(const QByteArray &password) {
    const QDBusMessage session = call(u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service"_s,
                                      u"OpenSession"_s, {u"plain"_s, QVariant::fromValue(QDBusVariant(QString()))});
    if (session.type() != QDBusMessage::ReplyMessage)
        return session.errorMessage();
    QDBusArgument secret;
    secret.beginStructure();
    secret << session.arguments().value(1).value<QDBusObjectPath>() << QByteArray() << password << u"text/plain"_s;
    secret.endStructure();
    const QDBusMessage reply =
        call(u"/org/freedesktop/secrets"_s, u"org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"_s,
             u"UnlockWithMasterPassword"_s, {QVariant::fromValue(QDBusObjectPath(login)), QVariant::fromValue(secret)});
    return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
}

bool store(const QString &secret) {
    std::optional<bool> got;
    platform::keyring().store(HookKey::service, HookKey::account, u"Velmorix hook key"_s, secret,
                              [&](bool ok) { got = ok; });
    return QTest::qWaitFor([&] { return got.has_value(); }, 5000) && *got;
}

} // namespace

class TestKeyUnlock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::installKeyringPlatform(); }

    void unlockingBringsTheServerUpWithoutARestart() {
        const QString key = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;
        QVERIFY(store(key));
        lockLogin();
        QVERIFY(locked());

        // start-up with the keyring locked: no key, no server, the error line and its button
        auto &hub = AgentHub::instance();
        hub.setLinked(Agent::claude, true);
        QTRY_VERIFY(hub.keyMissing());
        QVERIFY(!hub.server().listening());
        QVERIFY(hub.errorText().contains(u"keyring"_s));
        QVERIFY(!QFile::exists(appSupportFolder() + u"/hook-key"_s)); // no other key was made

        // unlocked by the desktop: the keyring's own signal brings the server up, long before
        // the 20-second retry would
        QElapsedTimer t;
        t.start();
        QCOMPARE(unlockLogin("ci-pass"), QString());
        QVERIFY(!locked());
        QTRY_VERIFY_WITH_TIMEOUT(hub.server().listening(), 10000);
        QVERIFY2(t.elapsed() < 15000, "the server came up on the timer, not on the keyring's word");
        QVERIFY(!hub.keyMissing());
        QCOMPARE(hub.errorText(), QString());
        QCOMPARE(test::waitForKey(hub.hookKey()), key);

        // and answers the real hook command
        QProcess hook;
        hook.start(u"bash"_s, {u"-c"_s, Hooks::command(Agent::claude, key).value()});
        hook.write(R"({"session_id":"unlocked","hook_event_name":"UserPromptSubmit","cwd":"/w/app","prompt":"go"})");
        hook.closeWriteChannel();
        QVERIFY(QTest::qWaitFor([&] { return hook.state() == QProcess::NotRunning; }, 10000));
        QCOMPARE(hook.exitCode(), 0);
        QVERIFY(std::any_of(hub.sessions().begin(), hub.sessions().end(),
                            [](const AgentSession &s) { return s.id == u"claudeunlocked"; }));
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestKeyUnlock)
#include "tst_keyunlock.moc"
