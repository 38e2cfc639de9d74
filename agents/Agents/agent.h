#pragma once

#include "app/core/rawvalue.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <optional>
#include <utility>

namespace velmorix {

namespace agents {
Q_NAMESPACE

/// The command-line coding agents the hub serves. The raw value of each is its name.
enum class Agent { claude, codex };
Q_ENUM_NS(Agent)

} // namespace agents

using agents::Agent;

namespace agents {

[[nodiscard]] QList<Agent> all();
/// The name popups use ("Claude Code", "Codex").
[[nodiscard]] QString displayName(Agent agent);
/// The agent's two colours for the views, the lighter first.
[[nodiscard]] std::pair<QColor, QColor> tints(Agent agent);

} // namespace agents
} // namespace velmorix
