#pragma once
// The alert a reminder or a finished countdown gives: a card on the island, a sound and a
// desktop notification, all at once.

#include <QtCore/QString>

namespace velmorix {

/// Shows `title` and `text` with the symbol `icon` as a seven-second island card (replacing the
/// card shown), plays "Glass" and sends a desktop notification whose title is `title` as it
/// stands and whose body is `text`.
void notifyUser(const QString &icon, const QString &title, const QString &text);

} // namespace velmorix
