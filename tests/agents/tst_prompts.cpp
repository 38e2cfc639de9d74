// The saved prompts: the built-ins when no list could be read, an emptied list kept empty, a
// broken file set aside and never overwritten, the list surviving a restart; the headline and
// the error prompt's fence.
#include "agents/Code/prompts.h"
#include "app/core/json.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {
// Runs the shared prompt store against a real file in the app support folder, and checks
// Prompt::headline and errorPrompt through tables of input and expected output. Before a test,
// init() empties the folder, sets English and restarts the store, so no prompts carry over. Store
// tests change the list with add, update and remove, then call restart() to see what the file
// gives back. The two lists here are the expected built-in texts, compared in order.
const QStringList english = {
    u"Find the cause of this bug before changing anything. Then make the smallest fix and run it to check."_s,
    u"Plan this first. List the files you will touch and wait for my OK."_s,
    u"Explain what you just did in plain words, as if I don't code."_s,
    u"Check the last change for security holes, leaked keys and cases that break it."_s,
    u"Save the current state as a git commit with a clear message."_s,
};
const QStringList turkish = {
    u"Bir şeyi değiştirmeden önce bu hatanın nedenini bul. Sonra en küçük düzeltmeyi yap ve çalıştırıp kontrol et."_s,
    u"Önce planla. Dokunacağın dosyaları yaz ve onayımı bekle."_s,
    u"Az önce ne yaptığını, kod bilmeyen birine anlatır gibi açıkla."_s,
    u"Son değişikliği güvenlik açığı, sızan anahtar ve bozulan durumlar için incele."_s,
    u"Şu anki hali anlaşılır bir mesajla git'e kaydet."_s,
};

// Drops the ids, which are new with each call of defaults(), so that lists compare by text and
// order alone.
QStringList texts(const QList<Prompt> &list) {
    QStringList out;
    for (const Prompt &p : list)
        out << p.text;
    return out;
}

// Matches on the prefix, so the tests need not know the ending the store chose. The names come
// without the folder.
QStringList asideFiles() {
    return QDir(appSupportFolder()).entryList({u"prompts.bozuk-*"_s}, QDir::Files);
}

void useLanguage(const QString &code) {
    Prefs::instance().setLanguage(code);
    Language::instance().apply();
}
} // namespace

// The store is looked up through store() at each use, so no test holds a reference to it across
// restart().
class TestPrompts : public QObject {
    Q_OBJECT
    PromptStore &store() { return PromptStore::instance(); }

    /// Starts the store again from what is on disk, as a new run does.
    void restart() { resetShared(); }

private Q_SLOTS:
    void init() {
        platform::fake().reset();
        QDir folder(appSupportFolder());
        // Hidden has to be asked for, or entryList() would leave out dot files.
        for (const QString &f : folder.entryList(QDir::Files | QDir::Hidden))
            folder.remove(f);
        useLanguage(u"en"_s);
        // Comes last, so that the store starts with an empty folder and English already in force.
        restart();
    }

    void noFileGivesTheBuiltInsUnwritten() {
        QCOMPARE(texts(store().items()), english);
        // Showing the built-ins must not save them; the file appears with the first change, as
        // addUpdateRemove() checks.
        QVERIFY(!QFile::exists(storePath(u"prompts"_s)));
        // Each call makes new identities for the same texts.
        const auto a = PromptStore::defaults(), b = PromptStore::defaults();
        QCOMPARE(texts(a), texts(b));
        // Equal texts must not mean equal ids, since update() and remove() find a prompt by its
        // id.
        for (qsizetype i = 0; i < a.size(); ++i)
            QVERIFY(a[i].id != b[i].id);
    }

    void builtInsInTurkish() {
        useLanguage(u"tr"_s);
        QCOMPARE(texts(PromptStore::defaults()), turkish);
        // The store was started under English in init(), so it is reset to take its built-ins
        // again, now in Turkish.
        store().resetState();
        QCOMPARE(texts(store().items()), turkish);
        QCOMPARE(errorPrompt(u"x"_s),
                 u"Bu hatayı aldım. Önce nedenini bul, sonra en küçük düzeltmeyi yap ve çalıştırıp kontrol et.\n\n```\nx\n```"_s);
    }

    // A new prompt goes to the top, is selected and is saved. The counts follow from the five
    // built-ins: 5 + 1 = 6, and two removals leave 4.
    void addUpdateRemove() {
        store().add(u"first"_s);
        const Prompt top = store().items().first();
        QCOMPARE(top.text, u"first"_s);
        QCOMPARE(store().selected(), std::optional(top.id));
        QCOMPARE(store().current(), top.idText());
        QVERIFY(QFile::exists(storePath(u"prompts"_s)));
        QCOMPARE(store().count(), 6);

        // The same text writes nothing.
        QFile::remove(storePath(u"prompts"_s));
        // The deleted file shows whether a call saved: it would be back. The second call passes an
        // id that is not in the list, which must be ignored without a write.
        store().update(top.id, u"first"_s);
        store().update(QUuid::createUuid(), u"gone"_s);
        QVERIFY(!QFile::exists(storePath(u"prompts"_s)));
        store().update(top.id, u"changed"_s);
        QVERIFY(QFile::exists(storePath(u"prompts"_s)));

        // Removing another prompt keeps the selection; removing the selected one clears it and
        // the editor shows the first prompt.
        const Prompt other = store().items()[2];
        // Index 2 is a built-in, since the added and selected prompt is at 0.
        store().remove(other.id);
        QCOMPARE(store().selected(), std::optional(top.id));
        store().remove(top.id);
        QCOMPARE(store().selected(), std::nullopt);
        QCOMPARE(store().current(), store().items().first().idText());
        QCOMPARE(store().count(), 4);
    }

