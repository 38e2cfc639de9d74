// A session bus without any Secret Service: the backend says so, and the hub keeps its key in
// the owner-only file instead.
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
#include <sys/stat.h>

using namespace velmorix;
using namespace Qt::StringLiterals;
using Outcome = platform::Keyring::Outcome;

// Asks the keyring directly, then follows the hub's fallback: its key must be valid, equal the
// file's content and stay the same after a reload.
class TestNoKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::installKeyringPlatform(); }

    void noServiceIsUnavailable() {
        std::optional<platform::Keyring::Lookup> got;
        QElapsedTimer t;
        t.start();
        platform::keyring().lookup(u"Velmorix"_s, u"hook"_s, [&](platform::Keyring::Lookup l) { got = l; });
        QVERIFY(QTest::qWaitFor([&] { return got.has_value(); }, 5000));
        QCOMPARE(got->outcome, Outcome::unavailable);
        // A tighter bound than the wait above, so a lookup that ends only by a long timeout fails
        // here.
        QVERIFY(t.elapsed() < 3000);
    }

    void hubKeepsItsKeyInTheFile() {
        const auto key = test::waitForKey(AgentHub::instance().hookKey());
        QVERIFY(key);
        QVERIFY(Hooks::validKey(*key));
        const QString path = appSupportFolder() + u"/hook-key"_s;
        QCOMPARE(test::readFile(path), key->toLatin1() + '\n');
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type but keeps setuid, setgid and sticky, so a bit beyond owner
        // read and write fails.
        QCOMPARE(st.st_mode & 07777, 0600u);
        AgentHub::instance().reload();
        // A fresh key here would no longer match hook commands built with the old one.
        QCOMPARE(test::waitForKey(AgentHub::instance().hookKey()), key);
    }
};

VELMORIX_DESKTOP_TEST_MAIN(TestNoKeyring)
#include "tst_nokeyring.moc"
