#include "agents/Agents/hookfiles.h"
#include "agents/Agents/jsondepth.h"
#include "app/core/json.h"
#include "app/core/ownfiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace velmorix::Hooks {

namespace {

constexpr char ownMark[] = "X-Velmorix-Key:";

/// The path as the user knows it: the home folder shown as "~".
QString shownPath(const QString &path) {
    const QString home = QDir::homePath();
    if (path == home || path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

[[noreturn]] void failRead(const QString &path, const QString &reason) {
    throw FileError(QCoreApplication::translate("Hooks", "Couldn't read %1: %2").arg(shownPath(path), reason));
}

[[noreturn]] void failWrite(const QString &path, const QString &reason) {
    throw FileError(QCoreApplication::translate("Hooks", "Couldn't write %1: %2").arg(shownPath(path), reason));
}

/// A descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~Fd() { reset(); }
    [[nodiscard]] int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    /// Hands the descriptor over without closing it.
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

/// Reads to the end; false with errno set on failure.
bool readAll(int fd, QByteArray &bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, n);
    }
}

/// Flushes to the disk; a file that cannot be synced (not a disk file) counts as flushed.
bool flush(int fd) { return ::fsync(fd) == 0 || errno == EINVAL; }

/// The settings file as it was read: where it really is, what it held, and its attributes.
struct Current {
    /// The file itself, every link followed; the name itself when nothing is there.
    QString target;
    /// Open on the target while it exists, for its attributes.
    Fd fd;
    struct stat st {};
    /// None: no file.
    std::optional<QByteArray> bytes;
    /// The name is a link to nothing.
    bool dangling = false;
};

Current readCurrent(const QString &path) {
    Current c;
    c.target = path;
    const QByteArray name = QFile::encodeName(path);
    char resolved[PATH_MAX];
    if (!::realpath(name.constData(), resolved)) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::lstat(name.constData(), &link) != 0 && errno == ENOENT)
            return c;
        if (error == ENOENT && S_ISLNK(link.st_mode)) {
            c.dangling = true;
            return c;
        }
        failRead(path, qt_error_string(error));
    }
    c.target = QFile::decodeName(resolved);
    c.fd.reset(::open(resolved, O_RDONLY | O_CLOEXEC));
    if (!c.fd)
        failRead(path, qt_error_string(errno));
    QByteArray bytes;
    if (::fstat(c.fd.get(), &c.st) != 0 || !readAll(c.fd.get(), bytes))
        failRead(path, qt_error_string(errno));
    c.bytes = std::move(bytes);
    return c;
}

/// What the target holds now; none when nothing is there or it cannot be read.
std::optional<QByteArray> readAgain(const QString &target) {
    const Fd fd(::open(QFile::encodeName(target).constData(), O_RDONLY | O_CLOEXEC));
    QByteArray bytes;
    if (!fd || !readAll(fd.get(), bytes))
        return std::nullopt;
    return bytes;
}

/// The names of a file's extended attributes; none when they cannot be listed.
std::optional<QList<QByteArray>> attributeNames(int fd) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray names(size, '\0');
        const ssize_t got = ::flistxattr(fd, names.data(), size_t(names.size()));
        if (got < 0 && errno == ERANGE)
            continue; // one was added meanwhile
        if (got < 0)
            return std::nullopt;
        names.truncate(got);
        QList<QByteArray> list = names.split('\0');
        list.removeAll(QByteArray());
        return list;
    }
}

