/*
 * Turns raw answer bytes into events and service errors into one line for the user. LineSplitter
 * rebuilds lines from network chunks and hands each to its sink; parseEvent() strips the "data:"
 * prefix, handles an error object the same way for each service and leaves the rest to one
 * function per service. Those map different JSON shapes onto the same kinds of event, with none
 * for lines that carry nothing to show. errorMessage() handles replies that failed as HTTP. Text
 * is cut by code points, and the key is removed from service messages before they are shortened.
 */
#include "assistant/answerstream.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLocale>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

/// The index in UTF-16 units after `n` code points, or -1 when the text has fewer.
qsizetype afterCodePoints(const QString &text, qsizetype n) {
    // Example: an "a", an emoji outside the BMP and a "b" take 4 units. With n = 2, i goes 0, 1, 3
    // and 3 is returned; with n = 3 the result is 4, the full size; with n = 4 the text runs out
    // and gives -1. A lone surrogate counts as one.
    qsizetype i = 0;
    for (qsizetype k = 0; k < n; ++k) {
        if (i >= text.size())
            return -1;
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    }
    return i;
}

qsizetype codePoints(const QString &text) { return text.toUcs4().size(); }

QString stringOf(const QJsonObject &o, QLatin1StringView key) {
    const auto v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

QString withoutKey(QString message, const QString &key) {
    if (!key.isEmpty())
        message.remove(key);
    return message;
}

std::optional<StreamEvent> gptEvent(const QJsonObject &o, const QString &type) {
    using K = StreamEvent::Kind;
    // A refusal arrives as ordinary text and is shown and read like an answer.
    if (type == "response.output_text.delta"_L1 || type == "response.refusal.delta"_L1)
        return StreamEvent{K::text, stringOf(o, "delta"_L1)};
    if (type == "response.completed"_L1)
        return StreamEvent{K::done, {}};
    if (type == "response.incomplete"_L1)
        return StreamEvent{K::cutShort, {}};
    if (type == "response.failed"_L1)
        return StreamEvent{K::failure,
                           stringOf(o.value("response"_L1).toObject().value("error"_L1).toObject(), "message"_L1)};
    if (type == "error"_L1)
        return StreamEvent{K::failure, stringOf(o, "message"_L1)};
    return std::nullopt;
}

std::optional<StreamEvent> claudeEvent(const QJsonObject &o, const QString &type) {
    using K = StreamEvent::Kind;
    // Tested first because this event has no delta object and would be dropped below.
    if (type == "message_stop"_L1)
        return StreamEvent{K::done, {}};
    const auto deltaValue = o.value("delta"_L1);
    if (!deltaValue.isObject())
        return std::nullopt;
    const QJsonObject delta = deltaValue.toObject();
    if (type == "content_block_delta"_L1) {
        // Other kinds of delta, such as thinking, are not part of the answer.
        if (stringOf(delta, "type"_L1) != "text_delta"_L1 || !delta.value("text"_L1).isString())
            return std::nullopt;
        return StreamEvent{K::text, delta.value("text"_L1).toString()};
    }
    if (type == "message_delta"_L1) {
        // A normal stop reason gives no event; message_stop closes the answer.
        const QString reason = stringOf(delta, "stop_reason"_L1);
        if (reason == "refusal"_L1)
            return StreamEvent{K::refused, {}};
        if (reason == "max_tokens"_L1)
            return StreamEvent{K::cutShort, {}};
    }
    return std::nullopt;
}

std::optional<StreamEvent> geminiEvent(const QJsonObject &o) {
    using K = StreamEvent::Kind;
    // A blocked prompt may bring no candidates, so this comes before the check for them.
    if (const auto feedback = o.value("promptFeedback"_L1);
        feedback.isObject() && feedback.toObject().contains("blockReason"_L1))
        return StreamEvent{K::refused, {}};
    const auto candidates = o.value("candidates"_L1);
    if (!candidates.isArray() || candidates.toArray().isEmpty() || !candidates.toArray().first().isObject())
        return std::nullopt;
    const QJsonObject first = candidates.toArray().first().toObject();
    QString text;
    for (const auto part : first.value("content"_L1).toObject().value("parts"_L1).toArray()) {
        const QJsonObject p = part.toObject();
        if (p.value("thought"_L1) == QJsonValue(true))
            continue;
        text += stringOf(p, "text"_L1);
    }
    // Text goes first: a chunk with both text and STOP gives only its text, and the answer then
    // ends with the reply.
    if (!text.isEmpty())
        return StreamEvent{K::text, text};
    const QString reason = stringOf(first, "finishReason"_L1);
    if (reason == "SAFETY"_L1 || reason == "PROHIBITED_CONTENT"_L1 || reason == "BLOCKLIST"_L1)
        return StreamEvent{K::refused, {}};
    if (reason == "MAX_TOKENS"_L1)
        return StreamEvent{K::cutShort, {}};
    if (reason == "STOP"_L1)
        return StreamEvent{K::done, {}};
    return std::nullopt;
}

} // namespace

QString stringPrefix(const QString &text, qsizetype n) {
    const qsizetype end = afterCodePoints(text, n);
    return end < 0 ? text : text.left(end);
}

QString stringSuffix(const QString &text, qsizetype n) {
    // Example: "hello" with n = 2 counts 5, drops the first 3 and gives "lo".
    const qsizetype count = codePoints(text);
    return count <= n ? text : stringDropFirst(text, count - n);
}

QString stringDropFirst(const QString &text, qsizetype n) {
    const qsizetype start = afterCodePoints(text, n);
    return start < 0 ? QString() : text.mid(start);
}

