#pragma once
// The pieces of linking an agent that need no hub: where its folder is, the dialog that asks for
// it, which folders count as the agent's, the setup prompt, and the folder kept for unlinking.

#include "agents/Agents/agent.h"
#include "platform/folderpicker.h"

#include <QtCore/QString>
#include <optional>

namespace velmorix::linking {

/// The home folder the agents' folders are looked for in: $HOME, so that the user's (and a
/// test's) home is honoured.
[[nodiscard]] QString homeFolder();
/// The agent's configuration folder in the home folder, "~/.claude" or "~/.codex".
[[nodiscard]] QString configFolder(Agent agent);

/// The folder dialog for connecting the agent: opened on its folder, hidden folders listed,
/// confirmed with "Connect", explaining what will be written where.
[[nodiscard]] platform::FolderPicker::Request folderRequest(Agent agent);
/// Whether the chosen folder will do: its name begins with the agent's folder name, or it
/// holds the agent's settings file.
[[nodiscard]] bool isAgentFolder(Agent agent, const QString &folder);
/// The error shown for a folder that will not do.
[[nodiscard]] QString wrongFolderText(Agent agent);
/// The error shown, in place of the folder dialog, while the agent's folder does not exist: the
/// agent makes it the first time it runs.
[[nodiscard]] QString noFolderYetText(Agent agent);

/// The request, addressed to the agent itself, to merge our entries into its settings file: the
/// entries as a JSON code block. Empty JSON text when the entries cannot be made (no valid key).
[[nodiscard]] QString setupPrompt(Agent agent, const QString &key);
/// Replaces the clipboard with the text, marked as a secret so that clipboard managers (and our
/// own clipboard history) do not keep it: the setup prompt carries the hook key.
void copySecret(const QString &text);

/// Keeps the linked folder for a later unlink, under "agentFolder." and the agent's name; a folder
/// in the home folder is kept relative to it ("~/.claude").
void rememberFolder(Agent agent, const QString &folder);
/// The kept folder when it still exists; none when nothing is kept or it is gone.
[[nodiscard]] std::optional<QString> rememberedFolder(Agent agent);
void forgetFolder(Agent agent);

} // namespace velmorix::linking
