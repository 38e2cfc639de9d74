// Reading Maildir folders laid out as mbsync and offlineimap keep them: accounts, the unread
// count and list, the headers decoded, and marking read, with bad input of every kind.
#include "organiser/Mail/maildir.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

/// RFC 5322's first sample message (Appendix A.1.1), with other From and Subject lines.
QByteArray message(const QByteArray &from, const QByteArray &subject, const QByteArray &extra = {}) {
    // `extra` is placed among the headers, before the blank line that ends them, so each line in
    // it must bring its own CRLF. The Message-ID is the same in each letter, which lets
    // countAndList() show that equal ids in two accounts are still two letters.
    return "From: " + from + "\r\nTo: Mary Smith <mary@example.net>\r\nSubject: " + subject +
           "\r\nDate: Fri, 21 Nov 1997 09:55:06 -0600\r\nMessage-ID: <1234@local.machine.example>\r\n" + extra +
           "\r\nThis is a message just to say hello.\r\nSo, \"Hello\".\r\n";
}

void put(const QString &path, const QByteArray &bytes) { test::writeFile(path, bytes); }

QString home() { return QDir::homePath(); }

void makeMaildir(const QString &dir) {
    for (const char *sub : {"/cur", "/new", "/tmp"})
        QDir().mkpath(dir + QLatin1String(sub));
}

// Keeps the order of the list, so one comparison checks both which letters are there and how they
// are sorted.
QStringList ids(const QList<Letter> &letters) {
    QStringList out;
    for (const Letter &l : letters)
        out << l.id;
    return out;
}

} // namespace

// These cases call the maildir functions directly, with no poll or timer between, so a result can
// be checked as soon as the call returns. What they share is the folders under home(), which
// init() clears.
class TestMaildir : public QObject {
    Q_OBJECT

    /// Runs one case of this program as the user "nobody" (65534), with a home of its own under
    /// /tmp that only it may enter and a copy of the program there, so no folder of the build
    /// needs to let it in.
    void runUnprivileged(const char *testCase) {
        const uid_t nobody = 65534;
        // mkdtemp() writes the chosen name over the X's, so `dir` holds the real path afterwards.
        // The folder is made with access for its owner alone.
        QByteArray dir = "/tmp/vx-nobody.XXXXXX";
        QVERIFY(::mkdtemp(dir.data()));
        const QString base = QFile::decodeName(dir);
        // A failed QVERIFY or QCOMPARE returns from this function, so the guard is what removes
        // the folder on those paths too.
        const auto cleanup = qScopeGuard([&] { QDir(base).removeRecursively(); });
        const QString program = base + u"/test"_s;
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QVERIFY(QDir().mkpath(base + u"/home"_s));
        // Giving files away needs root, which the caller has checked. The base folder must change
        // owner as well: it still belongs to root, and the child could not even reach the program
        // inside it.
        for (const QString &p : {base, program, base + u"/home"_s})
            QCOMPARE(::chown(QFile::encodeName(p).constData(), nobody, nobody), 0);
        QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0700), 0);

        QProcess child;
        // Starts empty instead of copying the parent's environment, so root's HOME and XDG folders
        // don't reach the child and its mail roots lie in the new home.
        QProcessEnvironment env;
        env.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
        env.insert(u"HOME"_s, base + u"/home"_s);
        env.insert(u"TMPDIR"_s, base);
        env.insert(u"XDG_RUNTIME_DIR"_s, base);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"LANG"_s, u"C.UTF-8"_s);
        child.setProcessEnvironment(env);
        // Both streams land in one buffer, which becomes the failure message below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The supplementary groups are cleared too, or the child would keep root's. The last
        // argument tells Qt Test to run that one case and no other.
        child.start(u"setpriv"_s, {u"--reuid=%1"_s.arg(nobody), u"--regid=%1"_s.arg(nobody), u"--clear-groups"_s,
                                   u"--"_s, program, QString::fromLatin1(testCase)});
        // On a timeout this returns to the calling case with the failure already recorded, so the
        // caller has nothing to check.
        QVERIFY2(child.waitForFinished(60000), qPrintable(child.errorString()));
        const QByteArray out = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, out.constData());
        // Passed as the ordinary user, not skipped or run as anyone else.
        QVERIFY2(out.contains("PASS   : TestMaildir::" + QByteArray(testCase)), out.constData());
    }

