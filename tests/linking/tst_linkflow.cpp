// Linking an agent through the hub, and one permission request end to end: the hook command
// that linking wrote, run by bash, waits for the code tab's answer.
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hookfiles.h"
#include "agents/Agents/hooks.h"
#include "agents/Agents/linking.h"
#include "app/core/json.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "island/Island/island.h"
#include "island/Island/islandcontroller.h"
#include "island/Island/islandside.h"
#include "linkfixture.h"
#include "viewhost.h"
#include "testmain.h"
#include "waitforkey.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtGui/QClipboard>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

using test::readJson;
using test::serverListens;
QString permissionCommand(const json &root) { return test::ownCommand(root, "PermissionRequest"); }
QQuickItem *find(QQuickItem *root, const QString &name) { return test::findItem(root, name, false); }

QString home() { return QDir::homePath(); }
QString claudeFolder() { return home() + u"/.claude"_s; }
QString claudeSettings() { return claudeFolder() + u"/settings.json"_s; }

// Counts our handlers over all events, going from "hooks" to each event's list, to its groups, to
// their handlers. With two events, one holding our handler and one holding ours beside the user's,
// the result is 2. A file without "hooks" gives 0.
int ownHandlers(const json &root) {
    int n = 0;
    const auto hooks = root.find("hooks");
    if (hooks == root.end())
        return 0;
    // Iterating a JSON object yields its values, so each list belongs to one event. Values of
    // another shape are passed over, which lets the count run on files that also hold the user's
    // own entries.
    for (const json &list : *hooks)
        if (list.is_array())
            for (const json &group : list)
                if (const auto handlers = group.find("hooks"); handlers != group.end())
                    for (const json &h : *handlers)
                        n += Hooks::isOwnHandler(h);
    return n;
}

} // namespace

// The hub, the island, the preferences and the fake platform are shared by all tests here, so
// init() has to bring each one back to a known state. Qt Test runs the slots in the order they are
// declared, and the first test depends on that.
class TestLinkFlow : public QObject {
    Q_OBJECT

    void resetHub() {
        // Both loops ask the hub again for its first entry on each turn, because removing one
        // changes the list. Links are cleared with setLinked() instead of disconnectAgent(), which
        // would report an error for a settings file that a test left broken. The error is cleared
        // last, so nothing from the steps before it remains.
        auto &hub = AgentHub::instance();
        while (!hub.approvals().isEmpty())
            hub.removeApproval(hub.approvals().first().id, false);
        while (!hub.sessions().isEmpty())
            hub.forget(hub.sessions().first().id);
        for (Agent a : agents::all())
            hub.setLinked(a, false);
        hub.setError(std::nullopt);
    }

private Q_SLOTS:
    void initTestCase() {
        installIsland(); // the hub opens the island on "code"
        Language::instance().apply();
    }

    void init() {
        // Tests count on an empty request list and on no prepared folder answer:
        // cancellingChangesNothing() expects exactly one request and gets its cancel from the
        // missing answer.
        platform::fake().reset();
        Prefs::instance().setLanguage(u"en"_s);
        resetHub();
        // A remembered folder is kept in the settings file as agentFolder.<agent> and would
        // otherwise carry over into the next test.
        for (Agent a : agents::all())
            linking::forgetFolder(a);
        // These folders are really deleted and made anew before every test, so the home folder
        // must be a disposable one. They have to exist again afterwards, because connecting stops
        // before the dialog when the agent's folder is missing.
        QDir(claudeFolder()).removeRecursively();
        QDir(home() + u"/.codex"_s).removeRecursively();
        QDir().mkpath(claudeFolder());
        QDir().mkpath(home() + u"/.codex"_s);
        // Several tests tell success from silence by whether the island has opened, so it must
        // start closed.
        IslandController::instance().close();
    }

