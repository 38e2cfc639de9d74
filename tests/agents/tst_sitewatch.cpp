// The site watcher against real servers on the loopback interface, in a network namespace of the
// test's own: knocks on 127.0.0.1 and ::1, the probe's reading limits and redirects, the page
// title, rounds with their misses and the down notice, the ports typed and stored, the timers.
#include "agents/Code/sitewatch.h"
#include "app/core/language.h"
#include "app/core/prefs.h"
#include "app/core/resets.h"
#include "app/core/setting.h"
#include "island/Requests/islandrequests.h"
#include "testmain.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <memory>

using namespace velmorix;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The length header is counted from the body, and the head closes with an empty line, so each line
// passed in `headers` must bring its own \r\n. Those lines come after the fixed ones: a
// Content-Type passed in is a second one and replaces nothing.
QByteArray response(int status, const QByteArray &body, const QByteArray &headers = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

/// A web server on the loopback interface whose answer the test scripts.
class Server : public QObject {
public:
    /// What a connection gets, once its request head has arrived: the path and the Host header.
    using Answer = std::function<void(QTcpSocket *, const QByteArray &path)>;

    // With port 0 the system picks a free port. The IPv4 listener goes first, so that the IPv6 one
    // can take the same number through port(); a server on IPv6 alone still finds 0 there and gets
    // a free port of its own.
    explicit Server(Answer answer, bool v4 = true, bool v6 = false, quint16 port = 0) : m_answer(std::move(answer)) {
        if (v4)
            listen(m_v4, QHostAddress::LocalHost, port);
        if (v6)
            listen(m_v6, QHostAddress::LocalHostIPv6, port ? port : this->port());
    }
    // Reads the live listener, so it gives 0 once both are closed. A test that needs the number
    // after close() has to copy it first.
    [[nodiscard]] int port() const { return m_v4.isListening() ? m_v4.serverPort() : m_v6.serverPort(); }
    // Closing a listener leaves the accepted sockets open, so these are aborted as well. They are
    // found as children of this object, which is why listen() gives them a new parent.
    void close() {
        m_v4.close();
        m_v6.close();
        for (QTcpSocket *s : findChildren<QTcpSocket *>())
            s->abort();
    }
    // Counts accepted connections, also those that send nothing, while `hosts` grows only when a
    // whole request head has come in. A knock thus shows up here and not there.
    int connections = 0;
    QByteArrayList hosts;

private:
    // Each accepted socket gets its own buffer and handler, and the scripted answer runs once its
    // head is complete. A failed listen is recorded with the socket's error text; the return then
    // leaves only this helper, not the test that builds the server.
    void listen(QTcpServer &server, const QHostAddress &at, quint16 port) {
        QVERIFY2(server.listen(at, port), qPrintable(server.errorString()));
        connect(&server, &QTcpServer::newConnection, this, [this, &server] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                s->setParent(this);
                // The head can arrive in several pieces. The buffer is shared with the handler so
                // that it outlives this loop and lasts as long as the connection's handler does.
                auto head = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [this, s, head] {
                    // A head that is already complete has been answered, so later bytes on the
                    // same connection are ignored and no second answer goes out.
                    if (head->contains("\r\n\r\n"))
                        return;
                    *head += s->readAll();
                    if (!head->contains("\r\n\r\n"))
                        return;
                    // Splitting at \n leaves a \r at the end of each line, which trimmed()
                    // removes: "Host: localhost:5173\r" is stored as "localhost:5173".
                    for (const QByteArray &line : head->split('\n'))
                        if (line.toLower().startsWith("host:"))
                            hosts << line.mid(5).trimmed();
                    // The second word of the request line is the path: "GET /app/ HTTP/1.1" gives
                    // "/app/". With fewer words, value(1) gives an empty path instead of failing.
                    m_answer(s, head->split(' ').value(1));
                });
            }
        });
    }
    QTcpServer m_v4, m_v6;
    Answer m_answer;
};

