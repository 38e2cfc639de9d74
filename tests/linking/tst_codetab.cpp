// The code tab as the user sees it: the approval card and the agents page, drawn offscreen on
// the real hub, answered with the mouse.
#include "agents/Agents/agenthub.h"
#include "agents/Agents/hooks.h"
#include "agents/Code/codelook.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "island/Island/island.h"
#include "island/Island/islandside.h"
#include "linkfixture.h"
#include "viewhost.h"
#include "testmain.h"
#include "tools/Extras/screentext.h"

#include <QtCore/QDir>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

using test::showsText;

namespace {

/// One held request and what the hub answered it.
struct Held {
    // Goes up on each run of the callback, so a second answer to the same request would show as 2.
    int calls = 0;
    // Holds the first answer. It is empty before an answer and also after an empty one, so only
    // `calls` tells the two apart.
    std::optional<QByteArray> body;
};

// Feeds the hub a permission request as the hook would send it. `input` goes into the JSON as it
// stands and must be valid JSON itself; the other values land between quotes unescaped, so a quote
// or a raw line break in them would break the message.
std::shared_ptr<Held> request(const QByteArray &session, const QByteArray &tool, const QByteArray &input,
                              const QByteArray &cwd = "/work/shop") {
    // Shared with the callback, which may run long after this function has returned. A case that
    // drops the returned handle still leaves the callback a live object to write to.
    auto held = std::make_shared<Held>();
    AgentHub::instance().handleHook(Agent::claude, {}, {},
                                    R"({"session_id":")" + session +
                                        R"(","hook_event_name":"PermissionRequest","cwd":")" + cwd +
                                        R"(","tool_name":")" + tool + R"(","tool_input":)" + input + "}",
                                    [held](std::optional<QByteArray> b) {
                                        // A later answer raises the count but does not overwrite
                                        // the body, so both can be checked on their own.
                                        if (++held->calls == 1)
                                            held->body = b;
                                    });
    return held;
}

// Sends an event whose answer does not matter. `extra` is put right after the `cwd` value, so it
// has to be empty or start with a comma, as in `,"prompt":"build it"`.
void hookEvent(const QByteArray &session, const QByteArray &name, const QByteArray &cwd, const QByteArray &extra = {}) {
    AgentHub::instance().handleHook(Agent::claude, {}, {},
                                    R"({"session_id":")" + session + R"(","hook_event_name":")" + name +
                                        R"(","cwd":")" + cwd + "\"" + extra + "}",
                                    [](std::optional<QByteArray>) {});
}

// Gives null when there is no such item; the cases use that to wait for an item as well as to show
// that one is gone.
QQuickItem *find(QQuickItem *root, const QString &name) { return test::findItem(root, name, true); }

QString textOf(QQuickItem *root, const QString &name) {
    QQuickItem *item = find(root, name);
    return item ? item->property("text").toString() : u"<none>"_s;
}

} // namespace

// The hub, the preferences and the fakes outlive a single case, so `init` puts them back before
// each case and each data row. A case that links an agent undoes that itself, as `init` resets
// approvals, sessions and the error but no links.
class TestCodeTab : public QObject {
    Q_OBJECT
    test::ViewHost host;
    // Borrowed from the scene that `init` shows. It is valid only until `cleanup` resets the host.
    QQuickItem *tab = nullptr;

    // A failed check here leaves only this helper: the case is marked as failed but runs on with
    // its next line. The item's name is the failure message.
    void click(const QString &name) { QVERIFY2(host.click(find(tab, name)), qPrintable(name)); }

private Q_SLOTS:
    void initTestCase() {
        installIsland(); // the rows' ages follow the island's clock
        Language::instance().apply();
    }

