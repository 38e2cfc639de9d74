#include "hookfiles.h"
#include "json.h"
#include "jsondepth.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using nlohmann::json;

namespace velmorix::Hooks {

namespace {

constexpr char ownMark[] = "X-Velmorix-Key:";
constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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

/// The file's bytes, or none when nothing is at the path (a link to nothing counts as nothing).
std::optional<QByteArray> readIfPresent(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        failRead(path, qt_error_string(errno));
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            failRead(path, qt_error_string(error));
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

/// Replaces the backup atomically; the temporary file is owner-only before any byte reaches it.
void writeBackup(const QString &path, const QByteArray &bytes) {
    QString reason;
    if (!writeOwnerOnly(path, bytes, &reason))
        failWrite(path, reason);
}

/// Rewrites the file in place: through its links, keeping its mode and owner. A file made here
/// is owner-only from the start.
void writeInPlace(const QString &path, const QByteArray &bytes) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        failWrite(path, qt_error_string(errno));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            failWrite(path, qt_error_string(error));
        }
        done += n;
    }
    if (::close(fd) != 0 && errno != EINTR)
        failWrite(path, qt_error_string(errno));
}

/// The common steps of installing and uninstalling: read, change, back up, write in place.
void rewrite(const QString &folder, Agent agent,
             const std::function<QByteArray(const std::optional<QByteArray> &)> &change, bool createMissing) {
    // Folder access needs no grant here: the user's home is ours to read and write.
    const QString path = QDir(folder).filePath(settingsFileName(agent));
    const std::optional<QByteArray> old = readIfPresent(path);
    if (!old && !createMissing)
        return;
    const QByteArray next = change(old);
    if (old && next == *old)
        return;
    if (old)
        writeBackup(path + QLatin1String(backupSuffix), *old);
    writeInPlace(path, next);
    if (!old)
        QFile::setPermissions(path, ownerOnly);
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
        throw KeyError();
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
        throw KeyError();
    rewrite(
        folder, agent, [&](const std::optional<QByteArray> &old) { return merge(old, agent, key); }, true);
}

void uninstall(const QString &folder, Agent agent) {
    rewrite(
        folder, agent, [](const std::optional<QByteArray> &old) { return removeOwn(*old); }, false);
}

} // namespace velmorix::Hooks