// disconnectFromHost() sends what is still waiting to be written before it closes, so the answer
// goes out whole. With empty bytes, a client that asks for a page gets a closed connection and no
// answer.
Server::Answer fixed(const QByteArray &bytes) {
    return [bytes](QTcpSocket *s, const QByteArray &) {
        s->write(bytes);
        s->disconnectFromHost();
    };
}

// Two kinds of failure must be kept apart: no value means the port is not to be listed at all,
// while a Site with status 0 means it is listed without an HTTP answer.
struct Probed {
    std::optional<Site> site;
    qint64 ms = 0;
};

// Turns the probe's callback into a plain return value. The servers live in this same thread, so
// the wait has to run the event loop or nobody would answer. Its 15 seconds lie well above the
// probe's longest limit, four seconds.
Probed probeNow(int port, const QHostAddress &at = QHostAddress(QHostAddress::LocalHost)) {
    bool done = false;
    Probed out;
    QElapsedTimer t;
    t.start();
    SiteWatch::instance().probe(port, at, [&](std::optional<Site> s) {
        out.site = s;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 15000))
        qWarning("probe never answered");
    out.ms = t.elapsed();
    return out;
}

// The knock's counterpart of probeNow(): gives the address that answered, or no value when none
// did. The watcher is passed along as the object the knock belongs to.
std::optional<QHostAddress> knockNow(int port) {
    bool done = false;
    std::optional<QHostAddress> out;
    SiteWatch::knock(port, &SiteWatch::instance(), [&](std::optional<QHostAddress> a) {
        out = a;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 5000))
        qWarning("knock never answered");
    return out;
}

/// Runs one round of the watcher to its end.
bool roundNow() {
    SiteWatch &w = SiteWatch::instance();
    // The spy is attached before scan(), and its count is looked at before waiting, because a
    // round may end inside scan(); wait() notices only signals that come after it is called.
    QSignalSpy ended(&w, &SiteWatch::roundFinished);
    w.scan();
    return ended.count() > 0 || ended.wait(20000);
}

// Picks the popups out of all recorded requests, oldest first. Nothing is removed by reading, so a
// count that stays at 1 over another round means that no second popup was asked for.
QList<IslandRequests::Request> popups() {
    QList<IslandRequests::Request> out;
    for (const auto &r : islandRequests().recorded())
        if (r.kind == IslandRequests::Request::Kind::showPopup)
            out << r;
    return out;
}

// Tests that bind well-known ports, or expect them to be closed, only make sense where no other
// program of the machine can hold them.
bool ownNetwork() { return qEnvironmentVariable("VELMORIX_OWN_NETWORK") == u"1"_s; }

} // namespace

class TestSiteWatch : public QObject {
    Q_OBJECT
    SiteWatch &w() { return SiteWatch::instance(); }

private Q_SLOTS:
    // Runs before each test function and again before each data row. The watcher is one shared
    // object, so without this the ports, settings and requests of one row would reach the next.
    // The language is fixed because the notice is compared with its English text.
    void init() {
        platform::fake().reset();
        openSettingsFile()->clear();
        resetShared();
        Prefs::instance().setLanguage(u"en"_s);
        Language::instance().apply();
    }

