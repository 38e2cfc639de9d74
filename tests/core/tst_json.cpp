#include "json.h"
#include "searchfold.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimeZone>
#include <sys/stat.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {
// A record shaped like the stores' records: an id, texts, a date, an optional, raw data.
struct Entry {
    QUuid id;
    QString text;
    QDateTime date;
    std::optional<QDateTime> due;
    QByteArray data;
    bool done = false;
    bool operator==(const Entry &) const = default;
};
VELMORIX_JSON(Entry, id, text, date, due, data, done)

QStringList setAside(const QString &name) {
    return QDir(appSupportFolder()).entryList({name + u".bozuk-*.json"_s}, QDir::Files | QDir::Dirs | QDir::System);
}
int mode(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}
} // namespace

class TestJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        QDir(appSupportFolder()).removeRecursively();
        QDir().mkpath(appSupportFolder());
    }

    void folderIsPrivateAndUnderXdgData() {
        QCOMPARE(appSupportFolder(), qEnvironmentVariable("XDG_DATA_HOME") + u"/Velmorix"_s);
        QDir(appSupportFolder()).removeRecursively();
        // created again, owner-only, on the first save
    }

    void conventionsRoundTripByteForByte() {
        const QByteArray bytes = "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"Çay ☕ \\\"quoted\\\"\","
                                 "\"date\":788918400.25,\"data\":\"AAEC/w==\",\"done\":false},"
                                 "{\"id\":\"0A0B0C0D-1111-2222-3333-444455556666\",\"text\":\"\",\"date\":-1.5,"
                                 "\"due\":800000000,\"data\":\"\",\"done\":true}]";
        test::writeFile(storePath(u"todo"_s), bytes);
        const auto list = loadJSON<QList<Entry>>(u"todo"_s);
        QVERIFY(list);
        QCOMPARE(list->size(), 2);
        QCOMPARE(list->at(0).text, u"Çay ☕ \"quoted\""_s);
        QCOMPARE(list->at(0).date, QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 250), Qt::UTC));
        QCOMPARE(list->at(0).due, std::nullopt);
        QCOMPARE(list->at(0).data, QByteArray("\x00\x01\x02\xff", 4));
        QCOMPARE(list->at(1).due, QDateTime(QDate(2026, 5, 9), QTime(6, 13, 20), Qt::UTC));
        saveJSON(*list, u"todo"_s);
        QCOMPARE(test::readFile(storePath(u"todo"_s)), bytes);
    }

    void uuidsAreWrittenUpperCase() {
        const Entry e{QUuid::fromString(u"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"_s), {}, {}, {}, {}, false};
        saveJSON(QList<Entry>{e}, u"todo"_s);
        QVERIFY(test::readFile(storePath(u"todo"_s)).contains("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    }

    void emptyListIsAnArrayNotNone() {
        saveJSON(QList<Entry>{}, u"todo"_s);
        QCOMPARE(test::readFile(storePath(u"todo"_s)), QByteArray("[]"));
        const auto back = loadJSON<QList<Entry>>(u"todo"_s);
        QVERIFY(back && back->isEmpty());
    }

    void missingFileIsNoneAndCreatesNothing() {
        QCOMPARE(loadJSON<QList<Entry>>(u"notes"_s), std::nullopt);
        QVERIFY(QDir(appSupportFolder()).isEmpty());
    }

    void extraKeysAreIgnored() {
        test::writeFile(storePath(u"todo"_s),
                        "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\",\"date\":0,\"data\":\"\",\"done\":true,\"colour\":\"red\"}]");
        const auto list = loadJSON<QList<Entry>>(u"todo"_s);
        QVERIFY(list && list->size() == 1 && list->first().done);
    }

    void brokenFilesAreSetAside_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("not JSON") << QByteArray("{nope");
        QTest::addRow("wrong shape") << QByteArray("{\"id\":1}");
        QTest::addRow("one record lacks a key")
            << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\",\"date\":0,\"data\":\"\",\"done\":true},"
                          "{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5E\",\"date\":0,\"data\":\"\",\"done\":true}]");
        QTest::addRow("mistyped date") << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"text\":\"a\",\"date\":\"today\",\"data\":\"\",\"done\":true}]");
        QTest::addRow("bad uuid") << QByteArray("[{\"id\":\"nope\",\"text\":\"a\",\"date\":0,\"data\":\"\",\"done\":true}]");
        QTest::addRow("empty file") << QByteArray();
    }
    void brokenFilesAreSetAside() {
        QFETCH(QByteArray, bytes);
        test::writeFile(storePath(u"todo"_s), bytes);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(loadJSON<QList<Entry>>(u"todo"_s), std::nullopt);
        QVERIFY(!QFile::exists(storePath(u"todo"_s)));
        const QStringList aside = setAside(u"todo"_s);
        QCOMPARE(aside.size(), 1);
        const qint64 stamp = aside.first().section(u'-', 1).section(u'.', 0, 0).toLongLong();
        QVERIFY(stamp >= before && stamp <= QDateTime::currentSecsSinceEpoch());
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
        test::writeFile(storePath(name), "precious but broken");
        QCOMPARE(loadJSON<QList<Entry>>(name), std::nullopt);
        QVERIFY(storeBlocked(name));
        saveJSON(QList<Entry>{}, name);
        QCOMPARE(test::readFile(storePath(name)), QByteArray("precious but broken"));
    }

    void filesAreOwnerOnly() {
        test::writeFile(storePath(u"todo"_s), "[]");
        QFile::setPermissions(storePath(u"todo"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);
        QCOMPARE(mode(storePath(u"todo"_s)), 0644);
        saveJSON(QList<Entry>{}, u"todo"_s);
        QCOMPARE(mode(storePath(u"todo"_s)), 0600);
        saveJSON(QList<Entry>{}, u"fresh"_s);
        QCOMPARE(mode(storePath(u"fresh"_s)), 0600);
    }

    void missingDataFolderLosesNothingAndCrashesNothing() {
        QDir(appSupportFolder()).removeRecursively();
        test::writeFile(appSupportFolder(), "a file where the folder should be");
        saveJSON(QList<Entry>{}, u"todo"_s); // ignored
        QCOMPARE(loadJSON<QList<Entry>>(u"todo"_s), std::nullopt);
        QCOMPARE(test::readFile(appSupportFolder()), QByteArray("a file where the folder should be"));
        QFile::remove(appSupportFolder());
    }

    void fold_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        QTest::addRow("dotless i") << u"KIRMIZI ışık"_s << u"isik"_s << true;
        QTest::addRow("dotted capital I") << u"İstanbul"_s << u"istan"_s << true;
        QTest::addRow("diacritics") << u"Çağrı Güncelle"_s << u"cagri guncelle"_s << true;
        QTest::addRow("case") << u"Visual Studio Code"_s << u"STUDIO"_s << true;
        QTest::addRow("no match") << u"Notes"_s << u"mail"_s << false;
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
