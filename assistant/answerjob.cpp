/*
 * Runs one question to its end: posts the request, cuts the reply into lines, turns each line into
 * an event and passes text, the end or a failure to the assistant with the job's ticket.
 * startWeb() posts at once; startLocal() may first list the server's models to find a name. Both
 * meet in send(), whose reply drives readSome() and replyFinished(). end() and fail() go through
 * cancel(), which sets m_over, and the reading methods return early after that. m_index and m_tail
 * are the assistant's bookkeeping and merely live here between pieces.
 */
#include "assistant/answerjob.h"

#include "assistant/assistant.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

constexpr qsizetype maxErrorBodyBytes = Assistant::maxErrorBody;

QString noConnection() { return QCoreApplication::translate("Assistant", "No connection."); }
QString localMissing() {
    return QCoreApplication::translate("Assistant",
                                       "Start a language-model server on this computer, or pick another assistant.");
}
QString localFailed() {
    return QCoreApplication::translate("Assistant",
                                       "The model on this computer couldn't answer this. Try another assistant.");
}
} // namespace

AnswerJob::AnswerJob(Assistant &assistant, QNetworkAccessManager &network, qint64 ticket, Brain brain, bool speakAlong)
    : m_assistant(assistant), m_network(network), m_ticket(ticket), m_brain(brain), m_speakAlong(speakAlong) {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { fail(noConnection()); });
}

AnswerJob::~AnswerJob() { dropReply(); }

void AnswerJob::startWeb(const WebRequest &request, const QString &key) {
    m_key = key;
    // Not restarted as data arrives, so it limits the whole answer, not the gap between pieces.
    m_timeout.start(requestTimeoutMs);
    send(networkRequest(request), request.body);
}

