// Typed questions answered by each web brain and by the local model server, against loopback
// HTTP servers replaying the services' streams and error replies.
#include "app/core/json.h"
#include "app/core/resets.h"
#include "assistant/assistant.h"
#include "replayserver.h"
#include "testmain.h"

#include <QtCore/QElapsedTimer>

using namespace velmorix;
using namespace Qt::StringLiterals;
using platform::fake;
using test::ReplayServer;

namespace {

// The key connectBrain saves for the web brains. Some replies below echo it back inside an error
// message, so tests can check both that it is sent in the request header and that it is cut out of
// the text a person sees.
const QString secret = u"sk-test-Secret-4711"_s;

/// The answer "Merhaba dünya. Nasılsın?" in each service's event format, one line per piece.
QByteArray streamOf(Brain b, const QStringList &pieces, bool withEnd = true) {
    // Brain::apple stands for the local model server here and gets chat-completions chunks. With
    // withEnd false the stream just stops after the last piece, which lets a caller append its own
    // failure event or test a connection that closes early.
    QByteArray out;
    for (const QString &p : pieces) {
        const std::string text = p.toStdString();
        json line;
        switch (b) {
        case Brain::claude:
            out += "event: content_block_delta\n";
            line = {{"type", "content_block_delta"}, {"index", 0}, {"delta", {{"type", "text_delta"}, {"text", text}}}};
            break;
        case Brain::gpt:
            out += "event: response.output_text.delta\n";
            line = {{"type", "response.output_text.delta"}, {"delta", text}};
            break;
        case Brain::gemini:
            line = {{"candidates",
                     json::array({{{"content", {{"parts", json::array({{{"text", text}}})}, {"role", "model"}}}}})}};
            break;
        case Brain::apple:
            line = {{"choices", json::array({{{"delta", {{"content", text}}}}})}};
            break;
        }
        // The pieces end in CR LF while the end events below use a bare LF, so the reader has to
        // cope with both in one stream. dump() leaves letters such as ü as raw UTF-8, two bytes
        // that a cut can separate.
        out += "data: " + QByteArray::fromStdString(line.dump()) + "\r\n\r\n";
    }
    if (withEnd) {
        switch (b) {
        case Brain::claude:
            out += "event: message_stop\ndata: {\"type\":\"message_stop\"}\n\n";
            break;
        case Brain::gpt:
            out += "data: {\"type\":\"response.completed\"}\n\n";
            break;
        case Brain::gemini:
            out += "data: {\"candidates\":[{\"content\":{\"parts\":[]},\"finishReason\":\"STOP\"}]}\n\n";
            break;
        case Brain::apple:
            out += "data: [DONE]\n\n";
            break;
        }
    }
    return out;
}

/// The bytes cut into writes of `size`, so lines and letters are split across reads.
QList<QByteArray> cut(const QByteArray &bytes, int size) {
    // The last write holds what is left: 10 bytes with size 7 give writes of 7 and 3. An empty
    // input gives no writes at all. The size must be above zero, or the loop below would not
    // advance.
    QList<QByteArray> out;
    for (qsizetype i = 0; i < bytes.size(); i += size)
        out << bytes.mid(i, size);
    return out;
}

// Leaves the status at the Reply's own default. The small default size makes nearly every event
// line span several writes, so a reader that handled each read as whole lines would fail.
ReplayServer::Reply ok(const QByteArray &body, int size = 7) {
    ReplayServer::Reply r;
    r.pieces = cut(body, size);
    return r;
}

// The body goes out as a single piece. Extra headers are handed on as given, so a caller writes
// whole header lines with their CR LF, as the redirect test does.
ReplayServer::Reply status(int code, const QByteArray &body, const QByteArray &headers = {}) {
    ReplayServer::Reply r;
    r.status = code;
    r.pieces = {body};
    r.extraHeaders = headers;
    return r;
}

// Both halves are needed: the stream can be over while the answer is still being spoken, and
// speech can begin while the stream still runs. A wait on this straight after ask() does not pass
// too early, because ask() has already moved the state to thinking when it returns.
bool idle() { return Assistant::instance().state() == Assistant::State::idle && !Assistant::instance().streaming(); }

} // namespace

