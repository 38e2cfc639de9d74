/*
 * Replaces files whole through a temporary, and sweeps up temporaries that were left behind.
 * writeOwnerOnly() fills a hidden file beside the target, syncs it and renames it over the name;
 * createOwnTemporary() makes that file, and removeOwnLeftovers() later finds strays by the same
 * name pattern. The drawing and the matching of names share one mark, suffix length and alphabet,
 * so these must change together.
 */
#include "app/core/ownfiles.h"

#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmorix {

namespace {

constexpr char temporaryMark[] = ".velmorix-";
// Without the terminating zero, which is not part of a file name.
constexpr qsizetype markSize = sizeof temporaryMark - 1;
constexpr qsizetype suffixSize = 6;
constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool fail(QString *failure, int error) {
    if (failure)
        *failure = qt_error_string(error);
    return false;
}

bool isAsciiAlnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Matches a dot, a name of at least one character, the mark and six letters or digits:
// ".a.velmorix-Ab3dE9", at 18 characters, is the shortest.
bool isTemporary(const char *name, qsizetype size) {
    if (size < 1 + 1 + markSize + suffixSize || name[0] != '.')
        return false;
    const char *suffix = name + size - suffixSize;
    if (std::memcmp(suffix - markSize, temporaryMark, markSize) != 0)
        return false;
    for (qsizetype i = 0; i < suffixSize; ++i)
        if (!isAsciiAlnum(suffix[i]))
            return false;
    return true;
}

// "NAME.json.XXXXXX": what a store write of an earlier version left when it was killed.
bool isEarlierStoreTemporary(const char *name, qsizetype size) {
    constexpr char mark[] = ".json.";
    constexpr qsizetype markLength = sizeof mark - 1;
    if (size < 1 + markLength + suffixSize || name[0] == '.')
        return false;
    const char *suffix = name + size - suffixSize;
    if (std::memcmp(suffix - markLength, mark, markLength) != 0)
        return false;
    for (qsizetype i = 0; i < suffixSize; ++i)
        if (!isAsciiAlnum(suffix[i]))
            return false;
    return true;
}

QByteArray temporaryName(const QByteArray &name) {
    QByteArray out = '.' + name + temporaryMark;
    // The system source: processes forked from one parent must not draw the same names.
    auto *random = QRandomGenerator::system();
    // bounded() excludes its limit, and the subtracted one keeps the terminating zero from being
    // drawn.
    for (qsizetype i = 0; i < suffixSize; ++i)
        out += letters[random->bounded(int(sizeof letters - 1))];
    return out;
}

/// mkdir with the missing folders before it, each 0700; 0 or the error.
int makeFolders(const QByteArray &path) {
    // EEXIST counts as done, also when another process made the folder first. Whether the entry
    // really is a folder shows only when makeOwnFolder() opens it.
    if (::mkdir(path.constData(), 0700) == 0 || errno == EEXIST)
        return 0;
    if (errno != ENOENT)
        return errno;
    const qsizetype slash = path.lastIndexOf('/');
    // Ends the recursion at the root or at a relative name with no parent left to make.
    if (slash <= 0)
        return ENOENT;
    if (const int error = makeFolders(path.left(slash)))
        return error;
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

} // namespace

bool writeAll(int fd, const QByteArray &bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A write may take only part of the bytes; the loop goes on from there.
        done += n;
    }
    return true;
}

bool makeOwnFolder(const QString &path, FolderLink links, QString *failure) {
    const QByteArray name = QFile::encodeName(path);
    if (const int error = makeFolders(name))
        return fail(failure, error);
    // Owner and mode are checked and changed through this descriptor, so they concern one and the
    // same folder even if the path is swapped meanwhile.
    const int fd =
        ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (links == FolderLink::refuse ? O_NOFOLLOW : 0));
    if (fd < 0)
        return fail(failure, errno);
    // Another user's folder gives EPERM. One of ours loses its group and other bits, 0755 becoming
    // 0700.
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (st.st_uid != ::geteuid())
        error = EPERM;
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 0700) != 0)
        error = errno;
    ::close(fd);
    return error == 0 || fail(failure, error);
}

bool writeOwnerOnly(const QString &path, const QByteArray &bytes, QString *failure) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : QFile::encodeName(path.left(slash));
    const QByteArray name = QFile::encodeName(path.mid(slash + 1));
    // A path that ends in a slash names no file.
    if (name.isEmpty())
        return fail(failure, EISDIR);
    // Everything happens relative to the folder, so a folder moved meanwhile cannot split the
    // temporary file from its name.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return fail(failure, errno);
    QByteArray temporary;
    const int fd = createOwnTemporary(dir, name, temporary);
    if (fd < 0) {
        // Kept before close(), which may overwrite errno.
        const int error = errno;
        ::close(dir);
        return fail(failure, error);
    }
    int error = 0;
    // The umask may have taken more than group and other away; the file is 0600 exactly.
    if (::fchmod(fd, 0600) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno;
    // An interrupted close is no failure here, since fsync() has already succeeded.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    // rename(2) replaces whatever is at the name, a link included, and never follows it.
    if (error == 0 && ::renameat(dir, temporary.constData(), dir, name.constData()) != 0)
        error = errno;
    // After any failure the temporary goes and the file at the target name stays as it was.
    if (error != 0)
        ::unlinkat(dir, temporary.constData(), 0);
    ::close(dir);
    return error == 0 || fail(failure, error);
}

// O_EXCL refuses a name that is already there, and only that refusal draws another, up to 32
// times. On -1, errno still tells the caller why.
int createOwnTemporary(int dir, const QByteArray &name, QByteArray &temporary) {
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 32; ++attempt) {
        temporary = temporaryName(name);
        fd = ::openat(dir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
}

bool isOwnTemporaryName(const QString &fileName) {
    const QByteArray name = QFile::encodeName(fileName);
    return isTemporary(name.constData(), name.size());
}

void removeOwnLeftovers(const QString &folder, Leftovers which) {
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    // From here the stream owns the descriptor and closedir() closes it; only a failed fdopendir()
    // leaves it to be closed by hand.
    DIR *entries = ::fdopendir(dir);
    if (!entries) {
        ::close(dir);
        return;
    }
    // Files changed within the last minute are spared, as another process may still be writing
    // them.
    const time_t oldest = ::time(nullptr) - 60;
    while (const dirent *entry = ::readdir(entries)) {
        const qsizetype size = qsizetype(std::strlen(entry->d_name));
        if (!isTemporary(entry->d_name, size) &&
            !(which == Leftovers::oursAndStores && isEarlierStoreTemporary(entry->d_name, size)))
            continue;
        // The link itself is examined, not its target, so links, folders and other users' files
        // stay.
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid() && st.st_mtime < oldest)
            ::unlinkat(dir, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace velmorix
