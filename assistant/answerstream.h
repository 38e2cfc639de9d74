#pragma once
// Reading a web brain's answer: the system prompt sent with each question, the meaning of one
// line of a server-sent event stream for each service, and the one text an HTTP error becomes.

#include "assistant/brain.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>
#include <optional>

namespace velmorix {

/// What one line of an answer stream means.
struct StreamEvent {
    enum class Kind { text, failure, refused, cutShort, done };
    Kind kind = Kind::text;
    QString text; ///< the piece of answer (text) or the service's message (failure)
    bool operator==(const StreamEvent &) const = default;
};

/// The system prompt of the web brains, with the date and time of `now`.
[[nodiscard]] QString assistantInstructions(const QDateTime &now = QDateTime::currentDateTime());

/// The event a line of `brain`'s stream carries, or none (event names, comments, blank lines,
/// anything that is not a JSON object after "data:").
[[nodiscard]] std::optional<StreamEvent> parseEvent(Brain brain, QByteArrayView line);

/// The user's text for an HTTP reply of `status` (0 when it was no HTTP reply) with this body.
/// The service's own message, where it is shown, never shows `key`.
[[nodiscard]] QString errorMessage(Brain brain, int status, const QByteArray &body, const QString &key = {});

/// The text of a failure event inside an answer: the vendor and the first 160 characters of the
/// service's message, without the key.
[[nodiscard]] QString failureText(Brain brain, const QString &message, const QString &key = {});

/// The first, last, or all but the first `n` characters (a shorter text is taken whole, or gives
/// the empty text). Characters are code points: a letter outside the BMP is never cut in two.
[[nodiscard]] QString stringPrefix(const QString &text, qsizetype n);
[[nodiscard]] QString stringSuffix(const QString &text, qsizetype n);
[[nodiscard]] QString stringDropFirst(const QString &text, qsizetype n);

/// Cuts bytes arriving in pieces into lines (a trailing CR dropped), handing each whole line on
/// as soon as its line feed arrives. A line longer than `maxLine` bytes is skipped whole rather
/// than kept, so a runaway line holds no memory.
class LineSplitter {
public:
    using Sink = std::function<void(QByteArrayView line)>;
    explicit LineSplitter(qsizetype maxLine = 1 << 20) : m_max(maxLine) {}
    /// Feeds the bytes; returns false once the sink asked to stop (`stop()`).
    bool feed(QByteArrayView bytes, const Sink &sink);
    /// The last line when the bytes ended without a line feed.
    void finish(const Sink &sink);
    void stop() { m_stopped = true; }
    [[nodiscard]] bool stopped() const { return m_stopped; }

private:
    QByteArray m_partial;
    qsizetype m_max;
    bool m_skipping = false;
    bool m_stopped = false;
};

} // namespace velmorix
