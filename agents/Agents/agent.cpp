/*
 * Supplies the name and colours of the two agents; both lookups test only for `claude`, so the
 * other value takes the Codex branch.
 */
#include "agents/Agents/agent.h"

using namespace Qt::StringLiterals;

namespace velmorix::agents {

QList<Agent> all() { return {Agent::claude, Agent::codex}; }

QString displayName(Agent agent) { return agent == Agent::claude ? u"Claude Code"_s : u"Codex"_s; }

std::pair<QColor, QColor> tints(Agent agent) {
    if (agent == Agent::claude)
        return {QColor(240, 160, 122), QColor(200, 96, 60)};
    return {QColor(143, 163, 184), QColor(68, 86, 107)};
}

} // namespace velmorix::agents
