/*
 * Polls tmux for its panes and works out which of them finished a long stretch of work while the
 * user was looking elsewhere. A timer tick calls refresh(), which posts the tmux commands to the
 * runner; the outcome passes through received() to apply(), which compares it with what earlier
 * polls left in m_since and m_unseen. Changes to the unseen list and each applied listing re-sort
 * the display rows. Newly finished panes lead to a sound and a popup, whose action selects the
 * pane in tmux and raises the window of a client. Reset, switching off and a missing server all
 * empty the lists through clearLists().
 */
#include "agents/Terminals/termcenter.h"
#include "agents/Terminals/termsettings.h"
#include "island/Requests/islandrequests.h"
#include "platform/sounds.h"
#include "platform/terminals.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStandardPaths>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

bool terminalEventsAllowed() {
    static const bool allowed = !QStandardPaths::findExecutable(u"tmux"_s).isEmpty();
    return allowed;
}

namespace {

/// A process and its ancestors, nearest first.
QList<qint64> lineageOf(qint64 pid) {
    QList<qint64> out;
    // The walk ends at pid 1 or below, after 64 steps, or when a pid repeats, so a parent loop
    // cannot hang it. If 900 has parent 700 and 700 has parent 1, the result is 900, 700; a pid of
    // 0, as from unparsable text, gives an empty list.
    for (int i = 0; pid > 1 && i < 64 && !out.contains(pid); ++i) {
        out << pid;
        pid = platform::terminals().parentOf(pid);
    }
    return out;
}

QStringList tmux(const QString &socket, const QStringList &args) {
    // -N: a command that would start a server does not.
    return QStringList{u"tmux"_s, u"-N"_s, u"-S"_s, socket} + args;
}

} // namespace

TermCenter::TermCenter() {
    m_on = termsettings::on.read();
    connect(&m_timer, &platform::Timer::timeout, this, &TermCenter::refresh);
    // The row order depends on both the tabs and the unseen list, so a change to either has to
    // sort again.
    connect(this, &TermCenter::unseenChanged, this, &TermCenter::arrangeRows);
    connect(this, &TermCenter::listed, this, &TermCenter::arrangeRows);
}

void TermCenter::arrangeRows() {
    QList<Term> rows = m_items.items();
    // Stable, so tabs that rowOrder treats as equal keep the order of the listing and do not swap
    // places between polls.
    std::stable_sort(rows.begin(), rows.end(), [this](const Term &a, const Term &b) { return Term::rowOrder(a, b, m_unseen); });
    if (m_rows.items() != rows)
        m_rows.assign(rows);
}

void TermCenter::resetState() {
    // A listing still under way carries the old number and is dropped when it ends. This must go
    // with clearing m_busy below: otherwise the late outcome would fill the emptied lists and
    // clear the busy flag of a newer listing.
    ++m_ticket;
    m_timer.stop();
    m_on = termsettings::on.read();
    m_busy = false;
    m_visible = false;
    m_refused = false;
    m_clients.clear();
    m_activePid = 0;
    clearLists(false);
    Q_EMIT onChanged();
    Q_EMIT refusedChanged();
}

void TermCenter::setOn(bool on) {
    m_on = on;
    termsettings::on.write(on);
    Q_EMIT onChanged();
    reschedule();
}

void TermCenter::setVisible(bool visible) {
    // Remembered even while tracking is off, so that switching it on later picks the right
    // interval.
    m_visible = visible;
    if (m_on)
        reschedule();
}

void TermCenter::reschedule() {
    m_timer.stop();
    if (terminalEventsAllowed() && m_on) {
        // The first listing starts at once instead of one interval later.
        refresh();
        m_timer.start(std::chrono::seconds(m_visible ? 2 : 4), /*repeat*/ true, Qt::CoarseTimer);
        return;
    }
    // Switched on but without tmux: there is no polling, and the lists are left alone.
    if (m_on)
        return;
    clearLists(false);
}