private Q_SLOTS:
    // Clears each root that scan() would look at, not just ~/Mail, so a case sees only the
    // accounts it makes itself.
    void init() {
        for (const QString &root : maildir::roots(home()))
            QDir(root).removeRecursively();
    }

    // An empty expected subject has two meanings here. For the broken encoded word and the invalid
    // UTF-8 rows headers() ignores it and checks general rules instead; elsewhere the subject
    // really must be empty.
    void headers_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("subject");
        QTest::newRow("plain") << message("John Doe <jdoe@machine.example>", "Saying Hello")
                               << u"John Doe <jdoe@machine.example>"_s << u"Saying Hello"_s;
        // The quotes stay in the parsed From; removing them is left to senderDisplayName().
        QTest::newRow("quoted name") << message("\"Joe Q. Public\" <john.q.public@example.com>", "Hi")
                                     << u"\"Joe Q. Public\" <john.q.public@example.com>"_s << u"Hi"_s;
        QTest::newRow("utf-8 base64") << message("=?UTF-8?B?QXnFn2UgWcSxbG1heg==?= <ayse@example.com.tr>",
                                                 "=?UTF-8?B?xLBzdGFuYnVsIHRvcGxhbnTEsXPEsSDimJU=?=")
                                      << u"Ayşe Yılmaz <ayse@example.com.tr>"_s << u"İstanbul toplantısı ☕"_s;
        // The two headers name different charsets, and each must be decoded with its own: byte FD
        // is ı in ISO-8859-9 but would be ý in ISO-8859-1.
        QTest::newRow("iso-8859-9 quoted-printable")
            << message("=?ISO-8859-1?Q?Andr=E9?= Pirard <PIRARD@vm1.ulg.ac.be>", "=?ISO-8859-9?Q?G=FCnayd=FDn?=")
            << u"André Pirard <PIRARD@vm1.ulg.ac.be>"_s << u"Günaydın"_s;
        // A line break and the blanks after it, be they two spaces or a tab, become one space.
        QTest::newRow("folded subject") << message("jdoe@machine.example", "This is a test\r\n  of folding\r\n\tlines")
                                        << u"jdoe@machine.example"_s << u"This is a test of folding lines"_s;
        QTest::newRow("no subject, no message-id")
            << QByteArray("From: Pete <pete@silly.example>\r\nTo: x@y.example\r\n\r\nbody\r\n") << u"Pete <pete@silly.example>"_s
            << QString();
        // The charset is unknown, but the sender must still read as "Bob" rather than be lost or
        // left encoded.
        QTest::newRow("unknown charset, broken encoded word")
            << message("=?x-unheard-of?Q?Bob?= <bob@example.org>", "=?UTF-8?B?!!!notbase64?= tail")
            << u"Bob <bob@example.org>"_s << QString();
        QTest::newRow("invalid utf-8 bytes") << message("Eve <eve@example.org>", "bad \xff\xfe bytes \xc3")
                                             << u"Eve <eve@example.org>"_s << QString();
        // The two kinds of character are treated differently: the control character 07 becomes a
        // space, while the direction override U+202E is dropped without leaving one, so "now" and
        // "fdp.exe" join up.
        QTest::newRow("control and direction characters")
            << message("Mallory \xe2\x80\xae<mal@example.org>", "=?UTF-8?Q?pay=07now=E2=80=AEfdp.exe?=")
            << u"Mallory <mal@example.org>"_s << u"pay nowfdp.exe"_s;
        // The length is passed because the data begins with a NUL byte, at which a plain C string
        // would end.
        QTest::newRow("not headers at all") << QByteArray("\x00\x01garbage without a colon\n\n", 28) << QString() << QString();
        QTest::newRow("empty") << QByteArray() << QString() << QString();
    }
    void headers() {
        QFETCH(QByteArray, head);
        QFETCH(QString, from);
        QFETCH(QString, subject);
        const maildir::Headers h = maildir::parseHeaders(head);
        QCOMPARE(h.from, from);
        // Comparing with a QByteArray compares the text of the tag; two plain char pointers would
        // be compared by address.
        if (QTest::currentDataTag() == QByteArray("invalid utf-8 bytes") ||
            QTest::currentDataTag() == QByteArray("unknown charset, broken encoded word")) {
            // Whatever the decoder makes of it: one line of valid text, never a control character.
            QVERIFY(!h.subject.isEmpty());
            // Half of a surrogate pair can't be written as UTF-8 and would come back as another
            // character, so an unchanged round trip shows that the text is valid.
            QCOMPARE(QString::fromUtf8(h.subject.toUtf8()), h.subject);
            for (const QChar c : h.subject)
                QVERIFY(c.unicode() >= 0x20);
            return;
        }
        QCOMPARE(h.subject, subject);
    }

    void hugeHeader() {
        // A 5,000-character Message-ID and a megabyte of one header: only the capped head is
        // read, and the subject before it still reads.
        const QByteArray id = "<" + QByteArray(5000, 'a') + "\"quoted\"../../etc/passwd@x>";
        const QByteArray huge = "X-Filler: " + QByteArray(1 << 20, 'x') + "\r\n";
        const maildir::Headers h = maildir::parseHeaders(message("Ann <ann@example.org>", "Big", "Message-ID: " + id + "\r\n" + huge));
        QCOMPARE(h.subject, u"Big"_s);
        QCOMPARE(h.from, u"Ann <ann@example.org>"_s);
        QVERIFY(maildir::shown(QString(5000, u'x')).size() <= 301);
    }

    // The name falls back to the whole From text when there is nothing but an address, so a
    // bracketed address keeps its brackets. Quotes around a name are removed.
    void displayName_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("name");
        QTest::newRow("quoted name and address") << u"\"Joe Q. Public\" <john.q.public@example.com>"_s << u"Joe Q. Public"_s;
        QTest::newRow("bare address") << u"jdoe@machine.example"_s << u"jdoe@machine.example"_s;
        QTest::newRow("name and address") << u"Ayşe Yılmaz <ayse@example.com.tr>"_s << u"Ayşe Yılmaz"_s;
        QTest::newRow("only an address in brackets") << u"<a@b.example>"_s << u"<a@b.example>"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    // Only `from` is filled in, as the name must come from that field alone.
    void displayName() {
        QFETCH(QString, from);
        QFETCH(QString, name);
        Letter l;
        l.from = from;
        QCOMPARE(senderDisplayName(l), name);
    }

    // The expected hue starts at 0 and, for each character, is multiplied by 31 and increased by
    // its code point, modulo 360. "Ab" gives 65 * 31 + 98 = 2113, so 313. The emoji counts as the
    // one value 128512 and gives 352; its two UTF-16 halves taken separately would give 259.
    void hue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hue");
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("A") << u"A"_s << 65;
        QTest::newRow("Ab") << u"Ab"_s << (65 * 31 + 98) % 360;
        // One scalar, not two UTF-16 units.
        QTest::newRow("emoji") << u"😀"_s << int(0x1F600 % 360);
    }
    void hue() {
        QFETCH(QString, text);
        QFETCH(int, hue);
        QCOMPARE(nameHue(text), hue);
    }

    // `unique` is the part before ":2," and stays the same as flags change, so it identifies a
    // letter wherever it is moved. `seen` is the file name the letter gets once it is read.
    void names_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("unique");
        QTest::addColumn<QString>("seen");
        QTest::newRow("new, no info") << u"1734612345.M1P2.host"_s << u"1734612345.M1P2.host"_s << u"1734612345.M1P2.host:2,S"_s;
        QTest::newRow("flags kept in order") << u"1.M2.h:2,FR"_s << u"1.M2.h"_s << u"1.M2.h:2,FRS"_s;
        // Flags stand in alphabetical order, so S goes between P and T instead of at the end.
        QTest::newRow("draft, passed, trashed") << u"1.M2.h:2,DPT"_s << u"1.M2.h"_s << u"1.M2.h:2,DPST"_s;
        // A letter already marked gets no second S.
        QTest::newRow("already seen") << u"1.M2.h:2,S"_s << u"1.M2.h"_s << u"1.M2.h:2,S"_s;
        // What stands before the colon belongs to the unique name, commas included. The flag part
        // is present but empty here, so S becomes its first flag.
        QTest::newRow("mbsync's U= in the name") << u"1.2_3.h,U=17:2,"_s << u"1.2_3.h,U=17"_s << u"1.2_3.h,U=17:2,S"_s;
    }
    void names() {
        QFETCH(QString, file);
        QFETCH(QString, unique);
        QFETCH(QString, seen);
        QCOMPARE(maildir::uniqueOf(file), unique);
        QCOMPARE(maildir::seenName(file), seen);
    }

    // The check is whether the text can be one plain file name inside a folder: a slash, a leading
    // dot, a NUL or nothing at all is refused. A newline is legal in a file name and has to pass;
    // newlineInName() follows such a letter all the way.
    void fitUnique_data() {
        QTest::addColumn<QString>("unique");
        QTest::addColumn<bool>("fit");
        QTest::newRow("maildir name") << u"1734612345.M1P2.host"_s << true;
        QTest::newRow("with a newline") << u"17.M1\nx.host"_s << true;
        QTest::newRow("escapes the folder") << u"../../etc/passwd"_s << false;
        QTest::newRow("a path") << u"cur/x"_s << false;
        QTest::newRow("dot-dot") << u".."_s << false;
        QTest::newRow("hidden") << u".notmuch"_s << false;
        QTest::newRow("empty") << QString() << false;
        // The literal knows its length, so the string really holds three characters with the NUL
        // in the middle.
        QTest::newRow("nul") << u"a\0b"_s << false;
    }
    void fitUnique() {
        QFETCH(QString, unique);
        QFETCH(bool, fit);
        QCOMPARE(maildir::fitUnique(unique), fit);
    }

    void accounts() {
        // mbsync (~/Mail/<account>/INBOX), offlineimap with a lower-case inbox, a root that is
        // itself a Maildir, and folders that are no account.
        makeMaildir(home() + u"/Mail/work/INBOX"_s);
        makeMaildir(home() + u"/Mail/home/inbox"_s);
        makeMaildir(home() + u"/Mail/home/Archive"_s);
        QDir().mkpath(home() + u"/Mail/empty"_s);
        makeMaildir(home() + u"/Mail/.notmuch/INBOX"_s);
        makeMaildir(home() + u"/Maildir"_s);
        // Within ~/Mail the accounts come sorted by name, so "home" precedes "work" although it
        // was made second. A root that is itself a Maildir is named after its own folder and
        // follows here.
        const maildir::Scan s = maildir::scan(maildir::roots(home()));
        QVERIFY(s.exists);
        QVERIFY(!s.refused);
        // The paths keep the spelling found on disk, so "inbox" stays in lower case. Archive is
        // not an inbox, "empty" has no Maildir inside and .notmuch is hidden, so none of them
        // appears.
        const QList<maildir::Account> want{{u"home"_s, home() + u"/Mail/home/inbox"_s},
                                           {u"work"_s, home() + u"/Mail/work/INBOX"_s},
                                           {u"Maildir"_s, home() + u"/Maildir"_s}};
        QCOMPARE(s.accounts, want);
    }

    // init() has removed the roots, so `exists` is false. unreadFolder() covers the other way of
    // finding no mail, a folder that is there but closed.
    void noFolder() {
        const maildir::Scan s = maildir::scan(maildir::roots(home()));
        QVERIFY(!s.exists);
        QVERIFY(s.accounts.isEmpty());
    }

    void unreadFolder() {
        // The child enters this same case with another user id, so it skips this branch and does
        // the real check.
        if (::geteuid() == 0) {
            // The superuser reads every folder: the same case runs again as an ordinary user.
            runUnprivileged("unreadFolder");
            return;
        }
        QDir().mkpath(home() + u"/.mail"_s);
        ::chmod(QFile::encodeName(home() + u"/.mail"_s).constData(), 0);
        // The mode is put back before the checks, because a failed one returns at once and would
        // leave the folder closed.
        const maildir::Scan s = maildir::scan(maildir::roots(home()));
        ::chmod(QFile::encodeName(home() + u"/.mail"_s).constData(), 0700);
        // A closed folder is reported as present but refused, not as missing.
        QVERIFY(s.exists);
        QVERIFY(s.refused);
    }

    void countAndList() {
        // Two accounts. "work" holds 14 letters delivered a minute apart, so its two oldest are
        // outside the 12 newest; "home" holds a letter with the same Message-ID as one of work's.
        const QString work = home() + u"/Mail/work/INBOX"_s;
        const QString personal = home() + u"/Mail/home/INBOX"_s;
        makeMaildir(work);
        makeMaildir(personal);
        // Letter i is named after t0 + i * 60, so a higher i means a newer letter, from t0 for the
        // first to t0 + 780 for letter 13.
        const qint64 t0 = 1734600000;
        QStringList wantWork;
        for (int i = 0; i < 14; ++i) {
            const QString unique = QString::number(t0 + i * 60) + u".M"_s + QString::number(i) + u"P1.host"_s;
            // Unread letters with an odd i lie in new/, those with an even i in cur/ with the flag
            // F. A letter in cur/ is therefore unread as long as S is absent, whatever other flags
            // it has.
            const bool read = i % 3 == 0; // 0, 3, 6, 9, 12 read
            const QString file = read ? work + u"/cur/"_s + unique + u":2,RS"_s
                                 : i % 2 ? work + u"/new/"_s + unique
                                         : work + u"/cur/"_s + unique + u":2,F"_s;
            put(file, message("John Doe <jdoe@machine.example>", "Letter " + QByteArray::number(i)));
            // Letter 1 is unread but not expected in the list. prepend() turns the oldest-first
            // loop into the newest-first order of the list.
            if (!read && i >= 2)
                wantWork.prepend(u"work/"_s + unique);
        }
        // Same Message-ID, another account; no date in its name: its file's time is used.
        put(personal + u"/new/otherwise-named"_s, message("Mary Smith <mary@example.net>", "Re: Letter 13"));
        // This is t0 + 1800, later than letter 13, so the letter without a date in its name must
        // come first.
        const QDateTime touched = QDateTime::fromSecsSinceEpoch(t0 + 30 * 60);
        QFile f(personal + u"/new/otherwise-named"_s);
        // setFileTime() works on an open file, and ReadWrite leaves the content in place where
        // WriteOnly alone would empty it.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(touched, QFileDevice::FileModificationTime));
        f.close();
        // Never letters: a hidden file, a folder, a symbolic link out of the tree, tmp/.
        put(work + u"/new/.hidden"_s, message("x@y", "hidden"));
        // This name, the link's and the one in tmp/ carry later times than any real letter, so if
        // they were counted they would head the list and push real letters out of it.
        QDir().mkpath(work + u"/new/1734700000.M9.dir"_s);
        put(home() + u"/outside"_s, message("Out <out@side>", "outside"));
        QVERIFY(QFile::link(home() + u"/outside"_s, work + u"/new/1734700001.M9.link"_s));
        put(work + u"/tmp/1734700002.M9.tmp"_s, message("x@y", "in delivery"));

        const auto accounts = maildir::scan(maildir::roots(home())).accounts;
        QCOMPARE(accounts.size(), 2);
        // 9 unread of work (all 14 less 5 read) and the one of home.
        QCOMPARE(maildir::unreadCount(accounts), 10);
        // The limit covers the newest letters of each account, read ones included. Of work's 14 it
        // takes 2 to 13, and 2, 4, 5, 7, 8, 10, 11 and 13 of those are unread. With the one of
        // "home" that makes 9 listed, while unreadCount() has no such limit and gives 10.
        const QList<Letter> letters = maildir::listUnread(accounts, 12);
        QStringList want = wantWork;
        want.insert(0, u"home/otherwise-named"_s);
        QCOMPARE(ids(letters), want);
        QCOMPARE(letters.first().date, touched);
        QCOMPARE(letters.first().account, u"home"_s);
        QCOMPARE(letters.first().from, u"Mary Smith <mary@example.net>"_s);
        QCOMPARE(letters.at(1).subject, u"Letter 13"_s);
        QCOMPARE(letters.at(1).date, QDateTime::fromSecsSinceEpoch(t0 + 13 * 60));
        QCOMPARE(letters.at(1).inbox, work);
    }

    void bigMessage() {
        // A 20 MB letter: its headers read, its body never.
        const QString inbox = home() + u"/Mail/work/INBOX"_s;
        makeMaildir(inbox);
        // The 20 << 20 bytes come after the blank line, so they are body and not one more header.
        put(inbox + u"/new/1734600000.M1.host"_s, message("Big <big@example.org>", "Video", {}) + QByteArray(20 << 20, 'A'));
        const QList<Letter> letters = maildir::listUnread(maildir::scan(maildir::roots(home())).accounts);
        QCOMPARE(letters.size(), 1);
        QCOMPARE(letters.first().subject, u"Video"_s);
    }

    void newlineInName() {
        const QString inbox = home() + u"/Mail/work/INBOX"_s;
        makeMaildir(inbox);
        // The newline has to survive the whole way: listed as part of the unique name, accepted by
        // markRead() and kept in the name of the moved file. Code that took a list of names line
        // by line would split it.
        const QString unique = u"1734600000.M1\nP2.host"_s;
        put(inbox + u"/new/"_s + unique, message("Nl <nl@example.org>", "Newline"));
        const QList<Letter> letters = maildir::listUnread(maildir::scan(maildir::roots(home())).accounts);
        QCOMPARE(letters.size(), 1);
        QCOMPARE(letters.first().unique, unique);
        QVERIFY(maildir::markRead(inbox, unique));
        QVERIFY(QFileInfo::exists(inbox + u"/cur/"_s + unique + u":2,S"_s));
    }

    // markRead() gets the unique name without folder or flags and finds the file itself, in new/
    // or in cur/. The three letters are one to move, one that needs S added to its flags, and one
    // already read, which counts as success and stays as it is.
    void markRead() {
        const QString inbox = home() + u"/Mail/work/INBOX"_s;
        makeMaildir(inbox);
        put(inbox + u"/new/1.M1.host"_s, message("a@b", "new one"));
        put(inbox + u"/cur/2.M2.host:2,FR"_s, message("a@b", "flagged, replied"));
        put(inbox + u"/cur/3.M3.host:2,S"_s, message("a@b", "read"));
        QVERIFY(maildir::markRead(inbox, u"1.M1.host"_s));
        QVERIFY(maildir::markRead(inbox, u"2.M2.host"_s));
        QVERIFY(maildir::markRead(inbox, u"3.M3.host"_s));
        QStringList cur = QDir(inbox + u"/cur"_s).entryList(QDir::Files, QDir::Name);
        // Sorted by name, so the result doesn't depend on the order in which the folder returns
        // its entries.
        QCOMPARE(cur, (QStringList{u"1.M1.host:2,S"_s, u"2.M2.host:2,FRS"_s, u"3.M3.host:2,S"_s}));
        QVERIFY(QDir(inbox + u"/new"_s).isEmpty());
        QCOMPARE(maildir::unreadCount(maildir::scan(maildir::roots(home())).accounts), 0);
    }

    void markReadRefuses() {
        const QString inbox = home() + u"/Mail/work/INBOX"_s;
        makeMaildir(inbox);
        // Lies outside INBOX but within the account's folder, as the target for the names and the
        // link that follow.
        put(home() + u"/Mail/work/victim"_s, "keep");
        put(inbox + u"/new/4.M4.host"_s, message("a@b", "taken"));
        // A file of the seen name is already there: nothing is replaced.
        put(inbox + u"/cur/4.M4.host:2,S"_s, "other letter");
        // A plain rename() would silently replace the letter in cur/. The call must fail instead
        // and leave both files where they were, so no mail is lost.
        QVERIFY(!maildir::markRead(inbox, u"4.M4.host"_s));
        QCOMPARE(test::readFile(inbox + u"/cur/4.M4.host:2,S"_s), QByteArray("other letter"));
        QVERIFY(QFileInfo::exists(inbox + u"/new/4.M4.host"_s));
        // Names that leave the folder, a file that vanished, a link out of the tree.
        QVERIFY(!maildir::markRead(inbox, u"../victim"_s));
        QVERIFY(!maildir::markRead(inbox, u"../../work/victim"_s));
        QVERIFY(!maildir::markRead(inbox, u"gone.M5.host"_s));
        // The name itself is a fit one and the target exists, so the refusal has to come from the
        // entry being a link. It must stay a link in new/, with its target untouched.
        QVERIFY(QFile::link(home() + u"/Mail/work/victim"_s, inbox + u"/new/6.M6.host"_s));
        QVERIFY(!maildir::markRead(inbox, u"6.M6.host"_s));
        QVERIFY(QFileInfo(inbox + u"/new/6.M6.host"_s).isSymLink());
        QCOMPARE(test::readFile(home() + u"/Mail/work/victim"_s), QByteArray("keep"));
    }

    void hugeFolder() {
        // A cur/ of 100,000 read letters and three unread ones: counted by name alone.
        const QString inbox = home() + u"/Mail/work/INBOX"_s;
        makeMaildir(inbox);
        // Encoded once before the loop, as ::open() takes bytes and not a QString.
        const QByteArray cur = QFile::encodeName(inbox + u"/cur/"_s);
        for (int i = 0; i < 100000; ++i) {
            // The counter is part of both the time and the M field, so no two names are equal and
            // the loop really leaves 100,000 files. They are empty, and the S in each name is all
            // that says they are read.
            const QByteArray name = cur + QByteArray::number(1700000000 + i) + ".M" + QByteArray::number(i) + ".h:2,S";
            const int fd = ::open(name.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            ::close(fd);
        }
        // These names run from 1800000000 to 1800000002, above the 1700099999 of the newest read
        // letter, so they are the newest in the folder and fall within the default limit of
        // listUnread(). The highest number comes first, hence "New 2" below.
        for (int i = 0; i < 3; ++i)
            put(inbox + u"/new/180000000"_s + QString::number(i) + u".N.h"_s, message("n@e.w", "New " + QByteArray::number(i)));
        const auto accounts = maildir::scan(maildir::roots(home())).accounts;
        QCOMPARE(maildir::unreadCount(accounts), 3);
        const QList<Letter> letters = maildir::listUnread(accounts);
        QCOMPARE(letters.size(), 3);
        QCOMPARE(letters.first().subject, u"New 2"_s);
    }
};

VELMORIX_TEST_MAIN(TestMaildir)
#include "tst_maildir.moc"
