#pragma once
// Our hook entries in a coding agent's settings file: which they are, how they go in and come
// out again without disturbing anything else in the file, and how the file is rewritten with a
// backup beside it. The file belongs to the agent and the user: every other key at every level is
// carried through unchanged, and the file keeps its links, owner, group, mode and attributes.
//
// The functions throw `Hooks::Error` (or one of its kinds); its description is ready for the user.

#include "agents/Agents/hooks.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <exception>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

namespace velmorix::Hooks {

/// Why an operation on a settings file stopped, in words for the user.
class Error : public std::exception {
public:
    explicit Error(QString description);
    [[nodiscard]] const QString &errorDescription() const { return m_description; }
    [[nodiscard]] const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};

/// The settings file is not usable (not JSON, not an object, or a "hooks" or event value of the
/// wrong kind). Nothing was written.
class Failure : public Error {
public:
    Failure();
};

/// A file could not be read or written; the description names the file and the system's reason.
class FileError : public Error {
public:
    using Error::Error;
};

/// The hook key is not one a command line can carry (it could not be kept or read). Nothing
/// is written with such a key.
class KeyError : public Error {
public:
    KeyError();
};

/// The agent's configuration folder in the home folder: ".claude" or ".codex".
[[nodiscard]] QString folderName(Agent agent);
/// The settings file in that folder: "settings.json" or "hooks.json".
[[nodiscard]] QString settingsFileName(Agent agent);
/// What the backup file's name adds to the settings file's whole name.
inline constexpr char backupSuffix[] = ".velmorix-backup";

/// Whether a handler is one of ours: its "command" is a text holding the key header's name.
/// Whatever key, port or agent path it carries, so entries of an earlier key count too.
[[nodiscard]] bool isOwnHandler(const nlohmann::json &handler);

/// Our entries for one agent: event name to the one group we add to that event's list. Claude
/// gets six events (it has no "Interrupt" hook, and an unknown event name can make it ignore the
/// whole file), codex seven. None for an invalid key or a socket path no command can carry.
[[nodiscard]] std::optional<nlohmann::json> config(Agent agent, const QString &key);

/// A settings file read for merging: the root object and its "hooks" object.
struct Settings {
    nlohmann::json root = nlohmann::json::object();
    nlohmann::json hooks = nlohmann::json::object();
};

/// Reads a settings file's bytes (none: there is no file). No bytes, or only blanks and control
/// bytes, read as an empty object. Throws `Failure` for anything that is not a JSON object or
/// whose "hooks" is present but not an object.
[[nodiscard]] Settings readSettings(const std::optional<QByteArray> &bytes);

/// The file's bytes: pretty-printed, keys sorted at every level, "/" not escaped, one line feed
/// at the end. Throws `Error` only for a value JSON cannot hold.
[[nodiscard]] QByteArray encodeSettings(const nlohmann::json &root);

/// The bytes without any handler of ours; groups, events and "hooks" itself go when we leave them
/// empty. Bytes holding nothing of ours come back unchanged, not re-encoded. Event values that
/// are not lists are left alone. Throws `Failure`.
[[nodiscard]] QByteArray removeOwn(const QByteArray &bytes);

/// The new content with our entries: earlier ones of ours taken out, then our group appended to
/// each event's list, after the foreign ones. Throws `Failure` (also for an event value that is
/// not a list) or `KeyError`.
[[nodiscard]] QByteArray merge(const std::optional<QByteArray> &bytes, Agent agent, const QString &key);

/// How the handlers of ours in a settings file stand against the line this installation writes
/// today. Handlers are compared one by one, never the file's bytes, so a file the agent merely
/// reformatted stays as it is.
enum class OwnHooks {
    none,    ///< no handler of ours
    current, ///< each carries today's line, under an event we write for this agent
    stale,   ///< some carry an older line of this installation: they are rewritten
    foreign, ///< some carry another installation's key or socket: they are not ours to rewrite
};

/// Whether a hook line of ours was written by this installation: it carries the key of today's
/// line and, when both name a socket, the same socket. An older line without a socket (the
/// loopback port) with our key is ours.
[[nodiscard]] bool ofThisInstallation(const QString &line, const QString &today);

/// Compares our handlers in a settings file's bytes with today's entries for the key. Throws
/// `Failure` for an unusable file, `KeyError` for an invalid key.
[[nodiscard]] OwnHooks ownHooks(const QByteArray &bytes, Agent agent, const QString &key);

/// Rewrites our entries in the agent's settings file in the folder when they are stale (as
/// `install` does, backup included) and says how they stood. A missing file stays missing;
/// foreign entries are left as they are.
OwnHooks renew(const QString &folder, Agent agent, const QString &key);

/// Puts our entries for this key into the agent's settings file in the folder. Nothing is written
/// when the content would not change. Before an existing file changes, its previous bytes go to
/// the backup beside it (atomically, 0600). The file is then replaced whole: a temporary file
/// beside it (beside the file a link names) gets its group, mode and extended attributes, is
/// written, synced and renamed over it, so that a reader never sees an empty or partial file.
/// A file with several names, another owner, or a group, attributes or folder a new file could
/// not have is rewritten in place instead. The file is read again just before it changes; when
/// it changed meanwhile the merge starts over (three times at most, then a `FileError`). A link
/// to nothing is a `FileError`. A new file is 0600 and gets no backup.
void install(const QString &folder, Agent agent, const QString &key);

/// Takes our entries out of the agent's settings file in the folder, in the same way. A missing
/// file is left missing.
void uninstall(const QString &folder, Agent agent);

namespace detail {
/// Runs just before the settings file is read again to see whether it changed meanwhile, with
/// the file's real path. Tests change the file there.
inline std::function<void(const QString &target)> beforeFinalRead;
} // namespace detail

} // namespace velmorix::Hooks
