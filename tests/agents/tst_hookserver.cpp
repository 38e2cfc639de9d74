#include "hookclient.h"
#include "hooks.h"
#include "hookserver.h"
#include "testmain.h"

#include <QtNetwork/QTcpServer>

using namespace velmorix;
using namespace Qt::StringLiterals;
using Result = HookServer::Request::Result;
using test::HookClient;
using test::hookRequest;

Q_DECLARE_METATYPE(Result)

namespace {
const QByteArray key = "0123456789abcdef0123456789abcdef0123456789abcdef";

QByteArray head(const QByteArray &line, const QByteArray &headers) { return line + "\r\n" + headers + "\r\n"; }

Result ok(Agent agent, const QString &app, const QString &tty, const QByteArray &body) {
    return Result::ok(HookServer::Request{agent, app, tty, body});
}
} // namespace

class TestHookServer : public QObject {
    Q_OBJECT

    struct Held {
        Agent agent;
        QString app, tty;
        QByteArray body;
        HookServer::Reply reply;
    };
    QList<Held> m_held;
    int m_closed = 0;
    int m_failures = 0;
    bool m_answerAtOnce = false;

    void startServer(HookServer &server) {
        server.start(
            QString::fromLatin1(key), Hooks::port, [this] { ++m_failures; },
            [this](Agent agent, const QString &app, const QString &tty, const QByteArray &body,
                   HookServer::Reply reply) -> HookServer::CloseAction {
                if (m_answerAtOnce) {
                    reply(std::nullopt);
                    return [] {};
                }
                m_held << Held{agent, app, tty, body, std::move(reply)};
                return [this] { ++m_closed; };
            });
    }

private Q_SLOTS:
    void initTestCase() { test::holdHookPort(); }
    void init() {
        QVERIFY(test::waitForFreeHookPort());
        platform::fake().reset();
        m_held.clear();
        m_closed = m_failures = 0;
        m_answerAtOnce = false;
    }

