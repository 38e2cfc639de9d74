/*
 * Talks the chat-completions format of a language-model server on the loopback address, and turns
 * what comes back into text. The conversation goes in as instructions and a prompt, which
 * localRequestBody wraps into one JSON body. Each line of the streamed reply goes through
 * parseLocalEvent, which holds no state, so lines can be read on their own. Snapshots does keep
 * state: it needs the texts of one answer in the order they grew.
 */
#include "assistant/localbrain.h"

#include "app/core/json.h"
#include "assistant/answerstream.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace Qt::StringLiterals;

namespace velmorix {

QString localInstructions(const QList<Turn> &history, bool turkish) {
    QString base = turkish ? u"Yardımsever bir asistansın. Yalnızca sorulanı, Türkçe, bir ila üç kısa düz cümleyle "
                             "yanıtla. Liste yapma, kaynak ya da uyarı ekleme."_s
                           : u"You are a friendly assistant. Answer only what is asked, in one to three short plain "
                             "sentences. No lists, no notes about sources."_s;
    QStringList lines;
    // Clamped at 0 because a history shorter than six turns would give a negative start; with 8
    // turns the loop starts at index 2. The last turn, which localPrompt sends as the question, is
    // among the six.
    for (qsizetype i = std::max<qsizetype>(0, history.size() - 6); i < history.size(); ++i)
        lines << (history[i].mine ? u"Person: "_s : u"You: "_s) + history[i].text;
    const QString talk = lines.join(u'\n');
    // The cut keeps the end of the talk, so the newest turns survive and the first line kept may
    // be a fragment.
    if (!talk.isEmpty())
        base += u"\nThe talk so far:\n"_s + stringSuffix(talk, 3000);
    return base;
}

QString localPrompt(const QList<Turn> &history) {
    // The check comes first because last() must not be called on an empty list.
    return history.isEmpty() ? QString() : stringPrefix(history.last().text, 4000);
}

QUrl localServer() {
    const int port = int(assistantSettings::localModelPort.read());
    return QUrl(u"http://127.0.0.1:"_s + QString::number(port));
}

QByteArray localRequestBody(const QString &model, const QString &instructions, const QString &prompt) {
    ordered_json body = ordered_json::object();
    body["model"] = model.toStdString();
    body["messages"] = ordered_json::array({ordered_json{{"role", "system"}, {"content", instructions.toStdString()}},
                                            ordered_json{{"role", "user"}, {"content", prompt.toStdString()}}});
    body["stream"] = true;
    // With the default handler dump() throws on invalid UTF-8; `replace` writes a substitute
    // character instead. The indent of -1 keeps the body on one line.
    return QByteArray::fromStdString(body.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
}

std::optional<QString> firstListedModel(const QByteArray &listing) {
    // Malformed JSON or a missing "data" falls through as an empty array, so it ends as no model
    // rather than an error.
    const auto data = QJsonDocument::fromJson(listing).object().value("data"_L1).toArray();
    for (const auto entry : data) {
        const auto id = entry.toObject().value("id"_L1);
        if (id.isString() && !id.toString().isEmpty())
            return id.toString();
    }
    return std::nullopt;
}

// No value means the line has nothing to report: a blank line, another field, broken JSON or a
// chunk without text.
std::optional<LocalEvent> parseLocalEvent(QByteArrayView line) {
    if (!line.startsWith("data:"))
        return std::nullopt;
    const QByteArray rest = line.sliced(5).toByteArray().trimmed();
    // Tested before parsing, since the end mark is not JSON and would be dropped as unreadable.
    if (rest == "[DONE]")
        return LocalEvent{LocalEvent::Kind::done, {}};
    const QJsonDocument doc = QJsonDocument::fromJson(rest);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.contains("error"_L1))
        return LocalEvent{LocalEvent::Kind::failure, {}};
    const auto choices = o.value("choices"_L1).toArray();
    if (choices.isEmpty())
        return std::nullopt;
    const QJsonObject choice = choices.first().toObject();
    const auto content = choice.value("delta"_L1).toObject().value("content"_L1);
    // Text goes before the finish reason: a chunk with both yields its piece, so the words are not
    // lost. A stream can report `done` twice, at the finish reason and at the end mark.
    if (content.isString() && !content.toString().isEmpty())
        return LocalEvent{LocalEvent::Kind::piece, content.toString()};
    if (choice.value("finish_reason"_L1).isString())
        return LocalEvent{LocalEvent::Kind::done, {}};
    return std::nullopt;
}

// After "Hel", the text "Hello" gives "lo". "Help" then gives none and "Hello" stays the text to
// compare with. An unchanged text gives an empty piece, not none.
std::optional<QString> Snapshots::next(const QString &content) {
    if (!content.startsWith(m_previous))
        return std::nullopt;
    QString piece = content.mid(m_previous.size());
    m_previous = content;
    return piece;
}

} // namespace velmorix