    void promptsSurviveARestart() {
        // Mixes what a JSON round trip could alter: CR LF, a tab, letters outside ASCII, an emoji
        // that takes two UTF-16 units, U+2028, quotes, a backslash and backtick runs.
        const QString odd = u"line one\r\n\tşğü 💡 \u2028 \"quoted\" \\ back\n\n````\nfence\n``````````\n"_s;
        store().add(odd);
        // An empty text is a prompt like the others. Added last, it takes index 0 and moves the
        // odd text to index 1.
        store().add(QString());
        const QList<Prompt> before = store().items();
        restart();
        QCOMPARE(store().items(), before);
        QCOMPARE(store().items()[1].text.toUtf8(), odd.toUtf8());
    }

    void anEmptiedListStaysEmpty() {
        // Loops over a copy, because remove() changes the store's list.
        for (const Prompt &p : QList<Prompt>(store().items()))
            store().remove(p.id);
        QCOMPARE(store().count(), 0);
        QCOMPARE(store().current(), QString());
        restart();
        // A saved empty list is a valid list: the built-ins stay away and the file is not taken
        // for a broken one.
        QCOMPARE(store().count(), 0);
        QVERIFY(asideFiles().isEmpty());
    }

    void aBrokenFileIsSetAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("[{\"id\": ");
        QTest::newRow("an object") << QByteArray("{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"text\":\"a\"}");
        QTest::newRow("numbers") << QByteArray("[1, 2]");
        QTest::newRow("a missing text") << QByteArray("[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\"}]");
        QTest::newRow("a text that is a number") << QByteArray("[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"text\":5}]");
        QTest::newRow("an id that is no UUID") << QByteArray("[{\"id\":\"x\",\"text\":\"a\"}]");
        // The JSON around the text is well formed; only the bytes ff and fe, which occur in no
        // valid UTF-8, make the file broken.
        QTest::newRow("invalid UTF-8") << QByteArray("[{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"text\":\"\xff\xfe\"}]");
    }
    void aBrokenFileIsSetAside() {
        QFETCH(QByteArray, bytes);
        test::writeFile(storePath(u"prompts"_s), bytes);
        restart();
        QCOMPARE(texts(store().items()), english);
        const QStringList aside = asideFiles();
        QCOMPARE(aside.size(), 1);
        QCOMPARE(test::readFile(appSupportFolder() + u'/' + aside.first()), bytes);
        // The next change writes a new file; the one set aside stays as it was.
        store().add(u"new"_s);
        QCOMPARE(test::readFile(appSupportFolder() + u'/' + aside.first()), bytes);
        restart();
        QCOMPARE(store().items().first().text, u"new"_s);
    }

    // The headline is the first line with something other than white space, trimmed. U+2028 and
    // U+2029 end a line just as a newline does.
    void headline_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("headline");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one line") << u"Fix it"_s << u"Fix it"_s;
        QTest::newRow("blank lines first") << u"\n\r\n  \t \nFirst\nSecond"_s << u"First"_s;
        QTest::newRow("trimmed") << u" \t Fix it \t\nmore"_s << u"Fix it"_s;
        QTest::newRow("line separator") << u"One\u2028Two"_s << u"One"_s;
        QTest::newRow("paragraph separator") << u"\u2029Two"_s << u"Two"_s;
        QTest::newRow("only blanks") << u" \n\t\n"_s << QString();
    }
    void headline() {
        QFETCH(QString, text);
        QFETCH(QString, headline);
        QCOMPARE((Prompt{QUuid::createUuid(), text}.headline()), headline);
    }

    // The fence is one backtick longer than the longest run in the error, and at least three: a
    // run of 2 gives 3, 3 gives 4, 10 gives 11. With a shorter fence, a run inside the error could
    // close the block early.
    void errorPromptFence_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("fenced");
        const QString t3 = u"```"_s, t4 = u"````"_s, t10 = QString(10, u'`'), t11 = QString(11, u'`');
        QTest::newRow("plain") << u"TypeError: x is undefined"_s << t3 + u"\nTypeError: x is undefined\n"_s + t3;
        QTest::newRow("blank lines around") << u"\n\n  boom \n\t\n"_s << t3 + u"\nboom\n"_s + t3;
        // Nothing is left after trimming, yet the fence still comes, around an empty line.
        QTest::newRow("only white space") << u" \n\t "_s << t3 + u"\n\n"_s + t3;
        QTest::newRow("two backticks") << u"a``b"_s << t3 + u"\na``b\n"_s + t3;
        QTest::newRow("three backticks") << u"```js\nx()\n```"_s << t4 + u"\n```js\nx()\n```\n"_s + t4;
        QTest::newRow("four backticks") << u"````\nx\n````"_s << QString(5, u'`') + u"\n````\nx\n````\n"_s + QString(5, u'`');
        QTest::newRow("ten backticks") << u"a"_s + t10 + u"b"_s << t11 + u"\na"_s + t10 + u"b\n"_s + t11;
    }
    void errorPromptFence() {
        QFETCH(QString, error);
        QFETCH(QString, fenced);
        QCOMPARE(errorPrompt(error),
                 u"I got this error. Find the cause first, then make the smallest fix and run it to check.\n\n"_s + fenced);
    }
};

VELMORIX_TEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
