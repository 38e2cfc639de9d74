#pragma once

#include <QtCore/QString>

namespace velmorix {

/// The fold every search uses: "ı" and "İ" become "i", then case and diacritics are folded.
[[nodiscard]] QString searchFold(const QString &text);
/// Whether the folded text contains the folded query (an empty query matches everything).
[[nodiscard]] bool searchMatches(const QString &text, const QString &query);

} // namespace velmorix
