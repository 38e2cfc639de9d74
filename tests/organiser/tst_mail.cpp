// The mail centre on real Maildir folders: polling, the list fetched only when needed, the one
// announcement of new mail, marking read as another mail tool sees it, and opening a letter
// through the desktop's handler.
#include "app/core/resets.h"
#include "island/Requests/islandrequests.h"
#include "organiser/Mail/mailcenter.h"
#include "organiser/Mail/mailsettings.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtTest/QSignalSpy>

using namespace velmorix;
using namespace Qt::StringLiterals;

namespace {

// init() deletes Mail below this path, so the program has to run with a home folder that may be
// wiped.
QString home() { return QDir::homePath(); }
// The folder between Mail and INBOX becomes the account name, so a letter in here gets the id
// "work/" plus its unique name.
QString work() { return home() + u"/Mail/work/INBOX"_s; }
// The account is called "home" after its folder, not "personal"; ids and the account field use
// "home".
QString personal() { return home() + u"/Mail/home/INBOX"_s; }

void makeMaildir(const QString &dir) {
    for (const char *sub : {"/cur", "/new", "/tmp"})
        QDir().mkpath(dir + QLatin1String(sub));
}

// The Date header is the same whatever the letter, so a letter's age in these cases comes from its
// file name. `n` goes into the Message-ID.
QByteArray message(const QByteArray &from, const QByteArray &subject, int n = 0) {
    return "From: " + from + "\r\nTo: Mary Smith <mary@example.net>\r\nSubject: " + subject +
           "\r\nDate: Fri, 21 Nov 1997 09:55:06 -0600\r\nMessage-ID: <" + QByteArray::number(n) +
           "@local.machine.example>\r\n\r\nHello.\r\n";
}

/// Delivers a letter into new/ as the sync tool does, delivered `age` seconds before the clock's now.
QString deliver(const QString &inbox, qint64 age, const QByteArray &from, const QByteArray &subject, int n = 0) {
    // The delivery time opens the file name. With the clock at 1000, an age of 10 and n = 3 the
    // name is "990.M3P7.host". Two letters of the same age and n get the same name, which
    // marksOnlyWhatIsListed() relies on.
    const qint64 at = platform::fake().clock.now().toSecsSinceEpoch() - age;
    const QString unique = QString::number(at) + u".M"_s + QString::number(n) + u"P7.host"_s;
    // Written in tmp/ and then renamed, so a poll running at the same moment can't find half a
    // letter in new/.
    test::writeFile(inbox + u"/tmp/"_s + unique, message(from, subject, n));
    QFile::rename(inbox + u"/tmp/"_s + unique, inbox + u"/new/"_s + unique);
    // Callers build the letter's id from this name, and the name it should carry in cur/.
    return unique;
}

// Picks the popups out of everything the island was asked for so far. The record grows through a
// case, so an unchanged size after another poll means nothing was announced again.
QList<Popup> popups() {
    QList<Popup> out;
    for (const auto &r : islandRequests().recorded())
        if (r.kind == IslandRequests::Request::Kind::showPopup)
            out << *r.popup;
    return out;
}

// Blocks for up to 30 seconds. `out` may be null when just the exit code matters; otherwise its
// old content is replaced, with the trailing newline trimmed so that a count compares equal to
// "3".
int runNotmuch(const QStringList &args, QByteArray *out = nullptr) {
    QProcess p;
    p.start(u"notmuch"_s, args);
    p.waitForFinished(30000);
    if (out)
        *out = p.readAllStandardOutput().trimmed();
    return p.exitCode();
}

} // namespace

// The cases share one MailCenter instance, so whatever one of them changes on it would reach the
// next. init() resets that state, and a case that sets something further, such as the runner's
// environment, puts it back itself.
class TestMail : public QObject {
    Q_OBJECT

    MailCenter &mail() { return MailCenter::instance(); }

    /// One poll through, its count and its list when it wants one.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!mail().busy(), 10000); }
    // The poll is started by the fake clock, but its work ends in real time, hence the wait in
    // settle() before anything is checked.
    void tick() {
        platform::fake().clock.advance(30.0);
        settle();
    }

private Q_SLOTS:
    // Qt Test runs this before each case and again before each data row. It leaves mail allowed
    // but switched off, with two empty accounts, so a case decides itself when polling begins and
    // which letters the first list finds.
    void init() {
        platform::fake().reset();
        platform::fake().system.mailAllowed = true;
        mailsettings::on.write(false);
        resetShared();
        QDir(home() + u"/Mail"_s).removeRecursively();
        makeMaildir(work());
        makeMaildir(personal());
    }

