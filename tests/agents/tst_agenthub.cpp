/*
 * Feeds hook events straight into AgentHub::handleHook, without a socket, and checks what they
 * leave in the sessions, the approvals, the island, the sounds and the settings file. A Hook keeps
 * the reply count and the first body, which tells an answered request from a permission that is
 * still held. Later tests follow the hook key through the keyring, the key file and an old
 * setting, and watch the server start and stop with it. The hub, the island and the preferences
 * are singletons shared by the tests, so init must put them back before each one. Timeouts run on
 * the fake clock, which moves only when a test advances it.
 */
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hooks.h"
#include "app/core/json.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "island/Island/island.h"
#include "island/Island/islandside.h"
#include "testmain.h"
#include "waitforkey.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <algorithm>
#include <sys/stat.h>
#include <vector>

using namespace velmorix;
using namespace Qt::StringLiterals;
using State = AgentSession::State;

namespace {

/// What the hub sent back for one request.
struct Sent {
    // 0 while the hub holds the request; more than 1 would mean that one request was answered
    // twice.
    int calls = 0;
    // Also none when the hub replied without a body, so `calls` has to be looked at to know
    // whether a reply came.
    std::optional<QByteArray> body;
};

/// Hands one event to the hub the way the server does and records its replies.
struct Hook {
    // Shared with the reply callback, which the hub may keep for as long as it holds the request.
    // A Hook can therefore be a temporary or be moved within a vector without leaving the callback
    // a dangling target.
    std::shared_ptr<Sent> sent = std::make_shared<Sent>();
    // What the hub wants run when the connection closes. Calling it plays an agent that gives up
    // waiting.
    HookServer::CloseAction close;
    // The reply may run inside handleHook, before `close` is assigned, so the callback works on
    // its own copy of the shared record and not on `this`.
    Hook(const QByteArray &body, Agent agent = Agent::claude, const QString &tty = {}) {
        auto s = sent;
        close = AgentHub::instance().handleHook(agent, {}, tty, body, [s](std::optional<QByteArray> b) {
            ++s->calls;
            // The first body is kept and later replies are merely counted, so a second reply
            // cannot hide what the first one said.
            if (s->calls == 1)
                s->body = b;
        });
    }
    // True once a reply without content has come, which leaves the decision to the agent itself. A
    // held request gives false.
    [[nodiscard]] bool repliedEmpty() const { return sent->calls >= 1 && (!sent->body || sent->body->isEmpty()); }
};

// `extra` is raw JSON members without braces, joined by a comma when there are some. Nothing is
// escaped, so names and ids must be plain: "Stop" alone gives
// {"session_id":"s1","hook_event_name":"Stop"}.
QByteArray hookEvent(const char *name, const QByteArray &session = "s1", const QByteArray &extra = {}) {
    return "{\"session_id\":\"" + session + "\",\"hook_event_name\":\"" + name + "\"" + (extra.isEmpty() ? "" : ",") +
           extra + "}";
}

// `input` is spliced in as it is and has to be a complete JSON value.
QByteArray permission(const char *tool, const QByteArray &session = "s1",
                      const QByteArray &input = R"({"command":"ls"})") {
    return hookEvent("PermissionRequest", session,
                     R"("tool_name":")" + QByteArray(tool) + R"(","tool_input":)" + input);
}

// Ids are the agent's name followed by the session id, as in "claudes1". The tests look a session
// up anew for each check instead of keeping the pointer over an event that may change the list.
const AgentSession *session(const QString &id) {
    for (const auto &s : AgentHub::instance().sessions())
        if (s.id == id)
            return &s;
    return nullptr;
}

// Sessions go first, since forgetting one also answers and removes its approvals. The second loop
// takes what is left without a session. Both take the first element until the list is empty,
// because the lists shrink under them.
void clearHub() {
    auto &hub = AgentHub::instance();
    while (!hub.sessions().isEmpty())
        hub.forget(hub.sessions().first().id);
    while (!hub.approvals().isEmpty())
        hub.removeApproval(hub.approvals().first().id, false);
}

} // namespace

class TestAgentHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test and before each row of a data-driven one.
    void init() {
        // The fakes are reset before anything is reloaded, so the hub starts from a fresh clock
        // and keyring and from an empty list of played sounds.
        platform::fake().reset();
        installIsland(); // the hub's notices and openings reach the island
        // Both files have to be gone before the reloads below, or settings and a key from the
        // previous test would be read back in.
        QFile::remove(openSettingsFile()->fileName());
        QFile::remove(appSupportFolder() + u"/hook-key"_s);
        Prefs::instance().reload();
        Language::instance().apply();
        auto &hub = AgentHub::instance();
        hub.reload();
        clearHub();
        // A test with a locked keyring or a reported server failure leaves its error text behind.
        hub.setError(std::nullopt);
        Island::instance().hidePopup();
        // An island left open would change results: the notice for a finished session is not shown
        // while it is open, and a permission does not count as having opened it.
        Island::instance().setOpen(false);
    }

    void sessionMovesThroughItsStates() {
        auto &hub = AgentHub::instance();
        QVERIFY(Hook(hookEvent("SessionStart", "s1", R"("cwd":"/home/u/projects/shop/")")).repliedEmpty());
        QCOMPARE(hub.sessions().size(), 1);
        QCOMPARE(session(u"claudes1"_s)->state, State::idle);
        // The project is the last folder of cwd; the slash at its end does not make the name
        // empty.
        QCOMPARE(session(u"claudes1"_s)->project, u"shop"_s);
        QCOMPARE(session(u"claudes1"_s)->at, platform::fake().clock.now());

        // Time has to move here, or the check that the next event renews `at` would pass without
        // it.
        platform::fake().clock.advance(5.0);
        QVERIFY(
            Hook(hookEvent("UserPromptSubmit", "s1", R"("prompt":"\n  fix the\u200b tests\nplease","cwd":"/other")"))
                .repliedEmpty());
        QCOMPARE(session(u"claudes1"_s)->state, State::working);
        QCOMPARE(session(u"claudes1"_s)->detail, u"  fix the⟨U+200B⟩ tests"_s);
        // The project set at the start stays, although this event names "/other".
        QCOMPARE(session(u"claudes1"_s)->project, u"shop"_s);
        QCOMPARE(session(u"claudes1"_s)->at, platform::fake().clock.now());
        QCOMPARE(hub.workingCount(), 1);
        QVERIFY(!hub.needsAttention());

        QVERIFY(Hook(hookEvent("PreToolUse", "s1", R"("tool_name":"Edit","tool_input":{"file_path":"/a/b.cpp"})"))
                    .repliedEmpty());
        // For a tool that works on a file the detail is the tool and the file's name, without its
        // folder.
        QCOMPARE(session(u"claudes1"_s)->detail, u"Edit · b.cpp"_s);

        QVERIFY(Hook(hookEvent("Stop", "s1", R"("last_assistant_message":"All green.")")).repliedEmpty());
        QCOMPARE(session(u"claudes1"_s)->state, State::done);
        QCOMPARE(session(u"claudes1"_s)->detail, u"All green."_s);
        QCOMPARE(platform::fake().sounds.played, QStringList{u"Glass"_s});
        QVERIFY(Island::instance().popup());
        QCOMPARE(Island::instance().popup()->title, u"shop: done"_s);
        QCOMPARE(Island::instance().popup()->text, u"All green."_s);
        QCOMPARE(Island::instance().popup()->icon, u"checkmark.circle.fill"_s);
        QCOMPARE(Island::instance().popup()->color, QColor(110, 224, 122));
        // The notice lasts 8 seconds: it is still there at 7.9 and gone at 8.1.
        platform::fake().clock.advance(7.9);
        QVERIFY(Island::instance().popup());
        platform::fake().clock.advance(0.2);
        QVERIFY(!Island::instance().popup());

        // A tool hook arriving late does not revive a finished session.
        QVERIFY(
            Hook(hookEvent("PreToolUse", "s1", R"("tool_name":"Bash","tool_input":{"command":"x"})")).repliedEmpty());
        QCOMPARE(session(u"claudes1"_s)->state, State::done);
        QCOMPARE(session(u"claudes1"_s)->detail, u"All green."_s);

        QVERIFY(Hook(hookEvent("SessionEnd")).repliedEmpty());
        QVERIFY(hub.sessions().isEmpty());
    }

    void eventsThatChangeNothing_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("array") << QByteArray("[]");
        QTest::addRow("empty object") << QByteArray("{}");
        QTest::addRow("not JSON") << QByteArray("{\"session_id\":");
        QTest::addRow("empty body") << QByteArray();
        QTest::addRow("session id a number") << QByteArray(R"({"session_id":1,"hook_event_name":"Stop"})");
        QTest::addRow("no event name") << QByteArray(R"({"session_id":"x"})");
        // A parser that recurses once per bracket could run out of stack on this body. It has to
        // end in an empty reply like the other rows.
        QTest::addRow("tool input nested 200,000 deep")
            << QByteArray(
                   R"({"session_id":"x","hook_event_name":"PermissionRequest","tool_name":"T","tool_input":{"a":)") +
                   QByteArray(200000, '[') + QByteArray(200000, ']') + "}}";
    }
    // Each of these bodies still gets a reply, so the agent is not kept waiting, and no session is
    // listed for it.
    void eventsThatChangeNothing() {
        QFETCH(QByteArray, body);
        Hook h(body);
        QVERIFY(h.repliedEmpty());
        QVERIFY(AgentHub::instance().sessions().isEmpty());
    }

    // An event name the hub has no rule for still lists the session, with its project. A body
    // without any event name, as in the rows above, lists none.
    void unknownEventListsTheSessionIdle() {
        QVERIFY(Hook(hookEvent("Notification", "n", R"("cwd":"/w/api")")).repliedEmpty());
        QCOMPARE(session(u"claude"
                         "n"_s)
                     ->state,
                 State::idle);
        QCOMPARE(session(u"claude"
                         "n"_s)
                     ->project,
                 u"api"_s);
    }

    // The agent's name at the front of the id keeps the two apart, so neither overwrites the
    // other.
    void twoAgentsSameSessionIdAreTwoSessions() {
        Hook(hookEvent("SessionStart", "same"), Agent::claude);
        Hook(hookEvent("SessionStart", "same"), Agent::codex);
        QCOMPARE(AgentHub::instance().sessions().size(), 2);
        QVERIFY(session(u"claudesame"_s));
        QVERIFY(session(u"codexsame"_s));
        QCOMPARE(session(u"codexsame"_s)->agent, Agent::codex);
    }

    void askUserQuestionAnswersAtOnce_data() {
        QTest::addColumn<QByteArray>("tool");
        QTest::addColumn<QString>("text");
        QTest::addRow("question") << QByteArray("AskUserQuestion") << u"Is asking you a question"_s;
        QTest::addRow("plan") << QByteArray("ExitPlanMode") << u"Wants you to check the plan"_s;
    }
    // These two tools ask for more than yes or no. The hub replies empty at once, makes no
    // approval and leaves the island closed, but marks the session as waiting and shows a notice.
    void askUserQuestionAnswersAtOnce() {
        QFETCH(QByteArray, tool);
        QFETCH(QString, text);
        auto &hub = AgentHub::instance();
        // Sent first so that the session has a project; its name, "site", becomes the title of the
        // notice.
        Hook(hookEvent("SessionStart", "q", R"("cwd":"/w/site")"));
        Hook h(permission(tool.constData(), "q"));
        QVERIFY(h.repliedEmpty());
        QCOMPARE(h.sent->calls, 1);
        QVERIFY(hub.approvals().isEmpty());
        QCOMPARE(session(u"claudeq"_s)->state, State::waiting);
        QVERIFY(hub.needsAttention());
        QVERIFY(!Island::instance().isOpen());
        QCOMPARE(platform::fake().sounds.played, QStringList{u"Ping"_s});
        QCOMPARE(Island::instance().popup()->icon, u"hand.raised.fill"_s);
        QCOMPARE(Island::instance().popup()->title, u"site"_s);
        QCOMPARE(Island::instance().popup()->text, text);
        QCOMPARE(Island::instance().popup()->color, QColor(255, 181, 71));
        // This notice stays for 10 seconds: it is there at 9.9 and gone at 10.1.
        platform::fake().clock.advance(9.9);
        QVERIFY(Island::instance().popup());
        platform::fake().clock.advance(0.2);
        QVERIFY(!Island::instance().popup());
    }

    // A notice that a session is done is left out while the island is open; a question is shown
    // either way.
    void questionPopupShowsWhileOpenToo() {
        Island::instance().setOpen(true);
        Hook(permission("AskUserQuestion"));
        QVERIFY(Island::instance().popup());
    }

    // The hub changes its list at once but gathers the signals until control is back in the event
    // loop.
    void theViewsHearOfApprovalsOncePerTurn() {
        auto &hub = AgentHub::instance();
        QCoreApplication::processEvents(); // what earlier tests left to announce
        QSignalSpy count(&hub, &AgentHub::approvalsChanged);
        QSignalSpy first(&hub, &AgentHub::firstApprovalChanged);
        // The Hooks are kept so that the last check can count the replies each of them got.
        std::vector<Hook> held;
        for (int i = 0; i < 50; ++i)
            held.emplace_back(permission("Bash", "many", R"({"command":"make )" + QByteArray::number(i) + R"("})"));
        QCOMPARE(count.size(), 0); // announced once the turn is over, not fifty times
        QTRY_COMPARE(count.size(), 1);
        QCOMPARE(first.size(), 1);
        QCOMPARE(hub.approvalCount(), 50);
        QCOMPARE(hub.firstApproval().value<Approval>().text, u"make 0"_s);

        hub.answer(hub.approvals().last().id, 0); // another than the first: the card stays
        // The spies count from the start of the test, so 2 means one more announcement than
        // before.
        QTRY_COMPARE(count.size(), 2);
        QCOMPARE(first.size(), 1);
        hub.answer(hub.approvals().first().id, 0);
        QTRY_COMPARE(first.size(), 2);
        QCOMPARE(hub.firstApproval().value<Approval>().text, u"make 1"_s);
        // Two of the fifty were answered by hand; the stop answers the other 48 and leaves no
        // first approval, which is the third change of the first card.
        Hook(hookEvent("Stop", "many"));
        QTRY_COMPARE(first.size(), 3);
        QVERIFY(!hub.firstApproval().isValid());
        QCOMPARE(hub.approvalCount(), 0);
        // Exactly one reply each, whether it came from an answer or from the stop.
        QVERIFY(std::all_of(held.begin(), held.end(), [](const Hook &h) { return h.sent->calls == 1; }));
    }

    void aLargeBodyIsReadWhileOtherHooksGoOn() {
        auto &hub = AgentHub::instance();
        // The command alone is as long as the limit, so the whole body, with the JSON around it,
        // is certainly over it.
        const QByteArray command(AgentHub::largeBody, 'x');
        Hook big(permission("Bash", "big", R"({"command":")" + command + R"("})"));
        QVERIFY(hub.approvals().isEmpty()); // being read
        Hook small(hookEvent("UserPromptSubmit", "other", R"("prompt":"go")"));
        QVERIFY(small.repliedEmpty()); // answered meanwhile
        QTRY_COMPARE(hub.approvals().size(), 1);
        const Approval a = hub.approvals().first();
        QCOMPARE(a.text.size(), command.size());
        // A long text is cut for display: 24 KiB come from its start and 32 KiB count as shown
        // altogether, so 8 KiB of the shown part lie outside `head`.
        QCOMPARE(a.shown.head, QString(24 * 1024, u'x'));
        QCOMPARE(a.shown.hidden, command.size() - 32 * 1024);
        QCOMPARE(session(u"claudebig"_s)->state, State::waiting);
        QCOMPARE(big.sent->calls, 0);
        big.close(); // the agent gives up: the card goes
        QVERIFY(hub.approvals().isEmpty());

        // giving up before the body was read leaves nothing behind
        Hook early(permission("Bash", "early", R"({"command":")" + command + R"("})"));
        early.close();
        // The wait lets the reading end in its thread, and processEvents then delivers what it
        // posted to this one. Without both, the list would be empty simply because the result had
        // not arrived yet.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();
        QVERIFY(hub.approvals().isEmpty());
        QCOMPARE(early.sent->calls, 0);
    }

    void permissionHeldUntilAllowed() {
        auto &hub = AgentHub::instance();
        Hook(hookEvent("UserPromptSubmit", "p", R"("prompt":"go","cwd":"/w/app")"));
        // The description carries a right-to-left override, which could make the text read
        // differently from what it says, so the note spells it out as ⟨U+202E⟩.
        Hook h(permission("Bash", "p", R"({"command":"rm -rf build\nmake","description":"Clean\u202e build"})"));
        QCOMPARE(h.sent->calls, 0);
        QCOMPARE(hub.approvals().size(), 1);
        const Approval a = hub.approvals().first();
        QCOMPARE(a.session, u"claudep"_s);
        QCOMPARE(a.project, u"app"_s);
        QCOMPARE(a.tool, u"Bash"_s);
        QCOMPARE(a.text, u"rm -rf build\nmake"_s);
        QCOMPARE(a.note, u"Clean⟨U+202E⟩ build"_s);
        QCOMPARE(session(u"claudep"_s)->state, State::waiting);
        // The session's row takes the first line of the command, while the approval keeps both
        // lines.
        QCOMPARE(session(u"claudep"_s)->detail, u"rm -rf build"_s);
        QCOMPARE(platform::fake().sounds.played, QStringList{u"Ping"_s});
        QVERIFY(Island::instance().isOpen());
        QCOMPARE(Island::instance().tab(), Tab::code);
        // Records that the hub itself opened the island for this request, which is why the answer
        // below closes it again.
        QVERIFY(hub.opened());
        QVERIFY(hub.needsAttention());
        QCOMPARE(hub.approvalCount(), 1);

        // Choice 1 allows, 0 denies and 2 leaves the question to the terminal.
        hub.answer(a.id, 1);
        QCOMPARE(h.sent->calls, 1);
        QCOMPARE(h.sent->body, Hooks::decisionReply(true));
        QVERIFY(hub.approvals().isEmpty());
        QCOMPARE(session(u"claudep"_s)->state, State::working);
        QVERIFY(!hub.opened());
        QVERIFY(!Island::instance().isOpen());

        hub.answer(a.id, 0); // a second answer finds nothing
        QCOMPARE(h.sent->calls, 1);
    }

    void permissionDeniedOrAskedInTerminal_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("state");
        QTest::addRow("deny") << 0 << Hooks::decisionReply(false) << int(State::working);
        // The reply carries no decision, so the agent asks in its terminal. The session therefore
        // stays waiting, though its approval is gone.
        QTest::addRow("ask in the terminal") << 2 << QByteArray() << int(State::waiting);
    }
    void permissionDeniedOrAskedInTerminal() {
        QFETCH(int, choice);
        QFETCH(QByteArray, body);
        QFETCH(int, state);
        auto &hub = AgentHub::instance();
        Hook h(permission("Write", "d", R"({"file_path":"/a/x.txt","content":"hi"})"));
        // For a file to be written the text is the path, a line break and then the content.
        QCOMPARE(hub.approvals().first().text, u"/a/x.txt\nhi"_s);
        hub.answer(hub.approvals().first().id, choice);
        QCOMPARE(h.sent->calls, 1);
        QCOMPARE(h.sent->body.value_or(QByteArray()), body);
        QCOMPARE(int(session(u"claude"
                             "d"_s)
                         ->state),
                 state);
        QVERIFY(hub.approvals().isEmpty());
    }

    // An island that was open already keeps its tab and is not counted as opened by the hub, so
    // the answer does not close it.
    void openIslandStaysOpenAfterTheAnswer() {
        auto &hub = AgentHub::instance();
        Island::instance().setOpen(true);
        Island::instance().setTab(Tab::music);
        Hook h(permission("Bash"));
        QVERIFY(!hub.opened());
        QCOMPARE(Island::instance().tab(), Tab::music);
        hub.answer(hub.approvals().first().id, 1);
        QVERIFY(Island::instance().isOpen());
    }

    void quietOpenAndNoSound() {
        auto &hub = AgentHub::instance();
        hub.setPopOpen(false);
        hub.setSound(false);
        // The stored keys say the opposite of the setters: switching popOpen off stores
        // agentQuietOpen as true. A missing key therefore means that the island opens and the
        // sound plays.
        QCOMPARE(openSettingsFile()->value(u"agentQuietOpen"_s).toBool(), true);
        QCOMPARE(openSettingsFile()->value(u"agentNoSound"_s).toBool(), true);
        Hook h(permission("Bash"));
        QVERIFY(!Island::instance().isOpen());
        QVERIFY(!hub.opened());
        QVERIFY(platform::fake().sounds.played.isEmpty());
        Hook(hookEvent("Stop"));
        QVERIFY(platform::fake().sounds.played.isEmpty());
        hub.setPopOpen(true);
        hub.setSound(true);
        QCOMPARE(openSettingsFile()->value(u"agentQuietOpen"_s).toBool(), false);
        QCOMPARE(openSettingsFile()->value(u"agentNoSound"_s).toBool(), false);
    }

    void twoApprovalsOfOneSession() {
        auto &hub = AgentHub::instance();
        // Two requests are held for one session. The waiting state must outlast the first answer
        // and end with the second.
        Hook first(permission("Bash"));
        Hook second(permission("Edit", "s1", R"({"file_path":"/a"})"));
        // A tool hook that arrives during the wait changes neither the state nor the detail, which
        // stays that of the newer request.
        Hook(hookEvent("PreToolUse", "s1", R"("tool_name":"Bash","tool_input":{"command":"x"})"));
        QCOMPARE(session(u"claudes1"_s)->state, State::waiting);
        QCOMPARE(session(u"claudes1"_s)->detail, u"Edit · a"_s);
        hub.answer(hub.approvals().first().id, 1);
        QCOMPARE(session(u"claudes1"_s)->state, State::waiting);
        QVERIFY(hub.opened());
        QVERIFY(Island::instance().isOpen());
        // The answered request has left the list, so first() is now the one for Edit.
        hub.answer(hub.approvals().first().id, 0);
        QCOMPARE(session(u"claudes1"_s)->state, State::working);
        QCOMPARE(first.sent->body, Hooks::decisionReply(true));
        QCOMPARE(second.sent->body, Hooks::decisionReply(false));
        QVERIFY(!Island::instance().isOpen());
    }

    void agentGivingUpRemovesTheApproval() {
        auto &hub = AgentHub::instance();
        Hook h(permission("Bash"));
        // Taken while the approval exists, so that an answer can be tried after it has gone.
        const QUuid id = hub.approvals().first().id;
        h.close();
        QVERIFY(hub.approvals().isEmpty());
        QCOMPARE(session(u"claudes1"_s)->state, State::working);
        QVERIFY(!Island::instance().isOpen());
        hub.answer(id, 1);
        // The connection is closed, so neither the removal nor the late answer may send anything.
        QCOMPARE(h.sent->calls, 0);
        h.close(); // once more: nothing left to remove
        QVERIFY(hub.approvals().isEmpty());
    }

    void sessionEventsEndItsApprovals_data() {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<int>("state"); // -1: removed
        QTest::addRow("stop") << hookEvent("Stop", "s1", R"("last_assistant_message":"")") << int(State::done);
        QTest::addRow("interrupt") << hookEvent("Interrupt") << int(State::idle);
        QTest::addRow("session end") << hookEvent("SessionEnd") << -1;
    }
    void sessionEventsEndItsApprovals() {
        QFETCH(QByteArray, ending);
        QFETCH(int, state);
        auto &hub = AgentHub::instance();
        // Belongs to another session and has to stay held when the session below ends.
        Hook other(permission("Bash", "s2"));
        Hook h(permission("Bash"));
        QCOMPARE(hub.approvals().size(), 2);
        Hook end(ending);
        QVERIFY(h.repliedEmpty());
        QCOMPARE(h.sent->calls, 1);
        QCOMPARE(other.sent->calls, 0);
        QCOMPARE(hub.approvals().size(), 1);
        QCOMPARE(hub.approvals().first().session, u"claudes2"_s);
        // After a session end the lookup returns null, so the state is read only in the other
        // branch.
        if (state < 0)
            QVERIFY(!session(u"claudes1"_s));
        else
            QCOMPARE(int(session(u"claudes1"_s)->state), state);
    }

    void subagentStopChangesNothing() {
        Hook(hookEvent("UserPromptSubmit", "s1", R"("prompt":"go")"));
        Hook h(permission("Bash"));
        // The agent_id marks a stop that comes from a subagent. The session itself goes on, its
        // approval stays held and no closing sound follows the Ping.
        Hook(hookEvent("Stop", "s1", R"("agent_id":"sub-1")"));
        QCOMPARE(AgentHub::instance().approvals().size(), 1);
        QCOMPARE(session(u"claudes1"_s)->state, State::waiting);
        QVERIFY(platform::fake().sounds.played.endsWith(u"Ping"_s));
    }

    void stopNotices() {
        // A last message of nothing but white space counts as none, so the notice shows the
        // agent's name instead.
        Hook(hookEvent("Stop", "s1", R"("last_assistant_message":"  \n")"));
        QCOMPARE(Island::instance().popup()->text, u"Claude Code"_s);
        Island::instance().hidePopup();
        Hook(hookEvent("Stop", "c", R"("cwd":"/x/y")"), Agent::codex);
        QCOMPARE(Island::instance().popup()->text, u"Codex"_s);
        QCOMPARE(Island::instance().popup()->title, u"y: done"_s);
        Island::instance().hidePopup();
        Island::instance().setOpen(true);
        // The earlier stops have played too; clearing the list makes the next check count this one
        // alone.
        platform::fake().sounds.played.clear();
        Hook(hookEvent("Stop"));
        QCOMPARE(platform::fake().sounds.played, QStringList{u"Glass"_s});
        QVERIFY(!Island::instance().popup());
    }

    void interruptReadsStopped() {
        Hook(hookEvent("Interrupt"));
        QCOMPARE(session(u"claudes1"_s)->detail, u"Stopped"_s);
        QCOMPARE(session(u"claudes1"_s)->state, State::idle);
        // The language is changed in the settings file and takes effect with apply. The session of
        // before is not checked again: a new event and a new failure report show the Turkish
        // texts.
        openSettingsFile()->setValue(u"language"_s, u"tr"_s);
        Language::instance().apply();
        Hook(hookEvent("Interrupt", "s2"));
        QCOMPARE(session(u"claudes2"_s)->detail, u"Durduruldu"_s);
        AgentHub::instance().reportServerFailure(HookServer::Failure::busy);
        QCOMPARE(AgentHub::instance().errorText(), u"Ajanlarının kancalarını zaten başka bir Velmorix yanıtlıyor."_s);
        openSettingsFile()->setValue(u"language"_s, u"en"_s);
        Language::instance().apply();
        AgentHub::instance().reportServerFailure(HookServer::Failure::busy);
        QCOMPARE(AgentHub::instance().errorText(), u"Another Velmorix is already answering your agents' hooks."_s);
    }

    void sessionLimits() {
        auto &hub = AgentHub::instance();
        for (int i = 0; i < 30; ++i) {
            // The starts are one second apart, so there is no doubt which session is the oldest.
            Hook(hookEvent("SessionStart", QByteArray::number(i)));
            platform::fake().clock.advance(1.0);
        }
        QCOMPARE(hub.sessions().size(), 30);
        // Renews session 0 and so leaves session 1 as the oldest. The next new session would be
        // the 31st, and session 1 has to make room for it.
        Hook(hookEvent("UserPromptSubmit", "0")); // the oldest is touched again
        Hook(hookEvent("SessionStart", "new"));
        QCOMPARE(hub.sessions().size(), 30);
        QVERIFY(session(u"claude0"_s));
        QVERIFY(!session(u"claude1"_s));
        QVERIFY(session(u"claudenew"_s));

        // 28,800 seconds old stays; one more second and the next store drops it.
        clearHub();
        Hook(hookEvent("SessionStart", "old"));
        // Exactly 28,800 seconds still counts as young enough, so storing "b" keeps "old".
        platform::fake().clock.advance(28800.0);
        Hook(hookEvent("SessionStart", "b"));
        QVERIFY(session(u"claudeold"_s));
        // At 28,801 seconds "old" is over the limit. Time alone removes nothing here; storing "c"
        // does, which leaves "b" and "c".
        platform::fake().clock.advance(1.0);
        Hook(hookEvent("SessionStart", "c"));
        QVERIFY(!session(u"claudeold"_s));
        QCOMPARE(hub.sessions().size(), 2);
    }

    void forgetAnswersAndRemoves() {
        auto &hub = AgentHub::instance();
        Hook h(permission("Bash"));
        // Removing a session from the list must not leave its agent hanging, so the held request
        // gets an empty reply first.
        hub.forget(u"claudes1"_s);
        QVERIFY(h.repliedEmpty());
        QVERIFY(hub.approvals().isEmpty());
        QVERIFY(hub.sessions().isEmpty());
    }

    void invisibleCharactersInProjectAndTool() {
        // Project and tool names come from the agent and are spelled out like the other texts. An
        // empty tool_input gives an empty text.
        Hook h(hookEvent("PermissionRequest", "s1", R"("cwd":"/w/a\u200bb","tool_name":"Ba\u202esh","tool_input":{})"));
        QVERIFY(session(u"claudes1"_s));
        QCOMPARE(session(u"claudes1"_s)->project, u"a⟨U+200B⟩b"_s);
        QCOMPARE(AgentHub::instance().approvals().first().tool, u"Ba⟨U+202E⟩sh"_s);
        QCOMPARE(AgentHub::instance().approvals().first().text, u""_s);
        // Without a tool name the request is still held, and the card shows "?".
        Hook missing(hookEvent("PermissionRequest", "s2"));
        QCOMPARE(AgentHub::instance().approvals().last().tool, u"?"_s);
    }

    void settingsAreReadAsStored() {
        auto d = openSettingsFile();
        d->setValue(u"agents"_s, QStringList{u"codex"_s, u"other"_s});
        d->setValue(u"agentQuietOpen"_s, true);
        d->sync();
        auto &hub = AgentHub::instance();
        hub.reload();
        // A name the hub does not know stays in the list instead of being dropped. No sound key
        // was stored, so the sound is on.
        QCOMPARE(hub.linkedList(), (QStringList{u"codex"_s, u"other"_s}));
        QVERIFY(!hub.popOpen());
        QVERIFY(hub.sound());
    }

    // The hook key ---------------------------------------------------------------------------

    void keySources_data() {
        QTest::addColumn<QString>("inKeyring");
        QTest::addColumn<QString>("keyring"); // "up", "none" (no keyring), "locked", "storeFails"
        QTest::addColumn<QByteArray>("file"); // file content, "-" for no file
        QTest::addColumn<QString>("oldDefault");
        QTest::addColumn<QString>("expected"); // the key, "new" for a fresh one, "" for none
        QTest::addColumn<QString>("keptIn");   // "keyring", "file", "" (nothing written)
        // 48 times one of these small letters passes as a key. The same in capitals does not,
        // which one of the rows below relies on.
        const QString a(48, u'a'), b(48, u'b'), c(48, u'c');
        // The order is keyring, file, old default, new key. Here the keyring's key wins and the
        // old default stays where it is.
        QTest::addRow("keyring holds it") << a << u"up"_s << QByteArray("-") << c << a << u""_s;
        // The line break at the end of the file is not part of the key. The file wins over the old
        // default and is not copied into the keyring.
        QTest::addRow("keyring without it, file holds one") << QString() << u"up"_s << b.toLatin1() + '\n'
                                                            << c << b << u""_s;
        QTest::addRow("first run: new key in the keyring")
            << QString() << u"up"_s << QByteArray("-") << QString() << u"new"_s << u"keyring"_s;
        QTest::addRow("old default taken over") << QString() << u"up"_s << QByteArray("-") << c << c << u"keyring"_s;
        QTest::addRow("old default not a key")
            << QString() << u"up"_s << QByteArray("-") << c.toUpper() << u"new"_s << u"keyring"_s;
        QTest::addRow("no keyring: new key in the file")
            << QString() << u"none"_s << QByteArray("-") << QString() << u"new"_s << u"file"_s;
        QTest::addRow("no keyring, file holds one")
            << QString() << u"none"_s << b.toLatin1() << QString() << b << u""_s;
        QTest::addRow("store fails: file")
            << QString() << u"storeFails"_s << QByteArray("-") << QString() << u"new"_s << u"file"_s;
        // A locked keyring may hold a key that cannot be read now. Neither the old default nor a
        // new key is used, since that could replace the right one.
        QTest::addRow("locked, no file: no key, none made")
            << QString() << u"locked"_s << QByteArray("-") << c << QString() << u""_s;
        QTest::addRow("locked, file holds one") << QString() << u"locked"_s << b.toLatin1() << QString() << b << u""_s;
        // A file that holds no valid key ends the search without a key. Nothing is written over
        // it, even with the keyring ready to take a new one.
        QTest::addRow("unusable file is left alone")
            << QString() << u"up"_s << QByteArray("garbage") << QString() << QString() << u""_s;
        QTest::addRow("keyring holds something else")
            << u"not a key"_s << u"up"_s << QByteArray("-") << QString() << QString() << u""_s;
    }
    void keySources() {
        QFETCH(QString, inKeyring);
        QFETCH(QString, keyring);
        QFETCH(QByteArray, file);
        QFETCH(QString, oldDefault);
        QFETCH(QString, expected);
        QFETCH(QString, keptIn);
        auto &fk = platform::fake().keyring;
        if (!inKeyring.isEmpty())
            fk.items[{u"Velmorix"_s, u"hook"_s}] = inKeyring;
        fk.available = keyring != u"none";
        fk.locked = keyring == u"locked";
        fk.storeFails = keyring == u"storeFails";
        const QString path = appSupportFolder() + u"/hook-key"_s;
        if (file != "-")
            test::writeFile(path, file);
        if (!oldDefault.isEmpty())
            openSettingsFile()->setValue(u"agentKey"_s, oldDefault);
        auto &hub = AgentHub::instance();
        hub.reload();
        // Counted after the reload, so the later comparison covers the stores made while the key
        // was looked for.
        const int storesBefore = fk.stores;

        const auto key = test::waitForKey(hub.hookKey());
        if (expected.isEmpty()) {
            QCOMPARE(key, std::nullopt);
        } else {
            QVERIFY(key);
            QVERIFY(Hooks::validKey(*key));
            if (expected != u"new")
                QCOMPARE(*key, expected);
            else
                QVERIFY(*key != oldDefault);
        }
        // A new or taken over key is kept in one place: the keyring when it works, the file
        // otherwise.
        if (keptIn == u"keyring") {
            QCOMPARE(fk.items.at({u"Velmorix"_s, u"hook"_s}), *key);
            QVERIFY(!QFile::exists(path));
        } else if (keptIn == u"file") {
            QCOMPARE(test::readFile(path), key->toLatin1() + '\n');
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            // The mask leaves the permission bits and drops the file type. The key has to be
            // readable and writable for its owner alone.
            QCOMPARE(st.st_mode & 07777, 0600u);
        } else {
            if (file == "-")
                QVERIFY(!QFile::exists(path));
            else
                QCOMPARE(test::readFile(path), file);
            // With the keyring locked, not even an attempt to store may be made.
            if (keyring == u"locked")
                QCOMPARE(fk.stores, storesBefore);
        }
        // An old default goes only once it was taken over.
        const bool tookOver = !oldDefault.isEmpty() && key == oldDefault;
        // With the keyring's key "a" and the old default "c" the setting stays; in the row that
        // returns "c" it is gone.
        QCOMPARE(openSettingsFile()->contains(u"agentKey"_s), !oldDefault.isEmpty() && !tookOver);
    }

    // The server runs while at least one agent is linked: unlinking codex leaves it up for claude,
    // and the last unlinking stops it.
    void linkingStartsAndStopsTheServer() {
        auto &hub = AgentHub::instance();
        hub.setLinked(Agent::codex, true);
        QVERIFY(hub.server().listening());
        QCOMPARE(openSettingsFile()->value(u"agents"_s).toStringList(), QStringList{u"codex"_s});
        hub.setLinked(Agent::claude, true);
        hub.setLinked(Agent::codex, false);
        QVERIFY(hub.server().listening());
        hub.setLinked(Agent::claude, false);
        QVERIFY(!hub.server().listening());
        QVERIFY(openSettingsFile()->value(u"agents"_s).toStringList().isEmpty());
    }

    void lockedKeyringKeepsTheServerDown() {
        platform::fake().keyring.locked = true;
        auto &hub = AgentHub::instance();
        hub.reload();
        hub.setLinked(Agent::claude, true);
        QVERIFY(!hub.server().listening());
        QVERIFY(hub.errorText().contains(u"keyring"_s));
        platform::fake().keyring.locked = false;
        hub.start();
        QVERIFY(hub.server().listening());
        // Unlinking stops the server, so that the next test does not begin with one listening.
        hub.setLinked(Agent::claude, false);
    }

    void aKeyringUnlockedLaterBringsTheServerUp_data() {
        QTest::addColumn<QString>("how");
        QTest::addRow("the keyring says it was unlocked") << u"signal"_s;
        QTest::addRow("20 seconds later") << u"timer"_s;
        QTest::addRow("Try again") << u"button"_s;
    }
    // Three ways lead out of a locked keyring, and each has to end with the server listening, the
    // error cleared and no more lookups.
    void aKeyringUnlockedLaterBringsTheServerUp() {
        QFETCH(QString, how);
        auto &keyring = platform::fake().keyring;
        auto &clock = platform::fake().clock;
        keyring.locked = true;
        auto &hub = AgentHub::instance();
        hub.reload();
        hub.setLinked(Agent::claude, true);
        QVERIFY(!hub.server().listening());
        QVERIFY(hub.keyMissing());
        QVERIFY(hub.errorText().contains(u"keyring"_s));
        // still locked: asked again every 20 seconds, and nothing changes
        const int lookups = keyring.lookups;
        // The retry comes at exactly 20 seconds and asks once.
        clock.advance(20.0);
        QCOMPARE(keyring.lookups, lookups + 1);
        QVERIFY(!hub.server().listening());
        // Asks at once, without waiting for the timer, hence the second lookup.
        hub.retryKey();
        QCOMPARE(keyring.lookups, lookups + 2);

        if (how == u"signal") {
            // Stands for the keyring's own notice. The other two branches change the flag
            // silently, so the hub has to find out by asking.
            keyring.unlock();
        } else if (how == u"timer") {
            keyring.locked = false;
            // 19.9 seconds after the last retry nothing has been asked yet; the remaining 0.1
            // completes the 20.
            clock.advance(19.9);
            QVERIFY(!hub.server().listening());
            clock.advance(0.1);
        } else {
            keyring.locked = false;
            hub.retryKey();
        }
        QVERIFY(hub.server().listening());
        QVERIFY(!hub.keyMissing());
        QCOMPARE(hub.errorText(), QString());
        // with the key known, the keyring is left alone
        const int after = keyring.lookups;
        keyring.unlock();
        // Long enough for three retries, had they gone on.
        clock.advance(60.0);
        hub.retryKey();
        QCOMPARE(keyring.lookups, after);
        hub.setLinked(Agent::claude, false);
    }

    void keyIsMadeOnceAndKeptInTheKeyring() {
        auto &keyring = platform::fake().keyring;
        auto &hub = AgentHub::instance();
        const auto key = test::waitForKey(hub.hookKey());
        QVERIFY(key);
        QVERIFY(Hooks::validKey(*key));
        QCOMPARE(keyring.items.at({u"Velmorix"_s, u"hook"_s}), *key);
        QVERIFY(!QFile::exists(appSupportFolder() + u"/hook-key"_s));
        const int lookups = keyring.lookups;
        // The second request returns the same key without asking the keyring, as the unchanged
        // count of lookups shows.
        QCOMPARE(test::waitForKey(hub.hookKey()), key);
        QCOMPARE(keyring.lookups, lookups);
    }
};

// The .moc file is included below because a class with Q_OBJECT is declared in this .cpp; without
// it the test's meta-object code would be missing at link time.
VELMORIX_TEST_MAIN(TestAgentHub)
#include "tst_agenthub.moc"