/// Gives the temporary file the target's group, mode and extended attributes, and no others.
/// False when one of them cannot be carried over: then the target is rewritten in place.
bool carryOver(int from, int to, const struct stat &st) {
    struct stat mine {};
    if (::fstat(to, &mine) != 0)
        return false;
    if (mine.st_gid != st.st_gid && ::fchown(to, uid_t(-1), st.st_gid) != 0)
        return false;
    // The mode before the attributes: an access list among them keeps its own mask.
    if (::fchmod(to, st.st_mode & 07777) != 0)
        return false;
    const auto theirs = attributeNames(from);
    const auto inherited = attributeNames(to);
    if (!theirs || !inherited)
        return false;
    for (const QByteArray &name : *inherited)
        if (!theirs->contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    for (const QByteArray &name : *theirs) {
        const ssize_t size = ::fgetxattr(from, name.constData(), nullptr, 0);
        if (size < 0)
            return false;
        QByteArray value(size, '\0');
        const ssize_t got = ::fgetxattr(from, name.constData(), value.data(), size_t(value.size()));
        if (got < 0 || ::fsetxattr(to, name.constData(), value.constData(), size_t(got), 0) != 0)
            return false;
    }
    return true;
}

/// How one attempt at writing ended.
enum class Written { done, changedMeanwhile, needsInPlace };

/// Replaces the target whole: a temporary file of ours beside it with its attributes, written,
/// synced, then renamed over it, so that a reader sees the old bytes or the new ones, never a
/// part.
Written replaceWhole(const QString &path, const Current &c, const QByteArray &bytes) {
    const QFileInfo target(c.target);
    const QByteArray name = QFile::encodeName(target.fileName());
    // Everything happens relative to the folder, so that the temporary file stays beside its name.
    const Fd dir(::open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        failWrite(path, qt_error_string(errno));
    QByteArray temp;
    Fd fd(createOwnTemporary(dir.get(), name, temp));
    if (!fd) {
        if (c.bytes && (errno == EACCES || errno == EPERM))
            return Written::needsInPlace; // a folder we may not write in, holding a file we may
        failWrite(path, qt_error_string(errno));
    }
    const auto dropTemp = qScopeGuard([&] {
        if (!temp.isEmpty())
            ::unlinkat(dir.get(), temp.constData(), 0);
    });
    if (c.bytes && !carryOver(c.fd.get(), fd.get(), c.st))
        return Written::needsInPlace;
    if (!writeAll(fd.get(), bytes) || !flush(fd.get()))
        failWrite(path, qt_error_string(errno));
    if (::close(fd.release()) != 0 && errno != EINTR)
        failWrite(path, qt_error_string(errno));
    if (detail::beforeFinalRead)
        detail::beforeFinalRead(c.target);
    if (readAgain(c.target) != c.bytes)
        return Written::changedMeanwhile;
    if (c.bytes) {
        if (::renameat(dir.get(), temp.constData(), dir.get(), name.constData()) != 0)
            failWrite(path, qt_error_string(errno));
    } else if (::renameat2(dir.get(), temp.constData(), dir.get(), name.constData(), RENAME_NOREPLACE) != 0) {
        // A file made meanwhile is never replaced unread. A file system that cannot promise
        // that gets the check just made.
        const int error = errno;
        struct stat st {};
        if (error == EEXIST ||
            (error == EINVAL && ::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0))
            return Written::changedMeanwhile;
        if (error != EINVAL)
            failWrite(path, qt_error_string(error));
        if (::renameat(dir.get(), temp.constData(), dir.get(), name.constData()) != 0)
            failWrite(path, qt_error_string(errno));
    }
    temp.clear();
    ::fsync(dir.get());
    return Written::done;
}

/// Rewrites the target in place, through its links, keeping its inode and with it its owner,
/// group, mode, attributes and other names.
Written rewriteInPlace(const QString &path, const Current &c, const QByteArray &bytes) {
    if (detail::beforeFinalRead)
        detail::beforeFinalRead(c.target);
    if (readAgain(c.target) != c.bytes)
        return Written::changedMeanwhile;
    const Fd fd(::open(QFile::encodeName(c.target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!fd || !writeAll(fd.get(), bytes) || !flush(fd.get()))
        failWrite(path, qt_error_string(errno));
    return Written::done;
}

/// Replaces the backup through our own writer: a regular file of its own, 0600 from the start; a
/// link in its place is replaced, never followed.
void writeBackup(const QString &path, const QByteArray &bytes) {
    QString reason;
    if (!writeOwnerOnly(path, bytes, &reason))
        failWrite(path, reason);
}

/// How often a merge starts over because the file changed while it was being written.
constexpr int restarts = 3;

/// The common steps of installing and uninstalling: read, change, back up, write. The file is
/// replaced whole unless it has other names, another owner, or a group, attributes or folder
/// that a new file could not have; then it is rewritten in place.
void rewrite(const QString &folder, Agent agent,
             const std::function<QByteArray(const std::optional<QByteArray> &)> &change, bool createMissing) {
    // Folder access needs no grant here: the user's home is ours to read and write.
    const QString path = QDir(folder).filePath(settingsFileName(agent));
    for (int round = 0;; ++round) {
        const Current c = readCurrent(path);
        if (!c.bytes && !createMissing)
            return;
        if (c.dangling)
            failWrite(path, QCoreApplication::translate("Hooks", "it is a link to a file that doesn't exist"));
        const QByteArray next = change(c.bytes);
        if (c.bytes && next == *c.bytes)
            return;
        // What killed writes left: of the backup beside the name, of the file beside the target.
        removeOwnLeftovers(folder);
        if (const QString beside = QFileInfo(c.target).absolutePath(); beside != QFileInfo(folder).absoluteFilePath())
            removeOwnLeftovers(beside);
        if (c.bytes)
            writeBackup(path + QLatin1String(backupSuffix), *c.bytes);
        const bool keepInode = c.bytes && (c.st.st_nlink > 1 || c.st.st_uid != ::geteuid() || !S_ISREG(c.st.st_mode));
        Written written = keepInode ? Written::needsInPlace : replaceWhole(path, c, next);
        if (written == Written::needsInPlace)
            written = rewriteInPlace(path, c, next);
        if (written == Written::done)
            return;
        if (round == restarts)
            failWrite(path, QCoreApplication::translate("Hooks", "it kept changing while Velmorix was writing it"));
    }
}

/// The value after `option` in a hook line: quoted with ' or ", or up to the next blank. None
/// when the line has no such option.
std::optional<QString> argumentAfter(const QString &line, QLatin1StringView option) {
    const qsizetype at = line.indexOf(option);
    if (at < 0)
        return std::nullopt;
    qsizetype from = at + option.size();
    while (from < line.size() && line[from] == u' ')
        ++from;
    if (from < line.size() && (line[from] == u'\'' || line[from] == u'"')) {
        const qsizetype end = line.indexOf(line[from], from + 1);
        return line.mid(from + 1, end < 0 ? -1 : end - from - 1);
    }
    qsizetype end = from;
    while (end < line.size() && !line[end].isSpace() && line[end] != u'\'' && line[end] != u'"')
        ++end;
    return line.mid(from, end - from);
}

json handler(const QString &command, int timeout) {
    return json{{"type", "command"}, {"command", command.toStdString()}, {"timeout", timeout}};
}

json group(json handler) { return json{{"hooks", json::array({std::move(handler)})}}; }

/// Why there is no command line to write: the key, or else the socket path.
[[noreturn]] void noCommand(const QString &key) {
    if (validKey(key))
        throw Error(badSocketPathText(socketPath()));
    throw KeyError();
}

} // namespace

Error::Error(QString description) : m_description(std::move(description)), m_what(m_description.toUtf8()) {}

Failure::Failure()
    : Error(QCoreApplication::translate("Hooks", "The settings file isn't valid JSON, so it was left as it is.")) {}

KeyError::KeyError()
    : Error(QCoreApplication::translate("Hooks", "Velmorix couldn't keep its hook key, so nothing was changed.")) {}

QString folderName(Agent agent) { return agent == Agent::claude ? u".claude"_s : u".codex"_s; }

QString settingsFileName(Agent agent) { return agent == Agent::claude ? u"settings.json"_s : u"hooks.json"_s; }

bool isOwnHandler(const json &handler) {
    if (!handler.is_object())
        return false;
    const auto command = handler.find("command");
    return command != handler.end() && command->is_string() &&
           command->get_ref<const std::string &>().find(ownMark) != std::string::npos;
}

std::optional<json> config(Agent agent, const QString &key) {
    const std::optional<QString> line = command(agent, key);
    if (!line)
        return std::nullopt;
    json preToolUse = handler(*line, 5);
    preToolUse["async"] = true;
    json entries = json::object();
    entries["SessionStart"] = group(handler(*line, 5));
    entries["UserPromptSubmit"] = group(handler(*line, 5));
    entries["PreToolUse"] = group(std::move(preToolUse));
    entries["PreToolUse"]["matcher"] = "*";
    entries["PermissionRequest"] = group(handler(*line, 600));
    entries["PermissionRequest"]["matcher"] = "*";
    entries["Stop"] = group(handler(*line, 5));
    if (agent == Agent::codex)
        entries["Interrupt"] = group(handler(*line, 3));
    entries["SessionEnd"] = group(handler(*line, 3));
    return entries;
}

Settings readSettings(const std::optional<QByteArray> &bytes) {
    if (!bytes || std::all_of(bytes->cbegin(), bytes->cend(), [](char c) { return uchar(c) <= 0x20; }))
        return {};
    // Too deep to copy or write back: as unusable as text that is not JSON.
    if (!shallowEnough(*bytes))
        throw Failure();
    json root;
    try {
        root = json::parse(bytes->cbegin(), bytes->cend(), nullptr, true, false);
    } catch (const json::exception &) {
        throw Failure();
    }
    if (!root.is_object())
        throw Failure();
    Settings settings;
    if (const auto hooks = root.find("hooks"); hooks != root.end()) {
        if (!hooks->is_object())
            throw Failure();
        settings.hooks = *hooks;
    }
    settings.root = std::move(root);
    return settings;
}

QByteArray encodeSettings(const json &root) {
    std::string text;
    try {
        text = root.dump(2, ' ', false, json::error_handler_t::strict);
    } catch (const json::exception &e) {
        throw Error(QString::fromUtf8(e.what()));
    }
    text += '\n';
    return QByteArray(text.data(), qsizetype(text.size()));
}

QByteArray removeOwn(const QByteArray &bytes) {
    Settings settings = readSettings(bytes);
    bool dropped = false;
    json hooks = json::object();
    for (auto &[event, value] : settings.hooks.items()) {
        if (!value.is_array()) {
            hooks[event] = value;
            continue;
        }
        json list = json::array();
        for (const json &element : value) {
            const auto handlers = element.is_object() ? element.find("hooks") : element.end();
            if (!element.is_object() || handlers == element.end() || !handlers->is_array()) {
                list.push_back(element);
                continue;
            }
            json kept = json::array();
            for (const json &h : *handlers)
                if (!isOwnHandler(h))
                    kept.push_back(h);
            if (kept.size() == handlers->size()) {
                list.push_back(element);
                continue;
            }
            dropped = true;
            if (kept.empty())
                continue;
            json changed = element;
            changed["hooks"] = std::move(kept);
            list.push_back(std::move(changed));
        }
        if (!value.empty() && list.empty())
            continue;
        hooks[event] = std::move(list);
    }
    if (!dropped)
        return bytes;
    if (hooks.empty())
        settings.root.erase("hooks");
    else
        settings.root["hooks"] = std::move(hooks);
    return encodeSettings(settings.root);
}

QByteArray merge(const std::optional<QByteArray> &bytes, Agent agent, const QString &key) {
    const std::optional<json> entries = config(agent, key);
    if (!entries)
        noCommand(key);
    Settings settings = readSettings(bytes ? std::optional(removeOwn(*bytes)) : std::nullopt);
    for (const auto &[event, ours] : entries->items()) {
        auto list = settings.hooks.find(event);
        if (list == settings.hooks.end())
            list = settings.hooks.emplace(event, json::array()).first;
        else if (!list->is_array())
            throw Failure();
        list->push_back(ours);
    }
    settings.root["hooks"] = std::move(settings.hooks);
    return encodeSettings(settings.root);
}

bool ofThisInstallation(const QString &line, const QString &today) {
    const auto key = argumentAfter(line, QLatin1StringView(ownMark));
    if (!key || key != argumentAfter(today, QLatin1StringView(ownMark)))
        return false;
    const auto socket = argumentAfter(line, "--unix-socket"_L1);
    const auto ourSocket = argumentAfter(today, "--unix-socket"_L1);
    return !socket || !ourSocket || socket == ourSocket;
}

OwnHooks ownHooks(const QByteArray &bytes, Agent agent, const QString &key) {
    const std::optional<QString> today = command(agent, key);
    const std::optional<json> entries = config(agent, key);
    if (!today || !entries)
        throw KeyError();
    const std::string todayText = today->toStdString();
    const Settings settings = readSettings(bytes);
    bool any = false, stale = false, foreign = false;
    for (const auto &[event, list] : settings.hooks.items()) {
        if (!list.is_array())
            continue;
        for (const json &group : list) {
            const auto handlers = group.is_object() ? group.find("hooks") : group.end();
            if (!group.is_object() || handlers == group.end() || !handlers->is_array())
                continue;
            for (const json &h : *handlers) {
                if (!isOwnHandler(h))
                    continue;
                any = true;
                const std::string &line = h["command"].get_ref<const std::string &>();
                if (line == todayText && entries->contains(event))
                    continue;
                if (ofThisInstallation(QString::fromStdString(line), *today))
                    stale = true;
                else
                    foreign = true;
            }
        }
    }
    return foreign ? OwnHooks::foreign : stale ? OwnHooks::stale : any ? OwnHooks::current : OwnHooks::none;
}

OwnHooks renew(const QString &folder, Agent agent, const QString &key) {
    OwnHooks found = OwnHooks::none;
    rewrite(
        folder, agent,
        [&](const std::optional<QByteArray> &old) {
            found = ownHooks(*old, agent, key);
            return found == OwnHooks::stale ? merge(old, agent, key) : *old;
        },
        false);
    return found;
}

void install(const QString &folder, Agent agent, const QString &key) {
    if (!config(agent, key))
        noCommand(key);
    rewrite(
        folder, agent, [&](const std::optional<QByteArray> &old) { return merge(old, agent, key); }, true);
}

void uninstall(const QString &folder, Agent agent) {
    rewrite(
        folder, agent, [](const std::optional<QByteArray> &old) { return removeOwn(*old); }, false);
}

} // namespace velmorix::Hooks
