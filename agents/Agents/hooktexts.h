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

/// What the approval card lays out of a text: all of it when it is short, else its head and its
/// tail with the count of the characters (code points) left out between them. Laying out a
/// whole long line costs time that grows faster than its length.
struct BoundedText {
    QString head;
    QString tail;
    qsizetype hidden = 0;
    bool operator==(const BoundedText &) const = default;
};
/// The head keeps at most `headSize` UTF-16 units and the tail at most `tailSize`; a text of
/// at most both together is kept whole. Both cuts fall between characters: never inside a
/// surrogate pair, and not inside a combining sequence unless it is very long.
[[nodiscard]] BoundedText boundedText(const QString &text, qsizetype headSize = 24 * 1024,
                                      qsizetype tailSize = 8 * 1024);

namespace Hooks {

/// One line saying what a tool call does: its command's first line, or the tool and file name.
[[nodiscard]] QString toolSummary(const nlohmann::json &event);
/// The whole text of a tool call, for the approval card.
[[nodiscard]] QString inputSummary(const nlohmann::json &input);
/// The tool input without the keys the approval text shows in other ways (or never).
[[nodiscard]] nlohmann::json otherInput(const nlohmann::json &input);

} // namespace Hooks
} // namespace velmorix