    // Polling needs both the permission and the setting. The first half has the permission without
    // the setting, the second the setting without the permission; in neither does the timer start,
    // and the waiting letter is not counted.
    void notAllowedOrOff() {
        deliver(work(), 10, "a@b", "x");
        mail().start();
        QVERIFY(!mail().timer().isActive());
        QVERIFY(!mail().busy());
        platform::fake().system.mailAllowed = false;
        mail().setOn(true);
        QVERIFY(!mail().timer().isActive());
        QCOMPARE(mail().unread(), 0);
        QVERIFY(mail().running()); // before any poll the tab waits, it does not say "not running"
    }

    // Letters already there at the first list are taken as seen and not announced, although
    // "Fresh" is only 30 seconds old. The list runs newest first across both accounts, so the
    // hour-old letter of "home" comes second.
    void firstListSeedsSeen() {
        deliver(work(), 30, "John Doe <jdoe@machine.example>", "Fresh", 1);
        deliver(personal(), 3600, "Mary Smith <mary@example.net>", "Older", 2);
        mail().setOn(true);
        QVERIFY(mail().timer().isActive());
        settle();
        QVERIFY(mail().loaded());
        QCOMPARE(mail().unread(), 2);
        QCOMPARE(mail().letters().size(), 2);
        QCOMPARE(mail().letters().first().subject, u"Fresh"_s);
        QCOMPARE(mail().letters().at(1).account, u"home"_s);
        QVERIFY(popups().isEmpty());
        QCOMPARE(mail().seen()->size(), 2);
        // setOn() also saves the choice, which init() had written as false.
        QVERIFY(mailsettings::on.read());
    }

    // The two ages lie on either side of the ten-minute limit for announcing a letter. They are
    // the ages at the poll, not at delivery.
    void announcesOnce_data() {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("announced");
        QTest::newRow("599 s") << qint64(599) << true;
        QTest::newRow("601 s") << qint64(601) << false;
    }
    // The first settle() runs on empty folders and leaves an empty seen set. Without that first
    // list the letter would itself be the seed and stay silent.
    void announcesOnce() {
        QFETCH(qint64, age);
        QFETCH(bool, announced);
        mail().setOn(true);
        settle();
        // Dropped into new/ while we run; the clock then moves on by one poll.
        deliver(work(), age - 30, "=?UTF-8?B?QXnFn2UgWcSxbG1heg==?= <ayse@example.com.tr>", "", 3);
        // In the first row the letter is 569 seconds old when dropped and 599 when this poll meets
        // it; in the second 571 and 601.
        tick();
        // The age limit applies to the popup alone: a letter too old to announce is still listed.
        QCOMPARE(mail().letters().size(), 1);
        const QList<Popup> shown = popups();
        QCOMPARE(shown.size(), announced ? 1 : 0);
        // The title is the decoded display name without the address, and an empty subject gets a
        // text of its own. The duration is read from the last recorded request, so the popup must
        // be the latest thing asked of the island.
        if (announced) {
            QCOMPARE(shown.first().title, u"Ayşe Yılmaz"_s);
            QCOMPARE(shown.first().text, u"No subject"_s);
            QCOMPARE(shown.first().icon, u"envelope.fill"_s);
            QCOMPARE(*shown.first().color, QColor(98, 194, 255));
            QCOMPARE(islandRequests().recorded().last().seconds, 5.0);
        }
        // The letter stays unread through two more polls, at 629 and 659 seconds in the first row,
        // and must not be announced again.
        tick();
        tick();
        QCOMPARE(popups().size(), announced ? 1 : 0);
    }

    // Both letters are new and young enough, at 50 and 40 seconds when polled, but one poll gives
    // one popup. The younger wins, whichever account it is in.
    void onlyNewestOfOneReplyAnnounced() {
        mail().setOn(true);
        settle();
        deliver(work(), 20, "First <f@x.example>", "one", 4);
        deliver(personal(), 10, "Second <s@x.example>", "two", 5);
        tick();
        QCOMPARE(popups().size(), 1);
        QCOMPARE(popups().first().title, u"Second"_s);
    }

    // A letter that arrives while the island is open is listed and counted as seen without a
    // popup. Closing the island must not bring a late announcement, although the letter is still
    // under ten minutes old.
    void openIslandRemembers() {
        mail().setOn(true);
        settle();
        islandRequests().setOpen(true);
        deliver(work(), 5, "Quiet <q@x.example>", "while open", 6);
        tick();
        QCOMPARE(mail().letters().size(), 1);
        islandRequests().setOpen(false);
        tick();
        QVERIFY(popups().isEmpty());
    }

