// How an agent's settings file is written: replaced whole where a new file can take its place,
// rewritten in place where it cannot, and never seen empty or cut by a reader or left so by a
// kill. The readers, the killed writers and the writers of another account are forked children.
#include "agents/Agents/hookfiles.h"
#include "testmain.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtTest/QTest>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace velmorix;
using namespace Qt::StringLiterals;
using nlohmann::json;

namespace {

// Loops alternate between the two keys, so each install has something different to write from the
// one before.
const QString keyA = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;
const QString keyB = u"fedcba9876543210fedcba9876543210fedcba9876543210"_s;
constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

/// The user's settings before we came: their own keys and a hook of their own.
const QByteArray userFile = R"({"model": "opus", "hooks": {"Stop": [{"hooks": [{"command": "notify-send done"}]}]}})";

// Reads a number of rounds from the environment. Unset, not a number, zero or negative all give
// the fallback: VELMORIX_KILLS=0 still means 400 kills.
int count(const char *variable, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(variable, &ok);
    return ok && n > 0 ? n : fallback;
}

// Follows links, so inode, owner and mode are those of the file behind the name. If stat fails,
// the result stays all zeros.
struct stat statOf(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QByteArray attribute(const QString &path, const char *name) {
    char value[64];
    // A value longer than the 64 bytes makes the call fail, and then looks the same as a missing
    // attribute: empty.
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QByteArray() : QByteArray(value, n);
}

bool setAttribute(const QString &path, const char *name, const QByteArray &value) {
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

/// A whole settings file: JSON that still holds the user's keys.
bool whole(const QByteArray &bytes) {
    // parse() throws on malformed input, so accept() goes first; empty bytes are refused here too.
    if (!json::accept(bytes.constBegin(), bytes.constEnd()))
        return false;
    const json root = json::parse(bytes.constBegin(), bytes.constEnd());
    // value() throws on anything but an object, hence the order. Valid JSON without the user's
    // model, such as {}, gives "" and doesn't count as whole.
    return root.is_object() && root.value("model", "") == "opus";
}

/// Our temporary files left beside the file.
QStringList leftovers(const QString &dir, const QString &name) {
    // The six question marks match a random ending, as in .settings.json.velmorix-Ab12Cd. The name
    // starts with a dot, so without QDir::Hidden the list would always be empty.
    return QDir(dir).entryList({u'.' + name + u".velmorix-??????"_s}, QDir::Files | QDir::Hidden | QDir::System);
}

/// The names of the process's threads other than the main one.
QStringList otherThreads() {
    QStringList names;
    // Linux has one folder here per thread, named by its id; the main thread's id equals the
    // process id.
    for (const QString &task : QDir(u"/proc/self/task"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (task.toLongLong() != ::getpid())
            names << QString::fromUtf8(test::readFile(u"/proc/self/task/"_s + task + u"/comm"_s).trimmed());
    return names;
}

/// A separate process reading the file in a loop until it is told to stop, counting what it saw.
class Reader {
public:
    // Plain numbers only, because the struct crosses the pipe as raw bytes. A failed open counts
    // as missing and not as a read; empty and partial are subsets of reads.
    struct Seen {
        long reads = 0, missing = 0, empty = 0, partial = 0;
    };

    // Two pipes join parent and child: closing the write end of m_stop tells the child to stop,
    // and m_result brings its counts back. The file has to exist before this is called, or the
    // first rounds count as missing.
    explicit Reader(const QString &path) {
        if (::pipe(m_stop) != 0 || ::pipe(m_result) != 0)
            qFatal("no pipe");
        // The child goes into run() and never comes back, so the closes after it happen in the
        // parent alone. The parent must give up its write end of m_result, or finish() would wait
        // forever on a child that died.
        m_pid = ::fork();
        if (m_pid == 0)
            run(QFile::encodeName(path));
        ::close(m_stop[0]);
        ::close(m_result[1]);
    }
    // Call it once, after the last write to the file: it stops the child, takes its counts and
    // reaps it.
    Seen finish() {
        ::close(m_stop[1]);
        Seen seen;
        // A child that died early gives a short read; -1 then fails the caller's check for reads >
        // 0.
        if (::read(m_result[0], &seen, sizeof seen) != sizeof seen)
            seen.reads = -1;
        ::close(m_result[0]);
        ::waitpid(m_pid, nullptr, 0);
        return seen;
    }

private:
    // The child has to close its own copy of the stop pipe's write end first, since the pipe only
    // hangs up when no copy is left open.
    [[noreturn]] void run(const QByteArray &name) {
        ::close(m_stop[1]);
        ::close(m_result[0]);
        Seen seen;
        pollfd stop{m_stop[0], POLLIN, 0};
        // With a timeout of 0, poll returns 0 as long as nothing has happened. The parent's close
        // shows up as a hang-up, reported though only POLLIN was asked for, and ends the loop.
        while (::poll(&stop, 1, 0) == 0) {
            QFile f;
            // Opened by name each round, to meet whatever file stands there now; a descriptor kept
            // open would go on showing the old file after a replacement.
            const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                ++seen.missing;
                continue;
            }
            const QByteArray bytes = f.readAll();
            ++seen.reads;
            if (bytes.isEmpty())
                ++seen.empty;
            else if (!whole(bytes))
                ++seen.partial;
        }
        // The counts go out in one small write. _exit then skips the exit handlers and output
        // buffers inherited from the test, which would otherwise run or print twice.
        [[maybe_unused]] auto n = ::write(m_result[1], &seen, sizeof seen);
        ::_exit(0);
    }

    int m_stop[2] = {-1, -1};
    int m_result[2] = {-1, -1};
    pid_t m_pid = -1;
};

/// Installs in a child process, as "nobody" when `asNobody`: 0 installed, 1 a file error, 2 else.
int installInChild(const QString &folder, bool asNobody) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The order matters: groups go first and the user id last, because without root's id the
        // process may no longer change its groups. Dropping the extra groups also keeps root's
        // memberships from helping "nobody". Exit code 3 means the switch failed.
        if (asNobody && (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0))
            ::_exit(3);
        // Every way out ends in _exit, so the child never returns into the test run.
        try {
            Hooks::install(folder, Agent::claude, keyA);
            ::_exit(0);
        } catch (const Hooks::FileError &) {
            ::_exit(1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which no caller takes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Each test works in a fresh folder made by init(), lets Hooks::install write there and then
// compares bytes, backup, ownership and leftovers with what Hooks::merge gives for the same input.
// Hooks::detail::beforeFinalRead is shared by the whole process and may hold a lambda that refers
// to a test's locals, so it is cleared before and after each test.
class TestSettingsFile : public QObject {
    Q_OBJECT
    /// A folder another account can reach: /tmp, not the test's home.
    QString base;
    // The agent's folder inside base, the one handed to install and uninstall.
    QString folder;

    QString settings() const { return folder + u"/settings.json"_s; }
    // Named after the settings path as the agent sees it: for a link, the backup lies beside the
    // link and not beside its target.
    QString backup() const { return settings() + u".velmorix-backup"_s; }
    static bool root() { return ::geteuid() == 0; }

    void chown(const QString &path, uid_t uid, gid_t gid) {
        // lchown changes a link itself and not its target. A failed QCOMPARE returns from this
        // helper only; the failure is recorded, but the calling test runs on.
        QCOMPARE(::lchown(QFile::encodeName(path).constData(), uid, gid), 0);
    }

private Q_SLOTS:
    void initTestCase() {
        // The children are forked without exec: no other thread may hold a lock they need. The
        // test library's watchdog only ever waits on a lock of its own.
        QStringList others = otherThreads();
        others.removeAll(u"QtTest Watchdog"_s);
        QCOMPARE(others, QStringList());
    }

    void init() {
        // mkdtemp writes the final name over the X's, so it needs a buffer of its own and not a
        // literal.
        QByteArray name = "/tmp/vx.XXXXXX";
        QVERIFY(::mkdtemp(name.data()));
        base = QString::fromLatin1(name);
        // mkdtemp makes the folder 0700, which would shut "nobody" out.
        QCOMPARE(::chmod(name.constData(), 0755), 0);
        folder = base + u"/.claude"_s;
        QVERIFY(QDir().mkpath(folder));
        Hooks::detail::beforeFinalRead = nullptr;
    }

    void cleanup() {
        Hooks::detail::beforeFinalRead = nullptr;
        QDir(base).removeRecursively();
    }

    // The situation picks the set-up in the test's body, asNobody makes the writer give up root
    // first, and replaced says whether the file should end up with a new inode.
    void replacedWholeOrRewrittenInPlace_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<bool>("asNobody");
        QTest::addColumn<bool>("replaced");
        QTest::addRow("a file of ours, its group and attributes carried") << u"ours"_s << false << true;
        QTest::addRow("several hard links") << u"links"_s << false << false;
        QTest::addRow("another account's file") << u"owner"_s << false << false;
        QTest::addRow("a group we cannot give a new file") << u"group"_s << true << false;
        QTest::addRow("attributes we cannot give a new file") << u"attributes"_s << true << false;
        QTest::addRow("a link into a folder we cannot write") << u"folder"_s << true << false;
    }
    void replacedWholeOrRewrittenInPlace() {
        QFETCH(QString, situation);
        QFETCH(bool, asNobody);
        QFETCH(bool, replaced);
        if (!root() && situation != u"ours" && situation != u"links")
            QSKIP("making another account's file needs root");
        QString file = settings(); // the file itself, behind the name when it is a link
        if (situation == u"folder") {
            file = base + u"/shared/settings.json"_s;
            test::writeFile(file, userFile);
            QVERIFY(QFile::link(file, settings()));
            // "nobody" owns the file but not the folder around it: it can write the file and
            // create nothing beside it, so only rewriting in place is left.
            chown(file, nobody, nogroup);
        } else {
            test::writeFile(file, userFile);
        }
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        if (situation == u"ours") {
            // Without root the file keeps the group it was made with; the mode and the attribute
            // are still put to the test.
            if (root())
                chown(file, 0, 4343);
            QVERIFY(setAttribute(file, "user.velmorix.origin", "dotfiles"));
        } else if (situation == u"links") {
            QCOMPARE(::link(QFile::encodeName(file).constData(),
                            QFile::encodeName(base + u"/other-name.json"_s).constData()),
                     0);
        } else if (situation == u"owner") {
            // The writer stays root here, yet another owner is enough for the file to be rewritten
            // in place.
            chown(file, nobody, nogroup);
        } else if (situation == u"group") {
            chown(file, nobody, 0); // nobody is not in root's group
        } else if (situation == u"attributes") {
            chown(file, nobody, nogroup);
            QVERIFY(setAttribute(file, "security.velmorix", "1")); // only root may set these
        }
        if (asNobody)
            chown(folder, nobody, nogroup); // the backup goes there
        // Taken after the whole set-up, since the steps above change the owner, group and mode
        // compared below.
        const struct stat before = statOf(file);

        QCOMPARE(installInChild(folder, asNobody), 0);
        const struct stat after = statOf(file);
        QCOMPARE(test::readFile(file), Hooks::merge(userFile, Agent::claude, keyA));
        QCOMPARE(test::readFile(backup()), userFile);
        // The old file still exists while its replacement is being made, so the two can't share an
        // inode number.
        QCOMPARE(after.st_ino != before.st_ino, replaced);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode, before.st_mode);
        if (situation == u"ours")
            QCOMPARE(attribute(file, "user.velmorix.origin"), QByteArray("dotfiles"));
        if (situation == u"attributes")
            QCOMPARE(attribute(file, "security.velmorix"), QByteArray("1"));
        // Had the file been replaced, the other name would still show the old text.
        if (situation == u"links")
            QCOMPARE(test::readFile(base + u"/other-name.json"_s), test::readFile(file));
        if (situation == u"folder")
            QVERIFY(QFileInfo(settings()).isSymLink());
        // Looks beside the real file, which for a linked one is not the agent's folder.
        QVERIFY(leftovers(QFileInfo(file).path(), u"settings.json"_s).isEmpty());
    }

    void aLinkToNothingIsAnError() {
        QVERIFY(QFile::link(base + u"/gone/settings.json"_s, settings()));
        try {
            Hooks::install(folder, Agent::claude, keyA);
            QFAIL("installed through a link to nothing");
        } catch (const Hooks::FileError &e) {
            QCOMPARE(e.errorDescription(),
                     u"Couldn't write "_s + settings() + u": it is a link to a file that doesn't exist"_s);
        }
        // The missing folder must not be created just to make the link work.
        QVERIFY(!QFileInfo::exists(base + u"/gone"_s));
        QVERIFY(QFileInfo(settings()).isSymLink());
        // Taking out passes quietly over the same link; an exception here would fail the test.
        Hooks::uninstall(folder, Agent::claude); // nothing to take out
        QVERIFY(!QFileInfo::exists(backup()));
    }

    void aFileChangedMeanwhileIsMergedAgain_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("changes");
        QTest::addRow("replaced, changed once") << false << 1;
        QTest::addRow("in place, changed once") << true << 1;
        QTest::addRow("replaced, changing all the time") << false << 100;
        QTest::addRow("in place, changing all the time") << true << 100;
    }
    void aFileChangedMeanwhileIsMergedAgain() {
        QFETCH(bool, inPlace);
        QFETCH(int, changes);
        test::writeFile(settings(), userFile);
        // A second hard link forces the rewrite in place, as in the table above.
        if (inPlace)
            QCOMPARE(::link(QFile::encodeName(settings()).constData(), QFile::encodeName(base + u"/x"_s).constData()),
                     0);
        // The agent writes its file while we are about to: another theme each time.
        int calls = 0;
        QByteArray theirs;
        Hooks::detail::beforeFinalRead = [&](const QString &target) {
            // Calls that change nothing are counted too. With changes at 1, the first call writes
            // the file and the second returns here, which makes calls 2.
            if (calls++ >= changes)
                return;
            json root = json::parse(test::readFile(target).toStdString());
            // calls has already gone up, so the themes are "theme 1", "theme 2" and so on, and no
            // two versions are alike.
            root["theme"] = "theme " + std::to_string(calls);
            theirs = QByteArray::fromStdString(root.dump());
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(theirs);
        };
        if (changes == 1) {
            Hooks::install(folder, Agent::claude, keyA);
            QCOMPARE(calls, 2);
            QCOMPARE(test::readFile(settings()), Hooks::merge(theirs, Agent::claude, keyA)); // theirs kept
            QCOMPARE(test::readFile(backup()), theirs);                                      // what was replaced
        } else {
            try {
                Hooks::install(folder, Agent::claude, keyA);
                QFAIL("wrote over a file that kept changing");
            } catch (const Hooks::FileError &e) {
                QCOMPARE(e.errorDescription(),
                         u"Couldn't write "_s + settings() + u": it kept changing while Velmorix was writing it"_s);
            }
            QCOMPARE(calls, 4); // the first merge and three more
            // After giving up, the agent's last version stands byte for byte, with nothing of ours
            // in it.
            QCOMPARE(test::readFile(settings()), theirs);
        }
        QVERIFY(leftovers(folder, u"settings.json"_s).isEmpty());
    }

    void aNewFileDoesNotReplaceOneMadeMeanwhile() {
        int calls = 0;
        // There is no settings file at first; one appears just before the final read. Install has
        // to notice it and merge, or the user's keys would be lost, and from then on there is
        // something to back up.
        Hooks::detail::beforeFinalRead = [&](const QString &target) {
            if (calls++ == 0)
                test::writeFile(target, userFile);
        };
        Hooks::install(folder, Agent::claude, keyA);
        QCOMPARE(test::readFile(settings()), Hooks::merge(userFile, Agent::claude, keyA));
        QCOMPARE(test::readFile(backup()), userFile);
    }

    void aReaderNeverSeesAnEmptyOrPartialFile() {
        const int rewrites = count("VELMORIX_REWRITES", 1000);
        // a link into the user's dotfiles, with a mode and group of its own
        const QString real = base + u"/dotfiles/claude.json"_s;
        test::writeFile(real, userFile);
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0640), 0);
        if (root())
            chown(real, 0, 4343);
        QVERIFY(QFile::link(real, settings()));
        const struct stat before = statOf(real);

        // Started only now that the file and the link are in place, so anything missing can be put
        // down to the rewrites.
        Reader reader(settings());
        for (int i = 0; i < rewrites; ++i)
            Hooks::install(folder, Agent::claude, i % 2 ? keyB : keyA);
        const Reader::Seen seen = reader.finish();
        QVERIFY2(seen.reads > 0, "the reader read nothing");
        // Taking the old file away before putting the new one in place would show up here.
        QCOMPARE(seen.missing, 0);
        QCOMPARE(seen.empty, 0);
        QCOMPARE(seen.partial, 0);
        // The name must still be the link, with the new content in the dotfiles.
        QCOMPARE(QFileInfo(settings()).symLinkTarget(), real);
        const struct stat after = statOf(real);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        qInfo("%d rewrites, %ld reads", rewrites, seen.reads);
    }

    void killsDuringRewritesLeaveAWholeFile() {
        const int kills = count("VELMORIX_KILLS", 400);
        test::writeFile(settings(), userFile);
        // the kills land anywhere in a few rewrites' time
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i)
            Hooks::install(folder, Agent::claude, i % 2 ? keyB : keyA);
        // The average of the ten installs: 8,000,000 ns in all gives 800 microseconds, and each
        // kill then comes 0 to 2399 microseconds after the fork. The floor of 50 keeps that range
        // from shrinking to nothing.
        const qint64 rewrite = std::max<qint64>(timer.nsecsElapsed() / 10 / 1000, 50); // microseconds
        int cut = 0, interrupted = 0;
        qsizetype temporaries = 0;
        for (int i = 0; i < kills; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                // The child writes until it is killed and leaves by itself only when an install
                // throws, which the WIFSIGNALED check then reports.
                for (int n = 0;; ++n) {
                    try {
                        Hooks::install(folder, Agent::claude, n % 2 ? keyB : keyA);
                    } catch (...) {
                        ::_exit(1);
                    }
                }
            }
            ::usleep(useconds_t(QRandomGenerator::global()->bounded(3 * rewrite)));
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            QVERIFY2(WIFSIGNALED(status), "the writer failed");
            cut += !whole(test::readFile(settings()));
            const qsizetype left = leftovers(folder, u"settings.json"_s).size();
            // Files of killed writers pile up, so a round counts when there are more than after
            // the last one: going from 3 to 4 means this kill hit a write.
            interrupted += left > temporaries;
            temporaries = left;
        }
        QCOMPARE(cut, 0);
        // Without such a hit, the zero above would prove nothing.
        QVERIFY2(interrupted > 0, "no kill landed while a file was being written");
        // the next write clears what the killed ones left, once no write still running can own it
        const QStringList left = leftovers(folder, u"settings.json"_s);
        for (const QString &name : left) {
            QFile f(folder + u'/' + name);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-120), QFileDevice::FileModificationTime));
        }
        // Neither keyA nor keyB, so this install has new content to write whichever of them the
        // last writer left.
        Hooks::install(folder, Agent::claude, u"00000000000000000000000000000000000000000000000f"_s);
        QVERIFY(leftovers(folder, u"settings.json"_s).isEmpty());
        qInfo("%d kills, %d while a temporary file existed", kills, interrupted);
    }
};

int main(int argc, char **argv) {
    // No GUI and no platform: nothing here starts a thread, so the forked children are safe.
    QCoreApplication app(argc, argv);
    TestSettingsFile t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_settingsfile.moc"