QString assistantInstructions(const QDateTime &now) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QString when =
        us.toString(now.date(), QLocale::LongFormat) + u" at "_s + us.toString(now.time(), QLocale::ShortFormat);
    return u"You are a voice assistant inside a small desktop app. Your answer is read aloud. Reply in the "
           "language the person used, in one to four short plain sentences, without markdown, lists, links or "
           "emoji. If more detail would help, offer it in one short sentence. You cannot control the computer or "
           "see the screen; say so if asked. Today is "_s +
           when + u"."_s;
}

std::optional<StreamEvent> parseEvent(Brain brain, QByteArrayView line) {
    if (!line.startsWith("data:"))
        return std::nullopt;
    QByteArrayView rest = line.sliced(5);
    while (!rest.isEmpty() && (rest.front() == ' ' || rest.front() == '\t'))
        rest = rest.sliced(1);
    while (!rest.isEmpty() && (rest.back() == ' ' || rest.back() == '\t'))
        rest.chop(1);
    // A cheap test that skips other payloads, such as [DONE], without running the JSON parser.
    if (rest.isEmpty() || rest.front() != '{')
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(rest.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    // Checked before the type, so a service's error object ends the answer whichever brain sent
    // it.
    if (const auto e = o.value("error"_L1); e.isObject())
        return StreamEvent{StreamEvent::Kind::failure, stringOf(e.toObject(), "message"_L1)};
    const QString type = stringOf(o, "type"_L1);
    switch (brain) {
    case Brain::gpt:
        return gptEvent(o, type);
    case Brain::claude:
        return claudeEvent(o, type);
    case Brain::gemini:
        return geminiEvent(o);
    case Brain::apple:
        break;
    }
    return std::nullopt;
}

QString errorMessage(Brain brain, int status, const QByteArray &body, const QString &key) {
    QString message;
    QJsonValue top;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // An error body may wrap the object in an array; its first element is used. A body that is not
    // JSON leaves the message empty.
    if (doc.isArray())
        top = doc.array().isEmpty() ? QJsonValue() : doc.array().first();
    else if (doc.isObject())
        top = doc.object();
    if (const auto e = top.toObject().value("error"_L1); e.isObject())
        message = stringOf(e.toObject(), "message"_L1);
    // Removed before the cut to 160 characters: a key lying across the cut would otherwise leave
    // its first part on view.
    message = withoutKey(message, key);
    const QString lowered = message.toLower();
    const QString name = brainVendor(brain);
    if (status == 401 || status == 403 || lowered.contains("api key not valid"_L1))
        return QCoreApplication::translate("Assistant", "%1 didn't accept the API key.").arg(name);
    // The wording is tested before 429: a 429 whose message says "quota" is reported as an account
    // out of quota, not as too many requests that a short wait would cure.
    if (status == 402 || lowered.contains("credit balance"_L1) || lowered.contains("quota"_L1) ||
        lowered.contains("billing"_L1))
        return QCoreApplication::translate("Assistant", "Your %1 API account has no credit left or is over its quota.")
            .arg(name);
    if (status == 404)
        return QCoreApplication::translate("Assistant", "This model isn't open to your account. Pick another one.");
    if (status == 429)
        return QCoreApplication::translate("Assistant", "Too many requests. Wait a moment and try again.");
    if (status >= 500)
        return QCoreApplication::translate("Assistant", "%1 isn't answering right now. Try again shortly.").arg(name);
    return name + u" ("_s + QString::number(status) + u"): "_s + stringPrefix(message, 160);
}

QString failureText(Brain brain, const QString &message, const QString &key) {
    return brainVendor(brain) + u": "_s + stringPrefix(withoutKey(message, key), 160);
}

// Example: "ab" and then "c\r\nd". The first call keeps "ab"; the second finds the line feed,
// joins "abc\r", drops the CR, hands on "abc" and keeps "d" for later.
bool LineSplitter::feed(QByteArrayView bytes, const Sink &sink) {
    while (!bytes.isEmpty() && !m_stopped) {
        const qsizetype nl = bytes.indexOf('\n');
        const QByteArrayView piece = nl < 0 ? bytes : bytes.first(nl);
        if (!m_skipping) {
            // The limit covers the kept part plus the new bytes. Once it is passed, bytes are
            // dropped up to the next line feed, and squeeze() gives the memory back.
            if (m_partial.size() + piece.size() > m_max) {
                m_skipping = true;
                m_partial.clear();
                m_partial.squeeze();
            } else if (nl >= 0) {
                QByteArrayView line = piece;
                if (!m_partial.isEmpty()) {
                    m_partial.append(piece);
                    line = m_partial;
                }
                if (line.endsWith('\r'))
                    line.chop(1);
                // The view points into `bytes` or m_partial, so a sink must use or copy it before
                // returning.
                sink(line);
                m_partial.clear();
            } else {
                m_partial.append(piece);
            }
        }
        if (nl < 0)
            break;
        // The line feed just found closes an overlong line; the next one is read normally.
        m_skipping = false;
        bytes = bytes.sliced(nl + 1);
    }
    return !m_stopped;
}

void LineSplitter::finish(const Sink &sink) {
    // The rest of an overlong line is not handed on, nor is an empty last line.
    if (m_stopped || m_skipping || m_partial.isEmpty())
        return;
    QByteArrayView line = m_partial;
    if (line.endsWith('\r'))
        line.chop(1);
    sink(line);
    m_partial.clear();
}

} // namespace velmorix