    void init() {
        platform::fake().reset();
        Prefs::instance().setLanguage(u"en"_s);
        auto &hub = AgentHub::instance();
        // Each removal changes the list, so the first entry is fetched anew until none is left;
        // walking the list while removing from it would not hold.
        while (!hub.approvals().isEmpty())
            hub.removeApproval(hub.approvals().first().id, false);
        while (!hub.sessions().isEmpty())
            hub.forget(hub.sessions().first().id);
        // The page shows the hub's error, so one set by an earlier case would appear in the next.
        hub.setError(std::nullopt);
        hub.setPart(u"agents"_s); // the page these cases look at
        // The tab gets 680 by 234 inside a margin: 20 + 680 + 20 = 720 across and 10 + 234 + 10 =
        // 254 down. The island case below loads its view at the same inner size.
        QQuickItem *root = host.show("import QtQuick\nimport Velmorix.Code\n"
                  "Rectangle { width: 720; height: 254; color: \"black\"\n"
                  "  CodeTab { objectName: \"tab\"; x: 20; y: 10; width: 680; height: 234 } }");
        // When this fails in `init`, Qt Test skips the case itself, so the cases can use `tab`
        // without a null check.
        QVERIFY2(root, qPrintable(host.error()));
        tab = find(root, u"tab"_s);
        QVERIFY(tab);
    }
    void cleanup() {
        host.reset();
        tab = nullptr;
    }

    // Goes through the lookup the island uses for its tabs instead of naming `CodeTab` directly,
    // so it fails if the key "code" stops leading to this view.
    void theOpenIslandShowsItForCode() {
        QQmlComponent c(host.view()->engine());
        c.setData("import QtQuick\nimport Velmorix.IslandView\n"
                  "Loader { width: 680; height: 234; source: IslandViews.tabView(\"code\") }",
                  {});
        // `create` hands over the root object and gives null on a QML error, whose text then
        // becomes the failure message.
        std::unique_ptr<QObject> loader(c.create());
        QVERIFY2(loader, qPrintable(c.errorString()));
        // The loader may become ready only after events have run, so its status is polled rather
        // than read once.
        QTRY_COMPARE(loader->property("status").toInt(), 1); // Loader.Ready
        auto *item = loader->property("item").value<QQuickItem *>();
        QVERIFY(item);
        QVERIFY(item->property("sections").isValid()); // the code tab, not the empty state
    }

