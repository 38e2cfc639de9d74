#pragma once
// The hook vocabulary shared by the server, the hub and the installer: the port, the command
// line an agent runs on each hook event, and the body that answers a permission request.
// The settings-file functions and the event texts live in their own headers, in the same namespace.

#include "agent.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

namespace velmorix::Hooks {

inline constexpr quint16 port = 47821;

/// True for a key of exactly 48 lower-case hexadecimal characters.
[[nodiscard]] bool validKey(const QString &key);

/// The shell line that posts the hook event on stdin to the hook server. None for a key that is
/// not a valid hook key: nothing else is ever put between the quotes of a shell line.
[[nodiscard]] std::optional<QString> command(Agent agent, const QString &key);

/// The compact, key-sorted body that allows or denies a permission request.
[[nodiscard]] QByteArray decisionReply(bool allow);

} // namespace velmorix::Hooks
