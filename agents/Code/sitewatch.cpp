/*
 * Finds out over TCP which local ports accept a connection, reads the page behind them and keeps
 * the lists of running and fallen servers. A round begins in scan, which knocks on its ports side
 * by side; the last answer calls roundKnocked, which updates the down list and then either ends
 * the round or lets probeNext read the pages one after another through Probe. finishRound
 * publishes the result and clears m_busy, the flag that keeps rounds from overlapping. The
 * callbacks of a round carry the m_epoch it started with, so resetState can abandon it halfway by
 * raising that number.
 */
#include "agents/Code/sitewatch.h"

#include "agents/Agents/copytoast.h"
#include "agents/Code/codelook.h"
#include "agents/Code/pagetitle.h"
#include "island/Requests/islandrequests.h"
#include "platform/urlopener.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpSocket>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix {

namespace {

constexpr auto knockLimit = 600ms;
constexpr auto requestLimit = 4000ms;
constexpr auto bodyLimit = 2000ms;
constexpr qsizetype bodyBytes = 65536;
constexpr int redirectHops = 10;

// Takes 64 bits so that the range is tested before a value is narrowed to int: 4294970296 would
// otherwise wrap to 3000 and pass.
bool validPort(qint64 p) { return p >= 1 && p <= 65535; }

/// The stored ports: every entry a whole number, else none at all; ports outside 1…65535 are
/// dropped (they are never knocked).
QList<int> readPorts(const Setting<QStringList> &setting) {
    // Keeps the stored order and the first of any duplicates: "3000", "70000", "3000" gives just
    // 3000, while "3000", "abc" gives an empty list.
    QList<int> out;
    for (const QString &e : setting.read()) {
        bool ok = false;
        const qint64 v = e.trimmed().toLongLong(&ok);
        if (!ok)
            return {};
        if (validPort(v) && !out.contains(int(v)))
            out << int(v);
    }
    return out;
}

QStringList portTexts(const QList<int> &ports) {
    QStringList out;
    for (int p : ports)
        out << QString::number(p);
    return out;
}

/// One attempt on one address: true when it was accepted within the limit.
void knockOnce(const QHostAddress &address, int port, QObject *context, std::function<void(bool)> done) {
    auto *socket = new QTcpSocket(context);
    auto *limit = new QTimer(socket);
    // Shared by the three connections below, since each holds its own copy of the answer lambda;
    // whichever of connection, error and time limit comes first sets it, and done runs once.
    auto answered = std::make_shared<bool>(false);
    auto answer = [socket, answered, done = std::move(done)](bool ok) {
        if (*answered)
            return;
        *answered = true;
        // Disconnected before the abort, so that closing the socket cannot report back into this
        // attempt. The socket is deleted later because this code runs inside one of its signals or
        // its timer's.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
        done(ok);
    };
    QObject::connect(socket, &QTcpSocket::connected, socket, [answer] { answer(true); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [answer] { answer(false); });
    limit->setSingleShot(true);
    limit->setTimerType(Qt::PreciseTimer);
    QObject::connect(limit, &QTimer::timeout, socket, [answer] { answer(false); });
    limit->start(knockLimit);
    socket->connectToHost(address, quint16(port));
}

/// Reads one answer of the probe, following redirects to "localhost" on the knocked address.
class Probe : public QObject {
public:
    // A probe serves one question: give hands the result to done once and then schedules the
    // probe's own deletion. The port in the result stays the one given here, even when a redirect
    // leads to another port.
    Probe(QNetworkAccessManager &session, int port, const QHostAddress &address, std::function<void(std::optional<Site>)> done)
        : m_session(session), m_port(port), m_address(address), m_done(std::move(done)) {
        m_headersLimit.setSingleShot(true);
        m_bodyLimit.setSingleShot(true);
        // The limits are promises about time: no coarse timer's early firing.
        m_headersLimit.setTimerType(Qt::PreciseTimer);
        m_bodyLimit.setTimerType(Qt::PreciseTimer);
        // A server that took the connection but sends no HTTP headers in time still counts as a
        // site, with status 0 and no title. When the body is what runs late, the title is read
        // from the part that has arrived.
        connect(&m_headersLimit, &QTimer::timeout, this, [this] { give(Site{m_port, {}, 0}); });
        connect(&m_bodyLimit, &QTimer::timeout, this, [this] { giveBody(); });
    }

    // Also called again for each redirect that is followed, so it clears the body and status of
    // the previous answer and restarts the header limit. The host is m_address whatever the
    // redirect named; just port, path and query come from the caller.
    void get(int port, const QString &path, const QString &query) {
        QUrl url;
        url.setScheme(u"http"_s);
        url.setHost(m_address.toString());
        url.setPort(port);
        url.setPath(path.isEmpty() ? u"/"_s : path);
        if (!query.isEmpty())
            url.setQuery(query);
        QNetworkRequest request(url);
        // The connection goes to the numeric address, yet the server should see the name a browser
        // would send, such as "localhost:5173".
        request.setRawHeader("Host", "localhost:" + QByteArray::number(port));
        // Redirects have to reach headers unfollowed, because it decides which of them stay on
        // this machine.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        m_buffer.clear();
        m_status = 0;
        m_reply = m_session.get(request);
        m_reply->setParent(this);
        m_headersLimit.start(requestLimit);
        connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { headers(); });
        connect(m_reply, &QNetworkReply::readyRead, this, [this] { read(); });
        connect(m_reply, &QNetworkReply::finished, this, [this] { finished(); });
    }

private:
    void headers() {
        // Runs once per answer: the signal can come more than once, and read and finished call
        // this too in case they are first. A status other than 0 means that the headers have been
        // dealt with.
        if (m_status != 0 || !m_reply)
            return;
        const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!code.isValid())
            return;
        m_headersLimit.stop();
        m_status = code.toInt();
        if (m_reply->rawHeader("Server").contains("AirTunes")) {
            give(std::nullopt);
            return;
        }
        // Up to 10 redirects are followed, which makes 11 requests at most; a redirect after that
        // is reported as the result, with its own 3xx status. As each request has its own 4 s for
        // the headers, a long chain can take far longer than one limit.
        if (m_status >= 300 && m_status < 400 && m_hops < redirectHops) {
            const QUrl to = m_reply->url().resolved(QUrl::fromEncoded(m_reply->rawHeader("Location")));
            // Only a page on this machine's "localhost" is followed; the answer itself is the
            // result of any other redirect. (The address asked is written as the knocked IP, so
            // a relative Location comes back with that host: it is a page of "localhost" too.)
            const bool local = to.isValid() && to.scheme() == u"http"_s &&
                               (to.host() == u"localhost"_s ||
                                (QUrl::fromEncoded(m_reply->rawHeader("Location")).isRelative()));
            if (local) {
                ++m_hops;
                dropReply();
                get(to.port(m_port), to.path(), to.query());
                return;
            }
        }
        m_bodyLimit.start(bodyLimit);
    }

