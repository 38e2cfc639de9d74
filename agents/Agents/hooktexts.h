#pragma once
// Display texts made from what the coding agents send: every value is shown only after its
// invisible characters became visible markers, and one-line displays take the first line that
// holds something.

#include <QtCore/QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace velmorix {

/// The text with every control (but tab and line feed), format, private-use, line-separator
/// and paragraph-separator character replaced by a marker such as "⟨U+200B⟩".
[[nodiscard]] QString escapeInvisibles(const QString &text);

/// The first line worth showing: escaped, the first line that is not blank, at most 200
/// characters (grapheme clusters), untrimmed.
[[nodiscard]] QString clipText(const QString &text);

/// The text's last character (grapheme cluster), none for an empty text.
[[nodiscard]] std::optional<QString> lastCharacter(const QString &text);
/// The last component of a file-system path: "/a/b/" gives "b", "/" stays "/".
[[nodiscard]] QString lastPathComponent(const QString &path);

namespace Hooks {

/// One line saying what a tool call does: its command's first line, or the tool and file name.
[[nodiscard]] QString toolSummary(const nlohmann::json &event);
/// The whole text of a tool call, for the approval card.
[[nodiscard]] QString inputSummary(const nlohmann::json &input);
/// The tool input without the keys the approval text shows in other ways (or never).
[[nodiscard]] nlohmann::json otherInput(const nlohmann::json &input);

} // namespace Hooks
} // namespace velmorix