void AnswerJob::startLocal(const QString &model, const QString &instructions, const QString &prompt) {
    m_local = true;
    m_instructions = instructions;
    m_prompt = prompt;
    if (!model.isEmpty())
        return askLocal(model);
    m_listing = true;
    QNetworkRequest listing(localServer().resolved(QUrl(u"/v1/models"_s)));
    listing.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    listing.setTransferTimeout(10'000);
    m_reply = m_network.get(listing);
    connect(m_reply, &QNetworkReply::finished, this, [this] {
        QNetworkReply *reply = m_reply;
        const bool ok = reply->error() == QNetworkReply::NoError;
        // Read before dropReply() lets the reply go; at most 1 MiB of the list is taken.
        const QByteArray listed = ok ? reply->read(1 << 20) : QByteArray();
        const bool refused = reply->error() == QNetworkReply::ConnectionRefusedError;
        dropReply();
        m_listing = false;
        const auto model = firstListedModel(listed);
        // A refused connection means no server runs; a good reply without a model is told the same
        // way. Other errors count as a failure of the server.
        if (!model)
            return fail(refused || ok ? localMissing() : localFailed());
        askLocal(*model);
    });
}

void AnswerJob::askLocal(const QString &model) {
    QNetworkRequest request(localServer().resolved(QUrl(u"/v1/chat/completions"_s)));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    send(request, localRequestBody(model, m_instructions, m_prompt));
}

void AnswerJob::send(const QNetworkRequest &request, const QByteArray &body) {
    m_reply = m_network.post(request, body);
    connect(m_reply, &QNetworkReply::readyRead, this, &AnswerJob::readSome);
    connect(m_reply, &QNetworkReply::finished, this, &AnswerJob::replyFinished);
}

void AnswerJob::cancel() {
    m_over = true;
    m_lines.stop();
    m_timeout.stop();
    dropReply();
}

void AnswerJob::dropReply() {
    if (!m_reply)
        return;
    // The member is cleared and the signals are cut before abort(), which can emit finished at
    // once and would otherwise re-enter replyFinished(). deleteLater() is needed because this can
    // run inside one of the reply's own signals.
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void AnswerJob::readSome() {
    if (m_over || !m_reply)
        return;
    // 0 stands for a reply without an HTTP status, so its bytes are kept as an error body too.
    if (m_status < 0) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        m_status = status.isValid() ? status.toInt() : 0;
    }
    if (m_status != 200) {
        // An error reply: only its first bytes, which hold the service's message, are kept.
        m_errorBody += m_reply->read(maxErrorBodyBytes - m_errorBody.size());
        // Ends early once the buffer is full; fail() then aborts the rest of the reply.
        if (m_errorBody.size() >= maxErrorBodyBytes)
            replyFinished();
        return;
    }
    // A line can end the job and clear m_reply, so both are tested again before each read.
    while (!m_over && m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray bytes = m_reply->read(64 * 1024);
        m_lines.feed(bytes, [this](QByteArrayView l) { line(l); });
    }
}

void AnswerJob::replyFinished() {
    if (m_over || !m_reply)
        return;
    QNetworkReply *reply = m_reply;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A reply without a body may finish with no readyRead, so the status may still be unread here.
    if (statusAttribute.isValid() && m_status < 0)
        m_status = statusAttribute.toInt();
    if (!statusAttribute.isValid()) {
        // No HTTP reply at all: the connection failed, or the peer spoke something else.
        const auto error = reply->error();
        if (m_local)
            return fail(error == QNetworkReply::ConnectionRefusedError ? localMissing() : localFailed());
        if (error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError)
            return fail(errorMessage(m_brain, 0, m_errorBody, m_key));
        return fail(noConnection());
    }
    if (m_status != 200) {
        if (m_errorBody.size() < maxErrorBodyBytes)
            m_errorBody += reply->read(maxErrorBodyBytes - m_errorBody.size());
        if (m_local)
            return fail(localFailed());
        return fail(errorMessage(m_brain, m_status, m_errorBody.left(maxErrorBodyBytes), m_key));
    }
    // Takes what is still buffered; a done or failure event in it ends the job here.
    readSome();
    if (m_over)
        return;
    if (reply->error() != QNetworkReply::NoError)
        return fail(m_local ? localFailed() : noConnection());
    // The last line may lack its line feed. A stream that closes without an error and without a
    // done event also counts as ended.
    m_lines.finish([this](QByteArrayView l) { line(l); });
    if (!m_over)
        end();
}

void AnswerJob::line(QByteArrayView text) {
    if (m_over)
        return;
    if (m_local) {
        const auto event = parseLocalEvent(text);
        if (!event)
            return;
        switch (event->kind) {
        case LocalEvent::Kind::piece:
            // Snapshots takes the whole text so far, so the new piece is first joined to the
            // stored text; no result means nothing to add.
            if (const auto piece = m_snapshots.next(m_snapshots.text() + event->text))
                m_assistant.addTurn(*piece, m_ticket, m_index, m_speakAlong, m_tail);
            return;
        case LocalEvent::Kind::done:
            return end();
        case LocalEvent::Kind::failure:
            return fail(localFailed());
        }
        return;
    }
    const auto event = parseEvent(m_brain, text);
    if (!event)
        return;
    switch (event->kind) {
    case StreamEvent::Kind::text:
        m_assistant.addTurn(event->text, m_ticket, m_index, m_speakAlong, m_tail);
        return;
    case StreamEvent::Kind::failure:
        return fail(failureText(m_brain, event->text, m_key));
    case StreamEvent::Kind::refused:
        return fail(QCoreApplication::translate("Assistant", "%1 declined to answer this.").arg(brainTitle(m_brain)));
    case StreamEvent::Kind::cutShort:
        return fail(QCoreApplication::translate("Assistant", "The answer was cut short."));
    case StreamEvent::Kind::done:
        return end();
    }
}

void AnswerJob::end() {
    if (m_over)
        return;
    // cancel() comes first: finishAnswer() may start listening again, which resets the assistant
    // and cancels this same job. The job survives until the event loop because the assistant uses
    // deleteLater().
    cancel();
    m_assistant.finishAnswer(m_ticket, m_index, m_speakAlong, m_tail);
}

void AnswerJob::fail(const QString &text) {
    if (m_over)
        return;
    cancel();
    m_assistant.failAnswer(m_ticket, m_index, text);
}

} // namespace velmorix
