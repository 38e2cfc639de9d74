// The notes store: order, the reused empty note, archive and search, the half-second save and the
// save at quit, and what a broken "notes.json" leaves behind.

#include "organiser/notesstore.h"
#include "datafolder.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace velmorix;
using platform::fake;

namespace {
// Runs the shared NotesStore against a fresh data folder and a fake clock, and checks both the
// list it holds and the bytes it writes. Before each test init() calls fresh() with no bytes, so
// no file is there to load. A test that needs given contents calls fresh() again with them and
// then reads the store. A change reaches the disk once the fake clock has moved far enough or
// saveNow() is called, so a check of the file has to follow one of the two.
QString file() { return storePath(u"notes"_s); }
QStringList setAside() { return QDir(appSupportFolder()).entryList({u"notes.bozuk-*.json"_s}, QDir::Files); }
} // namespace

class TestNotes : public QObject {
    Q_OBJECT
    NotesStore &store() { return NotesStore::instance(); }
    // The file is laid down before resetShared(), so that the store, when next used, starts from
    // these bytes and not from what the last test left in memory.
    void fresh(const QByteArray &bytes = {}) {
        test::freshDataFolder(file(), bytes);
        fake().reset();
        resetShared();
    }
private Q_SLOTS:
    void init() { fresh(); }

    void newNotesGoFirstAndTheEmptyOneIsReused() {
        store().add(u"first"_s);
        store().add(u"second"_s);
        QCOMPARE(store().notes().size(), 2);
        QCOMPARE(store().notes()[0].text, u"second"_s);
        QCOMPARE(*store().selected(), store().notes()[0].id);
        store().newNote();
        // This call finds the empty note the line above made and takes it again, so the count goes
        // from 2 to 3, not 4.
        store().newNote();
        QCOMPARE(store().notes().size(), 3);
        QCOMPARE(store().notes()[0].text, QString());
        // an archived note above the empty one does not hide it
        store().add(u"archived"_s);
        // add() puts its note at index 0, so this archives the note just added and leaves the
        // empty one at index 1.
        store().setArchived(store().notes()[0].id, true);
        const QUuid empty = store().notes()[1].id;
        store().newNote();
        QCOMPARE(store().notes().size(), 4);
        QCOMPARE(*store().selected(), empty);
    }

