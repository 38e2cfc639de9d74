// The Secret Service backend against a real gnome-keyring on a private session bus, and the
// hub's hook key kept there.
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hooks.h"
#include "app/core/json.h"
#include "keyringplatform.h"
#include "platform/clock.h"
#include "platform/fake/fakeplatform.h"
#include "platform/linux/secretkeyring.h"
#include "testmain.h"
#include "waitforkey.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

using namespace velmorix;
using namespace Qt::StringLiterals;
using Outcome = platform::Keyring::Outcome;

namespace {

// Turns the callback into a return value by running the event loop until it fires. A silence of 5
// seconds is reported as failed, the same outcome a refused lookup has, so callers that care must
// also measure time.
platform::Keyring::Lookup lookup(const QString &service, const QString &account) {
    std::optional<platform::Keyring::Lookup> got;
    platform::keyring().lookup(service, account, [&](platform::Keyring::Lookup l) { got = l; });
    if (!QTest::qWaitFor([&] { return got.has_value(); }, 5000))
        return {Outcome::failed, u"no answer"_s};
    return *got;
}

// False means either a refused store or no answer within 5 seconds.
bool store(const QString &service, const QString &account, const QString &secret) {
    std::optional<bool> got;
    platform::keyring().store(service, account, u"test item"_s, secret, [&](bool ok) { got = ok; });
    return QTest::qWaitFor([&] { return got.has_value(); }, 5000) && *got;
}

// Reads through a separate program, so a match proves the secret is really in the service. If the
// tool is absent or finds nothing the result is empty and the comparison fails.
QString secretTool(const QStringList &args) {
    QProcess p;
    p.start(u"secret-tool"_s, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Locks the whole login collection, not one item, and blocks until the service replies. The paths
// are wrapped as a typed list so that D-Bus sends them as an array of object paths.
void lockLogin() {
    auto msg = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                              u"org.freedesktop.Secret.Service"_s, u"Lock"_s);
    msg << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(u"/org/freedesktop/secrets/collection/login"_s)});
    QDBusConnection::sessionBus().call(msg);
}

} // namespace

class TestKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::installKeyringPlatform(); }

    void missingThenStoredThenFound() {
        QCOMPARE(lookup(u"Velmorix-test"_s, u"one"_s).outcome, Outcome::missing);
        QVERIFY(store(u"Velmorix-test"_s, u"one"_s, u"s3cret"_s));
        const auto found = lookup(u"Velmorix-test"_s, u"one"_s);
        QCOMPARE(found.outcome, Outcome::found);
        QCOMPARE(found.secret, u"s3cret"_s);
        // The item is the desktop's own: its tools find it by the same attributes.
        QCOMPARE(secretTool({u"lookup"_s, u"service"_s, u"Velmorix-test"_s, u"account"_s, u"one"_s}), u"s3cret"_s);
        // Both attributes must match: the service is known here, but not with this account.
        QCOMPARE(lookup(u"Velmorix-test"_s, u"other"_s).outcome, Outcome::missing);
    }

    void hubKeepsItsKeyInTheKeyring() {
        const auto key = test::waitForKey(AgentHub::instance().hookKey());
        QVERIFY(key);
        QVERIFY(Hooks::validKey(*key));
        QCOMPARE(secretTool({u"lookup"_s, u"service"_s, u"Velmorix"_s, u"account"_s, u"hook"_s}), *key);
        // The key must not also be written to a file.
        QVERIFY(!QFile::exists(appSupportFolder() + u"/hook-key"_s));
        // After a reload the hub has to come back with the same key and not generate another.
        AgentHub::instance().reload();
        QCOMPARE(test::waitForKey(AgentHub::instance().hookKey()), key);
    }
    // Last: unlocking again would need the password prompt.
    void lockedIsNoAnswerAndDoesNotWait() {
        // Stored while still unlocked, so the later failure comes from the lock and not from a
        // missing item.
        QVERIFY(store(u"Velmorix-test"_s, u"locked"_s, u"x"_s));
        lockLogin();
        QElapsedTimer t;
        t.start();
        QCOMPARE(lookup(u"Velmorix-test"_s, u"locked"_s).outcome, Outcome::failed);
        // The limit is below the helper's 5-second wait, so a lookup that never answers can't pass
        // as a prompt failure.
        QVERIFY2(t.elapsed() < 3000, "a locked keyring must not hold the caller");
        // A store into the locked keyring would need a prompt: it fails, within the deadline.
        t.restart();
        QVERIFY(!store(u"Velmorix-test"_s, u"new"_s, u"y"_s));
        QVERIFY(t.elapsed() < 3000);
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestKeyring)
#include "tst_keyring.moc"