    void read() {
        if (!m_reply)
            return;
        if (m_status == 0)
            headers();
        // headers may have ended the probe, leaving no reply, or moved on to a redirect, leaving a
        // new reply with status 0. In both cases there is no body to read here.
        if (!m_reply || m_status == 0)
            return;
        // The closing tag has 8 bytes, so up to 7 of them may have come with the previous chunk.
        // With 100 bytes held, the search starts at 93: a tag starting at 92 would have been
        // complete and found already.
        const qsizetype from = std::max<qsizetype>(0, m_buffer.size() - 7);
        m_buffer += m_reply->read(bodyBytes - m_buffer.size());
        const qsizetype end = m_buffer.indexOf("</title>", from);
        if (end >= 0) {
            m_buffer.truncate(end + 8);
            giveBody();
        } else if (m_buffer.size() >= bodyBytes) {
            giveBody();
        }
    }

    void finished() {
        if (!m_reply)
            return;
        if (m_status == 0)
            headers();
        if (!m_reply)
            return;
        if (m_status == 0) {
            give(Site{m_port, {}, 0});
            return;
        }
        // Fetches what is still unread. This may find the title and end the probe, which is why
        // m_reply is tested once more before the body is given.
        read();
        if (m_reply)
            giveBody();
    }

    void giveBody() { give(Site{m_port, pageTitle(QString::fromUtf8(m_buffer)), m_status}); }

    void dropReply() {
        if (!m_reply)
            return;
        // Cuts the signals first, since the reply lives until the event loop deletes it and must
        // not call into the probe meanwhile.
        m_reply->disconnect(this);
        // Deleting the reply ends its transfer (aborting one that carries an error status
        // reports a second error).
        m_reply->deleteLater();
        m_reply = nullptr;
    }

