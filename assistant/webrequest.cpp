/*
 * Builds the streaming HTTP request for each web brain. buildRequest first refuses unusable input,
 * then fills path, headers and JSON body in the shape the chosen service expects, and puts the
 * path behind the address from serviceBase. networkRequest turns the result into Qt's form.
 * Nothing is sent here, and no state is kept between calls apart from the environment variable,
 * which is read anew each time.
 */
#include "assistant/webrequest.h"

#include "app/core/json.h"

#include <QtCore/QRegularExpression>
#include <QtNetwork/QNetworkRequest>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

std::string utf8(const QString &text) { return text.toStdString(); }

/// A model id goes unescaped into the path: only the characters a path segment takes as they are.
bool pathSafe(const QString &model) {
    // The pattern has no slash, question mark or percent sign, so an id such as "a/b" is refused
    // instead of changing the path or the query.
    static const QRegularExpression safe(u"^[A-Za-z0-9._~-]+$"_s);
    return safe.match(model).hasMatch();
}

} // namespace

QUrl serviceBase(Brain brain) {
    static const QRegularExpression loopback(u"^http://127\\.0\\.0\\.1:([0-9]{1,5})$"_s);
    const QString override = qEnvironmentVariable("VELMORIX_API_BASE");
    // Five digits can still exceed a port's range: 99999 matches the pattern but fails the check,
    // as does 0. A value that fails is ignored and the service's own host is used.
    if (const auto m = loopback.match(override);
        m.hasMatch() && m.captured(1).toInt() > 0 && m.captured(1).toInt() < 65536)
        return QUrl(override);
    switch (brain) {
    case Brain::claude:
        return QUrl(u"https://api.anthropic.com"_s);
    case Brain::gpt:
        return QUrl(u"https://api.openai.com"_s);
    case Brain::gemini:
        return QUrl(u"https://generativelanguage.googleapis.com"_s);
    case Brain::apple:
        break;
    }
    return {};
}

std::optional<WebRequest> buildRequest(Brain brain, const QString &model, const QString &key, const QString &system,
                                       const QList<Turn> &history) {
    // keyRefusal returns a text when it objects to the key, so an empty one means the key may be
    // used.
    if (!isWeb(brain) || !pathSafe(model) || key.isEmpty() || !keyRefusal(key).isEmpty())
        return std::nullopt;
    const QByteArray keyBytes = key.toLatin1();
    WebRequest r;
    QString path;
    ordered_json body = ordered_json::object();
    switch (brain) {
    case Brain::claude: {
        // Decides two things that belong together: the beta header here and the "fallbacks" field
        // below. Both are left out for a haiku model, so change them as a pair.
        const bool haiku = model.contains(u"haiku"_s);
        path = u"/v1/messages"_s;
        r.headers = {{"x-api-key", keyBytes}, {"anthropic-version", "2026-10-21"}};
        if (!haiku)
            r.headers.append(std::pair<QByteArray, QByteArray>("anthropic-beta", "server-side-fallback-2026-07-01"));
        body["model"] = utf8(model);
        body["max_tokens"] = 16000;
        body["stream"] = true;
        body["system"] = utf8(system);
        body["thinking"] = ordered_json{{"type", "adaptive"}};
        body["output_config"] = ordered_json{{"effort", "low"}};
        auto messages = ordered_json::array();
        for (const Turn &t : history)
            messages.push_back(ordered_json{{"role", t.mine ? "user" : "assistant"}, {"content", utf8(t.text)}});
        body["messages"] = std::move(messages);
        if (!haiku)
            body["fallbacks"] = "default";
        break;
    }
    case Brain::gpt: {
        path = u"/v1/responses"_s;
        r.headers = {{"Authorization", "Bearer " + keyBytes}};
        body["model"] = utf8(model);
        body["instructions"] = utf8(system);
        body["stream"] = true;
        // Asks the service not to keep the response for later retrieval, so the whole history is
        // sent again with each question.
        body["store"] = false;
        body["reasoning"] = ordered_json{{"effort", "low"}};
        auto input = ordered_json::array();
        for (const Turn &t : history)
            input.push_back(ordered_json{{"role", t.mine ? "user" : "assistant"}, {"content", utf8(t.text)}});
        body["input"] = std::move(input);
        break;
    }
    case Brain::gemini: {
        // The model is part of the path here, not a body field, which is why pathSafe must have
        // passed. `alt=sse` asks for the stream as server-sent events; the key travels in a header
        // and stays out of the URL.
        path = u"/v1beta/models/"_s + model + u":streamGenerateContent?alt=sse"_s;
        r.headers = {{"x-goog-api-key", keyBytes}};
        body["systemInstruction"] =
            ordered_json{{"parts", ordered_json::array({ordered_json{{"text", utf8(system)}}})}};
        auto contents = ordered_json::array();
        // This service calls the answering side "model" where the other two say "assistant", and
        // wraps each text in a list of parts.
        for (const Turn &t : history)
            contents.push_back(ordered_json{{"role", t.mine ? "user" : "model"},
                                            {"parts", ordered_json::array({ordered_json{{"text", utf8(t.text)}}})}});
        body["contents"] = std::move(contents);
        break;
    }
    case Brain::apple:
        return std::nullopt;
    }
    // Strict parsing makes a malformed address invalid instead of having Qt repair it, and the
    // check below then gives no request.
    r.url = QUrl(serviceBase(brain).toString() + path, QUrl::StrictMode);
    if (!r.url.isValid())
        return std::nullopt;
    // Invalid UTF-8 in a turn is replaced by a substitute character; the default handler would
    // throw.
    r.body = QByteArray::fromStdString(body.dump(-1, ' ', false, ordered_json::error_handler_t::replace));
    // Added after the switch because each case assigns the whole header list and would overwrite
    // it.
    r.headers.prepend({"Content-Type", "application/json"});
    return r;
}

// Carries only the address and the headers; the caller has to pass `request.body` itself when it
// posts.
QNetworkRequest networkRequest(const WebRequest &request) {
    QNetworkRequest n(request.url);
    n.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : request.headers)
        n.setRawHeader(name, value);
    return n;
}

} // namespace velmorix
