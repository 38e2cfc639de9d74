/*
 * Runs the JSON stores against real files: a test writes bytes at a store's path, loads them as
 * records, saves them again and checks contents, names and permissions on disk. A file that can't
 * be loaded is moved aside under a name with a time stamp, and if that move fails the store is
 * blocked so that a later save leaves the only copy alone. Tests of folder ownership and of
 * interrupted writes look at the same folder from outside, the latter with a helper process that
 * can be killed half way. Each test starts from a fresh data folder, so none relies on what
 * another left. The search matching at the end needs no files.
 */
#include "app/core/json.h"
#include "app/core/ownfiles.h"
#include "app/core/searchfold.h"
#include "datafolder.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTimeZone>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {
// A record shaped like the stores' records: an id, texts, a date, an optional, raw data.
struct Entry {
    QUuid id;
    QString text;
    QDateTime date;
    // The optional fields may be absent from a record and are left out again on saving; a record
    // without one of the others makes the whole file unreadable.
    std::optional<QDateTime> due;
    // Stored as Base64 text, since JSON has no raw bytes.
    QByteArray data;
    bool done = false;
    std::optional<int> count;
    std::optional<double> level;
    std::optional<QUrl> link;
    bool operator==(const Entry &) const = default;
};
// The order given here is the order of the keys in the saved file, which the byte-for-byte test
// depends on.
VELMORIX_JSON(Entry, id, text, date, due, data, done, count, level, link)

QStringList setAside(const QString &name) {
    // Folders are listed too, because whatever stands at the store's path is moved, even a folder.
    // System adds entries such as broken links.
    return QDir(appSupportFolder()).entryList({name + u".bozuk-*.json"_s}, QDir::Files | QDir::Dirs | QDir::System);
}
// Permission bits without the file type. stat follows links, so for a link this is the mode of its
// target.
int mode(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}
/// Sets the modification time of a file (or of a link itself) two minutes back.
void age(const QString &path) {
    // Both times, access and modification, are set. Two minutes is well past the minute during
    // which a start leaves a temporary file alone.
    const timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}
/// Runs the writer helper: "write PATH TEXT" stops between writing and renaming and waits for
/// its kill; "start" takes the data folder into use as every start does.
bool runHelper(QProcess &helper, const QStringList &args) {
    // The path of the helper comes from the environment; without it nothing starts and the
    // caller's check fails.
    helper.start(qEnvironmentVariable("VELMORIX_WRITER_HELPER"), args);
    return helper.waitForStarted(10000);
}
} // namespace

class TestJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so files set aside by one
    // row are not counted in the next.
    void init() {
        test::freshDataFolder();
    }

    void folderIsPrivateAndUnderXdgData() {
        QCOMPARE(appSupportFolder(), qEnvironmentVariable("XDG_DATA_HOME") + u"/Velmorix"_s);
        QDir(appSupportFolder()).removeRecursively();
        // created again, owner-only, on the first save
    }

    // Dates are seconds since the start of 2001 in UTC: 788918400 is 9131 days, which gives 1
    // January 2026, and the .25 becomes 250 ms. The second record has a negative date and leaves
    // out count and level, the first leaves out due and link.
    void conventionsRoundTripByteForByte() {
        const QByteArray bytes =
            "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"Çay ☕ \\\"quoted\\\"\","
            "\"date\":788918400.25,\"data\":\"AAEC/w==\",\"done\":false,\"count\":-7,\"level\":0.5},"
            "{\"id\":\"0A0B0C0D-1111-2222-3333-444455556666\",\"text\":\"\",\"date\":-1.5,"
            "\"due\":800000000,\"data\":\"\",\"done\":true,\"link\":\"https://example.com/a%20b?c=d\"}]";
        test::writeFile(storePath(u"todo"_s), bytes);
        const auto list = loadJSON<QList<Entry>>(u"todo"_s);
        QVERIFY(list);
        QCOMPARE(list->size(), 2);
        QCOMPARE(list->at(0).text, u"Çay ☕ \"quoted\""_s);
        QCOMPARE(list->at(0).date, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 250), Qt::UTC));
        QCOMPARE(list->at(0).due, std::nullopt);
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end.
        QCOMPARE(list->at(0).data, QByteArray("\x00\x01\x02\xff", 4));
        QCOMPARE(list->at(0).count, -7);
        QCOMPARE(list->at(0).level, 0.5);
        // 800000000 is 11081600 seconds after the start of 2026: 128 days, 6 hours, 13 minutes and
        // 20 seconds.
        QCOMPARE(list->at(1).due, QDateTime(QDate(2026, 5, 9), QTime(6, 13, 20), Qt::UTC));
        QCOMPARE(list->at(1).link, QUrl(u"https://example.com/a b?c=d"_s));
        // Saving what was just loaded must give the same bytes: same key order, no added spaces,
        // letters outside ASCII unescaped, absent optionals still absent and whole dates without a
        // fraction.
        saveJSON(*list, u"todo"_s);
        QCOMPARE(test::readFile(storePath(u"todo"_s)), bytes);
    }

    void uuidsAreWrittenUpperCase() {
        // Parsed from lower case, so the capitals in the file can only come from the writer.
        const Entry e{QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s), {}, {}, {}, {}, false, {}, {}, {}};
        saveJSON(QList<Entry>{e}, u"todo"_s);
        QVERIFY(test::readFile(storePath(u"todo"_s)).contains("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    }

    // A saved empty list and a store that was never saved must stay distinguishable: the first
    // loads as an empty list, the second as none.
    void emptyListIsAnArrayNotNone() {
        saveJSON(QList<Entry>{}, u"todo"_s);
        QCOMPARE(test::readFile(storePath(u"todo"_s)), QByteArray("[]"));
        const auto back = loadJSON<QList<Entry>>(u"todo"_s);
        QVERIFY(back && back->isEmpty());
    }

    void missingFileIsNoneAndCreatesNothing() {
        QCOMPARE(loadJSON<QList<Entry>>(u"notes"_s), std::nullopt);
        // Loading a store that has no file leaves the folder empty: nothing is set aside and no
        // empty file is made.
        QVERIFY(QDir(appSupportFolder()).isEmpty());
    }

    void extraKeysAreIgnored() {
        test::writeFile(storePath(u"todo"_s), "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\","
                                              "\"date\":0,\"data\":\"\",\"done\":true,\"colour\":\"red\"}]");
        const auto list = loadJSON<QList<Entry>>(u"todo"_s);
        QVERIFY(list && list->size() == 1 && list->first().done);
    }

    void brokenFilesAreSetAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("not JSON") << QByteArray("{nope");
        // Valid JSON, but an object where the list of records belongs.
        QTest::addRow("wrong shape") << QByteArray("{\"id\":1}");
        // The first record is complete and the second lacks its text. The load gives none for the
        // whole file, since returning only the good record would lose the other on the next save.
        QTest::addRow("one record lacks a key") << QByteArray(
            "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\",\"date\":0,\"data\":\"\",\"done\":true},"
            "{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5E\",\"date\":0,\"data\":\"\",\"done\":true}]");
        QTest::addRow("mistyped date") << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\","
                                                     "\"date\":\"today\",\"data\":\"\",\"done\":true}]");
        QTest::addRow("bad uuid") << QByteArray(
            "[{\"id\":\"nope\",\"text\":\"a\",\"date\":0,\"data\":\"\",\"done\":true}]");
        QTest::addRow("empty file") << QByteArray();
        // Numbers of the wrong kind or beyond their type's range.
        const auto entry = [](const char *extra) {
            // The QByteArray in the middle makes the plus signs join text; two bare C strings
            // can't be added.
            return "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\",\"data\":\"\",\"done\":true," +
                   QByteArray(extra) + "}]";
        };
        QTest::addRow("whole number is a Boolean") << entry("\"date\":0,\"count\":true");
        QTest::addRow("whole number with a fraction") << entry("\"date\":0,\"count\":3.7");
        QTest::addRow("whole number beyond every integer") << entry("\"date\":0,\"count\":1e300");
        // One more than the largest 32-bit int, 2147483647.
        QTest::addRow("whole number beyond its type") << entry("\"date\":0,\"count\":2147483648");
        // This is -(2^64 - 1), which wraps round to 1 in 64-bit arithmetic. A range check made
        // after such a conversion would accept it.
        QTest::addRow("whole number far below its type") << entry("\"date\":0,\"count\":-18446744073709551615");
        QTest::addRow("floating-point number is a Boolean") << entry("\"date\":0,\"level\":false");
        QTest::addRow("date is a Boolean") << entry("\"date\":true");
        // About 31,700 years after 2001.
        QTest::addRow("date beyond the year 9999") << entry("\"date\":1e12");
        // About 2,200 years before 2001, so earlier than the year 1.
        QTest::addRow("date before the year 1") << entry("\"date\":-7e10");
        QTest::addRow("date beyond every number") << entry("\"date\":1e300");
        // A bad value in an optional field counts as broken too; it is not treated as absent.
        QTest::addRow("optional date out of range") << entry("\"date\":0,\"due\":-1e300");
        QTest::addRow("URL that is not one") << entry("\"date\":0,\"link\":\"http://exa mple.com/\"");
    }
    void brokenFilesAreSetAside() {
        QFETCH(QByteArray, bytes);
        test::writeFile(storePath(u"todo"_s), bytes);
        // Taken before the load, so that the stamp in the new name can be held between two
        // readings of the clock.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(loadJSON<QList<Entry>>(u"todo"_s), std::nullopt);
        QVERIFY(!QFile::exists(storePath(u"todo"_s)));
        const QStringList aside = setAside(u"todo"_s);
        QCOMPARE(aside.size(), 1);
        const qint64 stamp = aside.first().section(u'-', 1).section(u'.', 0, 0).toLongLong();
        QVERIFY(stamp >= before && stamp <= QDateTime::currentSecsSinceEpoch());
        // The broken file keeps its exact bytes, so its contents can still be recovered by hand.
        QCOMPARE(test::readFile(appSupportFolder() + u'/' + aside.first()), bytes);
        // The next save writes a fresh file under the normal name.
        saveJSON(QList<Entry>{}, u"todo"_s);
        QCOMPARE(test::readFile(storePath(u"todo"_s)), QByteArray("[]"));
    }

    void twoSetAsidesInOneSecondKeepBoth() {
        test::writeFile(storePath(u"todo"_s), "first");
        (void)loadJSON<QList<Entry>>(u"todo"_s);
        test::writeFile(storePath(u"todo"_s), "second");
        (void)loadJSON<QList<Entry>>(u"todo"_s);
        const QStringList aside = setAside(u"todo"_s);
        if (aside.size() == 2) { // both in the same second: the second gets a counter
            QByteArrayList contents;
            for (const QString &f : aside)
                contents << test::readFile(appSupportFolder() + u'/' + f);
            // The listing is sorted by name, which need not be the order of the two loads, so the
            // contents are looked for in either place.
            QVERIFY(contents.contains("first") && contents.contains("second"));
        } else {
            QVERIFY(aside.size() == 2);
        }
    }

    void unreadableFileIsSetAsideNotReadAsEmpty() {
        // A folder where the file should be cannot be read as a file.
        QDir().mkpath(storePath(u"shelf"_s));
        QCOMPARE(loadJSON<QList<Entry>>(u"shelf"_s), std::nullopt);
        QCOMPARE(setAside(u"shelf"_s).size(), 1);
    }

    void storeWhoseFileCannotBeSetAsideIsNeverOverwritten() {
        // A store name so long that its set-aside name does not fit in a file name: the move
        // fails (for root too), and the store must not save over its only copy.
        const QString name(240, u'n');
        // With .json the name has 245 characters and fits the usual Linux limit of 255 bytes. The
        // set-aside name adds .bozuk-, ten digits and .json, 262 in all, and doesn't.
        test::writeFile(storePath(name), "precious but broken");
        QCOMPARE(loadJSON<QList<Entry>>(name), std::nullopt);
        // The failed move is remembered under the store's name, and the save below must heed it.
        QVERIFY(storeBlocked(name));
        saveJSON(QList<Entry>{}, name);
        QCOMPARE(test::readFile(storePath(name)), QByteArray("precious but broken"));
    }

    void wholeNumbersMayBeWrittenWithAFraction() {
        // JSON has one kind of number: 3.0 and 3e0 are the whole number 3.
        test::writeFile(storePath(u"todo"_s),
                        "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\",\"date\":1e2,"
                        "\"data\":\"\",\"done\":true,\"count\":3.0,\"level\":2}]");
        const auto list = loadJSON<QList<Entry>>(u"todo"_s);
        QVERIFY(list && list->size() == 1);
        QCOMPARE(list->first().count, 3);
        QCOMPARE(list->first().level, 2.0);
        // 1e2 is 100 seconds, one minute and forty seconds into 2001.
        QCOMPARE(list->first().date, QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40), Qt::UTC));
    }

    void filesAreOwnerOnly() {
        test::writeFile(storePath(u"todo"_s), "[]");
        // Starts from a file that others can read, so the 0600 after the save shows that the mode
        // of the replaced file isn't carried over.
        QFile::setPermissions(storePath(u"todo"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
        QCOMPARE(mode(storePath(u"todo"_s)), 0644);
        saveJSON(QList<Entry>{}, u"todo"_s);
        QCOMPARE(mode(storePath(u"todo"_s)), 0600);
        saveJSON(QList<Entry>{}, u"fresh"_s);
        QCOMPARE(mode(storePath(u"fresh"_s)), 0600);
    }

    // The save puts a new file in the place of the link itself. Writing through the link would
    // change a file outside the data folder, so the target's text and mode are both checked.
    void aLinkAtAStoresNameIsReplacedNotFollowed() {
        const QString target = QDir::homePath() + u"/elsewhere.json"_s;
        test::writeFile(target, "not ours to change");
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVERIFY(QFile::link(target, storePath(u"todo"_s)));
        saveJSON(QList<Entry>{}, u"todo"_s);
        QVERIFY(!QFileInfo(storePath(u"todo"_s)).isSymLink());
        QCOMPARE(test::readFile(storePath(u"todo"_s)), QByteArray("[]"));
        QCOMPARE(mode(storePath(u"todo"_s)), 0600);
        QCOMPARE(test::readFile(target), QByteArray("not ours to change"));
        QCOMPARE(mode(target), 0644);
    }

    void foldersAndFilesAreNeverWiderThanOwnerOnlyUnderAnOpenUmask() {
        const QString base = QDir::homePath() + u"/open"_s;
        QDir(base).removeRecursively();
        // With the umask at 0 nothing trims the modes the code asks for, so one that is too wide
        // would show. The umask belongs to the whole process and a failing QVERIFY returns at
        // once, so results are kept and checked only after it is restored.
        const mode_t umask = ::umask(0);
        const bool made = makeOwnFolder(base + u"/data/Velmorix"_s);
        const bool written = writeOwnerOnly(base + u"/data/Velmorix/todo.json"_s, "[]");
        ::umask(umask);
        QVERIFY(made && written);
        // The parents that had to be created on the way are checked as well as the last folder.
        for (const QString &folder : {base, base + u"/data"_s, base + u"/data/Velmorix"_s})
            QCOMPARE(mode(folder), 0700);
        QCOMPARE(mode(base + u"/data/Velmorix/todo.json"_s), 0600);
    }

    void foldersThatAreThere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("refuseLinks");
        QTest::addColumn<bool>("made");
        // Everything starts at 0755. A folder that is accepted is narrowed to 0700; one that is
        // refused must be left as it was.
        QTest::addColumn<int>("modeAfter");
        QTest::addRow("ours, wider") << u"folder"_s << false << true << 0700;
        QTest::addRow("ours, behind a link") << u"link"_s << false << true << 0700;
        QTest::addRow("a link where links are refused") << u"link"_s << true << false << 0755;
        QTest::addRow("someone else's") << u"foreign"_s << false << false << 0755;
        QTest::addRow("a file") << u"file"_s << false << false << 0755;
    }
    void foldersThatAreThere() {
        QFETCH(QString, kind);
        QFETCH(bool, refuseLinks);
        QFETCH(bool, made);
        QFETCH(int, modeAfter);
        const QString base = QDir::homePath() + u"/there"_s;
        QDir(base).removeRecursively();
        const QString path = base + u"/Velmorix"_s;
        // What the name leads to: the folder itself or, for a link, the folder beside it.
        const QString real = kind == u"link" ? base + u"/elsewhere"_s : path;
        if (kind == u"file")
            test::writeFile(real, "not a folder");
        else
            QVERIFY(QDir().mkpath(real));
        // Set explicitly, because the umask may have narrowed what mkpath or the file write
        // created.
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0755), 0);
        if (kind == u"link")
            QVERIFY(QFile::link(real, path));
        // Any id other than the effective user's would do. Only root can give a folder away, so
        // other users skip this row.
        if (kind == u"foreign") {
            if (::geteuid() != 0)
                QSKIP("giving a folder to someone else needs root");
            QCOMPARE(::chown(QFile::encodeName(real).constData(), 4242, 4242), 0);
        }
        QCOMPARE(makeOwnFolder(path, refuseLinks ? FolderLink::refuse : FolderLink::follow), made);
        // For a link this reads the folder behind it: narrowed when links are followed, untouched
        // when they are refused.
        QCOMPARE(mode(path), modeAfter);
    }

    // Plays a write that dies between its two steps, then two starts of the program: one while the
    // leftover is young, one when it is old.
    void aKilledWriteLeavesAFileThatTheNextStartRemoves() {
        const QString store = storePath(u"todo"_s);
        test::writeFile(store, "old");
        QProcess writer;
        QVERIFY(runHelper(writer, {u"write"_s, store, u"new"_s}));
        // The helper's output is the sign that the temporary file is complete. Killing it earlier
        // could leave no file, or only part of one.
        QVERIFY(writer.waitForReadyRead(10000)); // written, synced, not renamed yet
        // SIGKILL can't be caught, so the helper gets no chance to clean up.
        QCOMPARE(::kill(pid_t(writer.processId()), SIGKILL), 0);
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        QCOMPARE(test::readFile(store), QByteArray("old"));
        // The name starts with a dot, so the listing needs Hidden to show it.
        const QStringList left =
            QDir(appSupportFolder()).entryList({u".todo.json.velmorix-*"_s}, QDir::Files | QDir::Hidden);
        QCOMPARE(left.size(), 1);
        const QString leftover = appSupportFolder() + u'/' + left.first();
        QVERIFY(isOwnTemporaryName(left.first()));
        QCOMPARE(test::readFile(leftover), QByteArray("new"));
        QCOMPARE(mode(leftover), 0600);

        // Lookalikes that are not our temporary files stay, however old.
        const QString folder = appSupportFolder() + u'/';
        // Each misses by one point: a suffix of four characters instead of six, no leading dot, a
        // proper name that belongs to a link, and a suffix of five in the older form.
        const QStringList kept{u".notes.json.velmorix-Ab12"_s, u"todo.json.velmorix-Ab12Cd"_s,
                               u".shelf.json.velmorix-Ab12Cd"_s, u"todo.json.aB3dE"_s};
        test::writeFile(folder + kept[0], "short suffix");
        test::writeFile(folder + kept[1], "no leading dot");
        test::writeFile(folder + kept[3], "short suffix of the earlier name");
        QVERIFY(QFile::link(store, folder + kept[2])); // a link, not a regular file
        // All are made old enough to be removed, so only their name or kind can save them. For the
        // link, its own time is set and not that of the store it points to.
        for (const QString &name : kept)
            age(folder + name);

        // Runs in a process of its own, waits for its end and counts only a clean exit, so the
        // folder can be inspected right after.
        const auto start = [] {
            QProcess helper;
            return runHelper(helper, {u"start"_s}) && helper.waitForFinished(10000) && helper.exitCode() == 0;
        };
        // What an earlier version's store write left when it was killed is ours too.
        const QString earlier = folder + u"todo.json.aB3dE9"_s;
        test::writeFile(earlier, "[]");
        age(earlier);

        QVERIFY(start());
        QVERIFY(QFileInfo::exists(leftover)); // younger than a minute: its write may still be running
        QVERIFY(!QFileInfo::exists(earlier));
        // Only the age changes between the two starts, so the removal that follows is due to it
        // alone.
        age(leftover);
        QVERIFY(start());
        QVERIFY(!QFileInfo::exists(leftover));
        for (const QString &name : kept)
            QVERIFY2(QFileInfo(folder + name).isSymLink() || QFileInfo::exists(folder + name), qPrintable(name));
        QCOMPARE(test::readFile(store), QByteArray("old"));
    }

    void missingDataFolderLosesNothingAndCrashesNothing() {
        QDir(appSupportFolder()).removeRecursively();
        // With a plain file in the folder's place no store can be created below it, not even by
        // root.
        test::writeFile(appSupportFolder(), "a file where the folder should be");
        saveJSON(QList<Entry>{}, u"todo"_s); // ignored
        QCOMPARE(loadJSON<QList<Entry>>(u"todo"_s), std::nullopt);
        QCOMPARE(test::readFile(appSupportFolder()), QByteArray("a file where the folder should be"));
        // Clears the name again, so that a folder can be made there.
        QFile::remove(appSupportFolder());
    }

    void fold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        // Lower-casing alone keeps ı and ş, so the folding has to turn ışık into isik.
        QTest::addRow("dotless i") << u"KIRMIZI ışık"_s << u"isik"_s << true;
        // Unicode lower-cases İ to an i followed by a combining dot, which would stand between the
        // i and the s of the query.
        QTest::addRow("dotted capital I") << u"İstanbul"_s << u"istan"_s << true;
        QTest::addRow("diacritics") << u"Çağrı Güncelle"_s << u"cagri guncelle"_s << true;
        // Here the query has the capitals, so both sides must be folded.
        QTest::addRow("case") << u"Visual Studio Code"_s << u"STUDIO"_s << true;
        QTest::addRow("no match") << u"Notes"_s << u"mail"_s << false;
        // An empty query matches every text, so an empty search field hides nothing.
        QTest::addRow("empty query") << u"anything"_s << u""_s << true;
    }
    void fold() {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(bool, matches);
        QCOMPARE(searchMatches(text, query), matches);
    }
};

VELMORIX_TEST_MAIN(TestJson)
#include "tst_json.moc"