    // The single way out of a probe. The callback is moved out and cleared before it runs, so a
    // later call finds m_done empty and returns. Deletion is deferred because this is reached from
    // signals of the probe's own timers and reply.
    void give(std::optional<Site> site) {
        if (!m_done)
            return;
        m_headersLimit.stop();
        m_bodyLimit.stop();
        dropReply();
        auto done = std::move(m_done);
        m_done = nullptr;
        deleteLater();
        done(std::move(site));
    }

    QNetworkAccessManager &m_session;
    int m_port;
    QHostAddress m_address;
    std::function<void(std::optional<Site>)> m_done;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_buffer;
    int m_status = 0;
    int m_hops = 0;
    QTimer m_headersLimit;
    QTimer m_bodyLimit;
};

} // namespace

const QList<int> SiteWatch::knownPorts = {1313, 3000, 3001, 3002, 3003, 3333, 4000, 4173, 4200, 4321, 5000, 5001, 5173,
                                          5174, 5175, 5500, 6006, 7000, 8000, 8001, 8080, 8081, 8787, 8888, 9000, 19006};

SiteWatch::SiteWatch() : m_up([](const Site &s) { return QString::number(s.port); }) {
    m_timer.setObjectName(u"site rounds"_s);
    connect(&m_timer, &platform::Timer::timeout, this, [this] { scan(); });
    load();
}

// Reads the settings without writing, signalling or starting the timer; callers that need those do
// them themselves. Stored extra ports that are among the known ones are left out.
void SiteWatch::load() {
    m_extra.clear();
    for (int p : readPorts(siteSettings::extraPorts))
        if (!knownPorts.contains(p))
            m_extra << p;
    const QList<int> watched = readPorts(siteSettings::watchedPorts);
    m_watched = QSet<int>(watched.begin(), watched.end());
}

void SiteWatch::resetState() {
    // Raised first because knocks already under way are not cancelled: they still report, and
    // roundKnocked drops them for their old number. That is what allows m_busy to be cleared below
    // while they run.
    ++m_epoch;
    m_timer.stop();
    m_up.assign({});
    m_down.clear();
    m_scanned = false;
    m_visible = false;
    m_round = 0;
    m_busy = false;
    m_misses.clear();
    // Takes the running probes with it, as they are its children, and their callbacks are then not
    // called. session makes a new manager when one is next needed.
    delete m_session;
    m_session = nullptr;
    load();
    Q_EMIT downChanged();
    Q_EMIT watchedChanged();
    Q_EMIT scannedChanged();
}

std::optional<std::chrono::milliseconds> SiteWatch::timerInterval() const {
    if (!m_timer.isActive())
        return std::nullopt;
    return m_timer.interval();
}

QVariantList SiteWatch::downList() const {
    QVariantList out;
    for (int p : m_down)
        out << p;
    return out;
}

QVariantList SiteWatch::watchedList() const {
    // A QSet has no dependable order, so the ports are sorted to give the views a steady list.
    QList<int> ports(m_watched.begin(), m_watched.end());
    std::sort(ports.begin(), ports.end());
    QVariantList out;
    for (int p : ports)
        out << p;
    return out;
}

void SiteWatch::setVisible(bool shown) {
    m_visible = shown;
    // The scan below then counts as round 1, one of those in which probeNext reads listed sites
    // again, so the page opens with fresh titles. If a round is in flight, that scan does nothing
    // and the timer brings the next one.
    m_round = 0;
    rearmTimer();
    if (shown)
        scan();
}

void SiteWatch::rearmTimer() {
    m_timer.stop();
    if (m_visible)
        m_timer.start(4s, true, Qt::CoarseTimer);
    else if (!m_watched.isEmpty())
        m_timer.start(15s, true, Qt::CoarseTimer);
}

void SiteWatch::setWatched(const QSet<int> &ports) {
    m_watched = ports;
    QList<int> sorted(ports.begin(), ports.end());
    std::sort(sorted.begin(), sorted.end());
    siteSettings::watchedPorts.write(portTexts(sorted));
    Q_EMIT watchedChanged();
    rearmTimer();
}

void SiteWatch::toggleWatch(bool wasWatched, int port) {
    QSet<int> ports = m_watched;
    if (wasWatched)
        ports.remove(port);
    else
        ports.insert(port);
    setWatched(ports);
}

