/*
 * Checks how an agent's folder is asked for, recognised, remembered and forgotten, and what text a
 * user gets for setting the hooks up by hand. The tests make real folders under the home and look
 * at the outcome through the settings file and the clipboard. init() runs before each test, sets
 * the language back to English and deletes the whole home folder, so HOME has to point at a
 * scratch folder before the tests start.
 */
#include "agents/Agents/hookfiles.h"
#include "agents/Agents/linking.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>

using namespace velmorix;
using namespace Qt::StringLiterals;

// QTest keeps data columns as metatypes, which is how an Agent gets from addColumn to QFETCH. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(velmorix::Agent)

namespace {
const QString key = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;
}

class TestLinking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Language::instance().apply(); }
    void init() {
        Prefs::instance().setLanguage(u"en"_s);
        QDir(QDir::homePath()).removeRecursively();
        QDir().mkpath(QDir::homePath());
    }

    void theFolderDialog_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QString>("accept");
        QTest::addColumn<QString>("message");
        QTest::addRow("claude")
            << u"en"_s << Agent::claude << u"Connect"_s
            << u"Velmorix adds its own lines to settings.json in the .claude folder and keeps a backup next to it. "
               "Just press Connect."_s;
        QTest::addRow("codex, Turkish")
            << u"tr"_s << Agent::codex << u"Bağla"_s
            << u"Velmorix, .codex klasöründeki hooks.json dosyasına kendi satırlarını ekler, yanına yedek bırakır. "
               "Bağla'ya basman yeter."_s;
    }
    void theFolderDialog() {
        QFETCH(QString, language);
        QFETCH(Agent, agent);
        QFETCH(QString, accept);
        QFETCH(QString, message);
        Prefs::instance().setLanguage(language);
        const auto r = linking::folderRequest(agent);
        // init() left the home empty, so the dialog is expected to start at the agent's folder
        // even when that doesn't exist yet.
        QCOMPARE(r.start, qEnvironmentVariable("HOME") + u'/' + Hooks::folderName(agent));
        QCOMPARE(r.accept, accept);
        QCOMPARE(r.message, message);
        QVERIFY(r.showHidden);
    }

    void whichFoldersWillDo() {
        const QString home = QDir::homePath();
        QDir().mkpath(home + u"/.codex-copy"_s);
        QDir().mkpath(home + u"/work/conf"_s);
        test::writeFile(home + u"/work/conf/settings.json"_s, "{}");
        QDir().mkpath(home + u"/elsewhere"_s);
        QVERIFY(linking::isAgentFolder(Agent::codex, home + u"/.codex-copy"_s)); // named like it: not looked into
        QVERIFY(linking::isAgentFolder(Agent::claude, home + u"/work/conf"_s));  // holds settings.json
        // A settings.json speaks for Claude only: the same folder is refused for Codex, as it has
        // neither the name nor a hooks.json.
        QVERIFY(!linking::isAgentFolder(Agent::codex, home + u"/work/conf"_s));
        QVERIFY(!linking::isAgentFolder(Agent::claude, home + u"/elsewhere"_s));
        QCOMPARE(linking::wrongFolderText(Agent::claude), u"That isn't the .claude folder."_s);
        Prefs::instance().setLanguage(u"tr"_s);
        QCOMPARE(linking::wrongFolderText(Agent::codex), u"Bu, .codex klasörü değil."_s);
    }

    void theSetupPrompt() {
        const QString prompt = linking::setupPrompt(Agent::codex, key);
        // Merging into nullopt, no file at all, gives the bare hooks that the prompt has to quote.
        const QString json = QString::fromUtf8(Hooks::merge(std::nullopt, Agent::codex, key));
        QCOMPARE(prompt, u"Merge these hooks into ~/.codex/hooks.json. Keep everything that is already there, make a "
                         "backup first, and show me the result.\n\n```json\n"_s +
                             json + u"```"_s);
        // The closing fence is appended straight after the JSON, so only this last newline puts it
        // on a line of its own.
        QVERIFY(json.endsWith(u"}\n"_s));
        // With an empty key the block stays empty: the closing fence follows the opening one
        // directly.
        QVERIFY(linking::setupPrompt(Agent::claude, u""_s).endsWith(u"```json\n```"_s));
    }

    void theCopyIsMarkedSecret() {
        linking::copySecret(u"with the key"_s);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), u"with the key"_s);
        // Clipboard managers that know this KDE type keep such an entry out of their history.
        QCOMPARE(data->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
    }

    void theFolderIsKeptUnderTheHome() {
        const QString folder = QDir::homePath() + u"/.claude"_s;
        QDir().mkpath(folder);
        linking::rememberFolder(Agent::claude, folder);
        // Stored with ~ for the home and expanded again when read, as the next check shows.
        QCOMPARE(openSettingsFile()->value(u"agentFolder.claude"_s).toString(), u"~/.claude"_s);
        QCOMPARE(linking::rememberedFolder(Agent::claude), folder);
        QCOMPARE(linking::rememberedFolder(Agent::codex), std::nullopt);
        QDir(folder).removeRecursively();
        QCOMPARE(linking::rememberedFolder(Agent::claude), std::nullopt); // gone: does not resolve
        // A folder outside the home comes back as it was given.
        linking::rememberFolder(Agent::codex, u"/tmp"_s);
        QCOMPARE(linking::rememberedFolder(Agent::codex), u"/tmp"_s);
        linking::forgetFolder(Agent::codex);
        // Forgetting takes the entry itself out, where an empty value would still be contained.
        QVERIFY(!openSettingsFile()->contains(u"agentFolder.codex"_s));
    }
};

VELMORIX_TEST_MAIN(TestLinking)
#include "tst_linking.moc"