    // The expected tip follows `ScreenText::built`, so the same rows hold for a build with the
    // screen grab and for one without it.
    void catchAnErrorWaitsForTheScreenGrab_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("tip");
        QTest::addRow("english") << u"en"_s
                                 << (ScreenText::built ? u"Drag over an error on the screen. It is copied as a ready "
                                                         u"prompt. Ctrl+Alt+E"_s
                                                       : u"Not available yet"_s);
        QTest::addRow("turkish") << u"tr"_s
                                 << (ScreenText::built ? u"Ekrandaki hatanın üstünden sürükle, hazır istem olarak "
                                                         u"kopyalansın. Ctrl+Alt+E"_s
                                                       : u"Henüz kullanılamıyor"_s);
    }
    void catchAnErrorWaitsForTheScreenGrab() {
        QFETCH(QString, language);
        QFETCH(QString, tip);
        Language::instance().addEngine(host.view()->engine());
        // `init` built the scene in English, so the Turkish row switches the language under a tab
        // that is already there.
        Prefs::instance().setLanguage(language);
        QQuickItem *button = find(tab, u"catchError"_s);
        QVERIFY(button);
        // Kept in its place, and pressable only once the grab behind it exists.
        QCOMPARE(button->isEnabled(), ScreenText::built);
        QVERIFY(button->isVisible());
        // Without the grab the button has to look dimmed, and with it fully opaque; comparing the
        // two conditions checks both directions in one line.
        QCOMPARE(button->opacity() < 1, !ScreenText::built);
        // The tip has to come up on a disabled button too, since that is where it says why nothing
        // can be pressed.
        host.hover(button);
        QTRY_VERIFY(showsText(host.view()->contentItem(), tip));
    }

    // Walks through a queue of two requests from one session: the older one is on the card, the
    // newer one is only counted, and answering the first brings up the second.
    void twoRequestsShowOneCardThenTheNext() {
        // The title's "shop" is the last part of the default `/work/shop`; the description becomes
        // the subtitle and the command the text.
        auto first = request("s1", "Bash", R"({"command":"rm -rf build","description":"Clean the build"})");
        auto second = request("s1", "Edit", R"({"file_path":"src/main.cpp","old_string":"a","new_string":"b"})");
        QTRY_VERIFY(find(tab, u"allowOnce"_s));
        QCOMPARE(textOf(tab, u"title"_s), u"shop: wants to run this"_s);
        QCOMPARE(textOf(tab, u"subtitle"_s), u"Clean the build"_s);
        // Two requests are held and one is on the card, which leaves 2 - 1 = 1 for the note.
        QCOMPARE(textOf(tab, u"more"_s), u"1 more"_s);
        QCOMPARE(textOf(tab, u"text"_s), u"rm -rf build"_s);
        QVERIFY(!find(tab, u"catchError"_s)); // the card replaces the whole tab
        host.shot(u"card-two-pending"_s);

        // "Allow once" waits 0.8 s; "Deny" answers at once
        QVERIFY(!find(tab, u"allowOnce"_s)->isEnabled());
        // The mouse does hit the button, but it is still disabled, so the hub must not be
        // answered.
        click(u"allowOnce"_s);
        QCOMPARE(first->calls, 0);
        // The wait runs on the fake clock: 0.7 s is just short of the 0.8 s needed, and no real
        // time has to pass.
        platform::fake().clock.advance(0.7);
        QVERIFY(!find(tab, u"allowOnce"_s)->isEnabled());
        click(u"deny"_s);
        QCOMPARE(first->calls, 1);
        QCOMPARE(first->body, Hooks::decisionReply(false));

        // the second request gets a card of its own, armed from the start again
        QTRY_COMPARE(textOf(tab, u"title"_s), u"shop: wants to use Edit"_s);
        QCOMPARE(textOf(tab, u"subtitle"_s), u"Claude Code"_s); // no description: the agent's name
        QVERIFY(!find(tab, u"more"_s));
        QVERIFY(!find(tab, u"allowOnce"_s)->isEnabled());
        // The limit itself counts as waited: exactly 0.8 s on this card is enough.
        platform::fake().clock.advance(0.8);
        QVERIFY(find(tab, u"allowOnce"_s)->isEnabled());
        click(u"allowOnce"_s);
        // The answer goes to the request on the card. `second` has its own callback, so a mix-up
        // of the two would leave its body empty.
        QCOMPARE(second->body, Hooks::decisionReply(true));
        QVERIFY(AgentHub::instance().approvals().isEmpty());
        QTRY_VERIFY(find(tab, u"catchError"_s)); // the normal content is back
    }

    void askingInTheTerminalRepliesEmpty() {
        auto held = request("s2", "WebFetch", "{}");
        QTRY_VERIFY(find(tab, u"askInTerminal"_s));
        QCOMPARE(textOf(tab, u"text"_s), u"WebFetch"_s); // no text: the tool's name
        click(u"askInTerminal"_s);
        // The count carries this check, because the body would be empty without an answer too.
        QCOMPARE(held->calls, 1);
        QCOMPARE(held->body, std::nullopt);
        QVERIFY(AgentHub::instance().approvals().isEmpty());
    }

    void aLongTextHasItsNote() {
        QByteArray nine = "echo 1";
        // The doubled backslash puts the two characters `\n` into the JSON, where a raw line break
        // would be invalid. Parsing turns the 8 of them into breaks, which makes 9 lines.
        for (int i = 2; i <= 9; ++i)
            nine += "\\necho " + QByteArray::number(i);
        request("s3", "Bash", R"({"command":")" + nine + R"("})");
        QTRY_COMPARE(textOf(tab, u"longNote"_s), u"9 lines, scroll to see all"_s);
    }

    // Covers both sides of the cut: a short command has neither gap nor tail, while a very long
    // one keeps its start and its end and says how much is left out.
    void aLongLineShowsItsHeadAndItsTail() {
        // a short text is shown whole
        request("s4", "Bash", R"({"command":"make"})");
        QTRY_COMPARE(textOf(tab, u"text"_s), u"make"_s);
        QVERIFY(!find(tab, u"gap"_s));
        QVERIFY(!find(tab, u"tail"_s));
        // Takes the short request away so that the long one comes first and gets the card.
        click(u"deny"_s);

        // 30000 + 100000 + 8000 = 138000 characters. The head takes 24 * 1024 = 24576 and the tail
        // 8192, which leaves 138000 - 24576 - 8192 = 105232 hidden. The letters show where each
        // piece was cut: the head lies wholly in the a's, the tail begins with the last 192 b's.
        const QByteArray line = QByteArray(30000, 'a') + QByteArray(100000, 'b') + QByteArray(8000, 'c');
        request("s4", "Bash", R"({"command":")" + line + R"("})");
        QTRY_VERIFY(find(tab, u"gap"_s));
        QCOMPARE(textOf(tab, u"text"_s), QString(24 * 1024, u'a'));
        QCOMPARE(textOf(tab, u"tail"_s), QString(192, u'b') + QString(8000, u'c'));
        QCOMPARE(textOf(tab, u"longNote"_s), u"1 lines, scroll to see all · 105232 characters not shown"_s);
        host.shot(u"card-long-line"_s);
        // The note is now asked for directly from the approval that is still held, so this check
        // does not depend on the scene changing its language.
        Prefs::instance().setLanguage(u"tr"_s);
        QCOMPARE(CodeLook::approvalNote(AgentHub::instance().firstApproval()),
                 u"1 satır, tamamı için kaydır · 105232 karakter gösterilmiyor"_s);
    }

    // Tests the list model without a scene: each new order must be reached by inserting, removing,
    // moving and changing rows.
    void sessionRowsMoveInsteadOfStartingOver() {
        RecordList<AgentSession> rows; // the model of the hub's rows
        // Checks after each change that the model's signals and indexes agree, and reports a
        // breach as a failure of this case.
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        // Makes one session per letter, with the letter as its id.
        const auto sessions = [](const QString &order) {
            QList<AgentSession> list;
            for (QChar c : order) {
                AgentSession s;
                s.id = c;
                // With this, rows that stay must have their contents updated as well; comparing
                // ids alone would miss a row that kept its old value.
                s.detail = order; // a value that changes with every order
                list << s;
            }
            return list;
        };
        // "abc" to "cab" needs a move, "cb" a removal, "dcba" inserts at both ends, "adcb" a move
        // to the front, "" empties the list and "e" fills an empty one.
        for (const QString &order : {u"abc"_s, u"cab"_s, u"cb"_s, u"dcba"_s, u"adcb"_s, u""_s, u"e"_s}) {
            rows.assign(sessions(order));
            QString got;
            for (const AgentSession &s : rows.items())
                got += s.id;
            QCOMPARE(got, order);
            QCOMPARE(rows.items(), sessions(order));
        }
        // A reset would make a view throw away its rows and build them anew, and a hovered row
        // would lose its hover.
        QCOMPARE(resets.size(), 0);
    }

    // The rows sit on the limits: a note comes with more than 8 lines or more than 700 letters,
    // where a letter is what the reader sees as one.
    void theLongTextNote_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("note");
        QTest::addRow("9 lines") << u"a\nb\nc\nd\ne\nf\ng\nh\ni"_s << u"9 lines, scroll to see all"_s;
        QTest::addRow("one line of 701") << QString(701, u'x') << u"1 lines, scroll to see all"_s;
        // 693 letters and 7 breaks make 700 characters on 8 lines. Both limits are reached and
        // neither is passed, so there is no note.
        QTest::addRow("8 lines, 700 in all") << (QString(693, u'x') + u"\n\n\n\n\n\n\n"_s) << QString();
        // Each emoji takes two UTF-16 units, so counting units would give 1400 and wrongly call
        // for the note.
        QTest::addRow("700 emoji in 1400 units") << QString::fromUtf8("😀").repeated(700) << QString();
        QTest::addRow("701 emoji") << QString::fromUtf8("😀").repeated(701) << u"1 lines, scroll to see all"_s;
        // An "e" with its accents is 13 units but one letter: 9100 units count as 700, and the
        // final "x" makes 701. The next row leaves out the "x" and gets no note.
        QTest::addRow("700 letters of 13 units each, then one more")
            << (u"e\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"_s.repeated(700) + u"x"_s)
            << u"1 lines, scroll to see all"_s;
        QTest::addRow("700 letters of 13 units each")
            << u"e\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301\u0301"_s.repeated(700)
            << QString();
    }
    void theLongTextNote() {
        QFETCH(QString, text);
        QFETCH(QString, note);
        QCOMPARE(CodeLook::longTextNote(text), note);
    }

    void titlesAndAgesInBothLanguages() {
        // "shell" and, further down, "Bash" both read as running a command; other tools are named
        // in the title.
        QCOMPARE(CodeLook::approvalTitle(u"shop"_s, u"shell"_s), u"shop: wants to run this"_s);
        QCOMPARE(CodeLook::approvalTitle(u"shop"_s, u"Write"_s), u"shop: wants to use Write"_s);
        // The ages are worked out from the two times passed in, so the results do not depend on
        // the real clock.
        const QDateTime now = platform::fake().clock.now();
        QCOMPARE(CodeLook::age(now.addSecs(-5), now), u"5 sec. ago"_s);
        // 10860 seconds are 3 hours and a minute; the rest is dropped, not rounded. The 125
        // seconds below give 2 minutes in the same way.
        QCOMPARE(CodeLook::age(now.addSecs(-3 * 3600 - 60), now), u"3 hr. ago"_s);
        Prefs::instance().setLanguage(u"tr"_s);
        QCOMPARE(CodeLook::approvalTitle(u"shop"_s, u"Bash"_s), u"shop: bunu çalıştırmak istiyor"_s);
        QCOMPARE(CodeLook::approvalTitle(u"shop"_s, u"Write"_s), u"shop: Write kullanmak istiyor"_s);
        QCOMPARE(CodeLook::moreText(2), u"2 tane daha"_s);
        QCOMPARE(CodeLook::age(now.addSecs(-125), now), u"2 dk. önce"_s);
    }

    void nothingLinkedOffersBothAgents() {
        auto &hub = AgentHub::instance();
        // The link cards need all agents to be unlinked, so no earlier link may be left over.
        for (Agent a : agents::all())
            hub.setLinked(a, false);
        hookEvent("x", "SessionStart", "/work/shop"); // sessions do not matter while nothing is linked
        hub.setError(u"That isn't the .claude folder."_s);
        QTRY_VERIFY(find(tab, u"linkCards"_s));
        QCOMPARE(textOf(tab, u"error"_s), u"That isn't the .claude folder."_s);
        host.shot(u"agents-link-cards"_s);
        QVERIFY(!find(tab, u"sessions"_s));
        // "Connect" asks for the folder (the fake answers as if cancelled) and clears the error
        QDir().mkpath(QDir::homePath() + u"/.claude"_s);
        // Both agents offer this button; the start folder checked below shows that the one found
        // is Claude's.
        click(u"connect"_s);
        QTRY_COMPARE(platform::fake().folderPicker.requests.size(), 1);
        QCOMPARE(platform::fake().folderPicker.requests.first().start, QDir::homePath() + u"/.claude"_s);
        // The error goes away although no folder was chosen, so starting anew is enough to clear
        // it.
        QTRY_VERIFY(!find(tab, u"error"_s));
        QVERIFY(!find(tab, u"waiting"_s));
    }

    void aLockedKeyringOffersToTryAgain_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("button");
        QTest::addRow("english") << u"en"_s << u"Try again"_s;
        QTest::addRow("turkish") << u"tr"_s << u"Tekrar dene"_s;
    }
    void aLockedKeyringOffersToTryAgain() {
        QFETCH(QString, language);
        QFETCH(QString, button);
        Language::instance().addEngine(host.view()->engine());
        Prefs::instance().setLanguage(language);
        auto &hub = AgentHub::instance();
        // The keyring has to be locked before the hub reloads, since the reload is what runs into
        // it.
        platform::fake().keyring.locked = true;
        hub.reload();
        hub.setLinked(Agent::claude, true);
        QTRY_VERIFY(find(tab, u"tryAgain"_s));
        QCOMPARE(textOf(tab, u"tryAgain"_s), button);
        QVERIFY(!textOf(tab, u"error"_s).isEmpty());
        host.shot(u"agents-try-again-"_s + language);
        click(u"tryAgain"_s); // still locked: the line stays
        // A failed second try must neither start the server nor take away the button, or the user
        // would have no way to go on.
        QVERIFY(!hub.server().listening());
        QVERIFY(find(tab, u"tryAgain"_s));
        platform::fake().keyring.locked = false;
        click(u"tryAgain"_s);
        // Read without waiting: the server has to be listening by the time the click is done.
        QVERIFY(hub.server().listening());
        QTRY_VERIFY(!find(tab, u"tryAgain"_s));
        QVERIFY(!find(tab, u"error"_s));
        hub.setLinked(Agent::claude, false);
    }

    void linkedWithoutSessionsWaits() {
        auto &hub = AgentHub::instance();
        hub.setLinked(Agent::codex, true);
        QTRY_VERIFY(find(tab, u"waiting"_s));
        host.shot(u"agents-waiting"_s);
        // This agent's waiting text names a command the user still has to type, so the test looks
        // for that part.
        QVERIFY(find(tab, u"waiting"_s)->property("text").toString().contains(u"type /hooks."_s));
        QVERIFY(!find(tab, u"linkCards"_s));
        hub.setLinked(Agent::codex, false);
    }

    void anotherInstallationsHooksAreNamedInBothLanguages() {
        auto &hub = AgentHub::instance();
        // 48 times "e" is a well-formed key but not the hub's, so the entries are recognised as
        // hooks of the app and still belong to someone else.
        test::writeFile(QDir::homePath() + u"/.claude/settings.json"_s,
                        Hooks::merge(std::nullopt, Agent::claude, QString(48, u'e')));
        // The agent is linked before the hooks are renewed, so that the renewal has this agent's
        // file to look at.
        hub.setLinked(Agent::claude, true);
        hub.renewHooks();
        QTRY_COMPARE(
            textOf(tab, u"foreignHooks"_s),
            u"The hooks in Claude Code's settings belong to another Velmorix installation. Connect it again."_s);
        QVERIFY(find(tab, u"waiting"_s)); // the page goes on below the notice
        host.shot(u"agents-foreign-hooks"_s);
        Prefs::instance().setLanguage(u"tr"_s);
        // This case has not handed its engine to `Language`, so it asks for the new texts itself.
        host.view()->engine()->retranslate();
        QTRY_COMPARE(textOf(tab, u"foreignHooks"_s),
                     u"Claude Code ayarlarındaki kancalar başka bir Velmorix kurulumuna ait. Yeniden bağla."_s);
        QCOMPARE(textOf(tab, u"connectAgain"_s), u"Bağla"_s);
        // its button asks for the agent's folder again
        click(u"connectAgain"_s);
        QTRY_COMPARE(platform::fake().folderPicker.requests.size(), 1);
        QCOMPARE(platform::fake().folderPicker.requests.first().start, QDir::homePath() + u"/.claude"_s);
        hub.disconnectAgent(Agent::claude);
        QTRY_VERIFY(!find(tab, u"foreignHooks"_s));
    }

    // The events are spaced out on the fake clock so that urgency and age give different orders;
    // only then does the list show which of them comes first.
    void sessionsAreListedMostUrgentFirstAndCanBeRemoved() {
        auto &hub = AgentHub::instance();
        hub.setLinked(Agent::claude, true);
        auto &clock = platform::fake().clock;
        // A card would replace the page with the rows, so the waiting session has to come from a
        // request that raises none.
        hookEvent("w", "PermissionRequest", "/work/waits", R"(,"tool_name":"AskUserQuestion")"); // waits, no card
        clock.advance(10.0);
        hookEvent("o", "UserPromptSubmit", "/work/old", R"(,"prompt":"build it")");
        clock.advance(10.0);
        hookEvent("d1", "Stop", "/work/done-first");
        clock.advance(10.0);
        hookEvent("d2", "Stop", "/work/done-later");
        clock.advance(10.0);
        hookEvent("i", "SessionStart", "/work/idle");
        clock.advance(5.0);

        QStringList order;
        for (const AgentSession &s : hub.sessionRows()->items())
            order << s.project;
        // Waiting comes before done, done before working and working before idle. Within the done
        // ones the later comes first, so `d2` stands above `d1`.
        QCOMPARE(order, (QStringList{u"waits"_s, u"done-later"_s, u"done-first"_s, u"old"_s, u"idle"_s}));

        QTRY_VERIFY(find(tab, u"sessions"_s));
        auto *list = find(tab, u"sessions"_s);
        QTRY_COMPARE(list->property("count").toInt(), 5);
        QTRY_VERIFY(find(tab, u"title"_s));
        QCOMPARE(textOf(tab, u"title"_s), u"waits"_s); // the first row
        // The rows take the time from the island, not from the platform clock, so it is passed on
        // by hand. The first event lies 10 + 10 + 10 + 10 + 5 = 45 seconds back.
        Island::instance().setNow(clock.now());        // the island's clock ticks while it is open
        QTRY_COMPARE(textOf(tab, u"age"_s), u"45 sec. ago"_s);
        host.shot(u"agents-sessions"_s);

        // hovering a row shows its remove button; removing forgets the session at once
        QQuickItem *title = find(tab, u"title"_s);
        QVERIFY(host.hover(title));
        QTRY_VERIFY(find(tab, u"remove"_s));
        // an event that changes only what a session does keeps its row, and the row its hover
        const QString before = textOf(tab, u"subtitle"_s);
        // The same session and tool as before, now with a file: the subtitle has something new to
        // say while the session keeps waiting and stays on top.
        hookEvent("w", "PermissionRequest", "/work/waits",
                  R"(,"tool_name":"AskUserQuestion","tool_input":{"file_path":"/work/waits/plan.md"})");
        QCoreApplication::processEvents();
        QTRY_VERIFY(textOf(tab, u"subtitle"_s) != before);
        // The same pointer means the row's item was kept. A rebuilt row would have a new title
        // item and no hover until the mouse moved again.
        QCOMPARE(find(tab, u"title"_s), title);
        QVERIFY(find(tab, u"remove"_s));
        click(u"remove"_s);
        QTRY_COMPARE(list->property("count").toInt(), 4);
        QCOMPARE(hub.sessions().size(), 4);
        // With the waiting session gone, the next most urgent one moves up to the first row.
        QTRY_COMPARE(textOf(tab, u"title"_s), u"done-later"_s);
        hub.setLinked(Agent::claude, false);
    }
};

VELMORIX_TEST_MAIN(TestCodeTab)
#include "tst_codetab.moc"