void SiteWatch::setExtra(const QList<int> &ports) {
    m_extra = ports;
    siteSettings::extraPorts.write(portTexts(ports));
}

bool SiteWatch::addPort(const QString &text) {
    qsizetype from = 0, to = text.size();
    while (from < to && (text[from] == u' ' || text[from] == u'\t'))
        ++from;
    while (to > from && (text[to - 1] == u' ' || text[to - 1] == u'\t'))
        --to;
    const QStringList pieces = text.mid(from, to - from).split(u':', Qt::SkipEmptyParts);
    const QString last = pieces.isEmpty() ? QString() : pieces.last();
    qsizetype digits = 0;
    while (digits < last.size() && last[digits].isDigit())
        ++digits;
    if (digits == 0)
        return false;
    // toLongLong reads ASCII digits only: other numerals fail here.
    bool ok = false;
    // Twelve digits cannot overflow 64 bits. Longer runs are refused outright, since the cut could
    // leave a different valid port: "0000000003000" would be read as 300.
    const qint64 port = last.left(std::min<qsizetype>(digits, 12)).toLongLong(&ok);
    if (!ok || !validPort(port) || digits > 12)
        return false;
    const int p = int(port);
    if (!knownPorts.contains(p) && !m_extra.contains(p))
        setExtra(m_extra + QList<int>{p});
    QSet<int> watched = m_watched;
    watched.insert(p);
    setWatched(watched);
    scan();
    return true;
}

void SiteWatch::openSite(int port) {
    if (!validPort(port))
        return;
    platform::urlOpener().open(QUrl(u"http://localhost:%1/"_s.arg(port)));
    islandRequests().close();
}

void SiteWatch::copyAddress(int port) const {
    copyWithToast(u"http://localhost:%1"_s.arg(port), QCoreApplication::translate("SiteWatch", "Address copied"));
}

void SiteWatch::knock(int port, QObject *context, std::function<void(std::optional<QHostAddress>)> done) {
    if (!validPort(port)) {
        done(std::nullopt);
        return;
    }
    // The second address is tried after the first has failed, so a port that stays silent on both
    // takes up to 1.2 s.
    const QHostAddress first(QHostAddress::LocalHost), second(QHostAddress::LocalHostIPv6);
    QPointer<QObject> guard(context);
    knockOnce(first, port, context, [=](bool ok) {
        if (ok) {
            done(first);
            return;
        }
        // The context owns the sockets, so without it no second attempt can be made.
        if (!guard) {
            done(std::nullopt);
            return;
        }
        knockOnce(second, port, guard, [=](bool ok2) { done(ok2 ? std::optional(second) : std::nullopt); });
    });
}

QNetworkAccessManager &SiteWatch::session() {
    if (!m_session) {
        m_session = new QNetworkAccessManager(this);
        m_session->setProxy(QNetworkProxy::NoProxy);
        m_session->setCookieJar(nullptr);
        // Probe deletes its replies itself in dropReply; the manager must not do so as well.
        m_session->setAutoDeleteReplies(false);
        // Keeps a remembered transport policy from turning these plain http requests into https.
        m_session->setStrictTransportSecurityEnabled(false);
    }
    return *m_session;
}

void SiteWatch::probe(int port, const QHostAddress &address, std::function<void(std::optional<Site>)> done) {
    auto *p = new Probe(session(), port, address, std::move(done));
    // Ties the probe's life to the session, so resetState ends both together. session has set
    // m_session by the time this line runs.
    p->setParent(m_session);
    p->get(port, u"/"_s, QString());
}

void SiteWatch::scan() {
    if (m_busy)
        return;
    m_busy = true;
    ++m_round;
    QSet<int> chosen = m_watched;
    // While the page is hidden just the watched ports are knocked on, enough to notice one going
    // down.
    if (m_visible) {
        for (int p : knownPorts)
            chosen.insert(p);
        for (int p : m_extra)
            chosen.insert(p);
    }
    QList<int> ports;
    for (int p : chosen)
        if (validPort(p))
            ports << p;
    std::sort(ports.begin(), ports.end());
    // The page may be shown or hidden before the knocks return; the round finishes as the kind it
    // started as, matching the ports it chose.
    const bool shown = m_visible;
    const int epoch = m_epoch;
    if (ports.isEmpty()) {
        roundKnocked(epoch, shown, ports, {});
        return;
    }
    auto found = std::make_shared<std::map<int, QHostAddress>>();
    // Set to the full count before the first knock, so that the round goes on when the last port
    // has answered and not sooner.
    auto left = std::make_shared<int>(int(ports.size()));
    for (int p : ports) {
        knock(p, this, [=, this](std::optional<QHostAddress> at) {
            if (at)
                (*found)[p] = *at;
            if (--*left == 0)
                roundKnocked(epoch, shown, ports, *found);
        });
    }
}

