/*
 * Checks how hook entries get into an agent's JSON settings and out again without touching what
 * the user wrote there. Reading, merging, removing and classifying are tested on plain bytes
 * first; `install`, `renew` and `uninstall` are then tested on real files, with results of `merge`
 * as the expected contents. The cases share one folder path, which `init` empties before each of
 * them. The helpers build the inputs: today's entries, older lines, entries with another key, and
 * foreign hooks beside ours.
 */
#include "agents/Agents/hookfiles.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;
using nlohmann::json;

// Qt Test keeps data columns in variants, so these types must be declared, outside the namespaces,
// before `addColumn` and `QFETCH` can use them.
Q_DECLARE_METATYPE(velmorix::Agent)
Q_DECLARE_METATYPE(velmorix::Hooks::OwnHooks)

/// Compares two JSON values by their compact text, which also shows well when they differ.
#define QCOMPARE_JSON(actual, expected)                                                                                \
    QCOMPARE(QString::fromStdString(json(actual).dump()), QString::fromStdString(json(expected).dump()))

namespace {

// A well-formed key is 48 lowercase hex digits; the same digits in upper case are refused further
// down.
const QString key = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;
// Well-formed too, but different, so it plays an earlier key in some cases and another
// installation's key in others.
const QString oldKey = u"ffffffffffffffffffffffffffffffffffffffffffffffff"_s;

json parse(const QByteArray &bytes) { return json::parse(bytes.constBegin(), bytes.constEnd()); }
// Objects keep their keys sorted, so equal values give equal bytes whatever order they were built
// in.
QByteArray bytesOf(const json &j) { return QByteArray::fromStdString(j.dump()); }

/// Our entries for a valid key.
json ours(Agent agent, const QString &k = key) { return Hooks::config(agent, k).value_or(json()); }

// Needs a valid key, since the optional is dereferenced without a check.
std::string ownCommand(Agent agent, const QString &k = key) { return Hooks::command(agent, k)->toStdString(); }

// The mask keeps the permission and special bits and drops the file type, so the result compares
// directly with 0600 or 0644. Like `inode`, it follows links and describes the file they lead to.
int mode(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}

// A file replaced by a rename has another inode, while one rewritten in place keeps its own.
ino_t inode(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

/// Our groups in one event's list.
int ownGroups(const json &list) {
    // Adds one per handler of ours, so a group holding two would count twice. That makes a result
    // of 1 rule out a doubled handler as well. The groups have to be objects, because `value`
    // throws on anything else.
    int n = 0;
    for (const json &g : list)
        for (const json &h : g.value("hooks", json::array()))
            n += Hooks::isOwnHandler(h);
    return n;
}

/// The line an earlier version wrote for the key: the hook server on the loopback port.
std::string portLine(const QString &k, const char *agent = "claude") {
    // Written out in full here, so it stays the same when the line made by `Hooks::command`
    // changes.
    return "t=$(ps -o tty= -p $PPID); curl -s --noproxy '*' --connect-timeout 1 -H 'Expect:' -H 'Content-Type: "
           "application/json' -H 'X-Velmorix-Key: " +
           k.toStdString() +
           "' -H \"X-App: $__CFBundleIdentifier\" -H \"X-Tty: $t\" --data-binary @- http://127.0.0.1:47821/" + agent +
           " || true";
}

/// A line an even earlier version wrote: without the proxy bypass.
std::string olderLine(const QString &k) {
    std::string line = portLine(k);
    // The 14 characters are `--noproxy` (9), a space, the quoted star (3) and another space; what
    // is left is still one well-formed line.
    line.erase(line.find("--noproxy '*' "), 14);
    return line;
}

/// Our entries for claude with every command replaced by `line`.
json entriesWith(const std::string &line) {
    // `group` refers to the entry inside `entries`, so the assignment changes the copy that is
    // returned. `config` gives one handler per group, so index 0 reaches all of them.
    json entries = ours(Agent::claude);
    for (auto &[event, group] : entries.items())
        group["hooks"][0]["command"] = line;
    return entries;
}

/// A settings file holding foreign keys and the given groups of ours, one per event.
QByteArray fileWith(const json &entries) {
    // `config` gives a bare group per event, while a settings file holds a list of groups, hence
    // the array around each one.
    json root = {{"model", "opus"}};
    for (const auto &[event, group] : entries.items())
        root["hooks"][event] = json::array({group});
    return bytesOf(root);
}

/// A settings file a user might have: foreign keys at every level, foreign hooks, one group that
/// mixes a foreign handler with one of ours made with an earlier key.
json userSettings() {
    // In the `PreToolUse` group the foreign handler is at index 0 and ours at index 1; the cases
    // that expect ours to vanish erase index 1. Our handler carries a key that is not even
    // well-formed, so it can only be recognised by its header.
    json s = {{"model", "opus"}, {"permissions", {{"allow", {"Read", "Grep"}}}}};
    s["hooks"]["PreToolUse"] =
        json::array({{{"matcher", "Bash"},
                      {"hooks",
                       {{{"type", "command"}, {"command", "~/bin/audit.sh"}, {"timeout", 9}, {"note", "mine"}},
                        {{"type", "command"},
                         {"command", "curl -H 'X-Velmorix-Key: OLD' http://127.0.0.1:47821/claude"},
                         {"timeout", 5}}}}}});
    // An event we never hook into, so it has to come through installing and uninstalling
    // unchanged.
    s["hooks"]["Notification"] =
        json::array({{{"hooks", json::array({{{"type", "command"}, {"command", "notify-send done"}}})}}});
    return s;
}

} // namespace

// Each case starts with an existing but empty agent folder, so the files it finds are those it
// made itself.
class TestHookFiles : public QObject {
    Q_OBJECT
    QString folder;

