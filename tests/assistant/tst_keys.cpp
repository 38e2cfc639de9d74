// The web brains' API keys in a real gnome-keyring on a private session bus: kept under
// "Velmorix API", replaced in place, read again by a new process, removed, refused by a locked
// keyring without losing the old key, and never written anywhere else or printed.
#include "app/core/json.h"
#include "assistant/assistant.h"
#include "replayserver.h"
#include "testmain.h"
#include "tests/agents/keyringplatform.h"

#include <QtCore/QDirIterator>
#include <QtCore/QProcess>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

const QString key = u"sk-ant-api03-Zq8xKeyringOnly-4711x"_s;

QString secretTool(const QStringList &args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels); // search prints the attributes on stderr
    p.start(u"secret-tool"_s, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
QString stored(const QString &account) {
    return secretTool({u"lookup"_s, u"service"_s, u"Velmorix API"_s, u"account"_s, account});
}

void lockLogin() {
    auto msg = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                              u"org.freedesktop.Secret.Service"_s, u"Lock"_s);
    msg << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(u"/org/freedesktop/secrets/collection/login"_s)});
    QDBusConnection::sessionBus().call(msg);
}

/// A second run of the program: reads the stored key at start and asks a question with it
/// against a server that answers, then echoes the key in an error.
int childRun() {
    test::installKeyringPlatform();
    test::ReplayServer server;
    qputenv("VELMORIX_API_BASE", server.base());
    test::ReplayServer::Reply answer;
    answer.pieces = {"data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"Hi.\"}}\n",
                     "data: {\"type\":\"message_stop\"}\n"};
    test::ReplayServer::Reply echo;
    echo.status = 400;
    echo.pieces = {"{\"error\":{\"message\":\"invalid x-api-key " + key.toLatin1() + "\"}}"};
    server.replies = {answer, echo};
    auto &a = Assistant::instance();
    a.setBrain(Brain::claude);
    if (!QTest::qWaitFor([&] { return a.ready(); }, 5000))
        return 2;
    a.ask(u"Hello"_s);
    if (!QTest::qWaitFor([&] { return !a.streaming(); }, 5000) || !a.error().isEmpty())
        return 3;
    a.ask(u"Again"_s);
    if (!QTest::qWaitFor([&] { return !a.streaming(); }, 5000))
        return 4;
    // What a user would see, printed as a program might.
    qInfo("%s", qPrintable(a.error()));
    qWarning("%s", qPrintable(a.turns().last().text));
    const bool sent = server.requests.size() == 2 && server.requests[0].header("x-api-key") == key.toLatin1();
    return sent && a.error() == u"Anthropic (400): invalid x-api-key "_s ? 0 : 5;
}

} // namespace

class TestKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::installKeyringPlatform(); }

    void keptInTheKeyringAndReadByTheNextRun() {
        auto &a = Assistant::instance();
        QTRY_VERIFY(!a.hasKey(u"claude"_s));
        a.saveKeyFor(u"claude"_s, u"sk-first-one"_s);
        QTRY_VERIFY(a.hasKey(u"claude"_s));
        a.saveKeyFor(u"claude"_s, key);
        QTRY_COMPARE(a.storedKey(Brain::claude), key);
        QCOMPARE(stored(u"claude"_s), key);
        // Replaced in place: one item under the account.
        const QString all = secretTool({u"search"_s, u"--all"_s, u"service"_s, u"Velmorix API"_s});
        QCOMPARE(all.count(u"attribute.account = claude"_s), 1);

        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VELMORIX_KEYS_CHILD"_s, u"1"_s);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath());
        QVERIFY(child.waitForFinished(20000));
        const QByteArray out = child.readAllStandardOutput(), err = child.readAllStandardError();
        QCOMPARE(child.exitCode(), 0);
        QVERIFY2(err.contains("Hi."), err.constData()); // it did print
        QVERIFY(!out.contains(key.toLatin1()) && !err.contains(key.toLatin1()));
        QVERIFY(!out.contains("sk-ant") && !err.contains("sk-ant"));
    }

    void nowhereElse() {
        // The settings file, the data folder and everything else under HOME but the keyring's own store.
        const QString keyrings = QDir::homePath() + u"/.local/share/keyrings"_s;
        int files = 0;
        for (QDirIterator it(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            if (path.startsWith(keyrings))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            ++files;
            QVERIFY2(!f.readAll().contains(key.toLatin1()), qPrintable(path));
        }
        QVERIFY(files > 0); // the settings file at least
        QVERIFY(QFile::exists(openSettingsFile()->fileName()));
    }

    void forgottenIsGone() {
        auto &a = Assistant::instance();
        a.saveKeyFor(u"gpt"_s, u"sk-gpt-forget"_s);
        QTRY_VERIFY(a.hasKey(u"gpt"_s));
        a.forgetBrain(u"gpt"_s);
        QTRY_VERIFY(!a.hasKey(u"gpt"_s));
        QCOMPARE(stored(u"gpt"_s), QString());
        QVERIFY(!a.hasConsentFor(u"gpt"_s));
    }

    // Last: unlocking again would need the password prompt.
    void lockedKeyringKeepsTheOldKey() {
        auto &a = Assistant::instance();
        a.setBrain(Brain::claude);
        QTRY_VERIFY(a.ready());
        lockLogin();
        a.saveKey(u"sk-after-lock"_s);
        QTRY_COMPARE_WITH_TIMEOUT(a.error(), u"The key couldn't be saved to the keyring."_s, 5000);
        QCOMPARE(a.storedKey(Brain::claude), key);
        QVERIFY(a.ready());
    }
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setApplicationName(u"velmorix-test"_s);
    if (qEnvironmentVariableIsSet("VELMORIX_KEYS_CHILD"))
        return childRun();
    TestKeys t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keys.moc"
