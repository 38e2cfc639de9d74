#pragma once
#include "platform/folderpicker.h"

namespace velmorix::platform {

/// Qt's own folder dialog: the desktop's native dialogs can neither show a message nor be told
/// to list hidden folders, which an agent's ".claude" or ".codex" folder is.
class LinuxFolderPicker final : public FolderPicker {
public:
    [[nodiscard]] std::optional<QString> pick(const Request &request) override;
};

} // namespace velmorix::platform