    void pageTitle_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << u"<html><head><title>Vite App</title>"_s << u"Vite App"_s;
        QTest::newRow("attributes, capitals") << u"<TITLE lang=\"en\">Docs</TiTlE>"_s << u"Docs"_s;
        QTest::newRow("white space") << u"<title>\n  My\t\t  App \r\n</title>"_s << u"My App"_s;
        // The apostrophe is covered in both numeric forms, decimal &#39; and hexadecimal &#x27;.
        QTest::newRow("entities") << u"<title>Tom &amp; Jerry&#39;s &lt;b&gt; &quot;x&quot; &#x27;</title>"_s
                                  << u"Tom & Jerry's <b> \"x\" '"_s;
        // The result of decoding must not be decoded again: &amp;lt; turns into &lt; and stops
        // there, not at a bare "<".
        QTest::newRow("amp last") << u"<title>&amp;lt;</title>"_s << u"&lt;"_s;
        // Number 0 is no usable character and 0x110000 lies one above the highest code point,
        // 0x10FFFF, so both references stay as typed. So does &nbsp;, a name that is not decoded.
        QTest::newRow("other entities stay") << u"<title>a&#0;b&#x110000;c&nbsp;</title>"_s << u"a&#0;b&#x110000;c&nbsp;"_s;
        QTest::newRow("no title") << u"<html><body>hi</body>"_s << QString();
        QTest::newRow("unterminated open tag") << u"<title Vite App"_s << QString();
        QTest::newRow("no closing tag") << u"<title>Vite App"_s << QString();
        QTest::newRow("first title only") << u"<title>One</title><title>Two</title>"_s << u"One"_s;
        QTest::newRow("controls and direction marks dropped") << u"<title>a\u0001b\u202Ec\u2066d</title>"_s << u"abcd"_s;
        // Dropping U+0001 leaves two spaces side by side, which must still become one. U+0085 is a
        // control too, but counts as white space, so it separates "b" from "c" instead of
        // vanishing.
        QTest::newRow("a control between spaces") << u"<title>a \u0001 b\u0085c</title>"_s << u"a b c"_s;
        QTest::newRow("120 characters") << u"<title>"_s + QString(300, u'x') + u"</title>"_s << QString(120, u'x');
        // This emoji takes two UTF-16 units, so 120 of them are 240 units. The limit counts whole
        // characters; a cut at 120 units would leave only 60.
        QTest::newRow("120 emoji, none cut in half") << u"<title>"_s + QString(u"💡"_s).repeated(130) + u"</title>"_s
                                                     << QString(u"💡"_s).repeated(120);
    }
    void pageTitle() {
        QFETCH(QString, html);
        QFETCH(QString, title);
        // The namespace is spelled out because this slot has the same name and would hide the free
        // function.
        QCOMPARE(velmorix::pageTitle(html), title);
    }

    void knocksOnBothLoopbackAddresses() {
        Server v4(fixed({})), v6(fixed({}), false, true), both(fixed({}), true, true);
        QCOMPARE(knockNow(v4.port()), std::optional(QHostAddress(QHostAddress::LocalHost)));
        QCOMPARE(knockNow(v6.port()), std::optional(QHostAddress(QHostAddress::LocalHostIPv6)));
        // When both addresses answer, the IPv4 one is reported.
        QCOMPARE(knockNow(both.port()), std::optional(QHostAddress(QHostAddress::LocalHost)));
        // A knock sends no byte: the servers saw connections and no request.
        QVERIFY(v4.hosts.isEmpty() && v6.hosts.isEmpty());
        const int closed = v4.port();
        v4.close();
        QElapsedTimer t;
        t.start();
        QCOMPARE(knockNow(closed), std::nullopt);
        // A refused port must be reported at once, without sitting out a waiting time.
        QVERIFY(t.elapsed() < 1500);
        // 0 and 70000 lie outside 1 to 65535; the callback must still come, without an address.
        QCOMPARE(knockNow(0), std::nullopt);
        QCOMPARE(knockNow(70000), std::nullopt);
    }

    void probeReadsTitleAndStatus_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("status");
        // The padding places titles around the 64 KB reading limit: one pad is 30720 bytes, so a
        // title after it is within reach, while three pads make 92160 bytes and put it beyond
        // 65536.
        const QByteArray pad(30 * 1024, ' ');
        QTest::newRow("titled") << response(200, "<title>Tom &amp; Jerry&#39;s</title>") << true << u"Tom & Jerry's"_s << 200;
        QTest::newRow("no title, 404") << response(404, "<h1>Not found</h1>") << true << QString() << 404;
        QTest::newRow("503 with a title") << response(503, "<title>Down for now</title>") << true << u"Down for now"_s << 503;
        QTest::newRow("title after 30 KB") << response(200, pad + "<title>Late</title>" + pad) << true << u"Late"_s << 200;
        QTest::newRow("capital closing tag after 30 KB") << response(200, pad + "<title>Caps</TITLE>" + pad) << true << u"Caps"_s << 200;
        QTest::newRow("title past 64 KB") << response(200, pad + pad + pad + "<title>Too late</title>") << true << QString() << 200;
        // 60 KB is 61440 bytes, so the closing tag is still read. The title is then found whole
        // and cut to its first 120 characters.
        QTest::newRow("title of 60 KB") << response(200, "<title>" + QByteArray(60 * 1024, 'y') + "</title>") << true
                                        << QString(120, u'y') << 200;
        // Not closed within the bytes read: no title.
        QTest::newRow("title of 100 KB") << response(200, "<title>" + QByteArray(100 * 1024, 'y') + "</title>") << true
                                         << QString() << 200;
        // Each of \xff and \xfe becomes one replacement character, and so does \xc3, whose second
        // byte is missing. The literal is split because "\xfeb" would be read as one longer
        // hexadecimal number.
        QTest::newRow("invalid UTF-8") << response(200, "<title>a\xff\xfe" "b\xc3</title>") << true << u"a\uFFFD\uFFFDb\uFFFD"_s << 200;
        QByteArray binary;
        // The factor is odd, so every run of 256 steps gives each byte value once, zero bytes
        // included, and the body is the same on each run.
        for (int i = 0; i < 4096; ++i)
            binary += char((i * 7919) & 0xff);
        QTest::newRow("binary body") << response(200, binary, "Content-Type: application/octet-stream\r\n") << true << QString() << 200;
        // The sizes 7, 5 and 8 are the lengths of the three pieces. The title is spread over all
        // of them and must be found in the joined body, without the size lines.
        QTest::newRow("chunked") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                               "7\r\n<title>\r\n5\r\nParts\r\n8\r\n</title>\r\n0\r\n\r\n")
                                 << true << u"Parts"_s << 200;
        // A peer that names itself so in its Server header is left out altogether. The title and
        // status columns are not compared in this row. The next row shows that the match minds
        // capitals.
        QTest::newRow("AirTunes") << response(200, "<title>Speaker</title>", "Server: AirTunes/366.0\r\n") << false << QString() << 0;
        QTest::newRow("airtunes in lower case is a site")
            << response(200, "<title>Speaker</title>", "Server: airtunes\r\n") << true << u"Speaker"_s << 200;
        // Something listens but speaks no HTTP: the port is still listed, with an empty title and
        // status 0.
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n") << true << QString() << 0;
    }
    void probeReadsTitleAndStatus() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, listed);
        QFETCH(QString, title);
        QFETCH(int, status);
        Server server(fixed(answer));
        const Probed got = probeNow(server.port());
        QCOMPARE(got.site.has_value(), listed);
        if (listed)
            QCOMPARE(*got.site, (Site{server.port(), title, status}));
        // The page is asked for as "localhost", whichever address answered (a peer that is no
        // web server may be asked again by the client).
        QVERIFY(!server.hosts.isEmpty());
        for (const QByteArray &host : server.hosts)
            QCOMPARE(host, "localhost:" + QByteArray::number(server.port()));
    }

    void probeOnlyOnIpv6() {
        Server v6(fixed(response(200, "<title>Six</title>")), false, true);
        QCOMPARE(probeNow(v6.port(), QHostAddress(QHostAddress::LocalHostIPv6)).site, (Site{v6.port(), u"Six"_s, 200}));
    }

    void nothingListeningGivesAnEmptySite() {
        int port = 0;
        {
            // The server lives only in this block, so its port was free a moment ago and is closed
            // by the time it is probed.
            Server gone(fixed({}));
            port = gone.port();
        }
        QCOMPARE(probeNow(port).site, (Site{port, {}, 0}));
    }

    void redirects() {
        // To the host 127.0.0.1: not followed, the redirect itself is listed.
        Server away([](QTcpSocket *s, const QByteArray &) {
            // The port is taken from the accepted socket, as the server object is still being
            // built when this function is written down.
            s->write(response(302, "<title>Moved</title>", "Location: http://127.0.0.1:" + QByteArray::number(s->localPort()) + "/x\r\n"));
            s->disconnectFromHost();
        });
        QCOMPARE(probeNow(away.port()).site, (Site{away.port(), u"Moved"_s, 302}));
        // A single connection proves that the redirect was not even tried.
        QCOMPARE(away.connections, 1);
        // To another path on "localhost": followed.
        Server home([](QTcpSocket *s, const QByteArray &path) {
            // Only "/" redirects. The final page carries its path in the title, so the result
            // shows that the second request really asked for /app/.
            if (path == "/")
                s->write(response(301, {}, "Location: http://localhost:" + QByteArray::number(s->localPort()) + "/app/\r\n"));
            else
                s->write(response(200, "<title>App at " + path + "</title>"));
            s->disconnectFromHost();
        });
        QCOMPARE(probeNow(home.port()).site, (Site{home.port(), u"App at /app/"_s, 200}));
        // A redirect loop ends with the last redirect.
        Server loop([](QTcpSocket *s, const QByteArray &) {
            s->write(response(307, {}, "Location: /\r\n"));
            s->disconnectFromHost();
        });
        const Probed looped = probeNow(loop.port());
        QCOMPARE(looped.site->status, 307);
        // Each answer closes its connection, so every hop takes a new one and this count bounds
        // the number of redirects followed.
        QVERIFY(loop.connections <= 12);
    }

    void slowServersCostNoMoreThanTheLimits() {
        // A body that never ends, trickling: two seconds after the headers.
        auto stream = [](int bytes) {
            return [bytes](QTcpSocket *s, const QByteArray &) {
                // Without a Content-Length and with the connection left open, the body has no end.
                // The closing tag lacks its ">", and the padding only adds letters after it.
                s->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n<title>Live</title ");
                // The timer belongs to the socket and ends with it, so nothing is written to a
                // connection that is gone.
                auto *tick = new QTimer(s);
                QObject::connect(tick, &QTimer::timeout, s, [s, bytes] { s->write(QByteArray(bytes, 'z')); });
                tick->start(5);
            };
        };
        // 8 bytes every 5 ms are about 1600 bytes a second, some 3 KB in two seconds. That is far
        // below 64 KB, so only the time limit can end this one.
        Server endless(stream(8));
        const Probed e = probeNow(endless.port());
        // Pouring: the 64 KB the probe reads at most.
        Server pouring(stream(4096));
        const Probed p = probeNow(pouring.port());
        QCOMPARE(p.site, (Site{pouring.port(), {}, 200}));
        QVERIFY2(p.ms < 1900, qPrintable(QString::number(p.ms)));
        // The padding never let the reading stop at a closing tag: nothing after "<title>" closes.
        QCOMPARE(e.site, (Site{endless.port(), {}, 200}));
        // Headers that come and then nothing: two seconds too.
        Server stalled([](QTcpSocket *s, const QByteArray &) { s->write("HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n<title>Half</title"); });
        const Probed st = probeNow(stalled.port());
        QCOMPARE(st.site, (Site{stalled.port(), {}, 200}));
        // Accepts and never answers: four seconds, no HTTP answer.
        Server silent([](QTcpSocket *, const QByteArray &) {});
        const Probed si = probeNow(silent.port());
        QCOMPARE(si.site, (Site{silent.port(), {}, 0}));
        // Printed ahead of the range checks, so all four times are in the log even when one of
        // them fails.
        qInfo("endless body %lld ms, pouring body %lld ms, stalled body %lld ms, silent server %lld ms", e.ms, p.ms, st.ms, si.ms);
        // The limits with a margin for a loaded machine.
        QVERIFY2(e.ms >= 1900 && e.ms < 3500, qPrintable(QString::number(e.ms)));
        QVERIFY2(st.ms >= 1900 && st.ms < 3500, qPrintable(QString::number(st.ms)));
        // The lower bounds matter as much as the upper ones: an answer that came too early would
        // mean that the probe gave up for some other reason than its limit.
        QVERIFY2(si.ms >= 3900 && si.ms < 6000, qPrintable(QString::number(si.ms)));
    }

    void aShownRoundListsKnownPortsByTitle() {
        if (!ownNetwork())
            QSKIP("the well-known ports belong to the machine here (no network namespace)");
        // One site listens on IPv4 only and the other on IPv6 only, so the round must list ports
        // found through either address.
        Server vite(fixed(response(200, "<title>Vite App</title>")), true, false, 5173);
        Server six(fixed(response(503, "<title>Api</title>")), false, true, 8080);
        QVERIFY(!w().scanned());
        w().setVisible(true);
        // Showing the watcher starts a round by itself. The spy can be attached afterwards because
        // the round needs the event loop, which first runs in wait().
        QSignalSpy ended(&w(), &SiteWatch::roundFinished);
        QVERIFY(ended.wait(20000));
        QVERIFY(w().scanned());
        QCOMPARE(w().up(), (QList<Site>{{5173, u"Vite App"_s, 200}, {8080, u"Api"_s, 503}}));
        QCOMPARE(w().timerInterval(), std::optional(std::chrono::milliseconds(4s)));
        // A listed site is read again only on every third round.
        vite.close();
        Server renamed(fixed(response(200, "<title>Renamed</title>")), true, false, 5173);
        // This is round 2. Round 1 read the page, so the old title still stands here; rounds 3 and
        // 4 follow below, and by the fourth the page has been read again.
        QVERIFY(roundNow());
        QCOMPARE(w().up().first().title, u"Vite App"_s);
        QVERIFY(roundNow());
        QVERIFY(roundNow());
        QCOMPARE(w().round(), 4);
        QCOMPARE(w().up().first().title, u"Renamed"_s);
        // A shown round drops what did not answer.
        renamed.close();
        // One miss is enough to leave the shown list, while the down notice for a watched port
        // waits for the second.
        QVERIFY(roundNow());
        QCOMPARE(w().up(), (QList<Site>{{8080, u"Api"_s, 503}}));
    }

    void aShownRoundWithNothingRunning() {
        if (!ownNetwork())
            QSKIP("the well-known ports belong to the machine here (no network namespace)");
        QElapsedTimer t;
        t.start();
        w().setVisible(true);
        QSignalSpy ended(&w(), &SiteWatch::roundFinished);
        QVERIFY(ended.wait(20000));
        QVERIFY(w().up().isEmpty());
        QVERIFY(w().scanned());
        qInfo("a round over %lld refused ports took %lld ms", qint64(SiteWatch::knownPorts.size()), t.elapsed());
    }

    void aWatchedSiteGoingDownIsAnnouncedAtItsSecondMiss() {
        auto server = std::make_unique<Server>(fixed(response(200, "<title>Mine</title>")));
        const int port = server->port();
        // Adding a port also watches it and starts a round. The server answers in that round, and
        // only a port that has answered before can later be announced as down.
        QVERIFY(w().addPort(QString::number(port)));
        QVERIFY(QTest::qWaitFor([&] { return !w().busy(); }, 5000));
        QCOMPARE(w().timerInterval(), std::optional(std::chrono::milliseconds(15s)));
        // A background round knocks and reads no page.
        QVERIFY(server->hosts.isEmpty());
        QVERIFY(w().up().isEmpty());
        server->close();
        // First miss: neither a notice nor an entry in the down list. The next round is the second
        // miss and brings both, and the third must not repeat the notice.
        QVERIFY(roundNow());
        QVERIFY(popups().isEmpty());
        QVERIFY(w().down().isEmpty());
        QVERIFY(roundNow());
        QCOMPARE(w().down(), QList<int>{port});
        QCOMPARE(popups().size(), 1);
        const auto card = popups().first();
        QCOMPARE(card.popup->title, u"localhost:%1"_s.arg(port));
        QCOMPARE(card.popup->text, u"The site went down"_s);
        QCOMPARE(card.popup->icon, u"bolt.horizontal.circle.fill"_s);
        QCOMPARE(card.seconds, 6.0);
        QVERIFY(roundNow());
        QCOMPARE(popups().size(), 1);
        // Back up: it leaves the down list.
        Server again(fixed({}), true, false, quint16(port));
        QVERIFY(roundNow());
        QVERIFY(w().down().isEmpty());
        // Unwatched while down: gone from the list after the next round.
        again.close();
        // The answer in between has ended the earlier run of misses, so the port goes down anew
        // through two more rounds.
        QVERIFY(roundNow());
        QVERIFY(roundNow());
        QCOMPARE(w().down(), QList<int>{port});
        // The port is watched at this point, and passing true takes the watch off: the checks
        // below find the down list empty and no timer left.
        w().toggleWatch(true, port);
        QVERIFY(roundNow());
        QVERIFY(w().down().isEmpty());
        QCOMPARE(w().timerInterval(), std::nullopt);
    }

    void aWatchedPortThatNeverAnsweredIsNeverAnnounced() {
        int port = 0;
        {
            Server gone(fixed({}));
            port = gone.port();
        }
        QVERIFY(w().addPort(QString::number(port)));
        // Four rounds are twice the two misses that bring a notice, so the silence is not for want
        // of misses.
        for (int i = 0; i < 4; ++i)
            QVERIFY(roundNow());
        QVERIFY(w().down().isEmpty());
        QVERIFY(popups().isEmpty());
    }

    void addPort_data() {
        QTest::addColumn<QString>("text");
        // A port of 0 marks text that must be refused.
        QTest::addColumn<int>("port");
        QTest::newRow("digits") << u"4242"_s << 4242;
        QTest::newRow("spaces and tabs") << u" \t4242 "_s << 4242;
        QTest::newRow("host and colon") << u"localhost:4242"_s << 4242;
        // Neither the 127 of the address nor the 1 of the query may be taken for the port.
        QTest::newRow("an address") << u"http://127.0.0.1:4242/path?q=1"_s << 4242;
        QTest::newRow("digits then letters") << u"4242abc"_s << 4242;
        QTest::newRow("a known port") << u"3000"_s << 3000;
        QTest::newRow("highest") << u"65535"_s << 65535;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("letters") << u"abc"_s << 0;
        QTest::newRow("a colon at the end") << u"localhost:"_s << 0;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("too big") << u"65536"_s << 0;
        // Too large even for a 64-bit number, so it must be refused and not wrap round into the
        // valid range.
        QTest::newRow("far too big") << u"99999999999999999999999"_s << 0;
        QTest::newRow("negative") << u"-80"_s << 0;
        // Unicode counts these Arabic digits as digits too, but only 0 to 9 are accepted.
        QTest::newRow("other digits") << u"٤٠٠٠"_s << 0;
    }
    void addPort() {
        QFETCH(QString, text);
        QFETCH(int, port);
        QCOMPARE(w().addPort(text), port != 0);
        // Accepted text starts a round, which must end before the state is looked at and reset;
        // after refused text the watcher is idle and this returns at once.
        QVERIFY(QTest::qWaitFor([&] { return !w().busy(); }, 5000));
        if (port == 0) {
            QVERIFY(w().watched().isEmpty());
            QVERIFY(w().extra().isEmpty());
            QVERIFY(siteSettings::watchedPorts.read().isEmpty());
            return;
        }
        QCOMPARE(w().watched(), QSet<int>{port});
        // A port on the built-in list is watched like any other but is not kept among the extra
        // ones: 3000 leaves that list empty, 4242 is its only entry.
        QCOMPARE(w().extra(), SiteWatch::knownPorts.contains(port) ? QList<int>{} : QList<int>{port});
        // Twice is stored once, and both survive a restart.
        QVERIFY(w().addPort(text));
        QVERIFY(QTest::qWaitFor([&] { return !w().busy(); }, 5000));
        // Stands in for a restart: the state is dropped and read back from the settings.
        w().resetState();
        QCOMPARE(w().watched(), QSet<int>{port});
        QCOMPARE(w().extra(), SiteWatch::knownPorts.contains(port) ? QList<int>{} : QList<int>{port});
    }

    void storedPortsOutOfShape_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QList<int>>("ports");
        QTest::newRow("two ports") << QVariant(QStringList{u"4242"_s, u"5555"_s}) << QList<int>{4242, 5555};
        // A single text that is no list counts as a list of one.
        QTest::newRow("one port") << QVariant(u"4242"_s) << QList<int>{4242};
        // One entry that is no whole number voids the entire list, the good 4242 included. Whole
        // numbers out of range, as in the row further down, only drop themselves.
        QTest::newRow("a word among them") << QVariant(QStringList{u"4242"_s, u"abc"_s}) << QList<int>{};
        QTest::newRow("a fraction") << QVariant(QStringList{u"4242"_s, u"3.5"_s}) << QList<int>{};
        QTest::newRow("out of range dropped") << QVariant(QStringList{u"0"_s, u"70000"_s, u"-1"_s, u"4242"_s}) << QList<int>{4242};
        QTest::newRow("huge") << QVariant(QStringList{u"999999999999999999999999"_s}) << QList<int>{};
        QTest::newRow("not text") << QVariant(QVariantMap{{u"a"_s, 1}}) << QList<int>{};
    }
    void storedPortsOutOfShape() {
        QFETCH(QVariant, stored);
        QFETCH(QList<int>, ports);
        {
            auto s = openSettingsFile();
            // Both keys get the same value, so the extra and the watched ports go through each
            // shape together.
            s->setValue(u"sitePorts"_s, stored);
            s->setValue(u"siteWatch"_s, stored);
        }
        w().resetState();
        QCOMPARE(w().extra(), ports);
        QCOMPARE(w().watched(), QSet<int>(ports.begin(), ports.end()));
    }

    void timers() {
        Server server(fixed({}));
        auto &clock = platform::fake().clock;
        // Hidden with nothing watched: no timer, and no knock however long it waits.
        w().rearmTimer();
        QCOMPARE(w().timerInterval(), std::nullopt);
        // Two minutes on the fake clock are eight of the 15-second intervals, so a timer left
        // running would have knocked by now.
        clock.advance(120s);
        QCOMPARE(server.connections, 0);
        w().setWatched({server.port()});
        QCOMPARE(w().timerInterval(), std::optional(std::chrono::milliseconds(15s)));
        clock.advance(15s);
        // The fake clock only fires the timer. The knock itself goes over a real socket and needs
        // real time in the event loop.
        QVERIFY(QTest::qWaitFor([&] { return server.connections == 1 && !w().busy(); }, 5000));
        w().setVisible(true);
        QCOMPARE(w().timerInterval(), std::optional(std::chrono::milliseconds(4s)));
        // Already 1 when the round has only just begun, and the background round before it was not
        // counted. Hiding sets the number back to 0.
        QCOMPARE(w().round(), 1);
        QVERIFY(QTest::qWaitFor([&] { return !w().busy(); }, 20000));
        w().setVisible(false);
        QCOMPARE(w().round(), 0);
        QCOMPARE(w().timerInterval(), std::optional(std::chrono::milliseconds(15s)));
        w().setWatched({});
        QCOMPARE(w().timerInterval(), std::nullopt);
    }

    void openSiteOpensTheBrowserAndClosesTheIsland() {
        w().openSite(5173);
        QCOMPARE(platform::fakeUrlOpener().opened, QList<QUrl>{QUrl(u"http://localhost:5173/"_s)});
        QCOMPARE(islandRequests().recorded().last().kind, IslandRequests::Request::Kind::close);
        w().openSite(0);
        w().openSite(70000);
        // Still the one address from the first call: ports outside 1 to 65535 open nothing.
        QCOMPARE(platform::fakeUrlOpener().opened.size(), 1);
    }
};

VELMORIX_TEST_MAIN(TestSiteWatch)
#include "tst_sitewatch.moc"