    void title_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << QString() << u"New note"_s;
        QTest::newRow("blank first line") << u"   \nwords below"_s << u"New note"_s;
        QTest::newRow("trimmed") << u"  two words \nthird"_s << u"two words"_s;
        // U+2028 and U+2029 are breaks as well: the first is skipped along with the CR LF, the
        // second ends the title before "milk".
        QTest::newRow("leading breaks skipped") << u"\r\n\u2028shopping\u2029milk"_s << u"shopping"_s;
        QTest::newRow("tabs and wide spaces") << u"\t\u3000title\u00a0"_s << u"title"_s;
    }
    void title() {
        QFETCH(QString, text);
        QFETCH(QString, title);
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((Note{QUuid::createUuid(), text, {}, {}}.title()), title);
    }

    // Each setText() starts the half second anew: five keys 0.3 s apart take 1.5 s and still write
    // nothing. The last 0.25 s makes 0.55 s since "hello", which is past the limit.
    void typingSavesHalfASecondAfterTheLastKey() {
        store().add(QString());
        const QUuid id = store().notes()[0].id;
        for (const auto *t : {u"h", u"he", u"hel", u"hell", u"hello"}) {
            store().setText(id, QString::fromUtf16(t));
            fake().clock.advance(0.3);
            QVERIFY(!QFile::exists(file()));
        }
        fake().clock.advance(0.25);
        QVERIFY(QFile::exists(file()));
        QVERIFY(test::readFile(file()).contains("\"text\":\"hello\""));
        // the same text again changes nothing and schedules nothing
        const QDateTime changed = store().notes()[0].changed;
        // The clock moves on first, so a new time stamp would differ from the one read above and
        // be noticed.
        fake().clock.advance(5);
        store().setText(id, u"hello"_s);
        QCOMPARE(store().notes()[0].changed, changed);
        QVERIFY(!store().savePending());
    }

    void quittingSavesAtOnce() {
        store().add(u"draft"_s);
        store().setText(store().notes()[0].id, u"draft, last key"_s);
        // The fake clock has not moved since the edit, so the text can be in the file only through
        // this call.
        store().saveNow();
        QVERIFY(test::readFile(file()).contains("draft, last key"));
        QVERIFY(!store().savePending());
    }

    // The archived flag has three states. A note that was never archived has no such key in the
    // file, and one taken out again has false, so two notes give one key. Reading the bytes back
    // must keep the two apart.
    void archiveStateInTheFile() {
        store().add(u"never archived"_s);
        store().add(u"taken out"_s);
        store().setArchived(store().notes()[0].id, true);
        store().setArchived(store().notes()[0].id, false);
        store().saveNow();
        const QByteArray bytes = test::readFile(file());
        QCOMPARE(bytes.count("\"archived\""), 1);
        QVERIFY(bytes.contains("\"archived\":false"));
        // fresh() replaces the data folder, which is why the bytes were copied out first.
        fresh(bytes);
        QCOMPARE(store().notes().size(), 2);
        QCOMPARE(store().notes()[0].archived, std::optional(false));
        QCOMPARE(store().notes()[1].archived, std::nullopt);
    }

    void search_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("dotted capital İ") << u"istanbul"_s << false << QStringList{u"İSTANBUL trip"_s};
        QTest::newRow("dotless ı") << u"kirayi"_s << false << QStringList{u"Kırayı öde"_s};
        QTest::newRow("no accents") << u"ode"_s << false << QStringList{u"Kırayı öde"_s};
        // An empty query matches every note on the asked side of the archive, newest first.
        QTest::newRow("empty query") << QString() << false << QStringList{u"Kırayı öde"_s, u"İSTANBUL trip"_s};
        QTest::newRow("archive only") << u"old"_s << true << QStringList{u"old idea"_s};
        QTest::newRow("archived not in notes") << u"old"_s << false << QStringList{};
    }
    void search() {
        QFETCH(QString, query);
        QFETCH(bool, archived);
        QFETCH(QStringList, found);
        store().add(u"İSTANBUL trip"_s);
        store().add(u"old idea"_s);
        store().setArchived(store().notes()[0].id, true);
        store().add(u"Kırayı öde"_s);
        QStringList texts;
        for (const Note &n : store().filtered(query, archived))
            texts << n.text;
        // The lists are compared in order, so a row with two finds checks the order too.
        QCOMPARE(texts, found);
    }

    // The selection is left alone by remove(), so selected() can name an id that notes() no longer
    // holds, and whoever looks it up has to allow for that.
    void deletingTheSelectedNoteKeepsTheSelection() {
        store().add(u"gone"_s);
        const QUuid id = store().notes()[0].id;
        store().remove(id);
        QVERIFY(store().notes().isEmpty());
        QCOMPARE(*store().selected(), id);
    }

    // Each row spoils one thing: the JSON itself, the outer type, one UUID digit (Z is not
    // hexadecimal), a required key, or the type of an optional one.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("[{\"id\":");
        QTest::newRow("an object, not a list") << QByteArray("{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"}");
        QTest::newRow("a UUID that is not one")
            << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5Z\",\"text\":\"x\",\"changed\":1}]");
        QTest::newRow("text missing") << QByteArray(
            "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"changed\":1}]");
        QTest::newRow("archived of the wrong type") << QByteArray(
            "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"x\",\"changed\":1,\"archived\":1}]");
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        fresh(bytes);
        QVERIFY(store().notes().isEmpty());
        // One copy is set aside, and it matches the bad file byte for byte.
        QCOMPARE(setAside().size(), 1);
        QCOMPARE(test::readFile(QDir(appSupportFolder()).filePath(setAside().first())), bytes);
        store().add(u"new"_s);
        store().saveNow();
        // the broken file is kept as it was
        QCOMPARE(test::readFile(QDir(appSupportFolder()).filePath(setAside().first())), bytes);
        QVERIFY(test::readFile(file()).contains("\"new\""));
    }
};

VELMORIX_TEST_MAIN(TestNotes)
#include "tst_notes.moc"
