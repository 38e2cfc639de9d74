#pragma once
// The watcher of local web servers: it knocks on the well-known development ports, the ports the
// user added and the watched ones, on 127.0.0.1 and ::1, lists the servers that answer with
// their page titles while the sites page is shown, and announces a watched server that stops
// answering.

#include "agents/Code/pagetitle.h"
#include "app/core/recordlist.h"
#include "app/core/setting.h"
#include "app/core/singleton.h"
#include "platform/clock.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariantList>
#include <QtNetwork/QHostAddress>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <map>
#include <optional>

class QNetworkAccessManager;

namespace velmorix {

namespace siteSettings {
/// The ports the user added that are not among the well-known ones, in the order added.
inline const Setting<QStringList> extraPorts{QStringLiteral("sitePorts")};
/// The ports whose going down is announced.
inline const Setting<QStringList> watchedPorts{QStringLiteral("siteWatch")};
} // namespace siteSettings

/// One local web server.
struct Site {
    Q_GADGET
    QML_VALUE_TYPE(site)
    Q_PROPERTY(int port MEMBER port)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int status MEMBER status)
public:
    int port = 0;
    /// The root page's title, possibly empty.
    QString title;
    /// The root page's HTTP status; 0 when no HTTP answer came.
    int status = 0;
    bool operator==(const Site &) const = default;
};

class SiteWatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `site`, sorted by port.
    Q_PROPERTY(velmorix::RecordListBase *up READ upRows CONSTANT)
    Q_PROPERTY(QVariantList down READ downList NOTIFY downChanged)
    Q_PROPERTY(QVariantList watched READ watchedList NOTIFY watchedChanged)
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    VELMORIX_SINGLETON(SiteWatch)
public:
    /// The well-known development ports, in their order.
    static const QList<int> knownPorts;

    /// Back to the state it has when made: stopped, nothing listed, the stored ports read again.
    void resetState();

    [[nodiscard]] const QList<Site> &up() const { return m_up.items(); }
    [[nodiscard]] RecordList<Site> *upRows() { return &m_up; }
    [[nodiscard]] const QList<int> &down() const { return m_down; }
    [[nodiscard]] const QList<int> &extra() const { return m_extra; }
    [[nodiscard]] const QSet<int> &watched() const { return m_watched; }
    [[nodiscard]] bool scanned() const { return m_scanned; }
    [[nodiscard]] bool visible() const { return m_visible; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] int round() const { return m_round; }
    /// The round timer's interval; none while no timer runs.
    [[nodiscard]] std::optional<std::chrono::milliseconds> timerInterval() const;
    [[nodiscard]] QVariantList downList() const;
    [[nodiscard]] QVariantList watchedList() const;

    /// The sites page came into view or left it: the round count starts again, the timer takes
    /// the page's rhythm, and a page coming into view scans at once.
    Q_INVOKABLE void setVisible(bool shown);
    /// Replaces the round timer: every 4 s while the page is shown, every 15 s while a port is
    /// watched, none otherwise.
    void rearmTimer();
    /// Watches exactly these ports (stored), then re-arms the timer.
    void setWatched(const QSet<int> &ports);
    /// The page's bell: stops watching the port when it was watched, else watches it.
    Q_INVOKABLE void toggleWatch(bool wasWatched, int port);
    Q_INVOKABLE bool isWatched(int port) const { return m_watched.contains(port); }
    /// Starts one round unless one is in flight.
    Q_INVOKABLE void scan();
    /// Reads a port out of what the user typed ("4000", " localhost:4000 ", an address), watches
    /// it and scans; false when the text holds no port in 1…65535.
    Q_INVOKABLE bool addPort(const QString &text);
    /// Opens the port's root page in the browser and closes the island.
    Q_INVOKABLE void openSite(int port);
    /// Copies the port's address and confirms it with "Address copied".
    Q_INVOKABLE void copyAddress(int port) const;

    /// Whether anything accepts a TCP connection on the port: 127.0.0.1 first, then ::1, each
    /// given 0.6 s. `done` gets the address that answered, or none.
    static void knock(int port, QObject *context, std::function<void(std::optional<QHostAddress>)> done);
    /// Reads the root page of the server on that address and port (asked for as "localhost"):
    /// its title and status. None for a server that names itself "AirTunes".
    void probe(int port, const QHostAddress &address, std::function<void(std::optional<Site>)> done);

Q_SIGNALS:
    void downChanged();
    void watchedChanged();
    void scannedChanged();
    /// A round has finished (for tests and the benchmark).
    void roundFinished();

private:
    SiteWatch();
    void load();
    void setExtra(const QList<int> &ports);
    void roundKnocked(int epoch, bool shown, const QList<int> &ports, const std::map<int, QHostAddress> &found);
    void probeNext(int epoch, QList<Site> kept, QList<int> todo, std::map<int, QHostAddress> found);
    void finishRound(QList<Site> kept);
    QNetworkAccessManager &session();

    RecordList<Site> m_up;
    QList<int> m_down;
    QList<int> m_extra;
    QSet<int> m_watched;
    bool m_scanned = false;
    bool m_visible = false;
    int m_round = 0;
    bool m_busy = false;
    std::map<int, int> m_misses;
    platform::Timer m_timer;
    /// Rises with every reset: what a round of before the reset brings back is dropped.
    int m_epoch = 0;
    QNetworkAccessManager *m_session = nullptr;
};

} // namespace velmorix