    // The letter is rewritten under its old name, so the unread count stays 1 and "Before" shows
    // that the headers were not read again. With the island open on the mail tab the next poll
    // reads them whatever the count says.
    void listOnlyWhenNeeded() {
        const QString unique = deliver(work(), 100, "a@b.example", "Before", 7);
        mail().setOn(true);
        settle();
        QCOMPARE(mail().letters().first().subject, u"Before"_s);
        // Same count: the closed island reads no headers again.
        test::writeFile(work() + u"/new/"_s + unique, message("a@b.example", "After"));
        tick();
        QCOMPARE(mail().letters().first().subject, u"Before"_s);
        islandRequests().setOpen(true);
        islandRequests().setTab(Tab::mail);
        tick();
        QCOMPARE(mail().letters().first().subject, u"After"_s);
    }

    // A poll that finds no mail folder turns running() false, unlike the time before the first
    // poll. The timer goes on, so a folder that appears later is picked up without switching mail
    // on again.
    void noFolderIsNotRunning() {
        QDir(home() + u"/Mail"_s).removeRecursively();
        mail().setOn(true);
        settle();
        QVERIFY(!mail().running());
        QCOMPARE(mail().unread(), 0);
        QVERIFY(mail().letters().isEmpty());
        makeMaildir(work());
        deliver(work(), 100, "a@b.example", "back", 8);
        tick();
        QVERIFY(mail().running());
        QCOMPARE(mail().unread(), 1);
    }

    // Switching off clears everything at once, with no poll to wait for. The seen set becomes
    // unset rather than empty, so the next start seeds it afresh.
    void stopForgets() {
        deliver(work(), 100, "a@b.example", "x", 9);
        mail().setOn(true);
        settle();
        mail().setOn(false);
        QVERIFY(!mail().timer().isActive());
        QCOMPARE(mail().unread(), 0);
        QVERIFY(mail().letters().isEmpty());
        QVERIFY(!mail().seen());
        QVERIFY(!mail().loaded());
        QVERIFY(!mailsettings::on.read());
    }

    void markReadAgreesWithNotmuch() {
        if (QStandardPaths::findExecutable(u"notmuch"_s).isEmpty())
            QSKIP("notmuch is not installed (scripts/deps)");
        const QString cfg = home() + u"/.notmuch-config"_s;
        // synchronize_flags ties notmuch's unread tag to the S flag in the file name, which is
        // what lets both programs agree in either direction.
        test::writeFile(cfg, "[database]\npath=" + QFile::encodeName(home() + u"/Mail"_s) +
                                 "\n[new]\ntags=unread;inbox;\n[maildir]\nsynchronize_flags=true\n");
        // Child processes inherit this variable, so each runNotmuch() call uses the file just
        // written.
        qputenv("NOTMUCH_CONFIG", QFile::encodeName(cfg));
        deliver(work(), 300, "One <one@x.example>", "one", 10);
        deliver(work(), 200, "Two <two@x.example>", "two", 11);
        deliver(personal(), 100, "Three <three@x.example>", "three", 12);
        QByteArray count;
        QCOMPARE(runNotmuch({u"new"_s}), 0);
        QCOMPARE(runNotmuch({u"count"_s, u"tag:unread"_s}, &count), 0);
        QCOMPARE(count, QByteArray("3"));

        mail().setOn(true);
        settle();
        QCOMPARE(mail().unread(), 3);
        // Newest first, the order is three, two, one, so index 1 is "two". It is copied because
        // markRead() takes it off the list.
        const Letter two = mail().letters().at(1);
        QCOMPARE(two.subject, u"two"_s);
        // The spy has to exist before markRead(), or it could miss the signal.
        QSignalSpy marked(&mail(), &MailCenter::marked);
        mail().markRead(two.id);
        // The list and count drop at once, before the file is moved; marked() reports the outcome
        // later.
        QCOMPARE(mail().letters().size(), 2);
        QCOMPARE(mail().unread(), 2);
        QTRY_COMPARE(marked.size(), 1);
        QCOMPARE(marked.first().at(1).toBool(), true);
        QVERIFY(QFileInfo::exists(work() + u"/cur/"_s + two.unique + u":2,S"_s));
        // notmuch learns of the new file name from this second run; without it the unread tag
        // would still be on three letters.
        QCOMPARE(runNotmuch({u"new"_s}), 0);
        QCOMPARE(runNotmuch({u"count"_s, u"tag:unread"_s}, &count), 0);
        QCOMPARE(count, QByteArray("2"));
        QCOMPARE(runNotmuch({u"search"_s, u"--output=files"_s, u"tag:unread"_s, u"subject:two"_s}, &count), 0);
        QVERIFY(count.isEmpty());
        // And back the other way: what notmuch marks read is no longer listed.
        QCOMPARE(runNotmuch({u"tag"_s, u"-unread"_s, u"subject:one"_s}), 0);
        // notmuch has added S to the file of "one", so this poll finds one unread letter instead
        // of two and fetches the list again.
        tick();
        QCOMPARE(mail().unread(), 1);
        QCOMPARE(mail().letters().size(), 1);
        QCOMPARE(mail().letters().first().subject, u"three"_s);
        qunsetenv("NOTMUCH_CONFIG");
    }