void SiteWatch::roundKnocked(int epoch, bool shown, const QList<int> &ports, const std::map<int, QHostAddress> &found) {
    if (epoch != m_epoch)
        return;
    bool downMoved = false;
    for (int p : m_watched) {
        if (found.count(p)) {
            m_misses[p] = 0;
            downMoved |= m_down.removeAll(p) > 0;
            continue;
        }
        // A port gets a counter once it has answered, so a watched port that was never up is not
        // announced as down.
        auto it = m_misses.find(p);
        if (it == m_misses.end())
            continue;
        // Two misses in a row are needed, which forgives a single slow answer. A port that answers
        // and then falls silent counts 0, 1, 2 and is announced at 2; at 3 and beyond nothing is
        // repeated until it has answered again.
        if (++it->second == 2 && !m_down.contains(p)) {
            m_down << p;
            downMoved = true;
            islandRequests().showPopup(Popup{u"bolt.horizontal.circle.fill"_s, u"localhost:%1"_s.arg(p),
                                             QCoreApplication::translate("SiteWatch", "The site went down"),
                                             CodeLook::coralRed(), std::nullopt},
                                       {}, 6);
        }
    }
    // Ports that are no longer watched leave the down list as well.
    downMoved |= m_down.removeIf([this](int p) { return !m_watched.contains(p); }) > 0;
    if (downMoved)
        Q_EMIT downChanged();

    // A hidden round has no knowledge of the ports it skipped, so their sites stay listed. With
    // 3000 listed and just 5173 watched, 3000 remains until a round knocks on it.
    QList<Site> kept;
    for (const Site &s : up())
        if (found.count(s.port) || (!shown && !ports.contains(s.port)))
            kept << s;
    if (!shown) {
        finishRound(kept);
        return;
    }
    QList<int> todo;
    for (const auto &[p, at] : found)
        todo << p;
    probeNext(epoch, kept, todo, found);
}

void SiteWatch::probeNext(int epoch, QList<Site> kept, QList<int> todo, std::map<int, QHostAddress> found) {
    if (epoch != m_epoch)
        return;
    while (!todo.isEmpty()) {
        const int p = todo.takeFirst();
        const auto listed = std::find_if(kept.begin(), kept.end(), [p](const Site &s) { return s.port == p; });
        // A site already listed is read again in rounds 1, 4, 7 and so on; in between, its open
        // port is proof enough. Newly found ports are read in any round.
        if (listed != kept.end() && m_round % 3 != 1)
            continue;
        // One probe is started and the function returns; the callback changes its own copy of kept
        // and calls back here with the ports that remain. No result means the server is not to be
        // listed, so an existing row is removed.
        probe(p, found.at(p), [=, this](std::optional<Site> site) mutable {
            if (epoch != m_epoch)
                return;
            const auto at = std::find_if(kept.begin(), kept.end(), [p](const Site &s) { return s.port == p; });
            if (site) {
                if (at == kept.end())
                    kept << *site;
                else
                    *at = *site;
            } else if (at != kept.end()) {
                kept.erase(at);
            }
            probeNext(epoch, kept, todo, found);
        });
        return;
    }
    // Reached by rounds of the shown page alone, so scanned means that a full search has been
    // completed since the last reset.
    if (!m_scanned) {
        m_scanned = true;
        Q_EMIT scannedChanged();
    }
    finishRound(kept);
}

void SiteWatch::finishRound(QList<Site> kept) {
    std::stable_sort(kept.begin(), kept.end(), [](const Site &a, const Site &b) { return a.port < b.port; });
    // An unchanged list is not assigned again, which spares the views a needless update.
    if (kept != up())
        m_up.assign(kept);
    // Cleared before the signal, so that a listener may start the next round straight from it.
    m_busy = false;
    Q_EMIT roundFinished();
}

} // namespace velmorix
