#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <optional>
#include <utility>

namespace velmorix {

/// The command-line coding agents the hub serves. The raw value of each is its name.
enum class Agent { claude, codex };

namespace agents {

[[nodiscard]] QList<Agent> all();
[[nodiscard]] QString rawValue(Agent agent);
[[nodiscard]] std::optional<Agent> fromRaw(const QString &raw);
/// The name popups use ("Claude Code", "Codex").
[[nodiscard]] QString displayName(Agent agent);
/// The agent's two colours for the views, the lighter first.
[[nodiscard]] std::pair<QColor, QColor> tints(Agent agent);

} // namespace agents
} // namespace velmorix