void TermCenter::clearLists(bool loaded) {
    // The tabs go before the unseen list because unseenChanged sorts the rows immediately. The
    // closing listed() covers the case where unseen was already empty and sent no signal.
    m_items.assign({});
    m_since.clear();
    setUnseen({});
    setLoaded(loaded);
    Q_EMIT listed();
}

void TermCenter::setRefused(bool refused) {
    if (m_refused == refused)
        return;
    m_refused = refused;
    Q_EMIT refusedChanged();
}

void TermCenter::setLoaded(bool loaded) {
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

void TermCenter::setUnseen(QStringList unseen) {
    if (m_unseen == unseen)
        return;
    m_unseen = std::move(unseen);
    Q_EMIT unseenChanged();
}

void TermCenter::refresh() {
    // One listing at a time: a tmux run may take up to 8 s while ticks come every 2 or 4 s, and
    // the ticks in between are skipped.
    if (!m_on || m_busy)
        return;
    m_busy = true;
    // The job fills these shared holders and leaves the members alone; the completion copies them
    // over once it knows that the listing still counts.
    auto clients = std::make_shared<QList<Client>>();
    auto active = std::make_shared<qint64>(0);
    m_runner.post(
        [clients, active](const Runner::Exec &exec) -> RunOutcome {
            auto &desk = platform::terminals();
            const QString socket = desk.defaultSocket();
            // Checked before tmux runs: tmux would report both as the same failure.
            switch (desk.access(socket)) {
            case platform::Terminals::Access::absent:
                return {std::nullopt, Runner::notRunning};
            case platform::Terminals::Access::refused:
                return {std::nullopt, Runner::refused};
            case platform::Terminals::Access::usable:
                break;
            }
            RunOutcome panes = exec(tmux(socket, Term::listingArguments()));
            if (!panes.ran())
                return panes;
            const RunOutcome attached =
                exec(tmux(socket, {u"list-clients"_s, u"-F"_s, u"#{client_pid}\x1f#{client_session}"_s}));
            // If list-clients fails, the list of clients stays empty and no tab counts as being
            // looked at, but the pane listing is still used.
            for (const QString &line : attached.text.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
                const QStringList f = line.split(u'\x1f');
                if (f.size() == 2)
                    *clients << Client{lineageOf(f.at(0).toLongLong()), f.at(1)};
            }
            *active = desk.activeWindowPid();
            return panes;
        },
        [this, clients, active, ticket = m_ticket](const RunOutcome &outcome) {
            if (ticket != m_ticket)
                return;
            // Must come before received(), since apply() judges who is looking from these two
            // members. After a failed run the earlier values stay.
            if (outcome.ran()) {
                m_clients = *clients;
                m_activePid = *active;
            }
            received(outcome);
        });
}

void TermCenter::received(const RunOutcome &outcome) {
    // Cleared before any return below, or no later refresh would ever start.
    m_busy = false;
    // Tracking was switched off during the run; applying the outcome would refill lists that were
    // just cleared.
    if (!m_on)
        return;
    if (outcome.error == Runner::refused) {
        setRefused(true);
        // Polling stays stopped until reschedule() runs again, for instance through setOn() or
        // setVisible().
        m_timer.stop();
        return;
    }
    setRefused(false);
    if (outcome.error == Runner::notRunning) {
        // No server: no pane to list, which the list says at once.
        clearLists(true);
        return;
    }
    if (!outcome.ran())
        return; // tmux missing, hung or failed: the lists stay as they were, the next tick tries again
    // Applied before loaded is set, so whoever reacts to loadedChanged already finds the tabs.
    apply(Term::parseListing(outcome.text.value_or(QString())), platform::clock().now());
    setLoaded(true);
}

bool TermCenter::terminalActiveFor(const Term &t) const {
    if (m_activePid <= 0)
        return false;
    return std::any_of(m_clients.begin(), m_clients.end(),
                       [&](const Client &c) { return c.session == t.session && c.lineage.contains(m_activePid); });
}

void TermCenter::apply(const QList<Term> &list, const QDateTime &now) {
    QStringList unseen = m_unseen;
    QList<Term> finished;
    for (const Term &t : list) {
        const bool looking = t.front && terminalActiveFor(t);
        if (t.state == Term::State::working) {
            // Only the first poll that sees the pane working sets the start time; later ones must
            // not move it.
            if (!m_since.contains(t.tty))
                m_since.insert(t.tty, now);
            unseen.removeAll(t.tty);
        } else if (const auto it = m_since.constFind(t.tty); it != m_since.constEnd()) {
            // Copied out because erasing the entry invalidates the iterator.
            const QDateTime started = *it;
            m_since.erase(it);
            // Times are those of the polls. First seen working at 12:00:00 and ready at 12:00:09
            // gives 9000 ms, which passes the 8000 limit; ready at 12:00:06 does not. Any other
            // state than ready ends the count without a mark.
            if (t.state == Term::State::ready && started.msecsTo(now) >= workedEnoughMs && !looking) {
                unseen.removeAll(t.tty);
                unseen << t.tty;
                // A tab that belongs to an agent session is marked unseen but not announced from
                // here.
                if (!m_agents.sessionForTty(t.tty))
                    finished << t;
            }
        }
        if (looking)
            unseen.removeAll(t.tty);
    }
    QSet<QString> present;
    for (const Term &t : list)
        present.insert(t.tty);
    // Closed panes are forgotten, so a new pane that gets the same tty inherits neither a mark nor
    // a start time.
    unseen.removeIf([&](const QString &tty) { return !present.contains(tty); });
    m_since.removeIf([&](const auto &entry) { return !present.contains(entry.key()); });
    setUnseen(unseen);
    if (m_items.items() != list)
        m_items.assign(list);
    Q_EMIT listed();
    // Announced last, when the lists and the unseen marks already hold the new state.
    for (const Term &t : finished)
        announce(t);
}

std::optional<Term> TermCenter::term(const QString &tty) const {
    for (const Term &t : m_items.items())
        if (t.tty == tty)
            return t;
    return std::nullopt;
}

bool TermCenter::isFrontTab(const QString &tty) const {
    const auto t = term(tty);
    if (!t || !t->front)
        return false;
    // The active window is asked for afresh here, while the clients are those of the last
    // successful listing.
    const qint64 active = platform::terminals().activeWindowPid();
    if (active <= 0)
        return false;
    return std::any_of(m_clients.begin(), m_clients.end(),
                       [&](const Client &c) { return c.session == t->session && c.lineage.contains(active); });
}

void TermCenter::markUnseen(const QString &tty) {
    QStringList unseen = m_unseen;
    unseen.removeAll(tty);
    unseen << tty;
    setUnseen(unseen);
}

void TermCenter::bringToFront(const QString &tty) {
    if (!terminalEventsAllowed() || !Term::fitTty(tty))
        return;
    islandRequests().close();
    islandRequests().hidePopup();
    QStringList unseen = m_unseen;
    unseen.removeAll(tty);
    setUnseen(unseen);
    m_runner.post(
        [tty](const Runner::Exec &exec) -> RunOutcome {
            auto &desk = platform::terminals();
            const QString socket = desk.defaultSocket();
            if (desk.access(socket) != platform::Terminals::Access::usable)
                return {std::nullopt, Runner::notRunning};
            const RunOutcome panes = exec(
                tmux(socket, {u"list-panes"_s, u"-a"_s, u"-F"_s, u"#{pane_tty}\x1f#{session_name}\x1f#{window_id}\x1f#{pane_id}"_s}));
            QString session, window, pane;
            for (const QString &line : panes.text.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
                const QStringList f = line.split(u'\x1f');
                // Our ttys lack the prefix that tmux prints: "pts/3" matches "/dev/pts/3".
                if (f.size() == 4 && f.at(0) == u"/dev/"_s + tty) {
                    session = f.at(1);
                    window = f.at(2);
                    pane = f.at(3);
                    break;
                }
            }
            if (pane.isEmpty())
                return {std::nullopt, Runner::notRunning};
            // Ids, not names: a session or window name may hold anything.
            (void)exec(tmux(socket, {u"select-window"_s, u"-t"_s, window}));
            (void)exec(tmux(socket, {u"select-pane"_s, u"-t"_s, pane}));
            // The client that already shows the session, else the one used last.
            const RunOutcome clients = exec(tmux(
                socket, {u"list-clients"_s, u"-F"_s, u"#{client_activity}\x1f#{client_name}\x1f#{client_pid}\x1f#{session_id}"_s}));
            const RunOutcome sessionId = exec(tmux(socket, {u"display-message"_s, u"-p"_s, u"-t"_s, pane, u"#{session_id}"_s}));
            // The output ends in a newline, which would defeat the comparison with the ids below.
            const QString target = sessionId.text.value_or(QString()).trimmed();
            QString client;
            qint64 pid = 0, latest = -1;
            bool showing = false;
            for (const QString &line : clients.text.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
                const QStringList f = line.split(u'\x1f');
                if (f.size() != 4)
                    continue;
                const bool shows = f.at(3) == target;
                const qint64 activity = f.at(0).toLongLong();
                // A client showing the session beats one that does not; among equals the higher
                // activity wins. With A (not showing, 500), B (showing, 300) and C (showing, 400),
                // A is taken first, then B replaces it, then C.
                if ((shows && !showing) || (shows == showing && activity > latest)) {
                    client = f.at(1);
                    pid = f.at(2).toLongLong();
                    latest = activity;
                    showing = shows;
                }
            }
            // No client is attached: the pane stays selected inside tmux, and there is no window
            // to raise.
            if (client.isEmpty())
                return {QString(), 0};
            if (!showing)
                (void)exec(tmux(socket, {u"switch-client"_s, u"-c"_s, client, u"-t"_s, pane}));
            desk.raiseWindowOf(lineageOf(pid), session);
            return {QString(), 0};
        },
        [this](const RunOutcome &) { refresh(); });
}

void TermCenter::goToWaiting() {
    const QList<WaitingAgent> waiting = m_agents.waiting();
    if (waiting.isEmpty()) {
        if (!m_unseen.isEmpty()) {
            bringToFront(m_unseen.last());
            return;
        }
        m_agents.showPart(terminalEventsAllowed() ? u"terminals"_s : u"agents"_s);
        islandRequests().toggle(Tab::code);
        return;
    }
    const WaitingAgent *chosen = &waiting.first();
    // The latest time wins; on a tie the agent that comes first in the hub's order is kept.
    for (const WaitingAgent &w : waiting)
        if (w.at > chosen->at)
            chosen = &w;
    // Linux names no terminal application: an agent's terminal is found by its tty.
    if (!chosen->tty.isEmpty() && terminalEventsAllowed())
        bringToFront(chosen->tty);
}

void TermCenter::announce(const Term &term) {
    // The sound plays even when the island is open; only the popup is left out then.
    if (m_agents.sound())
        platform::sounds().play(u"Glass"_s);
    if (islandRequests().isOpen())
        return;
    Popup popup;
    popup.icon = u"terminal.fill"_s;
    popup.title = term.title;
    popup.text = QCoreApplication::translate("TermCenter", "Finished, your turn");
    popup.color = QColor(110, 224, 122);
    // Copied for the popup's action, which may run after the term passed in is gone.
    const QString tty = term.tty;
    islandRequests().showPopup(popup, [tty] { TermCenter::instance().bringToFront(tty); }, 8);
}

void TermCenter::provideToIsland() {
    auto &requests = islandRequests();
    requests.provideSign(SignRule::terminalsUnseen, [](const QDateTime &) { return !instance().unseen().isEmpty(); });
    // The sign is computed from the unseen list, so its change signal is handed over as well.
    requests.follow(&instance(), &TermCenter::unseenChanged);
}

} // namespace velmorix
