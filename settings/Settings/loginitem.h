#pragma once
// Opening at login: the desktop's autostart entry for Velmorix.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>

namespace velmorix::loginitem {

/// "$XDG_CONFIG_HOME/autostart/org.velmorix.Velmorix.desktop".
[[nodiscard]] QString path();
/// The entry starts Velmorix at login: it is there, a regular file (also through a link), and
/// does not say "Hidden=true".
[[nodiscard]] bool enabled();
/// The entry for `program`, none for a path the entry cannot name (a control character in it).
[[nodiscard]] std::optional<QByteArray> entry(const QString &program);
/// Writes the entry for this executable, or takes it away (written as hidden instead while the
/// system's autostart folders hold one of the same name). False when that could not be done.
bool setEnabled(bool on);

} // namespace velmorix::loginitem
