#pragma once
// The tracker of terminal tabs (tmux panes): which ones are listed, which finished while the user
// was not looking, and bringing one to the front.

#include "agents/Terminals/term.h"
#include "app/core/recordlist.h"
#include "app/core/runner.h"
#include "app/core/singleton.h"
#include "platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace velmorix {

/// Whether terminal tabs can be listed and brought forward: tmux is installed. Decided once.
[[nodiscard]] bool terminalEventsAllowed();

class TermCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(bool refused READ refused NOTIFY refusedChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    /// Rows of `terminalTab` roles, kept by tty.
    Q_PROPERTY(velmorix::RecordListBase *items READ itemRows CONSTANT)
    Q_PROPERTY(QStringList unseen READ unseen NOTIFY unseenChanged)
    /// The same tabs in the terminal list's order (`Term::rowOrder`).
    Q_PROPERTY(velmorix::RecordListBase *rows READ rowList CONSTANT)
    /// tmux is installed: the tracker may run at all.
    Q_PROPERTY(bool allowed READ allowed CONSTANT)
    VELMORIX_SINGLETON(TermCenter)
public:
    /// An agent session waiting for the user, as the agent hub tells it.
    struct WaitingAgent {
        QString app;
        QString tty;
        QDateTime at;
    };
    /// What the tracker asks of the agent hub, which is built on top of it and installs these.
    struct Agents {
        std::function<bool(const QString &tty)> sessionForTty = [](const QString &) { return false; };
        std::function<bool()> sound = [] { return true; };
        /// The sessions in the waiting state, in the hub's order.
        std::function<QList<WaitingAgent>()> waiting = [] { return QList<WaitingAgent>{}; };
        /// Shows this section of the code tab ("terminals" or "agents").
        std::function<void(const QString &part)> showPart = [](const QString &) {};
    };

    /// Back to the state it had when made: off as stored, nothing listed, no poll.
    void resetState();
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The tracker lists terminal tabs and brings them forward, so the hot key of the waiting
    /// terminal is grabbed.
    static constexpr bool built = true;
    /// How long a pane must have worked for its end to be announced.
    static constexpr qint64 workedEnoughMs = 8000;
    /// The time limit of one run of tmux.
    static constexpr std::chrono::milliseconds limit{8000};

    void setAgents(Agents agents) { m_agents = std::move(agents); }

    [[nodiscard]] bool on() const { return m_on; }
    [[nodiscard]] bool refused() const { return m_refused; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] bool visible() const { return m_visible; }
    [[nodiscard]] static bool allowed() { return terminalEventsAllowed(); }
    [[nodiscard]] const QList<Term> &items() const { return m_items.items(); }
    [[nodiscard]] RecordList<Term> *itemRows() { return &m_items; }
    [[nodiscard]] RecordList<Term> *rowList() { return &m_rows; }
    /// The ttys of tabs that finished unseen, the most recent last.
    [[nodiscard]] const QStringList &unseen() const { return m_unseen; }
    /// The polling timer, while one runs.
    [[nodiscard]] const platform::Timer &timer() const { return m_timer; }
    /// The runner of tmux (tests point its environment at their own server).
    [[nodiscard]] Runner &runner() { return m_runner; }

    /// Sets `on`, stores it under "terminals" and restarts polling.
    Q_INVOKABLE void setOn(bool on);
    /// The list view is on screen (polls every 2 s instead of 4); restarts polling when on.
    Q_INVOKABLE void setVisible(bool visible);
    /// Restarts polling when the tracker is on and allowed; forgets every tab when it is off.
    Q_INVOKABLE void reschedule();
    /// Starts one listing unless one is under way.
    void refresh();
    /// The outcome of one listing.
    void received(const RunOutcome &outcome);
    /// Merges a parsed listing: the finished-unseen rule and the announcements.
    void apply(const QList<Term> &list, const QDateTime &now);

    /// The first listed tab with this tty.
    [[nodiscard]] std::optional<Term> term(const QString &tty) const;
    /// Whether this tab is in front: the active window shows its session through a tmux client
    /// and the pane is that session's active pane.
    [[nodiscard]] bool isFrontTab(const QString &tty) const;
    /// Moves the tty to the end of `unseen`, so the list stays ordered by finishing time.
    void markUnseen(const QString &tty);
    /// Selects the pane of the tty, switches a client to its session and raises that client's
    /// window. A tty of any other form than "pts/N" or "ttyXXX" is refused.
    Q_INVOKABLE void bringToFront(const QString &tty);
    /// The action of the "go to the waiting agent" hot key.
    Q_INVOKABLE void goToWaiting();
    /// The sound and the popup for a tab that finished.
    void announce(const Term &term);

    /// The hue of a tab's letter tile.
    Q_INVOKABLE static int ttyHue(const QString &tty) { return Term::ttyHue(tty); }

Q_SIGNALS:
    void onChanged();
    void refusedChanged();
    void loadedChanged();
    void unseenChanged();
    /// A listing was applied or the lists were cleared.
    void listed();

private:
    TermCenter();
    void clearLists(bool loaded);
    void setRefused(bool refused);
    void setLoaded(bool loaded);
    void setUnseen(QStringList unseen);
    [[nodiscard]] bool terminalActiveFor(const Term &t) const;

    /// A tmux client: its process and its processes' ancestors, and the session it shows.
    struct Client {
        QList<qint64> lineage;
        QString session;
    };

    bool m_on = false;
    bool m_refused = false;
    bool m_loaded = false;
    bool m_busy = false;
    bool m_visible = false;
    void arrangeRows();
    RecordList<Term> m_items{[](const Term &t) { return t.tty; }};
    RecordList<Term> m_rows{[](const Term &t) { return t.tty; }};
    QStringList m_unseen;
    QHash<QString, QDateTime> m_since;
    QList<Client> m_clients;
    qint64 m_activePid = 0;
    int m_ticket = 0; // drops the outcome of a listing started before the last reset
    platform::Timer m_timer;
    Agents m_agents;
    Runner m_runner{QStringLiteral("velmorix.terminal"), limit};
};

} // namespace velmorix
