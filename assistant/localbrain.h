#pragma once
// The brain on this computer: a language-model server the user runs, reached on the loopback
// address only, asked in its streamed chat-completions format.

#include "assistant/brain.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <optional>

namespace velmorix {

/// The instructions for one question: the base text in the interface language, then the last
/// six turns of `history` as "Person:" and "You:" lines (their last 3000 characters).
[[nodiscard]] QString localInstructions(const QList<Turn> &history, bool turkish);
/// The question as the prompt: the first 4000 characters of the last turn.
[[nodiscard]] QString localPrompt(const QList<Turn> &history);

/// The server's address: 127.0.0.1 and the port of the setting "localModelPort".
[[nodiscard]] QUrl localServer();
/// The body asking `model` to stream its answer to the prompt under the instructions.
[[nodiscard]] QByteArray localRequestBody(const QString &model, const QString &instructions, const QString &prompt);
/// The first model id of a `/v1/models` listing, if any.
[[nodiscard]] std::optional<QString> firstListedModel(const QByteArray &listing);

/// What one line of the server's stream says.
struct LocalEvent {
    enum class Kind { piece, done, failure };
    Kind kind = Kind::piece;
    QString text;
};
[[nodiscard]] std::optional<LocalEvent> parseLocalEvent(QByteArrayView line);

/// Turns the growing full texts of an answer into the pieces that are new: a text that does not
/// begin with the last one kept (the model rewrote what it had said) is passed over.
class Snapshots {
public:
    /// The new piece of `content`, or none when it is to be ignored.
    std::optional<QString> next(const QString &content);
    [[nodiscard]] const QString &text() const { return m_previous; }

private:
    QString m_previous;
};

} // namespace velmorix