    QString settingsPath(Agent agent = Agent::claude) const { return folder + u'/' + Hooks::settingsFileName(agent); }
    // The backup lies beside the settings file under the same name with a suffix, so each agent
    // has one and a newer backup takes the place of the older.
    QString backupPath(Agent agent = Agent::claude) const { return settingsPath(agent) + u".velmorix-backup"_s; }

private Q_SLOTS:
    void initTestCase() { Language::instance().apply(); }

    void init() {
        Prefs::instance().setLanguage(u"en"_s);
        folder = QDir::homePath() + u"/.claude"_s;
        // Removes the folder as a whole, because cases leave links, backups and even directories
        // at the names of these files.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }

    void namesOfTheFiles() {
        QCOMPARE(Hooks::settingsFileName(Agent::claude), u"settings.json"_s);
        QCOMPARE(Hooks::settingsFileName(Agent::codex), u"hooks.json"_s);
        QCOMPARE(Hooks::folderName(Agent::claude), u".claude"_s);
        QCOMPARE(Hooks::folderName(Agent::codex), u".codex"_s);
    }

    void configHasOneGroupPerEvent_data() {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<QStringList>("events");
        QTest::addRow("claude: no Interrupt")
            << Agent::claude << QStringList{u"PermissionRequest"_s, u"PreToolUse"_s, u"SessionEnd"_s,
                                            u"SessionStart"_s,      u"Stop"_s,       u"UserPromptSubmit"_s};
        QTest::addRow("codex: all seven")
            << Agent::codex
            << QStringList{u"Interrupt"_s, u"PermissionRequest"_s, u"PreToolUse"_s, u"SessionEnd"_s, u"SessionStart"_s,
                           u"Stop"_s,      u"UserPromptSubmit"_s};
    }
    void configHasOneGroupPerEvent() {
        QFETCH(Agent, agent);
        QFETCH(QStringList, events);
        const json c = ours(agent);
        // The JSON object hands out its keys in alphabetical order, so the expected lists are
        // written in that order too.
        QStringList names;
        for (const auto &[event, group] : c.items()) {
            names << QString::fromStdString(event);
            QCOMPARE(group["hooks"].size(), 1u);
            const json &h = group["hooks"][0];
            QCOMPARE_JSON(h["type"], "command");
            QCOMPARE_JSON(h["command"], ownCommand(agent));
            QVERIFY(h["timeout"].is_number_integer());
        }
        QCOMPARE(names, events);
        // Compared as a whole, so an extra or missing key in the group would fail as well, not
        // only a wrong value.
        QCOMPARE_JSON(c["PreToolUse"], json::parse(R"({"matcher": "*", "hooks": [{"type": "command", "async": true,
                                               "timeout": 5, "command": )" +
                                                   json(ownCommand(agent)).dump() + "}]}"));
        QCOMPARE_JSON(c["PermissionRequest"]["matcher"], "*");
        QCOMPARE_JSON(c["PermissionRequest"]["hooks"][0]["timeout"], 600);
        QCOMPARE(c["SessionStart"].size(), 1u); // no matcher
        QCOMPARE_JSON(c["SessionEnd"]["hooks"][0]["timeout"], 3);
        // A malformed key gives no entries at all rather than entries with a bad key in them.
        QVERIFY(!Hooks::config(agent, u"not a key"_s));
        QVERIFY(!Hooks::config(agent, key.toUpper()));
    }

