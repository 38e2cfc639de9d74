/*
 * Finds mail accounts, counts and lists their unread letters and marks a letter seen, all by way
 * of file names. scan turns root folders into accounts; unreadCount and listUnread take those and
 * walk new/ and cur/ of each. A letter is known by its unique name, because the flags after it
 * change with each renaming; markRead hands that name to locate to get the file's present path.
 * Nothing is kept between calls, so each one reads the folders anew and has to cope with files
 * that another program moves meanwhile.
 */
#include "organiser/Mail/maildir.h"

#include "platform/backendmodule.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace velmorix::maildir {

namespace {

/// An open folder, closed on leaving.
struct Folder {
    DIR *dir = nullptr;
    explicit Folder(const QString &path) : dir(::opendir(QFile::encodeName(path).constData())) {}
    ~Folder() {
        if (dir)
            ::closedir(dir);
    }
    // A copy would close the same DIR a second time.
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    // With -1 the calls relative to a folder fail for a plain file name, instead of looking in the
    // working directory.
    [[nodiscard]] int fd() const { return dir ? ::dirfd(dir) : -1; }
};

/// A plain file of a Maildir folder: a regular file (never a symbolic link) not starting with ".".
bool isMessage(const Folder &folder, const dirent *e) {
    if (e->d_name[0] == '.')
        return false;
    if (e->d_type == DT_REG)
        return true;
    // Some file systems give no type in the listing; only then is the file itself asked, which
    // saves a stat for the others.
    if (e->d_type != DT_UNKNOWN)
        return false;
    struct stat st {};
    return ::fstatat(folder.fd(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

/// The flags after ":2,", or none when the name carries no info.
std::optional<QByteArrayView> flagsOf(QByteArrayView name) {
    // In "12.a:2,RS" the mark is at 4, so the flags start at 7: "RS". The view points into `name`
    // and lives no longer than it. A name ending in ":2," gives empty flags, not none.
    const qsizetype at = name.indexOf(":2,");
    if (at < 0)
        return std::nullopt;
    return name.sliced(at + 3);
}

bool seen(QByteArrayView name) {
    const auto flags = flagsOf(name);
    return flags && flags->contains('S');
}

bool isMaildir(const QString &path) {
    return QFileInfo(path + u"/cur"_s).isDir() && QFileInfo(path + u"/new"_s).isDir();
}

/// Delivery time: the name's leading seconds, else the file's modification time; 0 when neither.
qint64 deliveredAt(const Folder &folder, const char *name) {
    qint64 seconds = 0;
    int digits = 0;
    // Twelve digits cannot overflow the sum. A longer run leaves a digit, not ".", at name[12], so
    // the modification time is taken, as it is for "17abc".
    for (const char *p = name; *p >= '0' && *p <= '9' && digits < 12; ++p, ++digits)
        seconds = seconds * 10 + (*p - '0');
    if (digits > 0 && name[digits] == '.' && seconds > 0)
        return seconds;
    struct stat st {};
    if (::fstatat(folder.fd(), name, &st, AT_SYMLINK_NOFOLLOW) == 0)
        return qint64(st.st_mtim.tv_sec);
    return 0;
}

/// Reads the header block of a file (up to the blank line, at most `headerCap` bytes). None
/// when it cannot be opened as a regular file.
std::optional<QByteArray> readHead(int dirFd, const QByteArray &name) {
    // O_NONBLOCK keeps the open from waiting should the name have become a pipe since the listing;
    // O_NOFOLLOW refuses a symbolic link.
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // Asked of the open descriptor, so the answer is about the very file read below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray head;
    head.reserve(8192);
    char buf[8192];
    while (head.size() < headerCap) {
        // The last read is cut short so that `head` never grows past headerCap.
        const ssize_t n = ::read(fd, buf, size_t(std::min<qsizetype>(sizeof buf, headerCap - head.size())));
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error end alike: what was read so far is returned, perhaps
        // nothing at all, and not none.
        if (n <= 0)
            break;
        // The blank line may straddle two reads. If 8192 bytes end in "\n\r" and the next read
        // starts with "\n", a search from 8189 finds it at 8190.
        const qsizetype from = std::max<qsizetype>(0, head.size() - 3);
        head.append(buf, n);
        const qsizetype lf = head.indexOf("\n\n", from);
        const qsizetype crlf = head.indexOf("\n\r\n", from);
        // The earlier blank line wins, and the line end before it is kept: "A: 1\r\n\r\nx" has its
        // mark at 5 and is cut to 6 bytes, "A: 1\r\n".
        qsizetype end = -1;
        if (lf >= 0 && (crlf < 0 || lf < crlf))
            end = lf + 1;
        else if (crlf >= 0)
            end = crlf + 1;
        if (end >= 0) {
            head.truncate(end);
            break;
        }
    }
    ::close(fd);
    return head;
}

// A file that listUnread may list. The name is copied, as readdir may overwrite its entry on the
// next call.
struct Entry {
    QByteArray name;
    qint64 at = 0;
    bool inNew = false;
};

} // namespace

QStringList roots(const QString &home) { return {home + u"/Mail"_s, home + u"/.mail"_s, home + u"/Maildir"_s}; }

Scan scan(const QStringList &roots) {
    Scan out;
    for (const QString &root : roots) {
        const QFileInfo info(root);
        if (!info.isDir())
            continue;
        out.exists = true;
        Folder folder(root);
        if (!folder.dir) {
            // errno still comes from opendir here; a call put in between could change it.
            if (errno == EACCES || errno == EPERM)
                out.refused = true;
            continue;
        }
        if (isMaildir(root)) {
            out.accounts << Account{shown(info.fileName()), root};
            continue;
        }
        QList<Account> found;
        while (const dirent *e = ::readdir(folder.dir)) {
            if (e->d_name[0] == '.')
                continue;
            const QString name = QFile::decodeName(e->d_name);
            const QString account = root + u'/' + name;
            if (!QFileInfo(account).isDir())
                continue;
            // QDir matches name filters ignoring case unless told otherwise, so "INBOX" and
            // "Inbox" are both found.
            const QStringList inboxes =
                QDir(account).entryList({u"inbox"_s}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            // The first one that is a Maildir is taken, so an account is listed once even with two
            // spellings side by side.
            for (const QString &inbox : inboxes) {
                if (inbox.compare(u"INBOX"_s, Qt::CaseInsensitive) == 0 && isMaildir(account + u'/' + inbox)) {
                    found << Account{shown(name), account + u'/' + inbox};
                    break;
                }
            }
        }
        // Sorted within one root only; the roots themselves keep the order they were given in.
        std::sort(found.begin(), found.end(), [](const Account &a, const Account &b) { return a.name < b.name; });
        out.accounts << found;
    }
    return out;
}

int unreadCount(const QList<Account> &accounts) {
    int count = 0;
    for (const Account &a : accounts) {
        for (const bool inNew : {true, false}) {
            Folder folder(a.inbox + (inNew ? u"/new"_s : u"/cur"_s));
            if (!folder.dir)
                continue;
            // Works from names alone and opens no letter. A folder that cannot be opened adds
            // nothing.
            while (const dirent *e = ::readdir(folder.dir))
                if (isMessage(folder, e) && (inNew || !seen(QByteArrayView(e->d_name))))
                    ++count;
        }
    }
    return count;
}

// The cut to `newest` comes before the seen letters are dropped. If ten of the twelve newest files
// are seen, two letters come back, even when older unread ones exist.
QList<Letter> listUnread(const QList<Account> &accounts, int newest) {
    QList<Letter> letters;
    for (const Account &a : accounts) {
        const QString newPath = a.inbox + u"/new"_s;
        const QString curPath = a.inbox + u"/cur"_s;
        // The `newest` newest kept in a heap as the folders are read: only those are copied.
        std::vector<Entry> entries;
        entries.reserve(size_t(newest) + 1);
        // As the heap's order this puts the oldest entry in front; as the sort's order it puts the
        // newest first. Names settle equal times, so the choice does not hang on the order of the
        // listing.
        const auto newer = [](const Entry &x, const Entry &y) { return x.at != y.at ? x.at > y.at : x.name > y.name; };
        for (const bool inNew : {true, false}) {
            Folder folder(inNew ? newPath : curPath);
            // With `newest` at 0 the size test below would hold at once and front() would be taken
            // from an empty vector.
            if (!folder.dir || newest <= 0)
                continue;
            while (const dirent *e = ::readdir(folder.dir)) {
                if (!isMessage(folder, e))
                    continue;
                const qint64 at = deliveredAt(folder, e->d_name);
                // The heap is full: a file must beat the oldest one kept. With 50 and 70 kept of
                // two, 60 pushes out 50, while 40 is passed over without a copy.
                if (qsizetype(entries.size()) == newest) {
                    const Entry &oldest = entries.front();
                    if (at < oldest.at || (at == oldest.at && QByteArrayView(e->d_name) <= QByteArrayView(oldest.name)))
                        continue;
                    std::pop_heap(entries.begin(), entries.end(), newer);
                    entries.pop_back();
                }
                entries.push_back({QByteArray(e->d_name), at, inNew});
                std::push_heap(entries.begin(), entries.end(), newer);
            }
        }
        std::sort(entries.begin(), entries.end(), newer);
        Folder newFolder(newPath), curFolder(curPath);
        for (const Entry &e : entries) {
            // Only cur/ is asked for the flag; a file in new/ counts as unread whatever its name
            // says.
            if (!e.inNew && seen(e.name))
                continue;
            const QString fileName = QFile::decodeName(e.name);
            std::optional<QByteArray> head = readHead((e.inNew ? newFolder : curFolder).fd(), e.name);
            if (!head) {
                // The sync tool may have moved it between the listing and now: look once more.
                const auto moved = locate(a.inbox, uniqueOf(fileName));
                // Once moved, the letter may also have been marked seen, and then it is no longer
                // unread.
                if (!moved || seen(QFile::encodeName(*moved)))
                    continue;
                Folder again(QFileInfo(*moved).absolutePath());
                head = readHead(again.fd(), QFile::encodeName(QFileInfo(*moved).fileName()));
                if (!head)
                    continue;
            }
            const Headers h = parseHeaders(*head);
            Letter l;
            l.unique = uniqueOf(fileName);
            // The account's name tells apart equal unique names in differently named accounts.
            l.id = a.name + u'/' + l.unique;
            l.from = h.from;
            l.subject = h.subject;
            // 0 stands for an unknown time, and the date is then left unset.
            if (e.at > 0)
                l.date = QDateTime::fromSecsSinceEpoch(e.at);
            l.account = a.name;
            l.inbox = a.inbox;
            letters << l;
        }
    }
    // Letters were added account by account, so the whole list needs one more sort.
    sortLettersNewestFirst(letters);
    return letters;
}

Headers parseHeaders(const QByteArray &head) {
    using Read = bool (*)(const QByteArray &, QString &, QString &);
    QByteArray block = head.left(headerCap);
    // Headers only: an empty body after them.
    block.append("\n\n");
    Headers out;
    // Null means that the header is missing. The module's function has C linkage and carries no
    // types, so `Read` must be kept in step with it by hand; swapping these two would still
    // compile.
    QString subject, from;
    // Without the GMime module a letter shows with no sender and no subject.
    const auto read = platform::backendEntry<Read>("velmorix_gmime", "velmorix_gmime_headers");
    if (!read || !read(block, subject, from))
        return out;
    if (!subject.isNull())
        out.subject = shown(subject);
    if (!from.isNull())
        out.from = shown(from);
    return out;
}

// Cuts at the first colon, whatever follows it; a name without one is returned whole.
QString uniqueOf(const QString &fileName) {
    const qsizetype at = fileName.indexOf(u':');
    return at < 0 ? fileName : fileName.left(at);
}

// "12.a:2,RF" becomes "RFS", is sorted to "FRS" and gives "12.a:2,FRS". A name without flags gets
// ":2,S".
QString seenName(const QString &fileName) {
    const qsizetype at = fileName.indexOf(u":2,"_s);
    QString flags = at < 0 ? QString() : fileName.mid(at + 3);
    if (!flags.contains(u'S'))
        flags += u'S';
    // Sorting comes first because std::unique drops only neighbouring repeats.
    std::sort(flags.begin(), flags.end());
    flags.erase(std::unique(flags.begin(), flags.end()), flags.end());
    return uniqueOf(fileName) + u":2,"_s + flags;
}

bool fitUnique(const QString &unique) {
    // A leading dot is refused as well, in step with isMessage, which passes such files over.
    return !unique.isEmpty() && unique != u"."_s && unique != u".."_s && !unique.contains(u'/') &&
           !unique.contains(QChar(0)) && !unique.startsWith(u'.');
}

// Compares `unique` with the names listed and builds the path from the name found, never from
// `unique`. The path is true only for the moment, so callers must expect the file to be gone.
std::optional<QString> locate(const QString &inbox, const QString &unique) {
    if (!fitUnique(unique))
        return std::nullopt;
    for (const QString &sub : {u"/new"_s, u"/cur"_s}) {
        Folder folder(inbox + sub);
        if (!folder.dir)
            continue;
        while (const dirent *e = ::readdir(folder.dir)) {
            if (!isMessage(folder, e))
                continue;
            const QString name = QFile::decodeName(e->d_name);
            if (uniqueOf(name) == unique)
                return inbox + sub + u'/' + name;
        }
    }
    return std::nullopt;
}

bool markRead(const QString &inbox, const QString &unique) {
    const auto path = locate(inbox, unique);
    if (!path)
        return false;
    const QFileInfo file(*path);
    const QString name = file.fileName();
    const bool inNew = file.absolutePath() == QFileInfo(inbox + u"/new"_s).absoluteFilePath();
    // A seen file in cur/ is already done; RENAME_NOREPLACE would refuse to rename it to its own
    // name. One in new/ still has to move, even with "S" set.
    if (!inNew && seen(QFile::encodeName(name)))
        return true;
    Folder from(file.absolutePath()), cur(inbox + u"/cur"_s);
    if (!from.dir || !cur.dir)
        return false;
    // Within the INBOX only, and never over another file.
    return ::renameat2(from.fd(), QFile::encodeName(name).constData(), cur.fd(),
                       QFile::encodeName(seenName(name)).constData(), RENAME_NOREPLACE) == 0;
}

QString shown(const QString &text, qsizetype limit) {
    QString out;
    out.reserve(std::min(text.size(), limit + 1));
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Controls and line separators become spaces so that words stay apart; the direction marks
        // below are dropped without a trace.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f) || u == 0x2028 || u == 0x2029)
            out += u' ';
        else if (u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
                 (u >= 0x2066 && u <= 0x2069))
            continue;
        else
            out += c;
    }
    // Runs of spaces are folded before the length is measured, so they do not use up the limit.
    out = out.simplified();
    if (out.size() > limit) {
        qsizetype n = limit;
        // A cut between the halves of a surrogate pair would leave a broken character, so the
        // whole pair goes. The ellipsis is added after the cut.
        if (out.at(n - 1).isHighSurrogate())
            --n;
        out.truncate(n);
        out += u'…';
    }
    return out;
}

} // namespace velmorix::maildir