// Drives the shared Assistant through ask() and compares what it shows with what the replay server
// recorded. init() runs before each test function and each data row, so a row starts with empty
// settings and a new server, and the order of the tests does not matter.
class TestAnswers : public QObject {
    Q_OBJECT

    std::unique_ptr<ReplayServer> server;

    // Selects the brain before saving the key, since saveKey is given only the key. The local
    // brain needs none. A failed QVERIFY in here returns only from this helper: the test is marked
    // as failed, but its caller carries on.
    void connectBrain(Brain b) {
        auto &a = Assistant::instance();
        a.setBrain(b);
        if (isWeb(b)) {
            a.saveKey(secret);
            QVERIFY(a.ready());
        }
    }
    // Empty when there are no turns yet and also while the last turn is the person's own question,
    // so a wait on this text cannot mistake the question for an answer. The isEmpty() test comes
    // first because last() must not be called on an empty list.
    QString lastAnswer() const {
        const auto &t = Assistant::instance().turns();
        return t.isEmpty() || t.last().mine ? QString() : t.last().text;
    }

private Q_SLOTS:
    // The order counts: the port is written after the settings are cleared, or the clearing would
    // remove it again. The web brains are pointed at the server by the environment variable, the
    // local brain by the port setting, and both are renewed because each run has its own server.
    void init() {
        fake().reset();
        openSettingsFile()->clear();
        resetShared();
        server = std::make_unique<ReplayServer>();
        qputenv("VELMORIX_API_BASE", server->base());
        assistantSettings::localModelPort.write(server->port());
    }

