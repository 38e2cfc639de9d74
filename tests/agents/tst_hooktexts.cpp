/*
 * Runs the text helpers that prepare hook events for display, and the copy toast, against fixed
 * inputs. Each slot ending in _data fills a table of rows, and Qt Test then runs the slot of the
 * same name once per row, which fetches the columns, calls one helper and compares. Hook events
 * enter as JSON text that is parsed in the row itself, so the expected strings show the whole path
 * from raw input to displayed text. The toast test instead walks the shared island through open,
 * popup and expiry, with time moved by hand on the fake platform's clock.
 */
#include "agents/Agents/copytoast.h"
#include "agents/Agents/hooks.h"
#include "agents/Agents/hooktexts.h"
#include "island/Island/island.h"
#include "island/Island/islandside.h"
#include "testmain.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

using namespace velmorix;
using namespace Qt::StringLiterals;
using nlohmann::json;

// Lets a JSON value travel inside a QVariant, which addColumn and QFETCH need for the event and
// input columns. It has to stand at global scope and before the first use as a column type.
Q_DECLARE_METATYPE(json)

namespace {
json j(const char *text) { return json::parse(text); }
} // namespace

class TestHookTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every data row as well, so no row sees a clock or island state
    // left by the one before.
    void init() {
        platform::fake().reset();
        installIsland(); // the copy toast shows on the island
    }

    void escapeInvisibles_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty") << u""_s << u""_s;
        QTest::addRow("plain, tab and line feed stay") << u"a\tb\nc"_s << u"a\tb\nc"_s;
        QTest::addRow("zero-width space") << u"rm\u200B -rf"_s << u"rm⟨U+200B⟩ -rf"_s;
        QTest::addRow("right-to-left override") << u"ab\u202Ec"_s << u"ab⟨U+202E⟩c"_s;
        // The code point is written in upper-case hex without padding, so carriage return is U+D
        // and not U+000D. Tab and line feed are the control characters that pass unchanged.
        QTest::addRow("escape and carriage return") << u"\x1b[31m\r"_s << u"⟨U+1B⟩[31m⟨U+D⟩"_s;
        QTest::addRow("line and paragraph separators") << u"a\u2028b\u2029"_s << u"a⟨U+2028⟩b⟨U+2029⟩"_s;
        // The character takes two UTF-16 units but must give a single marker, so escaping has to
        // go by code point and not by unit.
        QTest::addRow("private use beyond the BMP") << QString::fromUcs4(U"x\U000F0001y") << u"x⟨U+F0001⟩y"_s;
        // The length 4 is passed because the text holds a NUL, at which a conversion without a
        // length would stop after the first letter.
        QTest::addRow("nul and delete") << QString::fromUtf16(u"a\0b\x7f", 4) << u"a⟨U+0⟩b⟨U+7F⟩"_s;
        QTest::addRow("emoji and accents are copied") << u"çğ 👍🏽"_s << u"çğ 👍🏽"_s;
    }
    void escapeInvisibles() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(velmorix::escapeInvisibles(text), expected);
    }

    void clipText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty") << u""_s << u""_s;
        QTest::addRow("only blank lines") << u"\n  \n\t\n"_s << u""_s;
        // Only the line's blankness is tested; the indentation of the chosen line is kept.
        QTest::addRow("first line blank") << u"   \n  ls -la\nmore"_s << u"  ls -la"_s;
        // Lines end at the line feed alone, so the carriage return stays on the first line and
        // becomes visible.
        QTest::addRow("crlf keeps its marker") << u"first\r\nsecond"_s << u"first⟨U+D⟩"_s;
        // QChar::isSpace is true for a carriage return, so a plain whitespace test on the raw line
        // would skip to "next" and hide the marker.
        QTest::addRow("a lone carriage return is not blank") << u"\r\nnext"_s << u"⟨U+D⟩"_s;
        QTest::addRow("no-break space is blank") << u"\u00A0\u3000\nx"_s << u"x"_s;
        QTest::addRow("300 characters cut to 200") << QString(300, u'a') << QString(200, u'a');
        // Each e with its accent is two UTF-16 units, so the input has 500 units and the result
        // 400. Cutting at 200 units would keep just 100 visible characters.
        QTest::addRow("grapheme clusters count once")
            << QString(250, u'e').replace(u"e"_s, u"e\u0301"_s) << QString(200, u'e').replace(u"e"_s, u"e\u0301"_s);
        QTest::addRow("marker inside") << u"echo\u200Bhi"_s << u"echo⟨U+200B⟩hi"_s;
    }
    void clipText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(velmorix::clipText(text), expected);
    }

    void toolSummary_data() {
        QTest::addColumn<json>("event");
        QTest::addColumn<QString>("expected");
        // A text command takes precedence over the tool name and is reduced to its first line that
        // isn't blank, as clipText does.
        QTest::addRow("command, second line")
            << j(R"({"tool_name":"Bash","tool_input":{"command":"  \nnpm test\nnpm run build"}})") << u"npm test"_s;
        QTest::addRow("command with zero-width space")
            << j(R"({"tool_name":"Bash","tool_input":{"command":"rm\u200b -rf x"}})") << u"rm⟨U+200B⟩ -rf x"_s;
        QTest::addRow("edit shows tool and file name")
            << j(R"({"tool_name":"Edit","tool_input":{"file_path":"/src/app/main.cpp","old_string":"a","new_string":"b"}})")
            << u"Edit · main.cpp"_s;
        QTest::addRow("notebook path")
            << j(R"({"tool_name":"NotebookEdit","tool_input":{"notebook_path":"/n/a.ipynb"}})")
            << u"NotebookEdit · a.ipynb"_s;
        // The name is the last non-empty part of the path; taking what follows the last slash
        // would give an empty name here.
        QTest::addRow("trailing slash") << j(R"({"tool_name":"LS","tool_input":{"file_path":"/src/lib/"}})")
                                        << u"LS · lib"_s;
        // A file_path that is present but not text ends the search for a path, leaving the tool
        // name alone with no separator.
        QTest::addRow("file_path a number: notebook_path not consulted")
            << j(R"({"tool_name":"Write","tool_input":{"file_path":3,"notebook_path":"/n/a.ipynb"}})") << u"Write"_s;
        QTest::addRow("no tool name, no command or path") << j(R"({"tool_input":{"x":1}})") << u""_s;
        QTest::addRow("tool_input not an object") << j(R"({"tool_name":"Grep","tool_input":"ls"})") << u"Grep"_s;
        QTest::addRow("tool name escaped") << j(R"({"tool_name":"Ba\u202esh"})") << u"Ba⟨U+202E⟩sh"_s;
        QTest::addRow("command not text") << j(R"({"tool_name":"Bash","tool_input":{"command":["ls"]}})") << u"Bash"_s;
    }
    void toolSummary() {
        QFETCH(json, event);
        QFETCH(QString, expected);
        QCOMPARE(Hooks::toolSummary(event), expected);
    }

    void inputSummary_data() {
        QTest::addColumn<json>("input");
        QTest::addColumn<QString>("expected");
        // Unlike toolSummary, this keeps the command whole, leading blank line included, while the
        // description is left out.
        QTest::addRow("whole command") << j(R"({"command":"  \nnpm test","description":"Run"})") << u"  \nnpm test"_s;
        QTest::addRow("command markers") << j(R"({"command":"a\u202eb\tc"})") << u"a⟨U+202E⟩b\tc"_s;
        // The order is fixed: path, removed lines, added lines, then the keys not yet shown as
        // JSON indented by two.
        QTest::addRow("edit: path, old, new")
            << j(R"({"file_path":"/a/b.txt","old_string":"one","new_string":"two","replace_all":false})")
            << u"/a/b.txt\n- one\n+ two\n{\n  \"replace_all\": false\n}"_s;
        QTest::addRow("edit, one line each")
            << j(R"({"file_path":"/a/b.txt","old_string":"one","new_string":"two"})") << u"/a/b.txt\n- one\n+ two"_s;
        // Each line feed opens another prefixed line, even at the end of the text: "c\n" gives "+
        // c" and then a bare "+ " with its trailing space.
        QTest::addRow("multi-line edit keeps empty lines")
            << j(R"({"old_string":"a\n\nb","new_string":"c\n"})") << u"- a\n- \n- b\n+ c\n+ "_s;
        QTest::addRow("empty old string") << j(R"({"old_string":"","new_string":"x"})") << u"- \n+ x"_s;
        // A CR LF pair does not start a new prefixed line, but its line feed stays in the output,
        // so b appears on a line without a dash.
        QTest::addRow("crlf does not split an edit line")
            << j(R"({"old_string":"a\r\nb","new_string":"c"})") << u"- a⟨U+D⟩\nb\n+ c"_s;
        QTest::addRow("only one of old/new: shown as the rest") << j(R"({"old_string":"a"})") << u""_s;
        QTest::addRow("write: path and content")
            << j(R"({"file_path":"/a/new.txt","content":"hello\nworld"})") << u"/a/new.txt\nhello\nworld"_s;
        // Content is printed raw only when no other key is left beside it. Here mode remains too,
        // so both go into the JSON, in key order and with the slash unescaped.
        QTest::addRow("content and one more key: pretty sorted JSON")
            << j(R"({"file_path":"/a/x","mode":"w","content":"hi/there"})")
            << u"/a/x\n{\n  \"content\": \"hi/there\",\n  \"mode\": \"w\"\n}"_s;
        QTest::addRow("content not text") << j(R"({"content":5})") << u"{\n  \"content\": 5\n}"_s;
        QTest::addRow("url") << j(R"({"url":"https:\/\/example.org/a","prompt":"sum"})")
                             << u"https://example.org/a\n{\n  \"prompt\": \"sum\"\n}"_s;
        QTest::addRow("only description") << j(R"({"description":"Does things"})") << u""_s;
        QTest::addRow("empty input") << j("{}") << u""_s;
        QTest::addRow("markers in the JSON rest")
            << j(R"({"pattern":"a\u200bb"})") << u"{\n  \"pattern\": \"a⟨U+200B⟩b\"\n}"_s;
    }
    void inputSummary() {
        QFETCH(json, input);
        QFETCH(QString, expected);
        QCOMPARE(Hooks::inputSummary(input), expected);
    }

    void otherInputDropsShownKeys() {
        // The values are numbers to show that keys are dropped by name, whatever their type.
        // Content stays in the rest, where inputSummary decides how to print it.
        const json rest = Hooks::otherInput(j(
            R"({"file_path":1,"notebook_path":2,"url":3,"old_string":4,"new_string":5,"description":6,"content":7,"x":8})"));
        QCOMPARE(QString::fromStdString(rest.dump()), u"{\"content\":7,\"x\":8}"_s);
    }

    void lastCharacter() {
        QCOMPARE(velmorix::lastCharacter(u""_s), std::nullopt);
        QCOMPARE(velmorix::lastCharacter(u"ab"_s), u"b"_s);
        // The thumb and its skin tone are two code points in four UTF-16 units, yet come back as
        // one character.
        QCOMPARE(velmorix::lastCharacter(u"a👍🏽"_s), u"👍🏽"_s);
        QCOMPARE(velmorix::lastCharacter(u"e\u0301"_s), u"e\u0301"_s);
    }

    void copyWithToast() {
        auto &island = Island::instance();
        island.hidePopup();
        island.setOpen(true);
        // Without a title the text is only copied: the open island stays open and no popup
        // appears.
        velmorix::copyWithToast(u"silent"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"silent"_s);
        QVERIFY(island.isOpen());
        QVERIFY(!island.popup());

        velmorix::copyWithToast(u"echo hi"_s, u"Prompt copied"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"echo hi"_s);
        QVERIFY(!island.isOpen());
        // QVERIFY returns from the test on failure, which keeps the lines below from reading
        // through a null popup.
        QVERIFY(island.popup());
        QCOMPARE(island.popup()->icon, u"checkmark.circle.fill"_s);
        QCOMPARE(island.popup()->title, u"Prompt copied"_s);
        QCOMPARE(island.popup()->text, u"Paste it with Ctrl+V"_s);
        // The popup is still up at 1.9 and gone at 1.9 + 0.2 = 2.1, which brackets its lifetime
        // without depending on the exact limit.
        platform::fake().clock.advance(1.9);
        QVERIFY(island.popup());
        platform::fake().clock.advance(0.2);
        QVERIFY(!island.popup());
    }

    void boundedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("headSize");
        QTest::addColumn<int>("tailSize");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("hidden");
        const QString smile = QString::fromUtf8("😀");
        QTest::addRow("short, untouched") << u"hello"_s << 8 << 4 << u"hello"_s << u""_s << 0;
        QTest::addRow("head and tail exactly, untouched")
            << u"abcdefghijkl"_s << 8 << 4 << u"abcdefghijkl"_s << u""_s << 0;
        // Sizes count UTF-16 units: 13 is one more than 8 + 4, so only "i" is hidden.
        QTest::addRow("one over") << u"abcdefghijklm"_s << 8 << 4 << u"abcdefgh"_s << u"jklm"_s << 1;
        // A cut after 8 units would split the emoji, so the head gives up its half and ends at 7.
        // Hidden are the emoji and h to m, 7 code points.
        QTest::addRow("surrogate pair at the head's cut")
            << (u"abcdefg"_s + smile + u"hijklmwxyz"_s) << 8 << 4 << u"abcdefg"_s << u"wxyz"_s << 7;
        QTest::addRow("surrogate pair at the tail's cut")
            << (u"abcdefghijklm"_s + smile + u"xyz"_s) << 8 << 4 << u"abcdefgh"_s << u"xyz"_s << 6;
        // U+866D9, not assigned yet, after a lone low surrogate.
        const QString unassigned = QString(QChar(0xD9D9)) + QChar(0xDED9);
        // Four units from the end lies between the two halves of the pair, so the tail starts one
        // later, at the lone surrogate. Hidden are i to m, two more characters and the pair as
        // one: 8.
        QTest::addRow("unassigned pair at the tail's cut")
            << (u"abcdefghijklm\u1000\u00b0"_s + unassigned + QChar(0xDEDE) + u"xy"_s) << 8 << 4 << u"abcdefgh"_s
            << (QChar(0xDEDE) + u"xy"_s) << 8;
        // The accented e moves out of the head whole, but hidden counts code points, so it adds 2
        // to the five letters h to l.
        QTest::addRow("combining mark at the head's cut")
            << u"abcdefge\u0301hijklwxyz"_s << 8 << 4 << u"abcdefg"_s << u"wxyz"_s << 7;
        QTest::addRow("combining mark at the tail's cut")
            << u"abcdefghijke\u0301xyz"_s << 8 << 4 << u"abcdefgh"_s << u"xyz"_s << 5;
        QTest::addRow("CR LF at the head's cut")
            << u"abcdefg\r\nijklmwxyz"_s << 8 << 4 << u"abcdefg"_s << u"wxyz"_s << 7;
        // Keeping the cluster whole would leave an empty head, so the cut falls inside it at 64
        // units: the a and 63 marks, with 200 - 63 = 137 hidden.
        QTest::addRow("a combining run too long to keep whole")
            << (u"a"_s + QString(200, QChar(0x301)) + u"wxyz"_s) << 64 << 4 << (u"a"_s + QString(63, QChar(0x301)))
            << u"wxyz"_s << 137;
        constexpr int head = 24 * 1024, tail = 8 * 1024;
        QTest::addRow("32 KB, untouched")
            << QString(head + tail, u'x') << head << tail << QString(head + tail, u'x') << u""_s << 0;
        QTest::addRow("32 KB and one") << QString(head + tail + 1, u'x') << head << tail << QString(head, u'x')
                                       << QString(tail, u'x') << 1;
        // The head holds 12288 emoji and the tail 4096, so 524288 - 16384 = 507904 are hidden.
        QTest::addRow("1 MB of emoji: pairs counted once")
            << smile.repeated(512 * 1024) << head << tail << smile.repeated(head / 2) << smile.repeated(tail / 2)
            << (512 * 1024 - (head + tail) / 2);
        QTest::addRow("1 MB, an emoji across both cuts")
            << (QString(head - 1, u'a') + smile + QString(1024 * 1024, u'b') + smile + QString(tail - 1, u'c')) << head
            << tail << QString(head - 1, u'a') << QString(tail - 1, u'c') << (1024 * 1024 + 2);
    }
    void boundedText() {
        QFETCH(QString, text);
        QFETCH(int, headSize);
        QFETCH(int, tailSize);
        QFETCH(QString, head);
        QFETCH(QString, tail);
        QFETCH(int, hidden);
        const BoundedText got = velmorix::boundedText(text, headSize, tailSize);
        QCOMPARE(got.head, head);
        QCOMPARE(got.tail, tail);
        QCOMPARE(got.hidden, hidden);
        // With nothing hidden the head carries the whole text and may exceed headSize, as the
        // 12-unit row does with a head of 8, so the limits hold only after a cut.
        if (hidden > 0)
            QVERIFY(got.head.size() <= headSize && got.tail.size() <= tailSize);
    }
};

VELMORIX_TEST_MAIN(TestHookTexts)
#include "tst_hooktexts.moc"