    // A row either gives the hooks object expected or has to throw. Files with nothing but blanks
    // count as empty settings; anything that is not one strict JSON object is refused.
    void readingSettings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QByteArray>("hooks"); // the hooks object read, compact
        QTest::addRow("empty") << QByteArray("") << false << QByteArray("{}");
        // The control byte is not JSON white space, yet a file with nothing else in it is still
        // taken as empty.
        QTest::addRow("blanks and control bytes") << QByteArray("\n \t\r\n\x01  \n") << false << QByteArray("{}");
        QTest::addRow("object without hooks") << QByteArray(R"({"a": 1})") << false << QByteArray("{}");
        QTest::addRow("hooks") << QByteArray(R"({"hooks": {"Stop": []}})") << false << QByteArray(R"({"Stop":[]})");
        QTest::addRow("list at the top") << QByteArray("[]") << true << QByteArray();
        QTest::addRow("fragment") << QByteArray(R"("text")") << true << QByteArray();
        QTest::addRow("comments") << QByteArray("// mine\n{}") << true << QByteArray();
        QTest::addRow("trailing comma") << QByteArray(R"({"a": 1,})") << true << QByteArray();
        QTest::addRow("two values") << QByteArray("{} {}") << true << QByteArray();
        QTest::addRow("hooks a list") << QByteArray(R"({"hooks": []})") << true << QByteArray();
        // Present but null is not the same as absent: without the key the hooks are an empty
        // object, with null the file is refused.
        QTest::addRow("hooks null") << QByteArray(R"({"hooks": null})") << true << QByteArray();
        QTest::addRow("broken UTF-8") << QByteArray("{\"a\": \"\xff\"}") << true << QByteArray();
        // The outer object is one level and the 511 brackets are the rest, 512 in all, which is
        // the deepest that is accepted. The next row has one bracket more and fails.
        QTest::addRow("nested 512 deep") << (QByteArray(R"({"a":)") + QByteArray(511, '[') + QByteArray(511, ']') + "}")
                                         << false << QByteArray("{}");
        QTest::addRow("nested 513 deep") << (QByteArray(R"({"a":)") + QByteArray(512, '[') + QByteArray(512, ']') + "}")
                                         << true << QByteArray();
        // The 600 brackets lie inside a string and open no level, so the depth count has to know
        // where strings begin and end.
        QTest::addRow("brackets in a text do not count")
            << (QByteArray(R"({"a":")") + QByteArray(600, '[') + "\"}") << false << QByteArray("{}");
    }
    void readingSettings() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fails);
        QFETCH(QByteArray, hooks);
        try {
            const Hooks::Settings s = Hooks::readSettings(bytes);
            // Reached only if nothing was thrown, so a row that should fail is caught here; the
            // handler below catches the opposite mistake.
            QVERIFY(!fails);
            QCOMPARE(bytesOf(s.hooks), hooks);
            QVERIFY(s.root.is_object());
        } catch (const Hooks::Failure &f) {
            QVERIFY(fails);
            QCOMPARE(f.errorDescription(), u"The settings file isn't valid JSON, so it was left as it is."_s);
        }
        // No file at all is the third kind of empty input, besides zero bytes and blanks.
        const Hooks::Settings none = Hooks::readSettings(std::nullopt);
        QCOMPARE(bytesOf(none.root), QByteArray("{}"));
    }

    void theMessageFollowsTheLanguage() {
        Prefs::instance().setLanguage(u"tr"_s);
        QCOMPARE(Hooks::Failure().errorDescription(), u"Ayar dosyası geçerli JSON değil, dokunulmadı."_s);
        Prefs::instance().setLanguage(u"en"_s);
        QCOMPARE(Hooks::Failure().errorDescription(),
                 u"The settings file isn't valid JSON, so it was left as it is."_s);
    }

    void encodingIsSortedPrettyAndEndsWithALineFeed() {
        // Both levels have their keys out of order, and the text holds a slash and a letter
        // outside ASCII: the keys must come out sorted and both characters unescaped.
        const json root = json::parse(R"({"z": {"b": 1, "a": "~/bin/x ü"}, "a": [true, 2.5, null]})");
        const QByteArray expected = "{\n"
                                    "  \"a\": [\n"
                                    "    true,\n"
                                    "    2.5,\n"
                                    "    null\n"
                                    "  ],\n"
                                    "  \"z\": {\n"
                                    "    \"a\": \"~/bin/x \xc3\xbc\",\n"
                                    "    \"b\": 1\n"
                                    "  }\n"
                                    "}\n";
        QCOMPARE(Hooks::encodeSettings(root), expected);
    }

    void mergeIntoNoFileIsTheHooksObjectAlone() {
        // With no file to start from, the result must hold the hooks alone, so the expected value
        // is built from an empty object.
        const QByteArray bytes = Hooks::merge(std::nullopt, Agent::codex, key);
        QVERIFY(bytes.endsWith("}\n"));
        QVERIFY(bytes.contains("--unix-socket '" + Hooks::socketPath().toLatin1() + "' http://localhost/codex"));
        QVERIFY(!bytes.contains("\\/")); // "/" is not escaped
        json expected = json::object();
        const json entries = ours(Agent::codex);
        for (const auto &[event, group] : entries.items())
            expected["hooks"][event] = json::array({group});
        QCOMPARE_JSON(parse(bytes), expected);
    }

    void mergeKeepsForeignEntriesAndReplacesOldOnes() {
        json before = userSettings();
        // Our entry under `Stop` has the old key and stands alone in its group, while the one from
        // `userSettings` shares a group with a foreign handler. Both ways of replacing an entry
        // are covered.
        before["hooks"]["Stop"] = json::array({ours(Agent::claude, oldKey)["Stop"]});
        const QByteArray merged = Hooks::merge(bytesOf(before), Agent::claude, key);
        const json after = parse(merged);
        QCOMPARE_JSON(after["model"], "opus");
        QCOMPARE_JSON(after["permissions"], before["permissions"]);
        QCOMPARE_JSON(after["hooks"]["Notification"], before["hooks"]["Notification"]);
        // the foreign handler keeps its group, its matcher and its own keys, before ours
        const json &pre = after["hooks"]["PreToolUse"];
        // The mixed group was split: the foreign handler stays in the first group under its
        // matcher, and ours leaves it for a group of its own.
        QCOMPARE(pre.size(), 2u);
        QCOMPARE_JSON(pre[0], json::parse(R"({"matcher": "Bash", "hooks": [{"type": "command",
                                     "command": "~/bin/audit.sh", "timeout": 9, "note": "mine"}]})"));
        QCOMPARE_JSON(pre[1], ours(Agent::claude)["PreToolUse"]);
        // every event holds exactly one group of ours, the current key's, at the end
        const json entries = ours(Agent::claude);
        for (const auto &[event, group] : entries.items()) {
            QCOMPARE(ownGroups(after["hooks"][event]), 1);
            QCOMPARE_JSON(after["hooks"][event].back(), group);
        }
        // Nothing of the old key may be left anywhere, or the agent would run two lines of ours
        // for one event.
        QVERIFY(!merged.contains(oldKey.toLatin1()));
        QVERIFY(!after["hooks"].contains("Interrupt"));
        // Merging the result again gives the same bytes. The install cases build on this: an
        // unchanged result is how a second install knows it has nothing to write.
        QCOMPARE(Hooks::merge(merged, Agent::claude, key), merged);
    }

    void mergeRefusesAnEventThatIsNotAList() {
        // A group can only be appended to a list. Replacing the object would lose what the user
        // has there, so the merge gives up as a whole.
        QVERIFY_THROWS_EXCEPTION(
            Hooks::Failure,
            (void)Hooks::merge(QByteArray(R"({"hooks": {"PreToolUse": {"a": 1}}})"), Agent::claude, key));
        // A bad key has an exception type of its own, so a caller can tell it from a file that
        // cannot be used.
        QVERIFY_THROWS_EXCEPTION(Hooks::KeyError, (void)Hooks::merge(std::nullopt, Agent::claude, u""_s));
    }

    void removeOwnTakesOutOnlyOurs() {
        json before = userSettings();
        // An entry of ours under an event that claude does not have: removal goes by the handler
        // and not by the list of events for this agent.
        before["hooks"]["Interrupt"] = json::array({ours(Agent::codex)["Interrupt"]});
        // A group without handlers and a plain number are odd but not ours, so they must stay, and
        // must not make the removal throw.
        before["hooks"]["SessionEnd"] = json::parse(R"([{"hooks": []}, 7])");
        // The text carries our mark, but the event is not a list of groups, so it is left alone.
        before["hooks"]["Weird"] = json::parse(R"({"hooks": [{"command": "X-Velmorix-Key: x"}]})");
        const json after = parse(Hooks::removeOwn(bytesOf(before)));
        json expected = before;
        expected["hooks"]["PreToolUse"][0]["hooks"].erase(1); // the mixed group keeps the foreign handler
        expected["hooks"].erase("Interrupt");                 // ours under any event name; emptied events go
        QCOMPARE_JSON(after, expected);
    }

    void removeOwnDropsEmptiedHooksAndLeavesOtherBytesAlone() {
        // Once the last event is gone the `hooks` object goes too, so nothing of ours stays behind
        // in a file that had no hooks before. The original bytes do not come back, as the file is
        // written in the sorted, indented layout.
        QCOMPARE(Hooks::removeOwn(Hooks::merge(QByteArray(R"({"a":1})"), Agent::codex, key)),
                 QByteArray("{\n  \"a\": 1\n}\n"));
        const QByteArray foreign = "{\"hooks\":{\"Stop\":[{\"hooks\":[{\"command\":\"ls\"}]}]},\"b\":[]}";
        QCOMPARE(Hooks::removeOwn(foreign), foreign); // nothing of ours: not even re-encoded
        QCOMPARE(Hooks::removeOwn(QByteArray("  \n")), QByteArray("  \n"));
        // Unlike blank input, which is handed back as it is, a list at the top is refused.
        QVERIFY_THROWS_EXCEPTION(Hooks::Failure, (void)Hooks::removeOwn(QByteArray("[1]")));
    }

    // A line belongs to this installation if it has today's key and, where it names a socket,
    // today's socket too. The port and the agent at the end of the address do not matter.
    void whichLinesAreOfThisInstallation_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("today");
        QTest::addColumn<bool>("ours");
        // `%1` takes the key and `%2` the socket path, so each row changes just the part it is
        // about.
        const QString sock =
            u"curl -H 'X-Velmorix-Key: %1' --data-binary @- --unix-socket '%2' http://localhost/claude"_s;
        const QString here = u"/run/user/1000/velmorix/hooks.sock"_s;
        const QString today = sock.arg(key, here);
        QTest::addRow("today's line") << today << today << true;
        // This line names no socket, so the key alone decides.
        QTest::addRow("the port line, our key") << QString::fromStdString(portLine(key)) << today << true;
        QTest::addRow("our socket, another agent path")
            << sock.arg(key, here).replace(u"/claude"_s, u"/codex"_s) << today << true;
        QTest::addRow("the port line, another key") << QString::fromStdString(portLine(oldKey)) << today << false;
        // The key is right but the socket lies in another user's run folder, so the line would
        // reach another account's server.
        QTest::addRow("another account's socket")
            << sock.arg(key, u"/run/user/1001/velmorix/hooks.sock"_s) << today << false;
        QTest::addRow("another computer's key, same socket") << sock.arg(oldKey, here) << today << false;
        // The header is there but without a value; an empty key must not pass as a match.
        QTest::addRow("no key after the mark")
            << u"curl -H 'X-Velmorix-Key:' http://127.0.0.1:47821/claude"_s << today << false;
        QTest::addRow("socket in double quotes")
            << u"curl -H 'X-Velmorix-Key: %1' --unix-socket \"%2\" x"_s.arg(key, here) << today << true;
    }
    void whichLinesAreOfThisInstallation() {
        QFETCH(QString, line);
        QFETCH(QString, today);
        QFETCH(bool, ours);
        QCOMPARE(Hooks::ofThisInstallation(line, today), ours);
    }

    // Sorts a file into one of four states: no entries of ours, exactly today's, older ones of
    // ours, or ones of another installation. Each state but the first leads to a different step
    // when the hooks are renewed.
    void ourHandlersAgainstTodaysLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Hooks::OwnHooks>("expected");
        using O = Hooks::OwnHooks;
        const QByteArray current = fileWith(ours(Agent::claude));
        // Renaming the header makes our handler in the mixed group an ordinary foreign one, which
        // leaves a file with hooks but none of ours.
        QTest::addRow("nothing of ours") << bytesOf(userSettings()).replace("X-Velmorix-Key", "X-Other-Key") << O::none;
        QTest::addRow("empty") << QByteArray("\n") << O::none;
        QTest::addRow("today's entries") << current << O::current;
        // Four spaces of indent and a Windows line end change the bytes but not the values, so the
        // entries still count as current.
        QTest::addRow("today's entries, reformatted by the agent")
            << QByteArray::fromStdString(parse(current).dump(4) + "\r\n") << O::current;
        QTest::addRow("today's entries and foreign ones")
            << Hooks::merge(bytesOf(userSettings()), Agent::claude, key) << O::current;
        QTest::addRow("an older line, our key") << fileWith(entriesWith(olderLine(key))) << O::stale;
        // older unless it is the line this build writes
        QTest::addRow("the port line, our key") << fileWith(entriesWith(portLine(key)))
                                                << (portLine(key) == ownCommand(Agent::claude) ? O::current : O::stale);
        // Five handlers are today's and one is older. A single old one is enough for the whole
        // file to need renewing.
        json one = ours(Agent::claude);
        one["Stop"]["hooks"][0]["command"] = olderLine(key);
        QTest::addRow("one handler of six older") << fileWith(one) << O::stale;
        // The command is right for claude, but the event is not one of its own, so having only
        // correct lines is not enough to be current.
        json interrupt = ours(Agent::claude);
        interrupt["Interrupt"] = ours(Agent::codex)["Interrupt"];
        interrupt["Interrupt"]["hooks"][0]["command"] = ownCommand(Agent::claude);
        QTest::addRow("under an event claude has not") << fileWith(interrupt) << O::stale;
        // Key and socket match, so it is ours, but it would report to the hub as the other agent.
        QTest::addRow("codex's line in claude's file") << fileWith(entriesWith(ownCommand(Agent::codex))) << O::stale;
        QTest::addRow("another key") << fileWith(entriesWith(portLine(oldKey))) << O::foreign;
        // Older lines alone would be stale; one handler with another key turns the result to
        // foreign. That order matters, since stale files are rewritten and foreign ones are left
        // alone.
        json mixed = entriesWith(olderLine(key));
        mixed["Stop"]["hooks"][0]["command"] = portLine(oldKey);
        QTest::addRow("another key beside an older line of ours") << fileWith(mixed) << O::foreign;
    }
    void ourHandlersAgainstTodaysLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(Hooks::OwnHooks, expected);
        QCOMPARE(Hooks::ownHooks(bytes, Agent::claude, key), expected);
    }

    void renewingRewritesOnlyAnOlderLineOfOurs() {
        // an older line of ours: rewritten to today's, foreign keys kept, the old bytes backed up
        const QByteArray older = fileWith(entriesWith(olderLine(key)));
        test::writeFile(settingsPath(), older);
        // The result names the state that was found, so it still says stale although the file is
        // current by then.
        QCOMPARE(Hooks::renew(folder, Agent::claude, key), Hooks::OwnHooks::stale);
        QCOMPARE(test::readFile(settingsPath()), Hooks::merge(older, Agent::claude, key));
        QCOMPARE_JSON(parse(test::readFile(settingsPath()))["model"], "opus");
        QCOMPARE(test::readFile(backupPath()), older);

        // today's lines in another layout: no rewrite, no backup
        QFile::remove(backupPath());
        // An agent that writes the file in its own layout must not start a rewrite at each
        // renewal, with the two undoing each other's layout in turn.
        const QByteArray reformatted = QByteArray::fromStdString(parse(test::readFile(settingsPath())).dump(8));
        test::writeFile(settingsPath(), reformatted);
        QCOMPARE(Hooks::renew(folder, Agent::claude, key), Hooks::OwnHooks::current);
        QCOMPARE(test::readFile(settingsPath()), reformatted);
        QVERIFY(!QFileInfo::exists(backupPath()));

        // another installation's: left as they are
        const QByteArray foreign = fileWith(entriesWith(portLine(oldKey)));
        test::writeFile(settingsPath(), foreign);
        QCOMPARE(Hooks::renew(folder, Agent::claude, key), Hooks::OwnHooks::foreign);
        QCOMPARE(test::readFile(settingsPath()), foreign);
        QVERIFY(!QFileInfo::exists(backupPath()));

        // no file: none made
        QFile::remove(settingsPath());
        // Renewing only mends what is there; adding hooks to an agent without any is left to
        // `install`.
        QCOMPARE(Hooks::renew(folder, Agent::claude, key), Hooks::OwnHooks::none);
        QVERIFY(!QFileInfo::exists(settingsPath()));
    }

    void installCreatesAMissingFileOwnerOnlyWithoutBackup() {
        Hooks::install(folder, Agent::claude, key);
        QCOMPARE(test::readFile(settingsPath()), Hooks::merge(std::nullopt, Agent::claude, key));
        // The file holds the key, so a new one may be read and written by its owner only.
        QCOMPARE(mode(settingsPath()), 0600);
        QVERIFY(!QFileInfo::exists(backupPath()));
    }

    void installBacksUpAnEmptyFile() {
        // Two blank lines hold no settings, but the file does exist, so its bytes are kept like
        // those of a full one.
        test::writeFile(settingsPath(), "\n\n");
        Hooks::install(folder, Agent::claude, key);
        QCOMPARE(test::readFile(settingsPath()), Hooks::merge(std::nullopt, Agent::claude, key));
        QCOMPARE(test::readFile(backupPath()), QByteArray("\n\n"));
        QCOMPARE(mode(backupPath()), 0600);
    }

    void installReplacesTheFileKeepingItsModeAndBacksItUp() {
        const QByteArray original = bytesOf(userSettings());
        test::writeFile(settingsPath(), original);
        // Sets 0644, which differs from the 0600 of a new file, so the check below can tell a kept
        // mode from a fresh one.
        QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const ino_t before = inode(settingsPath());
        Hooks::install(folder, Agent::claude, key);
        QCOMPARE(test::readFile(settingsPath()), Hooks::merge(original, Agent::claude, key));
        QCOMPARE(mode(settingsPath()), 0644);
        QVERIFY(inode(settingsPath()) != before); // replaced whole, not rewritten in place
        // The backup has the exact bytes from before, not a re-encoded copy.
        QCOMPARE(test::readFile(backupPath()), original);
        // The backup is closed to others even though the file it was taken from can be read by
        // them.
        QCOMPARE(mode(backupPath()), 0600);
    }

    void secondInstallWritesNothing() {
        test::writeFile(settingsPath(), bytesOf(userSettings()));
        Hooks::install(folder, Agent::claude, key);
        // The first install made a backup; with it removed, its absence at the end shows that the
        // second install made none.
        QFile::remove(backupPath());
        // Three days back, so a write of any kind would move the time visibly, even one with the
        // same contents.
        const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
        {
            // `ReadWrite` opens the file without emptying it, and the time can be set only on an
            // open file. The block closes it before the next install.
            QFile f(settingsPath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(past, QFileDevice::FileModificationTime));
        }
        Hooks::install(folder, Agent::claude, key);
        // Compared in whole seconds, because a file system may keep times less finely than
        // `QDateTime`.
        QCOMPARE(QFileInfo(settingsPath()).lastModified().toSecsSinceEpoch(), past.toSecsSinceEpoch());
        QVERIFY(!QFileInfo::exists(backupPath()));
    }

    // Installing fails for all of these rows. The second column says whether uninstalling fails
    // too, which differs where only a single event has the wrong shape.
    void unusableFilesAreLeftUntouched_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("uninstallFails");
        QTest::addRow("list at the top") << QByteArray("[{\"hooks\": {}}]\n") << true;
        QTest::addRow("hooks not an object") << QByteArray(R"({"hooks": "none"})") << true;
        QTest::addRow("comments") << QByteArray("{\n  // keep\n  \"a\": 1\n}\n") << true;
        // Installing needs a list to append to, but uninstalling can pass over this event, finds
        // nothing of ours and ends without an error.
        QTest::addRow("PreToolUse an object") << QByteArray(R"({"hooks": {"PreToolUse": {"matcher": "*"}}})") << false;
        // writing it back would recurse once per level
        QTest::addRow("nested 100,000 deep")
            << (QByteArray(R"({"hooks": {"Stop": )") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}}")
            << true;
    }
    void unusableFilesAreLeftUntouched() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, uninstallFails);
        test::writeFile(settingsPath(), bytes);
        try {
            Hooks::install(folder, Agent::claude, key);
            QFAIL("installed into an unusable file");
        } catch (const Hooks::Failure &f) {
            QCOMPARE(f.errorDescription(), u"The settings file isn't valid JSON, so it was left as it is."_s);
        }
        // Checked after the exception, so refusing has to come before the file is written, and
        // before a backup is made.
        QCOMPARE(test::readFile(settingsPath()), bytes);
        QVERIFY(!QFileInfo::exists(backupPath()));
        try {
            Hooks::uninstall(folder, Agent::claude);
            QVERIFY(!uninstallFails);
        } catch (const Hooks::Failure &) {
            QVERIFY(uninstallFails);
        }
        // Holds for both outcomes: where uninstalling does not throw, there was nothing of ours to
        // remove, so it does not write either.
        QCOMPARE(test::readFile(settingsPath()), bytes);
        QVERIFY(!QFileInfo::exists(backupPath()));
    }

    void uninstallLeavesAnEventThatIsNotAListAndRemovesTheRest() {
        json before = json::parse(R"({"hooks": {"PreToolUse": {"matcher": "*"}}})");
        // One entry of ours beside the misshapen event, so this time there is something to remove
        // and the file has to be written.
        before["hooks"]["Stop"] = json::array({ours(Agent::claude)["Stop"]});
        test::writeFile(settingsPath(), bytesOf(before));
        Hooks::uninstall(folder, Agent::claude);
        QCOMPARE_JSON(parse(test::readFile(settingsPath())),
                      json::parse(R"({"hooks": {"PreToolUse": {"matcher": "*"}}})"));
        // The first write by `uninstall` makes a backup as well, not only one by `install`.
        QCOMPARE(test::readFile(backupPath()), bytesOf(before));
    }

    void uninstallRemovesOnlyOurs() {
        const QByteArray original = bytesOf(userSettings());
        test::writeFile(settingsPath(), original);
        Hooks::install(folder, Agent::claude, key);
        // Kept because the backup is renewed at each write: after the uninstall it holds the
        // installed file, and the user's original is no longer in it.
        const QByteArray installed = test::readFile(settingsPath());
        Hooks::uninstall(folder, Agent::claude);
        json expected = userSettings();
        // Installing and uninstalling does not lead back to the start: our handler with the
        // earlier key was in the file before and is gone as well.
        expected["hooks"]["PreToolUse"][0]["hooks"].erase(1);
        QCOMPARE_JSON(parse(test::readFile(settingsPath())), expected);
        QCOMPARE(test::readFile(backupPath()), installed);

        // nothing of ours left: no write, no new backup
        QFile::remove(backupPath());
        const QByteArray clean = test::readFile(settingsPath());
        Hooks::uninstall(folder, Agent::claude);
        QCOMPARE(test::readFile(settingsPath()), clean);
        QVERIFY(!QFileInfo::exists(backupPath()));
    }

    void uninstallWithoutAFileDoesNothing() {
        Hooks::uninstall(folder, Agent::claude);
        QVERIFY(!QFileInfo::exists(settingsPath()));
        QVERIFY(!QFileInfo::exists(backupPath()));
    }

    void aLinkedSettingsFileStaysALink() {
        // Outside the agent's folder, as with settings kept in one place and linked from where the
        // agent looks for them.
        const QString real = QDir::homePath() + u"/dotfiles/claude-settings.json"_s;
        test::writeFile(real, R"({"theme": "dark"})");
        QVERIFY(QFile::link(real, settingsPath()));
        Hooks::install(folder, Agent::claude, key);
        // A rename onto the link's own name would put a plain file in its place and cut the real
        // one off, so the write has to go to the link's target.
        QVERIFY(QFileInfo(settingsPath()).isSymLink());
        QCOMPARE_JSON(parse(test::readFile(real))["theme"], "dark");
        QCOMPARE(ownGroups(parse(test::readFile(real))["hooks"]["Stop"]), 1);
        // The backup is made next to the link, in the agent's folder, as a plain file with the
        // contents the link led to.
        QVERIFY(!QFileInfo(backupPath()).isSymLink());
        QCOMPARE(test::readFile(backupPath()), QByteArray(R"({"theme": "dark"})"));
        Hooks::uninstall(folder, Agent::claude);
        QVERIFY(QFileInfo(settingsPath()).isSymLink());
        QCOMPARE_JSON(parse(test::readFile(real)), json::parse(R"({"theme": "dark"})"));
    }

    void theBackupIsAFileOfItsOwn() {
        // A link planted at the backup's name is replaced, and what it led to stays as it was.
        const QString elsewhere = QDir::homePath() + u"/elsewhere"_s;
        test::writeFile(elsewhere, "not ours to change");
        // 0644 again, so that if the backup's 0600 were set through the link, the mode check on
        // this file would show it.
        QFile::setPermissions(elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                             QFileDevice::ReadOther);
        // Simply opening the backup's name for writing would follow this link and overwrite the
        // file it leads to.
        QVERIFY(QFile::link(elsewhere, backupPath()));
        // A backup write killed before its rename left its temporary file; the next write removes it.
        const QString leftover = folder + u"/.settings.json.velmorix-backup.velmorix-Ab12Cd"_s;
        test::writeFile(leftover, "{}");
        {
            QFile f(leftover);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Two minutes back, so the leftover does not look like a file that was only just
            // written.
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
        }
        test::writeFile(settingsPath(), "{}");
        Hooks::install(folder, Agent::claude, key);
        QVERIFY(!QFileInfo(backupPath()).isSymLink());
        QCOMPARE(test::readFile(backupPath()), QByteArray("{}"));
        QCOMPARE(mode(backupPath()), 0600);
        QCOMPARE(test::readFile(elsewhere), QByteArray("not ours to change"));
        QCOMPARE(mode(elsewhere), 0644);
        QVERIFY(!QFileInfo::exists(leftover));
    }

    void theOwnerIsKept() {
        // Only root may give a file to another user, so the case is skipped for others instead of
        // failing.
        if (::geteuid() != 0)
            QSKIP("changing a file's owner needs root");
        test::writeFile(settingsPath(), "{}");
        // The new file is made by root, so without restoring the owner it would end up as root's
        // and the ids below would not match.
        QCOMPARE(::chown(QFile::encodeName(settingsPath()).constData(), 4242, 4343), 0);
        Hooks::install(folder, Agent::claude, key);
        QCOMPARE(QFileInfo(settingsPath()).ownerId(), 4242u);
        QCOMPARE(QFileInfo(settingsPath()).groupId(), 4343u);
    }

    void fileErrorsStopBeforeAnythingChanges() {
        // a backup that cannot be written leaves the settings file as it was
        test::writeFile(settingsPath(), "{}");
        // A directory at the backup's name makes writing it fail for root as well, whom a mere
        // lack of permission would not stop.
        QVERIFY(QDir().mkpath(backupPath()));
        try {
            Hooks::install(folder, Agent::claude, key);
            QFAIL("installed without a backup");
        } catch (const Hooks::FileError &e) {
            // The path is shown with `~` for the home folder. Only the start is compared, as the
            // reason after the colon is left open.
            QVERIFY2(e.errorDescription().startsWith(u"Couldn't write ~/.claude/settings.json.velmorix-backup: "_s),
                     qPrintable(e.errorDescription()));
        }
        // The backup comes before the settings file is replaced, so a failed backup leaves the
        // file as it was.
        QCOMPARE(test::readFile(settingsPath()), QByteArray("{}"));
        // a settings file that cannot be read
        QDir(backupPath()).removeRecursively();
        QFile::remove(settingsPath());
        // Something exists at this name but cannot be read as a file. That must be an error, and
        // not be taken for a missing file that could be created.
        QVERIFY(QDir().mkpath(settingsPath()));
        QVERIFY_THROWS_EXCEPTION(Hooks::FileError, Hooks::install(folder, Agent::claude, key));
        QVERIFY_THROWS_EXCEPTION(Hooks::FileError, Hooks::uninstall(folder, Agent::claude));
        QVERIFY(!QFileInfo::exists(backupPath()));
        // a missing folder
        QVERIFY_THROWS_EXCEPTION(Hooks::FileError, Hooks::install(folder + u"/gone"_s, Agent::claude, key));
    }
};

VELMORIX_TEST_MAIN(TestHookFiles)
#include "tst_hookfiles.moc"
