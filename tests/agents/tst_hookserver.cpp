/*
 * Tests HookServer at two levels: tables of bytes go straight into parse(), filterTty() and
 * replyBytes(), and the other tests start a server on a Unix socket, mostly with HookClient at the
 * far end. startServer() installs callbacks that store requests in m_held and failures in
 * m_failures, so a test answers a request when it likes by calling the stored reply. Timeouts and
 * retries follow the fake clock and pass when a test advances it, while socket traffic needs the
 * real event loop, hence the QTRY macros and short waits. init() empties the shared state before
 * each test and data row.
 */
#include "hookclient.h"
#include "agents/Agents/hooks.h"
#include "agents/Agents/hookserver.h"
#include "testmain.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using namespace velmorix;
using namespace Qt::StringLiterals;
using Result = HookServer::Request::Result;
using test::HookClient;
using test::hookRequest;

using Failure = HookServer::Failure;

// parse_data() puts Result values into a QTest column, which carries them by their meta-type.
Q_DECLARE_METATYPE(Result)

namespace {
// Sixteen digits three times over make 48 lower-case hex characters, a form that start() takes; 47
// of them or upper case end in badKey.
const QByteArray key = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Each header passed in brings its own CRLF. The last CRLF added here is the empty line that ends
// the block, so "A" and "B: 1\r\n" give "A\r\nB: 1\r\n\r\n".
QByteArray head(const QByteArray &line, const QByteArray &headers) { return line + "\r\n" + headers + "\r\n"; }

// Builds the Result expected for an accepted request; fields left as {} are those the request did
// not carry or the filters emptied.
Result ok(Agent agent, const QString &app, const QString &tty, const QByteArray &body) {
    return Result::ok(HookServer::Request{agent, app, tty, body});
}

mode_t modeOf(const QString &path) {
    // lstat() looks at a symbolic link itself, not at its target. The mask drops the file type, so
    // a socket's 0140600 comes back as 0600. A path that cannot be examined gives 0, which matches
    // none of the modes expected in these tests.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

/// A client that writes its bytes as soon as it is connected, as a hook does.
std::unique_ptr<HookClient> sendAtOnce(const QByteArray &bytes, const QString &path = Hooks::socketPath()) {
    auto client = std::make_unique<HookClient>(path);
    client->send(bytes);
    // The caller has to keep the client: destroying it closes the socket, which the server takes
    // for a hook that went away.
    return client;
}
/// Uses up the process's file descriptors but one, under a soft limit lowered to just above what
/// is open; `release` (or the end of its scope) gives them back and restores the limit.
class DescriptorsUsedUp {
public:
    DescriptorsUsedUp() {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // Only the soft limit is changed in the copy. A lowered hard limit could not be raised
        // again without privileges, and release() has to get back to m_saved.
        rlimit low = m_saved;
        // RLIMIT_NOFILE bounds the descriptor numbers, not how many are open. With 20 entries in
        // /proc/self/fd the limit becomes 36, so new descriptors can be numbered up to 35 and a
        // few opens use them up.
        low.rlim_cur = rlim_t(QDir(u"/proc/self/fd"_s).entryList(QDir::Files | QDir::System).size() + 16);
        ::setrlimit(RLIMIT_NOFILE, &low);
        // open() hands out the lowest free number, so gaps between open descriptors are filled
        // too. The -1 of the failing call ends the loop and is not stored.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            m_filler.push_back(fd);
        // Read before close(), which may set errno itself. EMFILE says that the limit of this
        // process stopped the loop; any other error would mean that descriptors were still to be
        // had.
        m_full = errno == EMFILE;
        ::close(m_filler.back()); // room for one more
        // Dropped from the list as well, or release() would later close a number that a client's
        // socket may own by then.
        m_filler.pop_back();
    }
    ~DescriptorsUsedUp() { release(); }
    // A copy would hold the same descriptor numbers and close them a second time.
    DescriptorsUsedUp(const DescriptorsUsedUp &) = delete;
    DescriptorsUsedUp &operator=(const DescriptorsUsedUp &) = delete;
    // Tests check this first: without it, a server that goes on accepting would say nothing about
    // running out.
    [[nodiscard]] bool full() const { return m_full; }
    void release() {
        for (int fd : m_filler)
            ::close(fd);
        // Emptied so that the destructor, which calls release() again after an early release, does
        // not close numbers that others have been given since.
        m_filler.clear();
        ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    rlimit m_saved{};
    std::vector<int> m_filler;
    bool m_full = false;
};

} // namespace

class TestHookServer : public QObject {
    Q_OBJECT

    struct Held {
        // One request as the handler received it. startServer() fills the members by position, so
        // their order matters.
        Agent agent;
        QString app, tty;
        QByteArray body;
        // Keeping this after the handler has returned is what holds the client. Calling it sends
        // the response; a second call, or one after the client has left, has no effect.
        HookServer::Reply reply;
    };
    // In order of arrival. A reply does not remove an entry, so the size counts the requests
    // handed over since init(), less those a test has taken out.
    QList<Held> m_held;
    // How many close actions ran, that is how many clients left while their request was held. A
    // request that was answered first does not count.
    int m_closed = 0;
    // Shared by all servers of a test: with two of them, each failed try of the second adds an
    // entry here.
    QList<Failure> m_failures;
    // Makes the handler reply before it returns, instead of holding the request.
    bool m_answerAtOnce = false;

    // A test passes another key or path to provoke a refusal. The outcome of start() is read from
    // listening() and m_failures.
    void startServer(HookServer &server, const QByteArray &withKey = key, const QString &path = Hooks::socketPath()) {
        server.start(
            QString::fromLatin1(withKey), path, [this](Failure failure) { m_failures << failure; },
            [this](Agent agent, const QString &app, const QString &tty, const QByteArray &body,
                   HookServer::Reply reply) -> HookServer::CloseAction {
                if (m_answerAtOnce) {
                    // The reply comes while the server is still inside the handler and has no
                    // close action yet. The empty action returned next is not counted in m_closed.
                    reply(std::nullopt);
                    return [] {};
                }
                m_held << Held{agent, app, tty, body, std::move(reply)};
                return [this] { ++m_closed; };
            });
    }

private Q_SLOTS:
    void init() {
        platform::fake().reset();
        m_held.clear();
        m_closed = 0;
        m_failures.clear();
        m_answerAtOnce = false;
    }

    // Once the header block is whole and within its limit, the rows fix the order of the checks:
    // Origin and key (403), method and target (404), then the length (413). When two things are
    // wrong the earlier check answers, so GET gives 403 with a wrong key and 404 with the right
    // one.
    void parse_data() {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<Result>("expected");
        const QByteArray k = "X-Velmorix-Key: " + key + "\r\n";
        const QByteArray post = "POST /claude HTTP/1.1";
        QTest::addRow("empty") << QByteArray() << Result::more();
        QTest::addRow("header block not ended yet") << QByteArray("POST /claude HTTP/1.1\r\nX-Velm") << Result::more();
        // While the empty line has not come, the size of the buffer itself is measured: 16384
        // bytes still ask for more, one byte beyond is refused.
        QTest::addRow("16384 bytes without the end") << QByteArray(16384, 'a') << Result::more();
        QTest::addRow("16385 bytes without the end: 431") << QByteArray(16385, 'a') << Result::bad(431);
        QTest::addRow("20000 bytes without the end: 431") << QByteArray(20000, 'a') << Result::bad(431);
        QTest::addRow("whole header block of 20000 bytes: 431")
            << head(post, k + "X-Pad: " + QByteArray(20000, 'p') + "\r\nContent-Length: 0\r\n") << Result::bad(431);
        // 119 bytes of request line, key, length and pad header around the padding.
        QTest::addRow("header block of exactly 16384 bytes")
            << head(post, k + "Content-Length: 0\r\nX-Pad: " + QByteArray(16384 - 119, 'p') + "\r\n")
            << ok(Agent::claude, {}, {}, {});
        // The 119 bytes are 23 for the request line, 66 for the key header, 19 for the length, 7
        // for the pad's name, 2 for its CRLF and 2 for the empty line. The closing empty line
        // therefore counts towards the limit, and one more pad byte than in the row above tips it
        // over.
        QTest::addRow("header block of 16385 bytes")
            << head(post, k + "Content-Length: 0\r\nX-Pad: " + QByteArray(16385 - 119, 'p') + "\r\n")
            << Result::bad(431);
        QTest::addRow("accepted") << head(post, k + "Content-Length: 2\r\n") + "{}" << ok(Agent::claude, {}, {}, "{}");
        QTest::addRow("codex") << head("POST /codex HTTP/1.1", k + "Content-Length: 0\r\n")
                               << ok(Agent::codex, {}, {}, {});
        // Header names match in any case, the blank after the colon may be left out, and a tab or
        // blank around a value is cut off, so the length reads as 2.
        QTest::addRow("mixed-case names") << head(post, "x-VELMORIX-key:" + key + "\r\nCONTENT-length:\t2 \r\n") + "{}"
                                          << ok(Agent::claude, {}, {}, "{}");
        // Browsers add Origin to cross-site posts, while the hook command sends none, so the
        // header's mere presence is enough to refuse.
        QTest::addRow("origin refused, even empty, with the right key")
            << head(post, k + "Origin:\r\nContent-Length: 0\r\n") << Result::bad(403);
        QTest::addRow("origin before the key is looked at") << head(post, "Origin: x\r\n") << Result::bad(403);
        QTest::addRow("no key") << head(post, "Content-Length: 0\r\n") << Result::bad(403);
        QTest::addRow("key one character short")
            << head(post, "X-Velmorix-Key: " + key.left(47) + "\r\nContent-Length: 0\r\n") << Result::bad(403);
        QByteArray wrong = key;
        // Position 20 holds a 4 (sixteen digits, then 0 to 4). The length stays 48, so only the
        // content can give this key away.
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
        // There is no Content-Length here, which would give 413 by itself; the 404 shows that the
        // method is judged before the length.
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
        // One byte over 16 MiB (16777216) is refused on the strength of the header, with no body
        // sent.
        QTest::addRow("16777217") << head(post, k + "Content-Length: 16777217\r\n") << Result::bad(413);
        const QByteArray longHead = head(post, k + "Content-Length: 16777216\r\n");
        // more() carries the total to wait for, head and body together, not the number of bytes
        // still to come.
        QTest::addRow("16777216 waits for its body") << longHead << Result::more(longHead.size() + 16777216);
        QTest::addRow("plus sign") << head(post, k + "Content-Length: +2\r\n") + "{}"
                                   << ok(Agent::claude, {}, {}, "{}");
        const QByteArray shortHead = head(post, k + "Content-Length: 5\r\n");
        QTest::addRow("body not all there") << shortHead + "{}" << Result::more(shortHead.size() + 5);
        // Bytes beyond the stated length are dropped and do not begin a second request.
        QTest::addRow("body longer than the length")
            << head(post, k + "Content-Length: 2\r\n") + "{}GARBAGE" << ok(Agent::claude, {}, {}, "{}");
        // Nine body bytes are announced and none has come, yet the result is a refusal and not
        // more(): a client need not send a body that will not be used.
        QTest::addRow("refused before the body came")
            << head("PUT /claude HTTP/1.1", k + "Content-Length: 9\r\n") << Result::bad(404);
        QTest::addRow("line without colon ignored")
            << head(post, "garbage line\r\n" + k + "Content-Length: 0\r\n") << ok(Agent::claude, {}, {}, {});
        QTest::addRow("app and tty kept")
            << head(post, k + "X-App: org.gnome.Terminal_2-x\r\nX-Tty: ttys004\r\nContent-Length: 0\r\n")
            << ok(Agent::claude, u"org.gnome.Terminal_2-x"_s, u"ttys004"_s, {});
        QTest::addRow("linux tty kept") << head(post, k + "X-Tty: pts/12\r\nContent-Length: 0\r\n")
                                        << ok(Agent::claude, {}, u"pts/12"_s, {});
        // A value that fails the filter leaves the field empty but does not refuse the request.
        // The same goes for length: 199 characters are kept, 200 are not cut short but dropped
        // whole.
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
        // The request is compared for refusals and more() too, so there it must equal the one that
        // Result::bad() or Result::more() builds.
        QCOMPARE(int(got.kind), int(expected.kind));
        QCOMPARE(got.status, expected.status);
        QCOMPARE(got.expected, expected.expected);
        QCOMPARE(got.request.agent, expected.request.agent);
        QCOMPARE(got.request.app, expected.request.app);
        QCOMPARE(got.request.tty, expected.request.tty);
        QCOMPARE(got.request.body, expected.request.body);
    }

    // Two forms pass: names beginning with tty, up to 19 characters in all (3 + 16), and pts/
    // followed by one to six digits. Other values become an empty string.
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
        // ps prints a question mark for a process without a controlling terminal, and the hook
        // command passes on what ps printed.
        QTest::addRow("no tty") << u"?"_s << u""_s;
    }
    void ttyFilter() {
        QFETCH(QString, value);
        QFETCH(QString, kept);
        QCOMPARE(HookServer::filterTty(value), kept);
    }

    // Content-Length follows the body, 2 for {} and 0 when none is given. The replies are compared
    // byte for byte, because a client relies on that length and on the empty line before the body.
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
        // No body follows, so the refusal has to come from the announced length.
        QTest::addRow("length over the limit")
            << QByteArray("POST /codex HTTP/1.1\r\nX-Velmorix-Key: " + key + "\r\nContent-Length: 16777217\r\n\r\n")
            << 413;
        // No empty line ends this block; the server has to refuse it by its size instead of
        // waiting for the rest.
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
        // The server answers refusals itself, and the handler never sees them.
        QVERIFY(m_held.isEmpty());
        // Closed one second after the reply, whatever the client does.
        platform::fake().clock.advance(0.9);
        // The fake clock stands at 0.9 seconds. The real 20 ms give a close that came too early
        // the time to reach the client.
        QTest::qWait(20);
        QVERIFY(!client.closed);
        platform::fake().clock.advance(0.1);
        QTRY_VERIFY(client.closed);
        QTRY_COMPARE(server.connectionCount(), 0);
        // Compared again after the close, so that bytes sent late would be noticed.
        QCOMPARE(client.received, expected);
    }