    void parse_data() {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<Result>("expected");
        const QByteArray k = "X-Velmorix-Key: " + key + "\r\n";
        const QByteArray post = "POST /claude HTTP/1.1";
        QTest::addRow("empty") << QByteArray() << Result::more();
        QTest::addRow("header block not ended yet") << QByteArray("POST /claude HTTP/1.1\r\nX-Velm") << Result::more();
        QTest::addRow("16384 bytes without the end") << QByteArray(16384, 'a') << Result::more();
        QTest::addRow("16385 bytes without the end: 431") << QByteArray(16385, 'a') << Result::bad(431);
        QTest::addRow("20000 bytes without the end: 431") << QByteArray(20000, 'a') << Result::bad(431);
        QTest::addRow("whole header block of 20000 bytes: 431")
            << head(post, k + "X-Pad: " + QByteArray(20000, 'p') + "\r\nContent-Length: 0\r\n") << Result::bad(431);
        // 119 bytes of request line, key, length and pad header around the padding.
        QTest::addRow("header block of exactly 16384 bytes")
            << head(post, k + "Content-Length: 0\r\nX-Pad: " + QByteArray(16384 - 119, 'p') + "\r\n")
            << ok(Agent::claude, {}, {}, {});
        QTest::addRow("header block of 16385 bytes")
            << head(post, k + "Content-Length: 0\r\nX-Pad: " + QByteArray(16385 - 119, 'p') + "\r\n")
            << Result::bad(431);
        QTest::addRow("accepted") << head(post, k + "Content-Length: 2\r\n") + "{}" << ok(Agent::claude, {}, {}, "{}");
        QTest::addRow("codex") << head("POST /codex HTTP/1.1", k + "Content-Length: 0\r\n")
                               << ok(Agent::codex, {}, {}, {});
        QTest::addRow("mixed-case names") << head(post, "x-VELMORIX-key:" + key + "\r\nCONTENT-length:\t2 \r\n") + "{}"
                                          << ok(Agent::claude, {}, {}, "{}");
        QTest::addRow("origin refused, even empty, with the right key")
            << head(post, k + "Origin:\r\nContent-Length: 0\r\n") << Result::bad(403);
        QTest::addRow("origin before the key is looked at") << head(post, "Origin: x\r\n") << Result::bad(403);
        QTest::addRow("no key") << head(post, "Content-Length: 0\r\n") << Result::bad(403);
        QTest::addRow("key one character short")
            << head(post, "X-Velmorix-Key: " + key.left(47) + "\r\nContent-Length: 0\r\n") << Result::bad(403);
        QByteArray wrong = key;
        wrong[20] = 'f';
        QTest::addRow("key with one wrong character")
            << head(post, "X-Velmorix-Key: " + wrong + "\r\nContent-Length: 0\r\n") << Result::bad(403);
        QTest::addRow("key in upper case")
            << head(post, "X-Velmorix-Key: " + key.toUpper() + "\r\nContent-Length: 0\r\n") << Result::bad(403);
        QTest::addRow("a later key header replaces the earlier")
            << head(post, k + "X-Velmorix-Key: nope\r\nContent-Length: 0\r\n") << Result::bad(403);
        QTest::addRow("GET with the right key")
            << head("GET /claude HTTP/1.1", k + "Content-Length: 0\r\n") << Result::bad(404);
        QTest::addRow("GET with a wrong key")
            << head("GET /claude HTTP/1.1", "X-Velmorix-Key: x\r\n") << Result::bad(403);
        QTest::addRow("lower-case post") << head("post /claude HTTP/1.1", k) << Result::bad(404);
        QTest::addRow("two pieces") << head("POST /claude", k) << Result::bad(404);
        QTest::addRow("four pieces") << head("POST /claude HTTP/1.1 x", k) << Result::bad(404);
        QTest::addRow("blanks collapse") << head("POST   /claude  HTTP/1.1", k + "Content-Length: 0\r\n")
                                         << ok(Agent::claude, {}, {}, {});
        QTest::addRow("query") << head("POST /claude?x=1 HTTP/1.1", k) << Result::bad(404);
        QTest::addRow("trailing slash") << head("POST /claude/ HTTP/1.1", k) << Result::bad(404);
        QTest::addRow("other agent") << head("POST /gemini HTTP/1.1", k) << Result::bad(404);
        QTest::addRow("no leading slash") << head("POST xclaude HTTP/1.1", k) << Result::bad(404);
        QTest::addRow("no content-length") << head(post, k) << Result::bad(413);
        QTest::addRow("negative") << head(post, k + "Content-Length: -1\r\n") << Result::bad(413);
        QTest::addRow("not decimal") << head(post, k + "Content-Length: 0x10\r\n") << Result::bad(413);
        QTest::addRow("empty length") << head(post, k + "Content-Length:\r\n") << Result::bad(413);
        QTest::addRow("huge number") << head(post, k + "Content-Length: 99999999999999999999999\r\n")
                                     << Result::bad(413);
        QTest::addRow("16777217") << head(post, k + "Content-Length: 16777217\r\n") << Result::bad(413);
        QTest::addRow("16777216 waits for its body")
            << head(post, k + "Content-Length: 16777216\r\n") << Result::more();
        QTest::addRow("plus sign") << head(post, k + "Content-Length: +2\r\n") + "{}"
                                   << ok(Agent::claude, {}, {}, "{}");
        QTest::addRow("body not all there") << head(post, k + "Content-Length: 5\r\n") + "{}" << Result::more();
        QTest::addRow("body longer than the length")
            << head(post, k + "Content-Length: 2\r\n") + "{}GARBAGE" << ok(Agent::claude, {}, {}, "{}");
        QTest::addRow("refused before the body came")
            << head("PUT /claude HTTP/1.1", k + "Content-Length: 9\r\n") << Result::bad(404);
        QTest::addRow("line without colon ignored")
            << head(post, "garbage line\r\n" + k + "Content-Length: 0\r\n") << ok(Agent::claude, {}, {}, {});
        QTest::addRow("app and tty kept")
            << head(post, k + "X-App: org.gnome.Terminal_2-x\r\nX-Tty: ttys004\r\nContent-Length: 0\r\n")
            << ok(Agent::claude, u"org.gnome.Terminal_2-x"_s, u"ttys004"_s, {});
        QTest::addRow("linux tty kept") << head(post, k + "X-Tty: pts/12\r\nContent-Length: 0\r\n")
                                        << ok(Agent::claude, {}, u"pts/12"_s, {});
        QTest::addRow("app with a blank")
            << head(post, k + "X-App: a b\r\nContent-Length: 0\r\n") << ok(Agent::claude, {}, {}, {});
        QTest::addRow("app with a slash")
            << head(post, k + "X-App: a/b\r\nContent-Length: 0\r\n") << ok(Agent::claude, {}, {}, {});
        QTest::addRow("app of 200 characters")
            << head(post, k + "X-App: " + QByteArray(200, 'a') + "\r\nContent-Length: 0\r\n")
            << ok(Agent::claude, {}, {}, {});
        QTest::addRow("app of 199 characters")
            << head(post, k + "X-App: " + QByteArray(199, 'a') + "\r\nContent-Length: 0\r\n")
            << ok(Agent::claude, QString(199, u'a'), {}, {});
    }
    void parse() {
        QFETCH(QByteArray, buffer);
        QFETCH(Result, expected);
        const Result got = HookServer::parse(buffer, key);
        QCOMPARE(int(got.kind), int(expected.kind));
        QCOMPARE(got.status, expected.status);
        QCOMPARE(got.request.agent, expected.request.agent);
        QCOMPARE(got.request.app, expected.request.app);
        QCOMPARE(got.request.tty, expected.request.tty);
        QCOMPARE(got.request.body, expected.request.body);
    }

