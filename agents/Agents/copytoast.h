#pragma once
// Copying a text the agents sent, with a popup that confirms it: the one piece of the hook texts
// that needs the desktop (the clipboard and the island).

#include <QtCore/QString>
#include <optional>

namespace velmorix {

/// Puts the text on the clipboard; with a title, closes the island and confirms it in a popup.
void copyWithToast(const QString &text, const std::optional<QString> &title = std::nullopt);

} // namespace velmorix
