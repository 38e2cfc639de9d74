// Text for speech: finished sentences off the tail, markdown removed, the voice chosen; and the
// local brain's instructions, prompt and snapshots.
#include "assistant/localbrain.h"
#include "assistant/speechtext.h"
#include "testmain.h"

using namespace velmorix;
using namespace Qt::StringLiterals;

// Test columns and QFETCH carry values through Qt's meta-type system, so the list type is declared
// to it. The macro specialises a Qt template and therefore stands outside any namespace, with the
// full type name.
Q_DECLARE_METATYPE(QList<velmorix::Voice>)

namespace {
using Q = Voice::Quality;
Voice voice(const char *name, const char *language, Q quality = Q::normal, bool novelty = false) {
    return {QString::fromLatin1(name), QString::fromLatin1(language), quality, novelty};
}
// Turns alternate, starting with the person: even numbers are the person's, odd ones the
// assistant's. talk(10) gives t0 to t9, with t8 from the person and t9 as the last answer.
QList<Turn> talk(int count) {
    QList<Turn> out;
    for (int i = 0; i < count; ++i)
        out << Turn{QUuid::createUuid(), i % 2 == 0, u"t"_s + QString::number(i)};
    return out;
}
} // namespace

// Mostly tables of fixed input and exact output for free functions. The _data slot fills the rows,
// and the slot of the same name runs once for each row.
class TestSpeechText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sentences_data() {
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("left");
        QTest::addRow("one and a start") << u"It rains today. Tomor"_s << QStringList{u"It rains today."_s}
                                         << u"Tomor"_s;
        // "1." is followed by a space but is too short to be spoken alone, so it is held and goes
        // out together with the next sentence.
        QTest::addRow("list number joins")
            << u"1. Take the bus. Then"_s << QStringList{u"1. Take the bus."_s} << u"Then"_s;
        // "Dr." is held back in the same way, and as no later end follows, the whole text stays in
        // the buffer until more arrives. "Yes!" in a row below is long enough to go out by itself.
        QTest::addRow("short, no second end") << u"Dr. Smith"_s << QStringList{} << u"Dr. Smith"_s;
        QTest::addRow("heading with colon") << u"Steps:\nfirst"_s << QStringList{u"Steps:"_s} << u"first"_s;
        QTest::addRow("line feeds end a piece")
            << u"No mark here\n\nnext"_s << QStringList{u"No mark here"_s} << u"next"_s;
        // A full stop counts as an end only with white space after it; those in 3.14 and file.txt
        // have none, so nothing is taken.
        QTest::addRow("decimal and file name")
            << u"Pi is 3.14 in file.txt"_s << QStringList{} << u"Pi is 3.14 in file.txt"_s;
        QTest::addRow("empty") << QString() << QStringList{} << QString();
        QTest::addRow("several") << u"Yes! Really? Fine… ok"_s << QStringList{u"Yes!"_s, u"Really?"_s, u"Fine…"_s}
                                 << u"ok"_s;
        // White space beyond ASCII ends a sentence too.
        QTest::addRow("no-break space") << u"Bonjour à tous.\u00a0Ça"_s << QStringList{u"Bonjour à tous."_s} << u"Ça"_s;
        QTest::addRow("ideographic space")
            << u"Hello there.\u3000Next"_s << QStringList{u"Hello there."_s} << u"Next"_s;
    }
    void sentences() {
        QFETCH(QString, buffer);
        QFETCH(QStringList, taken);
        QFETCH(QString, left);
        // takeSentences shortens the buffer it is given, so this call must come before the buffer
        // is compared with what should be left.
        QCOMPARE(takeSentences(buffer), taken);
        QCOMPARE(buffer, left);
    }

    void speakable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addRow("link") << u"See [the docs](https://x.org/a) now"_s << u"See the docs now"_s;
        // Paired markers go, but a lone asterisk or underscore inside a word is text and stays, as
        // in a*b_c.
        QTest::addRow("bold and code") << u"**Run** `make` a*b_c"_s << u"Run make a*b_c"_s;
        // Heading signs, bullets and the indent before a bullet are dropped, while the line feeds
        // stay.
        QTest::addRow("heading and list") << u"## Title\n- one\n  * two\n• three"_s << u"Title\none\ntwo\nthree"_s;
        QTest::addRow("only markup") << u"**``**"_s << QString();
    }
    void speakable() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(speakableText(text), expected);
    }

    void voices_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Voice>>("voices");
        QTest::addColumn<bool>("turkish");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QStringList>("guess");
        QTest::addColumn<QString>("expected"); // name, or empty for none
        const QList<Voice> english{voice("us", "en-US"), voice("gb", "en-GB")};
        // Both voices speak English at the same quality, so only the region is left to decide: GB
        // picks the second although the first comes earlier.
        QTest::addRow("region breaks a tie")
            << u"Good morning to you all"_s << english << false << u"GB"_s << QStringList{u"en"_s} << u"gb"_s;
        // Quality is weighed first: the premium US voice wins over the enhanced British one even
        // though the region is GB.
        QTest::addRow("quality before region")
            << u"Good morning to you all"_s
            << QList<Voice>{voice("us", "en-US", Q::premium), voice("gb", "en-GB", Q::enhanced)} << false << u"GB"_s
            << QStringList{} << u"us"_s;
        QTest::addRow("earliest of equals") << u"Hi"_s << english << false << u"DE"_s << QStringList{} << u"us"_s;
        // Nine characters are too few to trust the guess: "de" is ignored and the app's language,
        // English here because turkish is false, picks the voice. The next row has 33 characters
        // and follows the same guess.
        QTest::addRow("short text keeps the app's language")
            << u"Guten Tag"_s << QList<Voice>{voice("en", "en"), voice("de", "de")} << false << QString()
            << QStringList{u"de"_s} << u"en"_s;
        QTest::addRow("detected language")
            << u"Guten Tag, wie geht es dir heute?"_s << QList<Voice>{voice("en", "en"), voice("de", "de")} << false
            << QString() << QStringList{u"de"_s} << u"de"_s;
        // Only a single guess is acted on. With "de" and "nl" both possible, the choice falls back
        // to the app's language.
        QTest::addRow("two candidates do not count")
            << u"Guten Tag, wie geht es dir heute?"_s << QList<Voice>{voice("en", "en"), voice("de", "de")} << false
            << QString() << QStringList{u"de"_s, u"nl"_s} << u"en"_s;
        QTest::addRow("no voice for the detected one")
            << u"Guten Tag, wie geht es dir heute?"_s << QList<Voice>{voice("tr", "tr-TR")} << true << QString()
            << QStringList{u"de"_s} << u"tr"_s;
        QTest::addRow("novelty left out")
            << u"Merhaba"_s << QList<Voice>{voice("fun", "tr", Q::premium, true), voice("tr", "tr")} << true
            << QString() << QStringList{} << u"tr"_s;
        // Without a Turkish voice nothing is chosen, rather than letting an English voice read
        // Turkish.
        QTest::addRow("none") << u"Merhaba"_s << english << true << QString() << QStringList{} << QString();
    }
    void voices() {
        QFETCH(QString, text);
        QFETCH(QList<Voice>, voices);
        QFETCH(bool, turkish);
        QFETCH(QString, region);
        QFETCH(QStringList, guess);
        QFETCH(QString, expected);
        const auto chosen = chooseVoice(text, voices, turkish, region, guess);
        QCOMPARE(chosen ? chosen->name : QString(), expected);
    }

    void detection() {
        const auto german = detectLanguages(u"Guten Tag, wie geht es dir heute? Ich hoffe, das Wetter ist schön."_s);
        // German has to be the first guess; for the Turkish text below it is enough that "tr" is
        // among them.
        QVERIFY2(!german.isEmpty() && german.first() == u"de"_s, qPrintable(german.join(u',')));
        const auto turkish = detectLanguages(u"Bugün hava çok güzel, dışarıda biraz yürüyüş yapalım mı?"_s);
        QVERIFY2(turkish.contains(u"tr"_s), qPrintable(turkish.join(u',')));
    }

    void localInstructionsAndPrompt() {
        const QString base = u"You are a friendly assistant. Answer only what is asked, in one to three short plain "
                             "sentences. No lists, no notes about sources."_s;
        QCOMPARE(localInstructions({}, false), base);
        const QString ten = localInstructions(talk(10), false);
        // Only the last six turns are passed on: of t0 to t9, t4 to t9 remain.
        QCOMPARE(ten, base + u"\nThe talk so far:\nPerson: t4\nYou: t5\nPerson: t6\nYou: t7\nPerson: t8\nYou: t9"_s);
        QVERIFY(localInstructions(talk(1), true).startsWith(u"Yardımsever bir asistansın."_s));
        // A long question: the prompt keeps its first 4000 characters, the talk its last 3000.
        QList<Turn> longer{Turn{QUuid::createUuid(), true, QString(5000, u'q')}};
        QCOMPARE(localPrompt(longer), QString(4000, u'q'));
        // The cut is made on the talk after the labels are added. "Person: " and 5000 letters are
        // 5008 characters, and the last 3000 of them no longer include the label. The base
        // instructions don't count towards the limit.
        QCOMPARE(localInstructions(longer, false), base + u"\nThe talk so far:\n"_s + QString(3000, u'q'));
        QCOMPARE(localPrompt({}), QString());
    }

    void snapshots() {
        // Each snapshot is the whole answer so far, and next() returns only what was added. "X"
        // doesn't continue "A", so it gives nothing and "A" stays remembered; that is why "AB"
        // then yields just "B".
        Snapshots s;
        QCOMPARE(s.next(u"A"_s), u"A"_s);
        QCOMPARE(s.next(u"X"_s), std::nullopt); // rewritten: passed over
        QCOMPARE(s.next(u"AB"_s), u"B"_s);
        QCOMPARE(s.next(u"ABC"_s), u"C"_s);
    }

    void listing() {
        // A model with an empty id can't be asked for, so the first one with a name is taken. An
        // empty list or a reply that isn't JSON gives nullopt, not an empty name.
        QCOMPARE(firstListedModel(R"({"data":[{"id":""},{"id":"qwen"}]})"), u"qwen"_s);
        QCOMPARE(firstListedModel(R"({"data":[]})"), std::nullopt);
        QCOMPARE(firstListedModel("not json"), std::nullopt);
    }
};

VELMORIX_TEST_MAIN(TestSpeechText)
#include "tst_speechtext.moc"
