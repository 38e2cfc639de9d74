// The meaning of each line of the services' answer streams, the texts of their HTTP errors, the
// system prompt and the line splitting the stream is read with.
#include "assistant/answerstream.h"
#include "testmain.h"

using namespace velmorix;
using namespace Qt::StringLiterals;
using K = StreamEvent::Kind;

// Lets an optional event be a test column; an empty optional is the expected value of lines that
// mean nothing.
Q_DECLARE_METATYPE(std::optional<StreamEvent>)

namespace {
// Returns the optional rather than the bare event because Qt Test checks that the type of each
// value put in a row matches its column.
std::optional<StreamEvent> ev(K kind, const QString &text = {}) { return StreamEvent{kind, text}; }
} // namespace

// Everything here runs on fixed bytes and strings, without a network. The first table gives one
// stream line and the brain it came from, the second an HTTP status and body; the remaining cases
// call their functions directly.
class TestStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("brain");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<StreamEvent>>("expected");
        const std::optional<StreamEvent> none;
        QTest::addRow("claude stop") << u"claude"_s << QByteArray(R"(data: {"type":"message_stop"})") << ev(K::done);
        // Event types are read by the rules of the brain that was asked, so another service's end
        // event means nothing here.
        QTest::addRow("gpt ignores claude stop") << u"gpt"_s << QByteArray(R"(data: {"type":"message_stop"})") << none;
        // Only data lines are read. The event name can be skipped because the JSON on the data
        // line repeats it as its type.
        QTest::addRow("event line") << u"claude"_s << QByteArray("event: message_stop") << none;
        QTest::addRow("comment") << u"gpt"_s << QByteArray(": ping") << none;
        // Not JSON, so it is passed over; for gpt, done comes from response.completed.
        QTest::addRow("end marker") << u"gpt"_s << QByteArray("data: [DONE]") << none;
        // A stream line must hold an object. An array is passed over here, although errorMessage
        // does look inside one.
        QTest::addRow("json array") << u"gemini"_s << QByteArray(R"(data: [{"candidates":[]}])") << none;
        QTest::addRow("not json") << u"claude"_s << QByteArray("data: {oops") << none;
        // The space after "data:" is optional, and an error object is recognised for this brain as
        // well as for claude and gemini in the rows below.
        QTest::addRow("error, no blank, apple")
            << u"apple"_s << QByteArray(R"(data:{"error":{"message":"Overloaded"}})")
            << ev(K::failure, u"Overloaded"_s);
        QTest::addRow("error, no blank, claude")
            << u"claude"_s << QByteArray(R"(data:{"error":{"message":"Overloaded"}})")
            << ev(K::failure, u"Overloaded"_s);
        // Still a failure, with empty text: a missing message must not make the error itself go
        // unnoticed.
        QTest::addRow("error without message")
            << u"gemini"_s << QByteArray(R"(data: {"error":{"code":1}})") << ev(K::failure);
        QTest::addRow("claude text")
            << u"claude"_s
            << QByteArray(R"(data: {"type":"content_block_delta","delta":{"type":"text_delta","text":"Hi "}})")
            << ev(K::text, u"Hi "_s);
        QTest::addRow("claude thinking")
            << u"claude"_s
            << QByteArray(R"(data: {"type":"content_block_delta","delta":{"type":"thinking_delta","thinking":"x"}})")
            << none;
        QTest::addRow("claude refusal") << u"claude"_s
                                        << QByteArray(
                                               R"(data: {"type":"message_delta","delta":{"stop_reason":"refusal"}})")
                                        << ev(K::refused);
        QTest::addRow("claude max tokens")
            << u"claude"_s << QByteArray(R"(data: {"type":"message_delta","delta":{"stop_reason":"max_tokens"}})")
            << ev(K::cutShort);
        // A normal stop reason gives no event, because message_stop follows it and brings done.
        // Only reasons that change the outcome, such as refusal or max_tokens, are reported from
        // this line.
        QTest::addRow("claude end turn") << u"claude"_s
                                         << QByteArray(
                                                R"(data: {"type":"message_delta","delta":{"stop_reason":"end_turn"}})")
                                         << none;
        QTest::addRow("gpt delta") << u"gpt"_s
                                   << QByteArray(R"(data: {"type":"response.output_text.delta","delta":"Sa"})")
                                   << ev(K::text, u"Sa"_s);
        // The words of a refusal arrive as deltas and are passed on as ordinary text, not as a
        // refused event.
        QTest::addRow("gpt refusal delta")
            << u"gpt"_s << QByteArray(R"(data: {"type":"response.refusal.delta","delta":"No."})")
            << ev(K::text, u"No."_s);
        // A delta event without its delta is a text event with nothing in it, neither a failure
        // nor a skipped line.
        QTest::addRow("gpt delta missing")
            << u"gpt"_s << QByteArray(R"(data: {"type":"response.output_text.delta"})") << ev(K::text);
        QTest::addRow("gpt completed") << u"gpt"_s << QByteArray(R"(data: {"type":"response.completed"})")
                                       << ev(K::done);
        QTest::addRow("gpt incomplete") << u"gpt"_s << QByteArray(R"(data: {"type":"response.incomplete"})")
                                        << ev(K::cutShort);
        // The message is nested in response.error here, but sits at the top level in the plain
        // error event of the next row.
        QTest::addRow("gpt failed")
            << u"gpt"_s << QByteArray(R"(data: {"type":"response.failed","response":{"error":{"message":"boom"}}})")
            << ev(K::failure, u"boom"_s);
        QTest::addRow("gpt error type") << u"gpt"_s << QByteArray(R"(data: {"type":"error","message":"bad"})")
                                        << ev(K::failure, u"bad"_s);
        QTest::addRow("gpt no type") << u"gpt"_s << QByteArray(R"(data: {"delta":"x"})") << none;
        // One line gives at most one event. The parts are joined without the thought, "A" and "B"
        // making "AB", and as there is text to deliver, the STOP on the same line gives no done
        // event.
        QTest::addRow("gemini parts")
            << u"gemini"_s
            << QByteArray(
                   R"(data: {"candidates":[{"content":{"parts":[{"text":"A"},{"thought":true,"text":"T"},{"text":"B"}]},"finishReason":"STOP"}]})")
            << ev(K::text, u"AB"_s);
        // With the thought left out there is no text, so this time the finish reason decides and
        // STOP becomes done.
        QTest::addRow("gemini thought only, stop")
            << u"gemini"_s
            << QByteArray(
                   R"(data: {"candidates":[{"content":{"parts":[{"thought":true,"text":"T"}]},"finishReason":"STOP"}]})")
            << ev(K::done);
        // The presence of blockReason is what counts: even a null value means the prompt was
        // refused.
        QTest::addRow("gemini block reason null")
            << u"gemini"_s << QByteArray(R"(data: {"promptFeedback":{"blockReason":null}})") << ev(K::refused);
        QTest::addRow("gemini safety") << u"gemini"_s
                                       << QByteArray(R"(data: {"candidates":[{"finishReason":"SAFETY"}]})")
                                       << ev(K::refused);
        QTest::addRow("gemini max tokens")
            << u"gemini"_s << QByteArray(R"(data: {"candidates":[{"finishReason":"MAX_TOKENS"}]})") << ev(K::cutShort);
        QTest::addRow("gemini no candidates") << u"gemini"_s << QByteArray(R"(data: {"candidates":[]})") << none;
        // The bytes ff and fe are not valid UTF-8, so the whole line is dropped and no damaged
        // text gets through. An ordinary literal is used because a raw one would not turn \xff
        // into a byte.
        QTest::addRow("invalid UTF-8") << u"gpt"_s
                                       << QByteArray(
                                              "data: {\"type\":\"response.output_text.delta\",\"delta\":\"a\xff\xfe\"}")
                                       << none;
        // Tabs around the JSON are trimmed just like spaces.
        QTest::addRow("trailing tab") << u"gpt"_s << QByteArray("data:\t{\"type\":\"response.completed\"}\t")
                                      << ev(K::done);
    }
    void parse() {
        QFETCH(QString, brain);
        QFETCH(QByteArray, line);
        QFETCH(std::optional<StreamEvent>, expected);
        // The brain is looked up by its name, and the result is dereferenced unchecked, so each
        // row must use a name that brainCase knows.
        QCOMPARE(parseEvent(*brainCase(brain), line), expected);
    }

    void errors_data() {
        QTest::addColumn<QString>("brain");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::addRow("400 plain") << u"claude"_s << 400 << QByteArray(R"({"error":{"message":"Bad thing"}})")
                                   << u"Anthropic (400): Bad thing"_s;
        // For this status the body isn't needed, so a web page in place of JSON does no harm.
        QTest::addRow("401 any body") << u"gpt"_s << 401 << QByteArray("<html>")
                                      << u"OpenAI didn't accept the API key."_s;
        QTest::addRow("403") << u"gemini"_s << 403 << QByteArray() << u"Google didn't accept the API key."_s;
        // Google reports a bad key as a 400, so the words of the message decide here, not the
        // status. The error is also wrapped in an array, whose first element is read.
        QTest::addRow("400 array, key not valid")
            << u"gemini"_s << 400
            << QByteArray(R"([{"error":{"message":"API Key Not Valid. Please pass a valid key."}}])")
            << u"Google didn't accept the API key."_s;
        // Again the wording of a 400 decides: it gets the same text as a 402.
        QTest::addRow("400 credit balance")
            << u"claude"_s << 400 << QByteArray(R"({"error":{"message":"Your Credit Balance is too low"}})")
            << u"Your Anthropic API account has no credit left or is over its quota."_s;
        QTest::addRow("402") << u"gpt"_s << 402 << QByteArray()
                             << u"Your OpenAI API account has no credit left or is over its quota."_s;
        QTest::addRow("404") << u"gpt"_s << 404 << QByteArray()
                             << u"This model isn't open to your account. Pick another one."_s;
        QTest::addRow("429") << u"claude"_s << 429 << QByteArray()
                             << u"Too many requests. Wait a moment and try again."_s;
        QTest::addRow("500") << u"claude"_s << 500 << QByteArray()
                             << u"Anthropic isn't answering right now. Try again shortly."_s;
        QTest::addRow("503") << u"gemini"_s << 503 << QByteArray()
                             << u"Google isn't answering right now. Try again shortly."_s;
        QTest::addRow("418 empty") << u"gpt"_s << 418 << QByteArray() << u"OpenAI (418): "_s;
        // A message that isn't a string is treated as empty; the service and status are still
        // shown.
        QTest::addRow("message an object")
            << u"gpt"_s << 400 << QByteArray(R"({"error":{"message":{"text":"x"}}})") << u"OpenAI (400): "_s;
        QTest::addRow("message an array")
            << u"gpt"_s << 400 << QByteArray(R"({"error":{"message":["x"]}})") << u"OpenAI (400): "_s;
        QTest::addRow("empty array") << u"gpt"_s << 400 << QByteArray("[]") << u"OpenAI (400): "_s;
        QTest::addRow("not HTTP") << u"claude"_s << 0 << QByteArray() << u"Anthropic (0): "_s;
        // The limit applies to the service's message alone: 300 letters become 160, and "OpenAI
        // (400): " is put in front in addition.
        QTest::addRow("long message cut to 160")
            << u"gpt"_s << 400 << QByteArray(R"({"error":{"message":")" + QByteArray(300, 'm') + R"("}})")
            << u"OpenAI (400): "_s + QString(160, u'm');
        // The key given to errorMessage is cut out of the service's text, so it can't reach the
        // screen. Both spaces around it stay, hence the double space.
        QTest::addRow("echoed key removed")
            << u"claude"_s << 400 << QByteArray(R"({"error":{"message":"bad key sk-SECRET-1 here"}})")
            << u"Anthropic (400): bad key  here"_s;
        QTest::addRow("redirect") << u"claude"_s << 301 << QByteArray() << u"Anthropic (301): "_s;
    }
    void errors() {
        QFETCH(QString, brain);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QCOMPARE(errorMessage(*brainCase(brain), status, body, u"sk-SECRET-1"_s), expected);
    }

    void failureEventText() {
        // Errors inside a stream have no HTTP status, so only the service's name comes before the
        // text. The key is an optional third argument and is removed here too.
        QCOMPARE(failureText(Brain::claude, u"Overloaded"_s), u"Anthropic: Overloaded"_s);
        QCOMPARE(failureText(Brain::gpt, {}), u"OpenAI: "_s);
        QCOMPARE(failureText(Brain::gpt, u"key sk-X was bad"_s, u"sk-X"_s), u"OpenAI: key  was bad"_s);
    }

    void instructions() {
        // The time is passed in, so the expected text doesn't depend on the day of the run. 14:07
        // must come out as 2:07 PM, and the day as 5 without a leading zero.
        const QDateTime when(QDate(2026, 3, 5), QTime(14, 7));
        const QString text = assistantInstructions(when);
        QVERIFY(text.startsWith(u"You are a voice assistant inside a small desktop app. Your answer is read aloud."_s));
        QVERIFY2(text.endsWith(u"Today is Thursday, March 5, 2026 at 2:07 PM."_s), qPrintable(text));
    }

    void characters() {
        // The face takes two UTF-16 units, so the string has size 4 but three characters. Counting
        // units, a prefix of 2 would cut the face in half; these functions count characters, and a
        // count past the end is no error.
        const QString face = u"a😀b"_s;
        QCOMPARE(stringPrefix(face, 2), u"a😀"_s);
        QCOMPARE(stringSuffix(face, 2), u"😀b"_s);
        QCOMPARE(stringDropFirst(face, 1), u"😀b"_s);
        QCOMPARE(stringDropFirst(face, 9), QString());
        QCOMPARE(stringPrefix(face, 9), face);
    }

    void lines() {
        QList<QByteArray> got;
        LineSplitter split(64);
        // The view doesn't own its bytes, so each line is copied to outlast the call.
        const auto sink = [&](QByteArrayView l) { got << l.toByteArray(); };
        // Pieces across reads, a trailing CR, a line over the limit skipped, UTF-8 split mid-letter.
        const QByteArray ue = "ü";
        split.feed("data: a", sink);
        split.feed("b\r\nda", sink);
        // Only the first of the two bytes of "ü" is fed here. The splitter has to join bytes and
        // leave decoding for later, or the letter would be lost.
        split.feed("ta: " + ue.left(1), sink);
        // The 100 x already exceed the limit of 64, and the 100 y of the next read belong to the
        // same line. All of it is dropped up to the line feed, and "last" starts afresh.
        split.feed(ue.mid(1) + "\n" + QByteArray(100, 'x'), sink);
        split.feed(QByteArray(100, 'y') + "\nlast", sink);
        // "last" has no line feed after it, so it is delivered only when the splitter is told that
        // the input has ended.
        split.finish(sink);
        QCOMPARE(got, (QList<QByteArray>{"data: ab", "data: ü", "last"}));
    }

    void hugeLineHoldsNoMemory() {
        LineSplitter split;
        int lines = 0;
        const QByteArray chunk(64 * 1024, 'z');
        // 160 chunks of 64 KiB go far past the splitter's default limit, so the sink must not be
        // called in this loop.
        for (int i = 0; i < 160; ++i) // 10 MB without a line feed
            split.feed(chunk, [&](QByteArrayView) { ++lines; });
        // The first line feed only closes the oversized line, which is never delivered; the event
        // after it must be read as usual.
        split.feed("\ndata: {\"type\":\"message_stop\"}\n", [&](QByteArrayView l) {
            ++lines;
            QCOMPARE(parseEvent(Brain::claude, l), ev(K::done));
        });
        // Counts both ways: 2 or more would mean that part of the huge line got through, and 0
        // that the comparison inside the sink never ran.
        QCOMPARE(lines, 1);
    }
};

VELMORIX_TEST_MAIN(TestStream)
#include "tst_stream.moc"
