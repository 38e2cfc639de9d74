/*
 * Pins down how Term turns text into values, without a running tmux or a window. The slots with a
 * _data partner are table-driven: the partner adds rows and QtTest calls the slot once per row,
 * fetching the columns by name. Input for parse() and parseListing() is put together here with the
 * two separator characters, and the expected values stand beside it. Sorting, the hue and the
 * check of tty names are tested on plain values. No state passes from one slot to another.
 */
#include "agents/Terminals/term.h"
#include "testmain.h"

#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

// Lets QVariant carry the enum, which the table columns and QFETCH rely on. The macro specialises
// a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(velmorix::Term::State)

namespace {
// U+001F stands between the fields of one record, and U+001E below ends a record.
constexpr QChar us(0x1f);
constexpr QChar rs(0x1e);

// Adds no record separator at the end. Empty fields keep their place: seven entries always give
// six separators, even when the last entry is empty.
QString record(const QStringList &fields) { return fields.join(us); }

QString host() {
    // Zero-filled, with one byte held back from gethostname, so the text ends in a null even when
    // a long name is cut off. If the call fails, the result is an empty string.
    char buf[256] = {};
    ::gethostname(buf, sizeof buf - 1);
    return QString::fromLocal8Bit(buf);
}
} // namespace

class TestTerm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("window");
        QTest::addColumn<QString>("tty");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Term::State>("state");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("front");

        const QString name = u"api — -zsh — 80×24"_s;
        // Rows that must not parse give only the fields and false, as parse() returns before it
        // reads the other columns. The values are streamed in the order of the addColumn calls
        // above, and QtTest checks their types against it.
        const auto row = [&](const char *label, const QStringList &fields, bool parses, qint64 window = 0,
                             const QString &tty = {}, const QString &title = {}, Term::State state = Term::State::plain,
                             const QString &folder = {}, const QString &program = {}, bool front = false) {
            QTest::addRow("%s", label) << record(fields) << parses << window << tty << title << state << folder
                                       << program << front;
        };
        // Traced: /dev/ttys004 loses /dev/, the braille sign turns into the state working and
        // leaves the title, the folder is what stands before the first spaced dash of the name,
        // and claude is taken from the end of the process list. The fourth field, true, comes out
        // as front.
        row("working, braille sign", {u"12"_s, u"/dev/ttys004"_s, u"false"_s, u"true"_s, u"⠋ Fix the parser"_s, name, u"login -zsh claude"_s},
            true, 12, u"ttys004"_s, u"Fix the parser"_s, Term::State::working, u"api"_s, u"claude"_s, true);
        row("ready sign", {u"12"_s, u"/dev/ttys004"_s, u"false"_s, u"true"_s, u"✳ Done"_s, name, u"login -zsh claude"_s},
            true, 12, u"ttys004"_s, u"Done"_s, Term::State::ready, u"api"_s, u"claude"_s, true);
        // The title is filled in order: its own text, then the program, then the folder. The next
        // row has only login and a shell, which leaves the program empty, so api is used.
        row("empty title falls back to the program", {u"12"_s, u"/dev/ttys004"_s, u"false"_s, u"false"_s, u""_s, name, u"login -zsh claude"_s},
            true, 12, u"ttys004"_s, u"claude"_s, Term::State::plain, u"api"_s, u"claude"_s);
        row("then to the folder", {u"12"_s, u"/dev/ttys004"_s, u"false"_s, u"false"_s, u""_s, name, u"login -zsh"_s},
            true, 12, u"ttys004"_s, u"api"_s, Term::State::plain, u"api"_s, u""_s);
        // The sign is cut off before the fallback is chosen. Nothing is left of the title, so vim
        // stands in, yet the state stays ready.
        row("sign alone", {u"3"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"✳"_s, name, u"bash vim"_s},
            true, 3, u"ttys001"_s, u"vim"_s, Term::State::ready, u"api"_s, u"vim"_s);
        row("circle sign", {u"3"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"  ◒  Build "_s, name, u""_s},
            true, 3, u"ttys001"_s, u"Build"_s, Term::State::working, u"api"_s, u""_s);
        // A symbol outside the known signs belongs to the title. Only the outer spaces go.
        row("another symbol is plain", {u"3"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u" ★ Star "_s, name, u""_s},
            true, 3, u"ttys001"_s, u"★ Star"_s, Term::State::plain, u"api"_s, u""_s);
        // Without a spaced dash there is no folder, and with no program either the title has
        // nothing to fall back to. The record is still valid.
        row("name without the separator", {u"3"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u""_s, u"api-zsh"_s, u""_s},
            true, 3, u"ttys001"_s, u""_s, Term::State::plain, u""_s, u""_s);
        row("window id with a plus", {u"+7"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"x"_s, name, u""_s},
            true, 7, u"ttys001"_s, u"x"_s, Term::State::plain, u"api"_s, u""_s);
        // The whole field has to be the number. Here and in the next row a leading 7 is not
        // enough.
        row("window id with a line feed", {u"7\n"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"x"_s, name, u""_s}, false);
        row("window id 7a", {u"7a"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"x"_s, name, u""_s}, false);
        row("empty window id", {u""_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"x"_s, name, u""_s}, false);
        // Twenty nines exceed the largest signed 64-bit value, 9223372036854775807, so the record
        // is dropped and not given a wrapped or clamped id.
        row("window id beyond 64 bits", {u"99999999999999999999"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"x"_s, name, u""_s}, false);
        // A record has exactly seven fields; one fewer or one more and it is dropped.
        row("six fields", {u"1"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"x"_s, name}, false);
        row("eight fields", {u"1"_s, u"/dev/ttys001"_s, u"false"_s, u"false"_s, u"x"_s, name, u""_s, u""_s}, false);
        row("not a terminal device", {u"1"_s, u"/dev/null"_s, u"false"_s, u"false"_s, u"x"_s, name, u""_s}, false);
        // tmux's panes
        row("tmux pane", {u"@4"_s, u"/dev/pts/3"_s, u"false"_s, u"true"_s, u"⠙ Fix tests"_s, u"/home/u/src/api — work"_s, u"claude"_s},
            true, 4, u"pts/3"_s, u"Fix tests"_s, Term::State::working, u"api"_s, u"claude"_s, true);
        // tmux names a pane after the host until a program sets a title, so that name counts as no
        // title and the program takes its place.
        row("host name is tmux's default title", {u"@4"_s, u"/dev/pts/3"_s, u"false"_s, u"false"_s, host(), u"/home/u/api — work"_s, u"sleep"_s},
            true, 4, u"pts/3"_s, u"sleep"_s, Term::State::plain, u"api"_s, u"sleep"_s);
        // bash is dropped from the program, so both earlier choices are empty and the title comes
        // from the last part of the path, api.
        row("shell of a pane is no program", {u"@4"_s, u"/dev/pts/3"_s, u"false"_s, u"false"_s, host(), u"/home/u/api — work"_s, u"bash"_s},
            true, 4, u"pts/3"_s, u"api"_s, Term::State::plain, u"api"_s, u""_s);
        // The root has no last path part, so the slash itself is the folder.
        row("root folder", {u"@4"_s, u"/dev/pts/3"_s, u"false"_s, u"false"_s, u""_s, u"/ — work"_s, u"bash"_s},
            true, 4, u"pts/3"_s, u"/"_s, Term::State::plain, u"/"_s, u""_s);
        // Starting with /dev/tty is not enough: the rest of the path is checked too.
        row("tty that climbs out of /dev", {u"@4"_s, u"/dev/tty/../pts/1"_s, u"false"_s, u"false"_s, u""_s, u"a — b"_s, u""_s}, false);
        row("bare /dev/pts/", {u"@4"_s, u"/dev/pts/"_s, u"false"_s, u"false"_s, u""_s, u"a — b"_s, u""_s}, false);
        // outside text
        row("control characters leave the title", {u"@1"_s, u"/dev/pts/1"_s, u"false"_s, u"false"_s, u"\x1b[31m✳\x07 Do\x7fne"_s, u"a — b"_s, u""_s},
            true, 1, u"pts/1"_s, u"[31m✳ Done"_s, Term::State::plain, u"a"_s, u""_s);
        // U+202E and U+2066 are removed without a space in their place, so evil and txt.exe join
        // up.
        row("bidi overrides leave the title", {u"@1"_s, u"/dev/pts/1"_s, u"false"_s, u"false"_s, u"✳ evil\u202Etxt.exe\u2066"_s, u"a — b"_s, u""_s},
            true, 1, u"pts/1"_s, u"eviltxt.exe"_s, Term::State::ready, u"a"_s, u""_s);
    }
    void parse() {
        QFETCH(QString, record);
        QFETCH(bool, parses);
        const auto t = Term::parse(record);
        QCOMPARE(t.has_value(), parses);
        // The optional is empty here and must not be dereferenced below.
        if (!parses)
            return;
        QFETCH(qint64, window);
        QFETCH(QString, tty);
        QFETCH(QString, title);
        QFETCH(Term::State, state);
        QFETCH(QString, folder);
        QFETCH(QString, program);
        QFETCH(bool, front);
        QCOMPARE(t->window, window);
        QCOMPARE(t->tty, tty);
        QCOMPARE(t->title, title);
        QCOMPARE(t->state, state);
        QCOMPARE(t->folder, folder);
        QCOMPARE(t->program, program);
        QCOMPARE(t->front, front);
        // mini has no column, since false is expected of each row that parses.
        QCOMPARE(t->mini, false);
    }

    void listingRecordsStayApart_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ttys");
        const QString a = record({u"@1"_s, u"/dev/pts/1"_s, u"false"_s, u"true"_s, u"x"_s, u"a — s"_s, u"bash"_s});
        const QString b = record({u"@2"_s, u"/dev/pts/2"_s, u"false"_s, u"false"_s, u"y"_s, u"a — s"_s, u"bash"_s});
        QTest::addRow("empty") << u""_s << QStringList{};
        // Splits into empty pieces and one of two blank fields. None of them is a record.
        QTest::addRow("only separators") << QString(rs) + rs + u"\n"_s + us << QStringList{};
        // With a line feed after each record separator, the second record begins with one. It must
        // not spoil the window id, though a line feed inside the id field does in parse_data().
        QTest::addRow("two lines of tmux") << a + rs + u"\n"_s + b + rs + u"\n"_s << QStringList{u"pts/1"_s, u"pts/2"_s};
        QTest::addRow("a broken record between") << a + rs + u"junk"_s + us + rs + b + rs << QStringList{u"pts/1"_s, u"pts/2"_s};
        // A title that carries the separators cannot make a record of its own: the record it
        // stands in has the wrong number of fields, and what follows the separator is not one.
        const QString forged = record({u"@3"_s, u"/dev/pts/3"_s, u"false"_s, u"false"_s,
                                       u"t"_s + rs + u"@9"_s + us + u"/dev/pts/9"_s + us + u"false"_s + us + u"true"_s, u"a — s"_s, u"x"_s});
        // Splitting at the separator in the title leaves @3 with five fields and @9 with six. Both
        // miss seven, so only pts/1 remains.
        QTest::addRow("forged record in a title") << forged + rs + u"\n"_s + a + rs << QStringList{u"pts/1"_s};
        QTest::addRow("title of 10,000 characters") << record({u"@1"_s, u"/dev/pts/1"_s, u"false"_s, u"false"_s, QString(10000, u'x'), u"a — s"_s, u""_s}) + rs
                                                    << QStringList{u"pts/1"_s};
    }
    void listingRecordsStayApart() {
        QFETCH(QString, text);
        QFETCH(QStringList, ttys);
        QStringList got;
        for (const Term &t : Term::parseListing(text))
            got << t.tty;
        QCOMPARE(got, ttys);
    }

    void readTitle_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<Term::State>("state");
        QTest::addColumn<QString>("text");
        QTest::addRow("empty") << u""_s << Term::State::plain << u""_s;
        QTest::addRow("spaces and tabs") << u" \t "_s << Term::State::plain << u""_s;
        // This row and the next hold the two ends of the braille block, U+2800 and U+28FF, both of
        // which count as working.
        QTest::addRow("braille low") << u"\u2800 a"_s << Term::State::working << u"a"_s;
        QTest::addRow("braille high") << u"\u28FF\tb "_s << Term::State::working << u"b"_s;
        // One sign at most is taken; the other three circles stay in the text.
        QTest::addRow("each circle") << u"◐◓◑◒"_s << Term::State::working << u"◓◑◒"_s;
        QTest::addRow("ready") << u"✳ Done"_s << Term::State::ready << u"Done"_s;
        // Only spaces and tabs are skipped before the sign. The line feed stays first, so the sign
        // behind it is not read.
        QTest::addRow("line break is not trimmed") << u"\n✳"_s << Term::State::plain << u"\n✳"_s;
        QTest::addRow("emoji beyond the BMP") << u"🚀 go"_s << Term::State::plain << u"🚀 go"_s;
    }
    void readTitle() {
        QFETCH(QString, title);
        QFETCH(Term::State, state);
        QFETCH(QString, text);
        const auto [s, t] = Term::readTitle(title);
        QCOMPARE(s, state);
        QCOMPARE(t, text);
    }

    // The exact values hold the calculation in place, since any change to it would recolour
    // terminals. The loop checks the range 0 to 359; 10,000 digits give a running value room to
    // overflow into a negative result.
    void ttyHue() {
        QCOMPARE(Term::ttyHue(u""_s), 7);
        QCOMPARE(Term::ttyHue(u"tty"_s), 70);
        QCOMPARE(Term::ttyHue(u"ttys000"_s), 347);
        for (const QString &s : {u"pts/0"_s, u"pts/12345"_s, QString(10000, u'9')}) {
            const int h = Term::ttyHue(s);
            QVERIFY(h >= 0 && h < 360);
        }
    }

    void rowOrder_data() {
        QTest::addColumn<QStringList>("unseen");
        QTest::addColumn<QStringList>("order");
        QTest::addRow("none unseen: window 1, then window 3 by tty") << QStringList{}
                                                                      << QStringList{u"pts/7"_s, u"pts/2"_s, u"pts/5"_s};
        QTest::addRow("an unseen tab of window 3 first") << QStringList{u"pts/5"_s}
                                                         << QStringList{u"pts/5"_s, u"pts/7"_s, u"pts/2"_s};
        // The marks are given as 5, 2 and the rows come out as 2, 5: being unseen lifts a row, but
        // its place among the unseen follows window and tty.
        QTest::addRow("unseen ones by window and tty, not by marking") << QStringList{u"pts/5"_s, u"pts/2"_s}
                                                                       << QStringList{u"pts/2"_s, u"pts/5"_s, u"pts/7"_s};
    }
    void rowOrder() {
        QFETCH(QStringList, unseen);
        QFETCH(QStringList, order);
        Term a, b, c;
        a.window = 3, a.tty = u"pts/5"_s;
        b.window = 1, b.tty = u"pts/7"_s;
        c.window = 3, c.tty = u"pts/2"_s;
        QList<Term> rows{a, b, c};
        std::stable_sort(rows.begin(), rows.end(), [&](const Term &x, const Term &y) { return Term::rowOrder(x, y, unseen); });
        QStringList got;
        for (const Term &t : rows)
            got << t.tty;
        QCOMPARE(got, order);
        // A row must not sort before itself, or std::stable_sort has no valid ordering to work
        // with.
        QVERIFY(!Term::rowOrder(a, a, unseen));
    }

    void fitTty_data() {
        QTest::addColumn<QString>("tty");
        QTest::addColumn<bool>("fit");
        QTest::addRow("pts") << u"pts/1"_s << true;
        QTest::addRow("pts six digits") << u"pts/123456"_s << true;
        QTest::addRow("mac tty") << u"ttys004"_s << true;
        QTest::addRow("empty") << u""_s << false;
        QTest::addRow("semicolon") << u"pts/1;x"_s << false;
        QTest::addRow("climbs") << u"../pts/1"_s << false;
        QTest::addRow("200 digits") << u"pts/"_s + QString(200, u'1') << false;
        QTest::addRow("space") << u"pts/ 1"_s << false;
        QTest::addRow("quote") << u"tty\"a"_s << false;
        // The last letter is a letter to Unicode, so the check has to be limited to ASCII.
        QTest::addRow("non-ASCII") << u"ttyş"_s << false;
        // A pattern that ends in a dollar sign may match before a final line feed; the name has to
        // match to its very end.
        QTest::addRow("line feed") << u"pts/1\n"_s << false;
    }
    void fitTty() {
        QFETCH(QString, tty);
        QFETCH(bool, fit);
        QCOMPARE(Term::fitTty(tty), fit);
    }
};

VELMORIX_TEST_MAIN(TestTerm)
#include "tst_term.moc"