    void marksOnlyWhatIsListed() {
        const QString one = deliver(work(), 100, "a@b.example", "one", 13);
        deliver(personal(), 100, "a@b.example", "same name elsewhere", 13);
        mail().setOn(true);
        settle();
        QCOMPARE(mail().letters().size(), 2); // one Message-ID, one file name, two accounts: two letters
        // Neither id belongs to a listed letter: one climbs out of its account, the other names an
        // account that doesn't exist. Both leave the count at 2.
        mail().markRead(u"work/../../home/INBOX/x"_s);
        mail().markRead(u"nobody/"_s + one);
        QCOMPARE(mail().unread(), 2);
        mail().markRead(u"work/"_s + one);
        QTRY_VERIFY(QFileInfo::exists(work() + u"/cur/"_s + one + u":2,S"_s));
        QCOMPARE(QDir(personal() + u"/new"_s).count(), 3u); // ".", ".." and the other account's letter
    }

    void openHandsTheFileToTheDesktop() {
        // A stub handler of message/rfc822 in the test's own XDG folders writes what it was given.
        const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        const QString log = home() + u"/opened"_s;
        const QString script = home() + u"/stub-mail"_s;
        // printf adds no newline, so the log holds exactly the argument the handler was given.
        test::writeFile(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(log) + "'\n");
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        test::writeFile(apps + u"/stub-mail.desktop"_s, "[Desktop Entry]\nType=Application\nName=Stub mail\nExec=" +
                                                           QFile::encodeName(script) + " %f\nMimeType=message/rfc822;x-scheme-handler/mailto;\n");
        test::writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/mimeapps.list"_s,
                        "[Default Applications]\nmessage/rfc822=stub-mail.desktop\nx-scheme-handler/mailto=stub-mail.desktop\n");
        const QString unique = deliver(work(), 100, "a@b.example", "open me", 14);
        // xdg-open asks the desktop's handlers only inside a graphical session.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, u":0"_s);
        for (const QString &session : {u"XDG_CURRENT_DESKTOP"_s, u"DESKTOP_SESSION"_s, u"KDE_FULL_SESSION"_s, u"GNOME_DESKTOP_SESSION_ID"_s})
            env.remove(session); // the generic handler lookup, whatever desktop the test runs in
        // The changed environment reaches only what this runner starts; the test's own stays as it
        // was. The runner outlives the case, so the last line of the case sets it back.
        mail().runner().setEnvironment(env);
        mail().setOn(true);
        settle();
        // Moved by the sync tool after it was listed: it is found again by its unique name.
        QVERIFY(QFile::rename(work() + u"/new/"_s + unique, work() + u"/cur/"_s + unique + u":2,F"_s));
        // The id holds no folder and no flags, so it still fits after the move from new/ to cur/.
        mail().open(u"work/"_s + unique);
        QCOMPARE(islandRequests().recorded().last().kind, IslandRequests::Request::Kind::close);
        QTRY_COMPARE_WITH_TIMEOUT(test::readFile(log), QFile::encodeName(work() + u"/cur/"_s + unique + u":2,F"_s), 15000);
        QCOMPARE(mail().letters().size(), 1); // opening marks nothing read
        // With the log gone, the next wait can pass only when the handler has run a second time.
        QVERIFY(QFile::remove(log));
        mail().openMail();
        QTRY_COMPARE_WITH_TIMEOUT(test::readFile(log), QByteArray("mailto:"), 15000);
        mail().runner().setEnvironment(QProcessEnvironment::systemEnvironment());
    }
};

VELMORIX_TEST_MAIN(TestMail)
#include "tst_mail.moc"