    void ttyFilter_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("kept");
        QTest::addRow("tty, a letter, three digits") << u"ttys004"_s << u"ttys004"_s;
        QTest::addRow("/dev/ in front") << u"/dev/ttys004"_s << u""_s;
        QTest::addRow("not beginning with tty") << u"console"_s << u""_s;
        QTest::addRow("19 characters") << u"tty"_s + QString(16, u'1') << u"tty"_s + QString(16, u'1');
        QTest::addRow("20 characters") << u"tty"_s + QString(17, u'1') << u""_s;
        QTest::addRow("pts/0") << u"pts/0"_s << u"pts/0"_s;
        QTest::addRow("pts/123456") << u"pts/123456"_s << u"pts/123456"_s;
        QTest::addRow("pts/1234567") << u"pts/1234567"_s << u""_s;
        QTest::addRow("pts/") << u"pts/"_s << u""_s;
        QTest::addRow("pts/1a") << u"pts/1a"_s << u""_s;
        QTest::addRow("no tty") << u"?"_s << u""_s;
    }
    void ttyFilter() {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        QCOMPARE(HookServer::filterTty(value), kept);
    }

    void replyBytes() {
        QCOMPARE(HookServer::replyBytes(200),
                 "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QCOMPARE(
            HookServer::replyBytes(413),
            "HTTP/1.1 413 Refused\r\nContent-Type: application/json\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        QCOMPARE(
            HookServer::replyBytes(200, "{}"),
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    }

    void refusalsOnTheWire_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addRow("origin") << hookRequest(key, "{}", "/claude", "Origin: http://evil.example\r\n") << 403;
        QTest::addRow("wrong key") << hookRequest(QByteArray(48, 'a'), "{}") << 403;
        QTest::addRow("target") << hookRequest(key, "{}", "/claude/") << 404;
        QTest::addRow("length over the limit")
            << QByteArray("POST /codex HTTP/1.1\r\nX-Velmorix-Key: " + key + "\r\nContent-Length: 16777217\r\n\r\n")
            << 413;
        QTest::addRow("headers over 16384 bytes")
            << QByteArray("POST /claude HTTP/1.1\r\nX: " + QByteArray(20000, 'x')) << 431;
    }
    void refusalsOnTheWire() {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        HookServer server;
        startServer(server);
        QVERIFY(server.listening());
        HookClient client;
        QVERIFY(client.waitConnected());
        client.send(request);
        const QByteArray expected = HookServer::replyBytes(status);
        QTRY_COMPARE(client.received, expected);
        QVERIFY(m_held.isEmpty());
        // Closed one second after the reply, whatever the client does.
        platform::fake().clock.advance(0.9);
        QTest::qWait(20);
        QVERIFY(!client.closed);
        platform::fake().clock.advance(0.1);
        QTRY_VERIFY(client.closed);
        QTRY_COMPARE(server.connectionCount(), 0);
        QCOMPARE(client.received, expected);
    }

    void manySmallPacketsMakeOneRequest() {
        HookServer server;
        startServer(server);
        HookClient client;
        QVERIFY(client.waitConnected());
        const QByteArray body = R"({"session_id":"s","hook_event_name":"Stop"})";
        const QByteArray request = hookRequest(key, body, "/codex", "X-Tty: pts/3\r\n") + "EXTRA";
        for (char c : request) {
            client.send(QByteArray(1, c));
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(m_held.size(), 1);
        QCOMPARE(m_held[0].agent, Agent::codex);
        QCOMPARE(m_held[0].tty, u"pts/3"_s);
        QCOMPARE(m_held[0].body, body);
        m_held[0].reply(QByteArray("{\"a\":1}"));
        m_held[0].reply(QByteArray("second"));
        QTRY_COMPARE(client.received, HookServer::replyBytes(200, "{\"a\":1}"));
        platform::fake().clock.advance(1.0);
        QTRY_VERIFY(client.closed);
        QCOMPARE(client.received, HookServer::replyBytes(200, "{\"a\":1}"));
        QCOMPARE(m_closed, 0);
    }

    void peerClosingWhileHeldRunsTheCloseActionOnce() {
        HookServer server;
        startServer(server);
        auto client = std::make_unique<HookClient>();
        QVERIFY(client->waitConnected());
        client->send(hookRequest(key, "{}"));
        QTRY_COMPARE(m_held.size(), 1);
        QCOMPARE(server.connectionCount(), 1);
        client->socket.abort();
        client.reset();
        QTRY_COMPARE(m_closed, 1);
        QTRY_COMPARE(server.connectionCount(), 0);
        m_held[0].reply(std::nullopt); // nothing to send to, nothing breaks
        QTest::qWait(20);
        QCOMPARE(m_closed, 1);
    }

    void peerClosingBeforeTheRequestIsWholeIsDropped() {
        HookServer server;
        startServer(server);
        {
            HookClient client;
            QVERIFY(client.waitConnected());
            client.send(hookRequest(key, "{\"session_id\":").chopped(3));
            QTRY_COMPARE(server.connectionCount(), 1);
            client.socket.disconnectFromHost();
            QTRY_COMPARE(server.connectionCount(), 0);
        }
        QVERIFY(m_held.isEmpty());
        QCOMPARE(m_closed, 0);
    }

    void incompleteRequestGivenUpAfter30Seconds() {
        HookServer server;
        startServer(server);
        HookClient client;
        QVERIFY(client.waitConnected());
        client.send("POST /claude HTTP/1.1\r\nX-Velmorix-Key: ");
        QTRY_COMPARE(server.connectionCount(), 1);
        platform::fake().clock.advance(29.9);
        QTest::qWait(20);
        QVERIFY(!client.closed);
        platform::fake().clock.advance(0.1);
        QTRY_VERIFY(client.closed);
        QVERIFY(client.received.isEmpty());
        QTRY_COMPARE(server.connectionCount(), 0);
    }

    void heldRequestHasNoTimeLimitAndSurvivesStop() {
        HookServer server;
        startServer(server);
        HookClient client;
        QVERIFY(client.waitConnected());
        client.send(hookRequest(key, "{}"));
        QTRY_COMPARE(m_held.size(), 1);
        platform::fake().clock.advance(700.0);
        server.stop();
        QVERIFY(!server.listening());
        QTest::qWait(20);
        QVERIFY(!client.closed);
        m_held[0].reply(Hooks::decisionReply(false));
        QTRY_COMPARE(client.received, HookServer::replyBytes(200, Hooks::decisionReply(false)));
        QCOMPARE(m_closed, 0);
    }

    void immediateReplyIsEmpty() {
        m_answerAtOnce = true;
        HookServer server;
        startServer(server);
        HookClient client;
        QVERIFY(client.waitConnected());
        client.send(hookRequest(key, "[]"));
        QTRY_COMPARE(client.received, HookServer::replyBytes(200));
    }

    void busyPortRetriesEvery20Seconds() {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost, Hooks::port));
        HookServer server;
        startServer(server);
        QCOMPARE(m_failures, 1);
        QVERIFY(!server.listening());
        QVERIFY(server.retryPending());
        platform::fake().clock.advance(20.0);
        QCOMPARE(m_failures, 2);
        QVERIFY(server.retryPending());
        // A start while a retry waits cancels it: still one chain.
        startServer(server);
        QCOMPARE(m_failures, 3);
        platform::fake().clock.advance(19.0);
        QCOMPARE(m_failures, 3);
        platform::fake().clock.advance(1.0);
        QCOMPARE(m_failures, 4);
        squatter.close();
        platform::fake().clock.advance(20.0);
        QCOMPARE(m_failures, 4);
        QVERIFY(server.listening());
        QVERIFY(!server.retryPending());
    }

    void stopCancelsTheRetry() {
        QTcpServer squatter;
        QVERIFY(squatter.listen(QHostAddress::LocalHost, Hooks::port));
        HookServer server;
        startServer(server);
        QVERIFY(server.retryPending());
        server.stop();
        squatter.close();
        platform::fake().clock.advance(60.0);
        QVERIFY(!server.listening());
        QCOMPARE(m_failures, 1);
    }
};

VELMORIX_TEST_MAIN(TestHookServer)
#include "tst_hookserver.moc"