    // The three web services differ in the path they are asked at and in the header that carries
    // the key. The local brain uses neither and has its own tests further down.
    void streamsGrowTheAnswer_data() {
        QTest::addColumn<QString>("brain");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("keyHeader");
        QTest::addRow("claude") << u"claude"_s << QByteArray("/v1/messages") << QByteArray("x-api-key");
        QTest::addRow("gpt") << u"gpt"_s << QByteArray("/v1/responses") << QByteArray("Authorization");
        QTest::addRow("gemini") << u"gemini"_s
                                << QByteArray("/v1beta/models/gemini-4-hydrogen:streamGenerateContent?alt=sse")
                                << QByteArray("x-goog-api-key");
    }
    void streamsGrowTheAnswer() {
        QFETCH(QString, brain);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, keyHeader);
        const Brain b = *brainCase(brain);
        connectBrain(b);
        // Lines that mean nothing are passed over.
        const QByteArray body = ": keep-alive\n\ndata: [DONE-ish]\ndata: not json\ndata: [1,2]\n" +
                                streamOf(b, {u"Merhaba "_s, u"dünya. "_s, u"Nasılsın?"_s});
        // Writes of 5 bytes split the JSON, the line ends and the two-byte letters of the answer,
        // so the text compared below is right only if bytes are gathered into whole lines before
        // they are decoded.
        server->replies = {ok(body, 5)};
        auto &a = Assistant::instance();
        QStringList seen;
        // Context object for the two connections. It is declared after `seen` and so destroyed
        // before it, which drops the connections; otherwise a later change of the turn list would
        // call a lambda that refers to a list that is gone.
        QObject scope;
        connect(a.turnList(), &QAbstractItemModel::dataChanged, &scope, [&] { seen << lastAnswer(); });
        // Both signals are watched because an answer first appears as a new row and then grows in
        // place. The question's own row can add an empty text to `seen`, as lastAnswer() gives
        // nothing for it.
        connect(a.turnList(), &QAbstractItemModel::rowsInserted, &scope, [&] { seen << lastAnswer(); });
        a.ask(u"  Selam  \n"_s);
        // ask() returns before any reply is handled; the reply arrives through the event loop that
        // the next line runs.
        QCOMPARE(a.state(), Assistant::State::thinking);
        QTRY_VERIFY(idle());
        QCOMPARE(a.error(), QString());
        QCOMPARE(a.turns().size(), 2);
        QCOMPARE(a.turns().first().text, u"Selam"_s);
        QVERIFY(a.turns().first().mine);
        QCOMPARE(lastAnswer(), u"Merhaba dünya. Nasılsın?"_s);
        seen.removeDuplicates();
        // The possible texts are the empty one, "Merhaba ", "Merhaba dünya. " and the whole
        // answer. Asking for three distinct ones leaves room for two neighbouring pieces to arrive
        // together, yet fails if the answer shows up only at its end.
        QVERIFY2(seen.size() >= 3, qPrintable(seen.join(u'|'))); // piece by piece
        QCOMPARE(server->requests.size(), 1);
        const auto &r = server->requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, path);
        // endsWith rather than equality, so that one check fits a header holding the bare key and
        // one with a scheme word before it, as Authorization has.
        QVERIFY(r.header(keyHeader).endsWith(secret.toLatin1()));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        const auto sent = json::parse(r.body.toStdString());
        // Each service nests the question differently, so the whole body is searched for it. The
        // quotes are left out because the trimming is already checked on the turn itself.
        QVERIFY(sent.dump().find("Selam") != std::string::npos);
    }

    void endings_data() {
        QTest::addColumn<QString>("brain");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("answer"); // what stays; empty: the question is gone too
        // A stream with text but no end event. The rows that append a failure to it expect both
        // the error and the text received so far: an answer that has begun is kept.
        const QByteArray half = streamOf(Brain::claude, {u"Half an "_s}, false);
        QTest::addRow("claude refusal")
            << u"claude"_s << half + "data: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"refusal\"}}\n"
            << u"Claude declined to answer this."_s << u"Half an "_s;
        QTest::addRow("claude max tokens")
            << u"claude"_s << half + "data: {\"type\":\"message_delta\",\"delta\":{\"stop_reason\":\"max_tokens\"}}\n"
            << u"The answer was cut short."_s << u"Half an "_s;
        // The service repeats the key in its message. The expected error ends in the space that
        // stood before the key, so the key is cut out and the rest is left as it was.
        QTest::addRow("error mid-stream, key echoed")
            << u"claude"_s
            << half + "data: {\"type\":\"error\",\"error\":{\"message\":\"Overloaded " + secret.toLatin1() + "\"}}\n"
            << u"Anthropic: Overloaded "_s << u"Half an "_s;
        QTest::addRow("gpt failed")
            << u"gpt"_s
            << QByteArray("data: {\"type\":\"response.failed\",\"response\":{\"error\":{\"message\":\"nope\"}}}\n")
            << u"OpenAI: nope"_s << QString();
        // Blocked before a word was said, so there is an error and no answer, and the question
        // goes as well.
        QTest::addRow("gemini blocked") << u"gemini"_s
                                        << QByteArray("data: {\"promptFeedback\":{\"blockReason\":\"OTHER\"}}\n")
                                        << u"Gemini declined to answer this."_s << QString();
        // A connection that closes after some text, without the service's end event, counts as a
        // complete answer and not as an error.
        QTest::addRow("no end event") << u"gpt"_s << streamOf(Brain::gpt, {u"Ends "_s, u"anyway."_s}, false)
                                      << QString() << u"Ends anyway."_s;
        // The opposite case: the end event arrives properly but no text came before it, and that
        // is an error.
        QTest::addRow("nothing said") << u"gemini"_s << streamOf(Brain::gemini, {}) << u"No answer came back."_s
                                      << QString();
        // The only line has no line feed, so it is still in the reader's buffer when the
        // connection closes and has to be handled then, or "Hi" would be lost.
        QTest::addRow("last line without line feed")
            << u"gpt"_s << QByteArray("data: {\"type\":\"response.output_text.delta\",\"delta\":\"Hi\"}") << QString()
            << u"Hi"_s;
    }
    void endings() {
        QFETCH(QString, brain);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, answer);
        connectBrain(*brainCase(brain));
        server->replies = {ok(body)};
        auto &a = Assistant::instance();
        a.ask(u"Question"_s);
        QTRY_VERIFY(idle());
        QCOMPARE(a.error(), error);
        QVERIFY(!a.error().contains(secret));
        if (answer.isEmpty()) {
            QVERIFY(a.turns().isEmpty()); // the unanswered question is taken back
        } else {
            // The question and its answer, even where an error is shown beside them.
            QCOMPARE(a.turns().size(), 2);
            QCOMPARE(lastAnswer(), answer);
        }
    }

    void statuses_data() {
        QTest::addColumn<QString>("brain");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // A message of 30,000 letters. Its row expects the bare "Anthropic (400): ", so the text
        // of a body this large is not shown.
        const QByteArray big = "{\"error\":{\"message\":\"" + QByteArray(30'000, 'q') + "\"}}";
        QTest::addRow("400 message") << u"claude"_s << 400 << QByteArray(R"({"error":{"message":"Bad thing"}})")
                                     << u"Anthropic (400): Bad thing"_s;
        // Valid JSON whose message is not a string: the prefix with the code remains and the text
        // after it is empty.
        QTest::addRow("400 message an object")
            << u"claude"_s << 400 << QByteArray(R"({"error":{"message":{"a":1}}})") << u"Anthropic (400): "_s;
        // The error object may come wrapped in an array. This is also a 400 that has to end in the
        // same words as a 401 or 403, so the code alone does not decide the text.
        QTest::addRow("400 array body") << u"gemini"_s << 400
                                        << QByteArray(R"([{"error":{"code":400,"message":"API key not valid."}}])")
                                        << u"Google didn't accept the API key."_s;
        QTest::addRow("400 key echoed") << u"gpt"_s << 400
                                        << QByteArray("{\"error\":{\"message\":\"Incorrect key " + secret.toLatin1() +
                                                      "\"}}")
                                        << u"OpenAI (400): Incorrect key "_s;
        // From here to the 503 row the bodies hold nothing to quote, so the texts come from the
        // status code and the service's name alone.
        QTest::addRow("401") << u"gpt"_s << 401 << QByteArray("{}") << u"OpenAI didn't accept the API key."_s;
        QTest::addRow("402") << u"claude"_s << 402 << QByteArray()
                             << u"Your Anthropic API account has no credit left or is over its quota."_s;
        QTest::addRow("403") << u"gemini"_s << 403 << QByteArray() << u"Google didn't accept the API key."_s;
        QTest::addRow("404") << u"gpt"_s << 404 << QByteArray()
                             << u"This model isn't open to your account. Pick another one."_s;
        QTest::addRow("429") << u"gemini"_s << 429 << QByteArray()
                             << u"Too many requests. Wait a moment and try again."_s;
        QTest::addRow("500") << u"gpt"_s << 500 << QByteArray()
                             << u"OpenAI isn't answering right now. Try again shortly."_s;
        QTest::addRow("503") << u"gemini"_s << 503 << QByteArray()
                             << u"Google isn't answering right now. Try again shortly."_s;
        QTest::addRow("400 over 20 KB") << u"claude"_s << 400 << big << u"Anthropic (400): "_s;
    }
    void statuses() {
        QFETCH(QString, brain);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        connectBrain(*brainCase(brain));
        server->replies = {status(code, body)};
        auto &a = Assistant::instance();
        a.ask(u"Question"_s);
        QTRY_VERIFY(idle());
        QCOMPARE(a.error(), error);
        // With an error status no answer has begun, so the question is taken back in every row,
        // just as for a stream that fails before its first text.
        QVERIFY(a.turns().isEmpty());
    }

    void redirectIsNeverFollowed_data() {
        QTest::addColumn<int>("code");
        QTest::addRow("301") << 301;
        QTest::addRow("307") << 307;
    }
    // A client that follows a 307 repeats the POST with its body, which would hand the question to
    // another host; a 301 is commonly followed with a GET. Either one would show up in the
    // requests of `elsewhere`.
    void redirectIsNeverFollowed() {
        QFETCH(int, code);
        ReplayServer elsewhere;
        connectBrain(Brain::claude);
        server->replies = {status(code, {}, "Location: " + elsewhere.base() + "/steal\r\n")};
        auto &a = Assistant::instance();
        a.ask(u"Question"_s);
        QTRY_VERIFY(idle());
        // The redirect is reported like any other unexpected status, with no text after the colon
        // as the body is empty: "Anthropic (307): ".
        QCOMPARE(a.error(), u"Anthropic ("_s + QString::number(code) + u"): "_s);
        // Runs the event loop a little longer, so that a redirect followed late would still be
        // counted below.
        QTest::qWait(100);
        QCOMPARE(elsewhere.requests.size(), 0);
        QCOMPARE(server->requests.size(), 1);
    }

    void sentencesAreSpokenWhileTheAnswerStreams() {
        connectBrain(Brain::gemini);
        auto &speaker = fake().speaker;
        // Utterances now end only when the test calls finish(), which holds the queue still long
        // enough to look at it.
        speaker.autoFinish = false;
        auto &a = Assistant::instance();
        auto reply = ok({});
        // The cuts fall inside words. "One." is complete in the first piece, "Tw" and "o." make
        // "Two." in the second, and "Three" has no full stop, so it can be handed over only when
        // the stream ends.
        reply.pieces = {streamOf(Brain::gemini, {u"One. Tw"_s}, false), streamOf(Brain::gemini, {u"o. Thr"_s}, false),
                        streamOf(Brain::gemini, {u"ee"_s})};
        // The gap keeps the stream open long enough to see that the first sentence is spoken
        // before the last piece has arrived.
        reply.gapMs = 150;
        server->replies = {reply};
        a.ask(u"Count"_s);
        QTRY_COMPARE(speaker.said, QStringList{u"One."_s});
        QCOMPARE(a.state(), Assistant::State::speaking); // still streaming
        QVERIFY(a.streaming());
        QTRY_VERIFY(!a.streaming());
        // One utterance at a time: the rest wait in the queue.
        QCOMPARE(a.mouth().waiting(), 3);
        QCOMPARE(speaker.said, QStringList{u"One."_s});
        QCOMPARE(a.state(), Assistant::State::speaking);
        // Each finish() ends one utterance and starts the next. Two calls bring up "Three", which
        // is still being spoken; the third call leaves nothing to say, and only then does the
        // state go back to idle.
        QVERIFY(speaker.finish());
        QVERIFY(speaker.finish());
        QCOMPARE(speaker.said, (QStringList{u"One."_s, u"Two."_s, u"Three"_s}));
        QCOMPARE(a.state(), Assistant::State::speaking);
        QVERIFY(speaker.finish());
        QTRY_COMPARE(a.state(), Assistant::State::idle);
        // Silent: nothing is handed over.
        a.setSpoken(false);
        server->replies = {ok(streamOf(Brain::gemini, {u"Quiet answer. Yes."_s}))};
        a.ask(u"Again"_s);
        QTRY_VERIFY(idle());
        // Still the three utterances from the first answer.
        QCOMPARE(speaker.said.size(), 3);
    }

    void replyThatIsNotHttp() {
        connectBrain(Brain::claude);
        ReplayServer::Reply garbage;
        garbage.raw = "SSH-2.0-OpenSSH_9.2\r\n\r\n";
        server->replies = {garbage};
        auto &a = Assistant::instance();
        a.ask(u"Question"_s);
        QTRY_VERIFY(idle());
        // The HTTP client cannot tell a peer that spoke no HTTP from one that hung up.
        QCOMPARE(a.error(), u"No connection."_s);
        QVERIFY(a.turns().isEmpty());
    }

    void resetMidStreamDropsTheRest() {
        connectBrain(Brain::gpt);
        auto reply = ok(streamOf(Brain::gpt, {u"First. "_s, u"Second. "_s, u"Third."_s}), 1000);
        // Both streams are shorter than 1000 bytes, so each is one write: "First. " arrives alone
        // and the rest follows 300 ms later, which leaves time to reset in between.
        reply.pieces = cut(streamOf(Brain::gpt, {u"First. "_s}, false), 1000) +
                       cut(streamOf(Brain::gpt, {u"Second. "_s, u"Third."_s}), 1000);
        reply.gapMs = 300;
        server->replies = {reply};
        auto &a = Assistant::instance();
        a.ask(u"Count"_s);
        QTRY_COMPARE(lastAnswer(), u"First. "_s);
        a.reset();
        // Checked without waiting: reset() itself ends the answer, not the later close of the
        // connection.
        QVERIFY(idle());
        // Well past the 300 ms gap, so the second write has had its chance to change the turns.
        QTest::qWait(800);
        QCOMPARE(lastAnswer(), u"First. "_s);
        QCOMPARE(a.error(), QString());
        QCOMPARE(a.turns().size(), 2); // the partial answer stays
        // The late end of the old stream changes nothing either.
        const auto late = a.ticket() - 1;
        // Row 1 is the partial answer, after the question in row 0. The two calls below therefore
        // aim at a turn that exists, and only their outdated ticket keeps them from changing it.
        std::optional<int> index = 1;
        QString tail;
        a.addTurn(u"late"_s, late, index, false, tail);
        a.failAnswer(late, index, u"late failure"_s);
        QCOMPARE(lastAnswer(), u"First. "_s);
        QCOMPARE(a.error(), QString());
    }

    void manyTinyPieces() {
        connectBrain(Brain::gpt);
        QByteArray body;
        const QByteArray line = "data: {\"type\":\"response.output_text.delta\",\"delta\":\"a\"}\n";
        // A line is 56 bytes, so the body comes to about 5.6 MB, reserved at once.
        body.reserve(line.size() * 100'000);
        for (int i = 0; i < 100'000; ++i)
            body += line;
        body += "data: {\"type\":\"response.completed\"}\n";
        // Writes of 64 KB hold about 1,170 events each, which makes 86 writes in all. Many events
        // thus wait in the buffer at once, and the cost of taking lines off its front shows up
        // here.
        server->replies = {ok(body, 64 * 1024)};
        // Without pauses between the writes, the time printed below is mostly that of the work
        // itself.
        server->replies.first().gapMs = 0;
        QElapsedTimer t;
        t.start();
        auto &a = Assistant::instance();
        a.ask(u"Many"_s);
        // The only limit on speed is this timeout; the time measured is printed and not checked.
        QTRY_VERIFY_WITH_TIMEOUT(idle(), 30000);
        QCOMPARE(lastAnswer().size(), 100'000);
        qInfo("100000 pieces in %lld ms", qint64(t.elapsed()));
    }

    void historyKeepsItsLimits() {
        connectBrain(Brain::claude);
        // One reply has to serve all 26 questions of this test.
        server->replies = {ok(streamOf(Brain::claude, {u"Ok."_s}), 1000)};
        auto &a = Assistant::instance();
        for (int i = 0; i < 25; ++i) {
            a.ask(u"Q"_s + QString::number(i));
            // The limit is applied when a question is added, so it holds here, before the answer
            // makes it one more.
            QVERIFY(a.turns().size() <= 40);
            QTRY_VERIFY(idle());
        }
        QCOMPARE(a.turns().size(), 41); // the answer comes after the question was counted
        a.ask(u"Q25"_s);
        // The 41 turns and the new question make 42, so two have to go: the answer to Q4 and then
        // Q5. The list now starts with the answer to Q5.
        QCOMPARE(a.turns().size(), 40);
        QCOMPARE(a.turns().first().text, u"Ok."_s); // the oldest question went first
        QTRY_VERIFY(idle());
        // The last 20 turns begin with an answer: the history starts at the question after it.
        const auto sent = json::parse(server->requests.last().body.toStdString())["messages"];
        // The last 20 turns are the answer to Q15, the nine pairs from Q16 to Q24, and Q25.
        // Without the leading answer that leaves 1 + 18 = 19 messages, from Q16 at index 0 to Q25
        // at index 18.
        QCOMPARE(int(sent.size()), 19);
        QCOMPARE(sent[0]["role"].get<std::string>(), std::string("user"));
        QCOMPARE(sent[0]["content"].get<std::string>(), std::string("Q16"));
        QCOMPARE(sent[18]["content"].get<std::string>(), std::string("Q25"));
    }

    void notReadyDoesNothing() {
        auto &a = Assistant::instance();
        a.setBrain(Brain::gemini);
        QVERIFY(!a.ready());
        a.ask(u"Hello"_s);
        QVERIFY(a.turns().isEmpty());
        QCOMPARE(a.state(), Assistant::State::idle);
        // Asking a brain that is not ready is ignored silently; it does not count as a failed
        // answer.
        QCOMPARE(a.error(), QString());
        // Consent without a key is not enough either.
        assistantSettings::consent.member(u"gemini"_s).write(true);
        // The consent was written straight into the settings, so readiness is worked out again
        // here and the check below does not rest on an earlier result.
        a.updateReady();
        QVERIFY(!a.ready());
        // Blank questions are ignored even when ready.
        connectBrain(Brain::gemini);
        a.ask(u" \n\t "_s);
        QVERIFY(a.turns().isEmpty());
        // Covers the whole test: neither the question asked too early nor the blank one reached
        // the server.
        QCOMPARE(server->requests.size(), 0);
    }

    void localBrainAnswers() {
        connectBrain(Brain::apple);
        QVERIFY(Assistant::instance().ready());
        ReplayServer::Reply listing = status(200, R"({"object":"list","data":[{"id":"llama3.2"},{"id":"other"}]})");
        // The replies are used in order. No model is named in the settings, so the list of models
        // is asked for first, and the first id in it, "llama3.2", is the one used for the
        // question.
        server->replies = {listing, ok(streamOf(Brain::apple, {u"Hello"_s, u" there."_s}), 9)};
        auto &a = Assistant::instance();
        a.ask(u"Hi"_s);
        QTRY_VERIFY(idle());
        QCOMPARE(a.error(), QString());
        QCOMPARE(lastAnswer(), u"Hello there."_s);
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(server->requests[0].path, QByteArray("/v1/models"));
        QCOMPARE(server->requests[1].path, QByteArray("/v1/chat/completions"));
        const auto sent = json::parse(server->requests[1].body.toStdString());
        QCOMPARE(sent["model"].get<std::string>(), std::string("llama3.2"));
        QVERIFY(sent["stream"].get<bool>());
        // Message 0 holds the instructions and the talk so far, message 1 the question. The
        // question is also the last line of that talk, as the check below shows.
        QCOMPARE(sent["messages"][1]["content"].get<std::string>(), std::string("Hi"));
        QVERIFY(QString::fromStdString(sent["messages"][0]["content"].get<std::string>())
                    .endsWith(u"\nThe talk so far:\nPerson: Hi"_s));
        // A model named in the settings is asked without the listing.
        assistantSettings::localModel.write(u"mistral"_s);
        server->replies = {ok(streamOf(Brain::apple, {u"Yes."_s}))};
        // Cleared so that index 0 below is the first request of the second question.
        server->requests.clear();
        a.ask(u"Again?"_s);
        QTRY_VERIFY(idle());
        QCOMPARE(server->requests.size(), 1);
        QCOMPARE(json::parse(server->requests[0].body.toStdString())["model"].get<std::string>(),
                 std::string("mistral"));
    }

    void localBrainFailures_data() {
        // Any other value is sent as the HTTP status of the reply.
        QTest::addColumn<int>("code"); // 0: nobody listens
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString missing = u"Start a language-model server on this computer, or pick another assistant."_s;
        const QString failed = u"The model on this computer couldn't answer this. Try another assistant."_s;
        QTest::addRow("refused") << 0 << QByteArray() << missing;
        QTest::addRow("http error") << 500 << QByteArray("{}") << failed;
        QTest::addRow("error in the stream")
            << 200 << QByteArray("data: {\"error\":{\"message\":\"oom\"}}\n") << failed;
    }
    void localBrainFailures() {
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        connectBrain(Brain::apple);
        // With a model named, the list of models is not asked for, and the scripted reply goes to
        // the question itself.
        assistantSettings::localModel.write(u"m"_s);
        if (code == 0) {
            // Read before the server is destroyed, since the port is needed after it is gone.
            // `server` then stays null until the next init().
            const quint16 port = server->port();
            server.reset(); // nothing listens on the port now
            assistantSettings::localModelPort.write(port);
        } else {
            server->replies = {status(code, body)};
        }
        auto &a = Assistant::instance();
        a.ask(u"Hi"_s);
        QTRY_VERIFY(idle());
        QCOMPARE(a.error(), error);
        QVERIFY(a.turns().isEmpty());
    }
};

VELMORIX_TEST_MAIN(TestAnswers)
#include "tst_answers.moc"
