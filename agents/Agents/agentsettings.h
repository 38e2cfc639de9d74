#pragma once

#include "app/core/setting.h"

namespace velmorix::agentsettings {

// The agents' settings. They have always been read by QVariant's own conversion.

/// Approvals open the island unless this is set (stored inverted, so that an absent key means on).
inline const Setting<bool> quietOpen = loose("agentQuietOpen", false);
/// Agents' events play no sound while this is set (stored inverted as well).
inline const Setting<bool> noSound = loose("agentNoSound", false);
/// The agents whose hooks are linked, by raw name.
inline const Setting<QStringList> linked = loose<QStringList>("agents");
/// The hook key as an earlier version kept it; taken over and removed once it is elsewhere.
inline const Setting<QString> oldHookKey = loose<QString>("agentKey");
/// The folder each agent was linked from, "~" standing for the home folder: agentFolder.<agent>.
inline const Setting<QString> agentFolder = loose<QString>("agentFolder");

} // namespace velmorix::agentsettings