    void manySmallPacketsMakeOneRequest() {
        HookServer server;
        startServer(server);
        HookClient client;
        QVERIFY(client.waitConnected());
        const QByteArray body = R"({"session_id":"s","hook_event_name":"Stop"})";
        // EXTRA lies beyond the body and must turn up neither in it nor as a second request.
        const QByteArray request = hookRequest(key, body, "/codex", "X-Tty: pts/3\r\n") + "EXTRA";
        for (char c : request) {
            client.send(QByteArray(1, c));
            // Running the event loop after each byte lets the server meet the request in many
            // unfinished states, in the middle of a header name as well as in the body.
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(m_held.size(), 1);
        QCOMPARE(m_held[0].agent, Agent::codex);
        QCOMPARE(m_held[0].tty, u"pts/3"_s);
        QCOMPARE(m_held[0].body, body);
        m_held[0].reply(QByteArray("{\"a\":1}"));
        // A reply works once. This second body is dropped, as the comparison after the close
        // confirms.
        m_held[0].reply(QByteArray("second"));
        QTRY_COMPARE(client.received, HookServer::replyBytes(200, "{\"a\":1}"));
        platform::fake().clock.advance(1.0);
        QTRY_VERIFY(client.closed);
        QCOMPARE(client.received, HookServer::replyBytes(200, "{\"a\":1}"));
        // An answered request ends without its close action, even though the connection has closed
        // since.
        QCOMPARE(m_closed, 0);
    }

    void aClientLeavingAfterItsReplyEndsTheConnectionAtOnce() {
        HookServer server;
        startServer(server);
        HookClient client;
        QVERIFY(client.waitConnected());
        client.send(hookRequest(key, R"({"session_id":"s","hook_event_name":"Stop"})"));
        QTRY_COMPARE(m_held.size(), 1);
        m_held[0].reply(std::nullopt);
        QTRY_COMPARE(client.received, HookServer::replyBytes(200));
        // The close timer's second does not pass: the client going away is what ends it.
        client.socket.abort();
        QTRY_COMPARE(server.connectionCount(), 0);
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
        // The close action is how the holder of a request learns that nobody waits for the answer
        // any more. It must run once: the late reply below must not set it off again.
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
            // Three bytes short of its end, the request has a whole header block but not a whole
            // body, so it has not reached the handler.
            client.send(hookRequest(key, "{\"session_id\":").chopped(3));
            QTRY_COMPARE(server.connectionCount(), 1);
            client.socket.disconnectFromServer();
            // Awaited while the client object still exists, so that the disconnect ends the
            // connection and not the destructor.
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
        // A client that runs out of time is closed without any status, unlike a refused one.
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
        // Far beyond the 30 seconds that an incomplete request gets: once the request is handed
        // over, that limit no longer applies.
        platform::fake().clock.advance(700.0);
        // stop() ends listening but leaves held connections open, so the reply below still reaches
        // its client.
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

    void socketIsOwnerOnlyAndGoesWithStop() {
        HookServer server;
        startServer(server);
        QVERIFY(server.listening());
        QVERIFY(m_failures.isEmpty());
        // On Linux a client needs search permission on the folder and write permission on the
        // socket to connect. Modes 0700 and 0600 give both to the owner alone.
        QCOMPARE(modeOf(Hooks::socketFolder()), mode_t(0700));
        QCOMPARE(modeOf(Hooks::socketPath()), mode_t(0600));
        QVERIFY(QFileInfo(Hooks::socketPath()).exists());
        server.stop();
        QVERIFY(!QFileInfo::exists(Hooks::socketPath()));
        QVERIFY(QFileInfo::exists(Hooks::lockPath())); // never removed: a waiting locker would lock a ghost
    }

    void staleSocketIsReplaced() {
        {
            // A server that went away without removing its socket.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // mkpath() follows the umask, and the server refuses a folder open to others, hence
            // the chmod to 0700 that comes next.
            QDir().mkpath(Hooks::socketFolder());
            ::chmod(QFile::encodeName(Hooks::socketFolder()).constData(), 0700);
            const QByteArray path = QFile::encodeName(Hooks::socketPath());
            // The structure was zeroed above, so a NUL follows the copied path.
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            // bind() creates the socket file and close() leaves it behind. Until the file is
            // removed, another bind() to that path fails with EADDRINUSE.
            QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
            ::close(fd);
        }
        HookServer server;
        startServer(server);
        QVERIFY(server.listening());
        auto client = sendAtOnce(hookRequest(key, "{}"));
        QTRY_COMPARE(m_held.size(), 1);
    }

    void oneServerPerUser() {
        // Two started at once: the first takes the lock and serves, the second is busy.
        auto first = std::make_unique<HookServer>();
        HookServer second;
        startServer(*first);
        startServer(second);
        QVERIFY(first->listening());
        QVERIFY(!second.listening());
        // Both servers report into the same list, so a single entry also means that the first one
        // reported nothing.
        QCOMPARE(m_failures, QList<Failure>{Failure::busy});
        QVERIFY(second.retryPending());
        // The busy one leaves the first one's socket alone.
        auto client = sendAtOnce(hookRequest(key, "{}"));
        QTRY_COMPARE(m_held.size(), 1);
        m_held.takeFirst().reply(std::nullopt);
        QTRY_COMPARE(client->received, HookServer::replyBytes(200));

        // A busy server tries again after 20 seconds. This is t = 20, and the lock is still taken.
        platform::fake().clock.advance(20.0);
        QCOMPARE(m_failures.size(), 2);
        // A start while a retry waits cancels it: still one chain.
        startServer(second);
        // The third failure is this start itself, still at t = 20, and its retry is due at t = 40.
        // Had the earlier retry survived, two would fire at t = 40 and the list would hold 5
        // entries, not 4.
        QCOMPARE(m_failures.size(), 3);
        platform::fake().clock.advance(19.0);
        QCOMPARE(m_failures.size(), 3);
        platform::fake().clock.advance(1.0);
        QCOMPARE(m_failures.size(), 4);

        // Destroying the first server gives up the lock. The retry at t = 60 then succeeds, adds
        // no failure and ends the chain.
        first.reset();
        platform::fake().clock.advance(20.0);
        QCOMPARE(m_failures.size(), 4);
        QVERIFY(second.listening());
        QVERIFY(!second.retryPending());
        auto later = sendAtOnce(hookRequest(key, "{}"));
        QTRY_COMPARE(m_held.size(), 1);
    }

    void stopCancelsTheRetry() {
        HookServer first, second;
        startServer(first);
        startServer(second);
        QVERIFY(second.retryPending());
        // Stopped before the first server, so that the lock is free while the clock runs: a retry
        // left behind would now succeed and show as listening.
        second.stop();
        first.stop();
        platform::fake().clock.advance(60.0);
        QVERIFY(!second.listening());
        QCOMPARE(m_failures.size(), 1);
    }

    void unusableKeyOrPathIsRefusedWithoutRetry_data() {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("name"); // of the socket's folder
        QTest::addColumn<Failure>("failure");
        QTest::addRow("empty key") << QByteArray() << u"velmorix"_s << Failure::badKey;
        QTest::addRow("key of 47") << key.left(47) << u"velmorix"_s << Failure::badKey;
        QTest::addRow("upper-case key") << key.toUpper() << u"velmorix"_s << Failure::badKey;
        QTest::addRow("path of 108 bytes") << key << u"long"_s << Failure::badPath;
        QTest::addRow("path with a blank") << key << u"my hooks"_s << Failure::badPath;
    }
    void unusableKeyOrPathIsRefusedWithoutRetry() {
        // The fetched key hides the constant of the same name, so startServer() below gets the one
        // from the row.
        QFETCH(QByteArray, key);
        QFETCH(QString, name);
        QFETCH(Failure, failure);
        QTemporaryDir base(qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/k-XXXXXX"_s);
        QVERIFY(base.isValid());
        // The long one is made up whole, so that it is 108 bytes wherever the tests run.
        const QString folder = name == u"long" ? u"/tmp/vx-"_s + QString(108 - 19, u'a') : base.path() + u'/' + name;
        const QString path = folder + u"/hooks.sock"_s;
        // Guards the table itself: the long row must hit the limit exactly, and no other row may
        // do so because of where the runtime folder lies.
        QCOMPARE(path.size() == 108, name == u"long");
        HookServer server;
        startServer(server, key, path);
        QVERIFY(!server.listening());
        QCOMPARE(m_failures, QList<Failure>{failure});
        // Waiting does not make a bad key or path better, so unlike a busy lock they set up no
        // retry.
        QVERIFY(!server.retryPending());
        QVERIFY(!QFileInfo::exists(folder)); // nothing made
    }

    void folderThatIsNotTheUsersAloneIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addRow("open to the group") << u"0750"_s;
        QTest::addRow("open to everyone") << u"0777"_s;
        QTest::addRow("a link to a good folder") << u"link"_s;
        QTest::addRow("a file") << u"file"_s;
        QTest::addRow("another user's") << u"nobody"_s;
    }
    void folderThatIsNotTheUsersAloneIsRefused() {
        QFETCH(QString, kind);
        QTemporaryDir base(qEnvironmentVariable("XDG_RUNTIME_DIR") + u"/f-XXXXXX"_s);
        QVERIFY(base.isValid());
        const QString folder = base.path() + u"/velmorix"_s;
        // The target is the user's own and gets mode 0700, so in the link row the link itself is
        // the reason for the refusal.
        const QString target = base.path() + u"/target"_s;
        QVERIFY(QDir().mkdir(target));
        ::chmod(QFile::encodeName(target).constData(), 0700);
        const QByteArray name = QFile::encodeName(folder);
        if (kind == u"link") {
            QVERIFY(QFile::link(target, folder));
        } else if (kind == u"file") {
            test::writeFile(folder, "x");
        } else {
            // mkdir() is subject to the umask, so the mode is set by chmod() afterwards. The row's
            // text is read as octal: "0750" gives rwxr-x---.
            QVERIFY(QDir().mkdir(folder));
            if (kind == u"nobody") {
                if (::geteuid() != 0)
                    QSKIP("only root can give a folder to another user");
                // The mode stays 0700 in this row, which leaves the owner as the one thing wrong.
                QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
                ::chmod(name.constData(), 0700);
            } else {
                ::chmod(name.constData(), mode_t(kind.toUInt(nullptr, 8)));
            }
        }
        HookServer server;
        startServer(server, key, folder + u"/hooks.sock"_s);
        QVERIFY(!server.listening());
        QCOMPARE(m_failures, QList<Failure>{Failure::badFolder});
        QVERIFY(!server.retryPending());
        // Nothing was made in it or through it.
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
        // isDir() follows links, so a link is left out here; its target was looked at above.
        // QDir::System makes sockets count as entries, without which a hooks.sock left behind
        // would go unnoticed.
        if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink())
            QVERIFY(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
    }

    void anotherUsersConnectionIsClosed() {
        if (::geteuid() != 0)
            QSKIP("only root can run a client as another user");
        // A folder another user can reach, which the real one never is.
        char pattern[] = "/tmp/vx-peer-XXXXXX";
        // mkdtemp() makes the folder 0700. The 0711 set below lets other users pass through it
        // without listing it.
        QVERIFY(::mkdtemp(pattern));
        const QString base = QString::fromLatin1(pattern);
        ::chmod(pattern, 0711);
        const QString path = base + u"/velmorix/hooks.sock"_s;
        HookServer server;
        startServer(server, key, path);
        // The modes are widened only now, because start() refuses a folder open to others. With
        // the file permissions out of the way, it is left to the server to tell whose connection
        // this is.
        QVERIFY(server.listening());
        ::chmod(QFile::encodeName(base + u"/velmorix"_s).constData(), 0711);
        ::chmod(QFile::encodeName(path).constData(), 0666);
        QProcess curl;
        curl.start(u"setpriv"_s, {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s, u"curl"_s, u"-s"_s,
                                  u"-w"_s, u"%{http_code}"_s, u"-H"_s, u"X-Velmorix-Key: "_s + QString::fromLatin1(key),
                                  u"--data-binary"_s, u"{}"_s, u"--unix-socket"_s, path, u"http://localhost/claude"_s});
        // qWaitFor() keeps the event loop running, which the server in this same process needs to
        // accept the connection; waitForFinished() would block it.
        QVERIFY(QTest::qWaitFor([&] { return curl.state() == QProcess::NotRunning; }, 10000));
        // It reached the socket and got nothing back: an empty reply (52) or a reset (56); 7
        // would mean it never reached it.
        QVERIFY2(curl.exitCode() == 52 || curl.exitCode() == 56, qPrintable(QString::number(curl.exitCode())));
        // curl writes 000 as the status when no response came.
        QCOMPARE(curl.readAllStandardOutput(), QByteArray("000"));
        QVERIFY(m_held.isEmpty());
        server.stop();
        QDir(base).removeRecursively();
    }

    // Limits ------------------------------------------------------------------------------------

    void waitingConnectionsAreCapped() {
        HookServer server;
        startServer(server);
        std::vector<std::unique_ptr<HookClient>> idle;
        for (int i = 0; i < HookServer::maxWaiting; ++i) {
            idle.push_back(std::make_unique<HookClient>());
            // Waiting for each count before the next client connects fixes the order of arrival,
            // so idle[0] is the oldest.
            QTRY_COMPARE(server.waitingCount(), i + 1); // in this order
        }
        // One more that has not sent a whole request: the oldest gives way at once.
        auto late = sendAtOnce("POST /claude HTTP/1.1\r\nX-Velmorix-Key: ");
        QTRY_VERIFY(idle.front()->closed);
        QVERIFY(idle.front()->received.isEmpty());
        QTest::qWait(20);
        // Exactly one client gave way, and the newcomer took its place, so the count stays at the
        // cap.
        QVERIFY(std::none_of(idle.begin() + 1, idle.end(), [](const auto &c) { return c->closed; }));
        QVERIFY(!late->closed);
        QCOMPARE(server.waitingCount(), HookServer::maxWaiting);
        // A hook's whole request does not wait: it gets through and nobody gives way.
        auto hook = sendAtOnce(hookRequest(key, "{}"));
        QTRY_COMPARE(m_held.size(), 1);
        m_held[0].reply(std::nullopt);
        QTRY_COMPARE(hook->received, HookServer::replyBytes(200));
        // idle[1] is the oldest by now and would be the next to go if the hook had counted as
        // waiting.
        QVERIFY(!idle[1]->closed);
        // So does one that connects first and writes a moment later, however many wait.
        auto slow = std::make_unique<HookClient>();
        // This client has sent nothing when it is accepted, so it does count as waiting and pushes
        // out idle[1].
        QTRY_VERIFY(idle[1]->closed);
        slow->send(hookRequest(key, "[]"));
        QTRY_COMPARE(m_held.size(), 2);
        // Left are the idle clients less the two that gave way, plus the late one: maxWaiting - 2
        // + 1.
        QCOMPARE(server.waitingCount(), HookServer::maxWaiting - 1); // its place is free again
        // The others fall to the 30 second limit for incomplete requests.
        platform::fake().clock.advance(30.0);
        QTRY_COMPARE(server.waitingCount(), 0);
        QTRY_VERIFY(std::all_of(idle.begin(), idle.end(), [](const auto &c) { return c->closed; }));
    }

    void incompleteBodiesShareOneBudget() {
        HookServer server;
        startServer(server);
        // Four bodies one byte short of 16 MiB would hold more than 64 MiB together.
        const QByteArray almost = "POST /claude HTTP/1.1\r\nX-Velmorix-Key: " + key +
                                  "\r\nContent-Length: 16777216\r\n\r\n" + QByteArray(16777215, 'x');
        // Each request is 117 bytes of header and 16777215 of body. Four come to 67109328 bytes,
        // 464 more than 64 MiB (67108864), while the bodies alone would stay 4 bytes below it.
        std::vector<std::unique_ptr<HookClient>> big;
        for (int i = 0; i < 4; ++i)
            big.push_back(sendAtOnce(almost));
        const auto closed = [&] {
            return std::count_if(big.begin(), big.end(), [](const auto &c) { return c->closed; });
        };
        QTRY_COMPARE_WITH_TIMEOUT(closed(), 1, 20000);
        // Closing one is enough: the remaining three stay within the budget and keep waiting.
        QTRY_COMPARE_WITH_TIMEOUT(server.waitingCount(), 3, 20000);
        QVERIFY(m_held.isEmpty());
        // A small request fits beside them; a waiting body that completes is handed over.
        auto hook = sendAtOnce(hookRequest(key, "{}"));
        QTRY_COMPARE(m_held.size(), 1);
        // For the three still open this single byte is number 16777216 and completes the body.
        // Together with the small request that makes 4 held.
        for (auto &c : big)
            if (!c->closed)
                c->send("x");
        QTRY_COMPARE_WITH_TIMEOUT(m_held.size(), 4, 20000);
        // The small request was handed over first, so the last entry is one of the large ones,
        // with its body whole.
        QCOMPARE(m_held.last().body.size(), 16777216);
        QCOMPARE(server.waitingCount(), 0);
    }

    void acceptingPausesWhileDescriptorsRunOut() {
        HookServer server;
        startServer(server);
        auto waiting = std::make_unique<HookClient>();
        // The server must own its end of this connection before the descriptors are used up;
        // otherwise accepting it would take the one that is left.
        QTRY_COMPARE(server.waitingCount(), 1);

        DescriptorsUsedUp used; // room for the client's end, none for the server's
        QVERIFY(used.full());

        auto hook = sendAtOnce(hookRequest(key, "{}"));
        // Connecting to a Unix socket succeeds as soon as the connection stands in the listener's
        // queue. The client is therefore connected although the server has no descriptor to accept
        // it with.
        QVERIFY(hook->socket.state() == QLocalSocket::ConnectedState);
        QTRY_VERIFY(!server.accepting());
        QTest::qWait(50);
        QVERIFY(m_held.isEmpty());
        // A connection that closes gives its descriptor back, and accepting goes on.
        waiting->socket.abort();
        // The fake clock has not moved, so it is the closed connection that resumes accepting and
        // not the one-second timer. The request waited in the socket meanwhile and is not lost.
        QTRY_COMPARE(m_held.size(), 1);
        QVERIFY(server.accepting());
        m_held[0].reply(std::nullopt);
        QTRY_COMPARE(hook->received, HookServer::replyBytes(200));
    }

    void acceptingResumesAfterASecondAnyway() {
        HookServer server;
        startServer(server);
        DescriptorsUsedUp used;
        auto hook = sendAtOnce(hookRequest(key, "{}"));
        QTRY_VERIFY(!server.accepting());
        // Descriptors freed elsewhere in the process are noticed too.
        used.release();
        // No connection of the server has closed, so nothing prompts it to go on, and real time
        // does not count for its timer.
        QTest::qWait(50);
        QVERIFY(m_held.isEmpty());
        // One second after the pause the server tries to accept again without any other sign.
        platform::fake().clock.advance(1.0);
        QTRY_COMPARE(m_held.size(), 1);
    }

    void descriptorLimitIsRaisedToTheHardLimit() {
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // A soft limit may not exceed the hard one, so 64 could not be set below.
        if (saved.rlim_max < 64)
            QSKIP("the hard descriptor limit is too low to lower the soft one");
        rlimit low = saved;
        // Lowered first, because where the two limits are already equal the test would pass
        // without start() doing anything.
        low.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        HookServer server;
        startServer(server);
        rlimit now{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &now), 0);
        ::setrlimit(RLIMIT_NOFILE, &saved);
        // Compared only after the saved limits are back, since a failing QCOMPARE returns at once
        // and would leave the process with changed ones.
        QCOMPARE(now.rlim_cur, saved.rlim_max);
    }
};

VELMORIX_TEST_MAIN(TestHookServer)
#include "tst_hookserver.moc"
