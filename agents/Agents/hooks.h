#pragma once
// The hook vocabulary shared by the server, the hub and the installer: where the hook socket
// lives, the command line an agent runs on each hook event, and the body that answers a
// permission request. The settings-file functions and the event texts live in their own
// headers, in the same namespace.

#include "agents/Agents/agent.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

namespace velmorix::Hooks {

/// True for a key of exactly 48 lower-case hexadecimal characters.
[[nodiscard]] bool validKey(const QString &key);

/// The folder of the hook socket and its lock: "velmorix" in `$XDG_RUNTIME_DIR`, or
/// "/tmp/velmorix-UID" without one. Only the user may enter it; the server makes it.
[[nodiscard]] QString socketFolder();
/// The socket the hook server listens on and the hook commands post to: "hooks.sock" in
/// `socketFolder()`.
[[nodiscard]] QString socketPath();
/// The lock that keeps one server per user: "hooks.lock" beside the socket.
[[nodiscard]] QString lockPath();
/// A socket path a hook command can carry and the system can bind: absolute, only ASCII
/// letters, digits, ".", "_", "-" and "/", at most 107 bytes.
[[nodiscard]] bool validSocketPath(const QString &path);
/// The error shown when the socket path is not one a hook command can carry.
[[nodiscard]] QString badSocketPathText(const QString &path);

/// The shell line that posts the hook event on stdin to the hook server at `socket`. None for
/// a key that is not a valid hook key or a socket path that is not valid: nothing else is ever
/// put between the quotes of a shell line.
[[nodiscard]] std::optional<QString> command(Agent agent, const QString &key, const QString &socket);
/// The same for this user's socket, `socketPath()`.
[[nodiscard]] std::optional<QString> command(Agent agent, const QString &key);

/// The compact, key-sorted body that allows or denies a permission request.
[[nodiscard]] QByteArray decisionReply(bool allow);

} // namespace velmorix::Hooks