    // Runs first: the hub has not read its key yet, and the keyring is locked.
    void aKeyThatCouldNotBeKeptLinksNothing() {
        platform::fake().keyring.locked = true;
        // A valid answer is prepared, so the missing key is the only thing that can stop the link.
        platform::fake().folderPicker.answer = claudeFolder();
        auto &hub = AgentHub::instance();
        hub.connectAgent(Agent::claude);
        QCOMPARE(hub.errorText(), u"Velmorix couldn't keep its hook key, so nothing was changed."_s);
        QVERIFY(platform::fake().folderPicker.requests.isEmpty()); // not even asked for the folder
        QVERIFY(!QFile::exists(claudeSettings()));
        QVERIFY(hub.linked().isEmpty());
        QVERIFY(Island::instance().isOpen());
        QCOMPARE(Island::instance().tab(), Tab::code);

        // The prompt contains the key, so copying it has to fail in the same way: no link, and no
        // prompt text on the clipboard.
        hub.copySetupPrompt(Agent::codex);
        QVERIFY(hub.linked().isEmpty());
        QVERIFY(!QGuiApplication::clipboard()->text().contains(u"hooks.json"_s));
    }

    void connectingInstallsKeepsTheFolderAndLinks() {
        auto &hub = AgentHub::instance();
        // Left here to see that a successful connect clears it.
        hub.setError(u"an earlier failure"_s);
        platform::fake().folderPicker.answer = claudeFolder();
        // The overload taking a name puts the work off to the event loop, so no request exists
        // right after the call. The overload taking an Agent does it before returning, which is
        // why other tests check its results at once.
        hub.connectAgent(u"claude"_s); // from a button: once the click has been handled
        QVERIFY(platform::fake().folderPicker.requests.isEmpty());
        QTRY_COMPARE(platform::fake().folderPicker.requests.size(), 1);
        // the port may be busy for a moment (another program's); the link itself did not fail
        QVERIFY2(hub.errorText().isEmpty() || hub.errorText().startsWith(u"Port "_s), qPrintable(hub.errorText()));
        const auto &asked = platform::fake().folderPicker.requests;
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].start, claudeFolder());
        QCOMPARE(asked[0].accept, u"Connect"_s);
        QVERIFY(asked[0].showHidden);
        QCOMPARE(ownHandlers(readJson(claudeSettings())), 6);
        // The folder is stored with the home part shortened to "~", not as the absolute path that
        // the picker returned.
        QCOMPARE(openSettingsFile()->value(u"agentFolder.claude"_s).toString(), u"~/.claude"_s);
        QCOMPARE(openSettingsFile()->value(u"agents"_s).toStringList(), QStringList{u"claude"_s});
        QCOMPARE(hub.linkedList(), QStringList{u"claude"_s});
        QVERIFY(Island::instance().isOpen());
        QCOMPARE(Island::instance().tab(), Tab::code);
    }

    void cancellingChangesNothing() {
        auto &hub = AgentHub::instance();
        hub.connectAgent(Agent::codex); // the fake answers none: cancelled
        QCOMPARE(platform::fake().folderPicker.requests.size(), 1);
        QVERIFY(hub.linked().isEmpty());
        // Cancelling is not a failure: no error is set, and the island stays closed because there
        // is nothing to tell.
        QCOMPARE(hub.errorText(), QString());
        QVERIFY(!Island::instance().isOpen());
    }

    void aFolderThatIsNotTheAgentsIsRefused() {
        auto &hub = AgentHub::instance();
        // The folder exists, so the refusal comes from it being the wrong one and not from a
        // missing path.
        QDir().mkpath(home() + u"/projects"_s);
        platform::fake().folderPicker.answer = home() + u"/projects"_s;
        hub.connectAgent(Agent::codex);
        QCOMPARE(hub.errorText(), u"That isn't the .codex folder."_s);
        QVERIFY(!QFile::exists(home() + u"/projects/hooks.json"_s));
        QVERIFY(hub.linked().isEmpty());
        QVERIFY(Island::instance().isOpen());
        QCOMPARE(Island::instance().tab(), Tab::code);
    }

    void anAgentThatNeverRanIsToldBeforeTheDialog_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<QString>("text");
        QTest::addRow("claude") << u"en"_s << u"claude"_s
                                << u"There is no .claude folder yet. Claude Code makes it the first time it runs: "
                                   "start it once, then press Connect."_s;
        // The whole text is compared, so this row also shows that the message follows the chosen
        // language and names the other agent and its folder.
        QTest::addRow("codex, Turkish")
            << u"tr"_s << u"codex"_s
            << u".codex klasörü henüz yok. Codex onu ilk çalıştığında oluşturur: bir kez başlat, sonra Bağla'ya bas."_s;
    }
    void anAgentThatNeverRanIsToldBeforeTheDialog() {
        QFETCH(QString, language);
        QFETCH(QString, agent);
        QFETCH(QString, text);
        Prefs::instance().setLanguage(language);
        // init() has just made this folder; removing it puts the agent back to never having run.
        // For "claude" the path is ~/.claude.
        QDir(home() + u"/."_s + agent).removeRecursively();
        auto &hub = AgentHub::instance();
        // Were the dialog asked, it would get an answer, so the empty request list below shows
        // that the check comes before it.
        platform::fake().folderPicker.answer = home();
        hub.connectAgent(agent);
        QTRY_COMPARE(hub.errorText(), text);
        QVERIFY(platform::fake().folderPicker.requests.isEmpty()); // no dialog that cannot succeed
        QVERIFY(hub.linked().isEmpty());
        // Looking for the folder must not create it, or the next press would take the agent for
        // one that has run.
        QVERIFY(!QFileInfo::exists(home() + u"/."_s + agent));
        QVERIFY(Island::instance().isOpen());
        QCOMPARE(Island::instance().tab(), Tab::code);

        // Once the agent has run, the same button opens the dialog.
        QDir().mkpath(home() + u"/."_s + agent);
        // A cancel is enough here: the test only needs to see the dialog requested and the earlier
        // message gone.
        platform::fake().folderPicker.answer = std::nullopt;
        hub.connectAgent(agent);
        QTRY_COMPARE(platform::fake().folderPicker.requests.size(), 1);
        QCOMPARE(hub.errorText(), QString());
    }

    void aBrokenSettingsFileIsLeftAndNotLinked() {
        auto &hub = AgentHub::instance();
        // A comment isn't allowed in JSON, so parsing fails, and the file must keep these exact
        // bytes.
        test::writeFile(claudeSettings(), "{ // mine\n}");
        platform::fake().folderPicker.answer = claudeFolder();
        hub.connectAgent(Agent::claude);
        QCOMPARE(hub.errorText(), u"The settings file isn't valid JSON, so it was left as it is."_s);
        QCOMPARE(test::readFile(claudeSettings()), QByteArray("{ // mine\n}"));
        QVERIFY(hub.linked().isEmpty());
        // The folder is remembered only when the install succeeded; otherwise a later start would
        // have a folder to look in for an agent that was never linked.
        QVERIFY(!openSettingsFile()->contains(u"agentFolder.claude"_s));
    }

    void disconnectingTakesTheEntriesOutAndForgetsTheSessions() {
        auto &hub = AgentHub::instance();
        test::writeFile(claudeSettings(), R"({"theme": "dark"})");
        platform::fake().folderPicker.answer = claudeFolder();
        hub.connectAgent(Agent::claude);
        QCOMPARE(hub.linkedList(), QStringList{u"claude"_s});
        // a session of each agent, the claude one waiting for an answer
        std::optional<QByteArray> reply;
        // Counted apart from the reply, because a callback given nullopt would look the same as
        // one that was never called.
        int replies = 0;
        // Goes straight to the hub without the server. The callback is held until the request is
        // answered and captures locals by reference, so the answer has to come before this test
        // returns; disconnecting below brings it.
        hub.handleHook(Agent::claude, {}, {},
                       R"({"session_id":"a","hook_event_name":"PermissionRequest","tool_name":"Bash",)"
                       R"("tool_input":{"command":"ls"}})",
                       [&](std::optional<QByteArray> b) {
                           ++replies;
                           reply = b;
                       });
        // Codex isn't linked here, yet its session is recorded. It is there to show that
        // disconnecting claude drops only claude's sessions, and it adds no approval, so the count
        // below is 1.
        hub.handleHook(Agent::codex, {}, {}, R"({"session_id":"b","hook_event_name":"SessionStart"})",
                       [](std::optional<QByteArray>) {});
        QCOMPARE(hub.approvals().size(), 1);

        hub.disconnectAgent(Agent::claude);
        QVERIFY(readJson(claudeSettings()) == json::parse(R"({"theme": "dark"})"));
        QVERIFY(hub.linked().isEmpty());
        QVERIFY(!openSettingsFile()->contains(u"agentFolder.claude"_s));
        QCOMPARE(hub.approvals().size(), 0);
        QCOMPARE(replies, 1);
        QVERIFY(!reply || reply->isEmpty()); // answered empty: the agent asks in its terminal
        QCOMPARE(hub.sessions().size(), 1);
        QCOMPARE(hub.sessions().first().agent, Agent::codex);
    }

    void aFailedUnlinkKeepsEverything() {
        auto &hub = AgentHub::instance();
        platform::fake().folderPicker.answer = claudeFolder();
        hub.connectAgent(Agent::claude);
        // An array parses as JSON, but it is no object from which entries could be taken, so it is
        // handled like a broken file.
        test::writeFile(claudeSettings(), "[]");
        hub.disconnectAgent(Agent::claude);
        QCOMPARE(hub.errorText(), u"The settings file isn't valid JSON, so it was left as it is."_s);
        // The link and the folder stay after a failed removal, so the user can mend the file and
        // disconnect again.
        QCOMPARE(hub.linkedList(), QStringList{u"claude"_s});
        QVERIFY(openSettingsFile()->contains(u"agentFolder.claude"_s));
        // without a kept folder the agent is unlinked and its file left as it is
        linking::forgetFolder(Agent::claude);
        hub.disconnectAgent(Agent::claude);
        QCOMPARE(hub.errorText(), QString());
        QVERIFY(hub.linked().isEmpty());
        QCOMPARE(test::readFile(claudeSettings()), QByteArray("[]"));
    }

    void atStartOlderLinesAreRenewedAndOtherInstallationsNamed() {
        auto &hub = AgentHub::instance();
        // The test needs the hub's own key: with it, Hooks::merge() gives the same bytes that the
        // hub writes.
        const QString key = *test::waitForKey(hub.hookKey());
        // claude, kept in a folder of its own, holds an older line of ours beside the user's keys
        const QString kept = home() + u"/conf/claude"_s;
        // An older line is made from the current one by cutting out one curl option. The key still
        // matches, so the entry counts as ours, but its text differs from what merge() writes now.
        QByteArray older = Hooks::merge(QByteArray(R"({"theme": "dark"})"), Agent::claude, key);
        older.replace("--noproxy '*' ", "");
        test::writeFile(kept + u"/settings.json"_s, older);
        linking::rememberFolder(Agent::claude, kept);
        // codex, in its folder in the home folder, holds another installation's
        const QByteArray foreign = Hooks::merge(std::nullopt, Agent::codex, QString(48, u'e'));
        test::writeFile(home() + u"/.codex/hooks.json"_s, foreign);
        hub.setLinked(Agent::claude, true);
        hub.setLinked(Agent::codex, true);
        // Created after the links are set, so it counts only signals sent from renewHooks() on.
        QSignalSpy named(&hub, &AgentHub::foreignHooksChanged);

        hub.renewHooks();
        // Renewing must equal merging once more over the old content: the command is brought up to
        // date and the user's "theme" stays.
        QCOMPARE(test::readFile(kept + u"/settings.json"_s), Hooks::merge(older, Agent::claude, key));
        QCOMPARE(test::readFile(kept + u"/settings.json.velmorix-backup"_s), older);
        // Another installation's entries are only reported, never rewritten, at start. No backup
        // appears either, since nothing was written.
        QCOMPARE(test::readFile(home() + u"/.codex/hooks.json"_s), foreign);
        QVERIFY(!QFile::exists(home() + u"/.codex/hooks.json.velmorix-backup"_s));
        QCOMPARE(hub.foreignHooksList(), QStringList{u"codex"_s});
        QCOMPARE(named.size(), 1);
        QVERIFY2(hub.errorText().isEmpty() || hub.errorText().startsWith(u"Port "_s), qPrintable(hub.errorText()));

        // connecting it again puts our entries in place of the other installation's
        platform::fake().folderPicker.answer = home() + u"/.codex"_s;
        // Connecting is an explicit choice by the user, so here the entries are replaced, which
        // renewHooks() did not do.
        hub.connectAgent(Agent::codex);
        QVERIFY(hub.foreignHooksList().isEmpty());
        QVERIFY(test::ownCommand(readJson(home() + u"/.codex/hooks.json"_s), "Stop").contains(key));
        // A second pass reads the file again and must now find our key in it, so the agent isn't
        // named anew.
        hub.renewHooks();
        QVERIFY(hub.foreignHooksList().isEmpty());
    }

    void theSetupPromptIsCopiedAsASecretAndLinks() {
        auto &hub = AgentHub::instance();
        hub.copySetupPrompt(u"codex"_s);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data);
        QVERIFY(data->text().startsWith(u"Merge these hooks into ~/.codex/hooks.json."_s));
        QVERIFY(data->text().contains(u"X-Velmorix-Key: "_s + *test::waitForKey(hub.hookKey())));
        // KDE's clipboard manager reads this format and keeps content marked "secret" out of its
        // history; the prompt holds the hook key.
        QCOMPARE(data->data(u"x-kde-passwordManagerHint"_s), QByteArray("secret"));
        // Copying the prompt already counts as linking, though no folder was asked for: the
        // entries are merged by whoever gets the prompt.
        QCOMPARE(hub.linkedList(), QStringList{u"codex"_s});
    }

    void aPermissionRequestIsAnsweredFromTheCodeTab_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("printed");
        // Each row pairs a button with the exact bytes the hook command has to print for it.
        QTest::addRow("allow once") << u"allowOnce"_s << Hooks::decisionReply(true);
        QTest::addRow("deny") << u"deny"_s << Hooks::decisionReply(false);
    }
    // Follows one request all the way: bash runs the written command, the server hands its input
    // to the hub, the hub lists an approval, the tab shows it, a click answers it, and the reply
    // comes out on the command's standard output.
    void aPermissionRequestIsAnsweredFromTheCodeTab() {
        QFETCH(QString, button);
        QFETCH(QByteArray, printed);
        auto &hub = AgentHub::instance();
        platform::fake().folderPicker.answer = claudeFolder();
        hub.connectAgent(Agent::claude);
        // Checked before the command starts, as it needs a listening server to connect to.
        QVERIFY(serverListens());
        const QString command = permissionCommand(readJson(claudeSettings()));
        // An empty command would let bash exit at once with code 0, and the test would fail later
        // in a less telling place.
        QVERIFY(!command.isEmpty());

        test::ViewHost host;
        QQuickItem *root = host.show("import Velmorix.Code\nCodeTab { width: 680; height: 234 }");
        QVERIFY2(root, qPrintable(host.error()));

        QProcess hook;
        hook.start(u"bash"_s, {u"-c"_s, command});
        QVERIFY(hook.waitForStarted());
        hook.write(R"({"session_id":"e2e","hook_event_name":"PermissionRequest","cwd":"/work/shop",)"
                   R"("tool_name":"Bash","tool_input":{"command":"rm -rf build","description":"Clean the build"}})");
        hook.closeWriteChannel();
        // The server lives in this process, so the event loop has to run for the request to
        // arrive; QTRY keeps it running while it waits.
        QTRY_COMPARE(hub.approvals().size(), 1);
        QTRY_VERIFY(find(root, u"allowOnce"_s));
        // "shop" is the last part of the request's cwd, /work/shop. The subtitle is the tool's
        // description, not the command itself.
        QCOMPARE(find(root, u"title"_s)->property("text").toString(), u"shop: wants to run this"_s);
        QCOMPARE(find(root, u"subtitle"_s)->property("text").toString(), u"Clean the build"_s);

        // too early: "Allow once" is not armed yet
        host.click(find(root, u"allowOnce"_s));
        QCOMPARE(hub.approvals().size(), 1);
        // Arming is timed by the fake clock, so the buttons would stay unarmed however long the
        // test really took.
        platform::fake().clock.advance(0.8);
        QVERIFY(host.click(find(root, button)));
        // The approval leaves the list with the click itself, while the process ends only later,
        // so this needs no waiting.
        QCOMPARE(hub.approvals().size(), 0);
        // the server closes the connection a second after the reply
        QTRY_VERIFY_WITH_TIMEOUT((platform::fake().clock.advance(0.1), hook.state() == QProcess::NotRunning), 10000);
        QCOMPARE(hook.exitCode(), 0);
        QCOMPARE(hook.readAllStandardOutput(), printed);
        delete root;

        hub.disconnectAgent(Agent::claude);
        QCOMPARE(ownHandlers(readJson(claudeSettings())), 0);
        // ownHandlers() gives 0 for an empty "hooks" object too; this check makes sure that the
        // key itself is gone.
        QVERIFY(!readJson(claudeSettings()).contains("hooks"));
    }
};

VELMORIX_TEST_MAIN(TestLinkFlow)
#include "tst_linkflow.moc"
