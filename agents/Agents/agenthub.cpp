/*
 * Turns hook requests from coding agents into session records, popups and approvals the user can
 * answer. `start` runs the server while an agent is linked and the key is readable. A request
 * passes through `handleHook`, `readEvent` and `handleEvent`, which works on a copy of the session
 * and puts it back with `storeSession`. A permission request that needs a decision keeps its reply
 * function in `m_approvals` until `answer`, a closing agent or the session's end removes it; other
 * events get an empty reply. `emitSessions` and `emitApprovals` then tell the views and the
 * island.
 */
#include "agents/Agents/agenthub.h"
#include "agents/Agents/agentsettings.h"
#include "agents/Agents/eventjson.h"

#include "agents/Agents/hooks.h"
#include "agents/Agents/hooktexts.h"
#include "agents/Agents/jsondepth.h"
#include "agents/Terminals/termcenter.h"
#include "app/core/json.h"
#include "app/core/ownfiles.h"
#include "app/core/prefs.h"
#include "island/Requests/islandrequests.h"
#include "platform/keyring.h"
#include "platform/sounds.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix {

namespace {

constexpr qint64 sessionMaxAge = 28800; // seconds
constexpr qsizetype sessionLimit = 30;

using eventjson::member;
using eventjson::text;

void play(const QString &name) { platform::sounds().play(name); }

QDateTime now() { return platform::clock().now(); }

/// Where a state stands in the agents page: the one that needs the user first.
int rank(AgentSession::State state) {
    switch (state) {
    case AgentSession::State::waiting:
        return 0;
    case AgentSession::State::done:
        return 1;
    case AgentSession::State::working:
        return 2;
    case AgentSession::State::idle:
        break;
    }
    return 3;
}

} // namespace

AgentHub::AgentHub() {
    m_part = terminalEventsAllowed() ? u"terminals"_s : u"agents"_s;
    TermCenter::Agents agents;
    agents.sessionForTty = [this](const QString &tty) { return sessionForTty(tty); };
    agents.sound = [this] { return m_sound; };
    agents.waiting = [this] {
        QList<TermCenter::WaitingAgent> out;
        for (const AgentSession &s : m_sessions)
            if (s.state == AgentSession::State::waiting)
                out << TermCenter::WaitingAgent{s.app, s.tty, s.at};
        return out;
    };
    agents.showPart = [this](const QString &part) { setPart(part); };
    TermCenter::instance().setAgents(std::move(agents));
    connect(&m_keyRetry, &platform::Timer::timeout, this, &AgentHub::start);
    reload();
}

// The signals go out after all fields are set, so a slot never sees a mix of old and new settings.
// The server is left as it is: a changed `linked` takes effect with the next `start`.
void AgentHub::reload() {
    const auto d = openSettingsFile();
    m_popOpen = !agentsettings::quietOpen.read(*d);
    m_sound = !agentsettings::noSound.read(*d);
    const QStringList names = agentsettings::linked.read(*d);
    m_linked = QSet<QString>(names.begin(), names.end());
    m_hookKey.forget();
    Q_EMIT popOpenChanged();
    Q_EMIT soundChanged();
    Q_EMIT linkedChanged();
}

QVariant AgentHub::firstApproval() const {
    return m_approvals.isEmpty() ? QVariant() : QVariant::fromValue(m_approvals.first());
}

QStringList AgentHub::linkedList() const {
    QStringList l(m_linked.begin(), m_linked.end());
    l.sort();
    return l;
}

void AgentHub::setError(const std::optional<QString> &error) {
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void AgentHub::setPart(const QString &part) {
    if (m_part == part)
        return;
    m_part = part;
    Q_EMIT partChanged();
}

// The setting is written before the comparison, so it is stored even when the running value
// already matches; the signal goes out only on a change. `setSound` works the same way.
void AgentHub::setPopOpen(bool on) {
    // Stored inverted, so that an absent key means on.
    agentsettings::quietOpen.write(!on);
    if (m_popOpen == on)
        return;
    m_popOpen = on;
    Q_EMIT popOpenChanged();
}

void AgentHub::setSound(bool on) {
    agentsettings::noSound.write(!on);
    if (m_sound == on)
        return;
    m_sound = on;
    Q_EMIT soundChanged();
}

// A session can wait without an approval: after choice 2 in `answer`, or when the agent asks a
// question, no card is held but the user is still needed in the terminal.
bool AgentHub::needsAttention() const {
    return !m_approvals.isEmpty() || std::any_of(m_sessions.begin(), m_sessions.end(), [](const AgentSession &s) {
        return s.state == AgentSession::State::waiting;
    });
}

int AgentHub::workingCount() const {
    return int(std::count_if(m_sessions.begin(), m_sessions.end(),
                             [](const AgentSession &s) { return s.state == AgentSession::State::working; }));
}

bool AgentHub::sessionForTty(const QString &tty) const {
    return std::any_of(m_sessions.begin(), m_sessions.end(), [&](const AgentSession &s) { return s.tty == tty; });
}

// Sorts a copy, since `m_sessions` must keep the order of arrival. Rank decides first, then the
// newer time: waiting at 10:00 comes before done at 10:05, which comes before done at 10:01. Full
// ties keep their arrival order because the sort is stable.
void AgentHub::emitSessions() {
    QList<AgentSession> rows = m_sessions;
    std::stable_sort(rows.begin(), rows.end(), [](const AgentSession &a, const AgentSession &b) {
        if (rank(a.state) != rank(b.state))
            return rank(a.state) < rank(b.state);
        return a.at > b.at;
    });
    m_rows.assign(rows);
    Q_EMIT changed();
}

// Emits `changed` at once but folds `approvalsChanged` into one queued call. `m_approvalNotice` is
// true while that call is pending: three approvals in one turn give three `changed` and one
// `announceApprovals`.
void AgentHub::emitApprovals() {
    Q_EMIT changed();
    if (std::exchange(m_approvalNotice, true))
        return;
    QMetaObject::invokeMethod(this, &AgentHub::announceApprovals, Qt::QueuedConnection);
}

void AgentHub::announceApprovals() {
    // Cleared before the signals, so that a slot which adds or removes an approval queues another
    // announcement instead of finding one still marked as pending.
    m_approvalNotice = false;
    Q_EMIT approvalsChanged();
    // A null id stands for an empty list and matches the initial `m_announcedFirst`. With A and B
    // held, removing B announces only the count; removing A announces the new first as well.
    const QUuid first = m_approvals.isEmpty() ? QUuid() : m_approvals.first().id;
    if (first != m_announcedFirst) {
        m_announcedFirst = first;
        Q_EMIT firstApprovalChanged();
    }
}

// The server --------------------------------------------------------------------------------

namespace {
QString keyUnreadableText() {
    return QCoreApplication::translate(
        "AgentHub", "Velmorix couldn't read its hook key from the keyring. Unlock the keyring and try again.");
}
} // namespace

void AgentHub::start() {
    if (m_linked.isEmpty()) {
        setKeyMissing(false);
        m_server.stop();
        return;
    }
    m_hookKey.load([this](std::optional<QString> key) {
        // The key arrives in a callback, and the last agent may have been unlinked before it runs;
        // going on would start a server that no linked agent needs.
        if (m_linked.isEmpty())
            return;
        if (!key) {
            setError(keyUnreadableText());
            setKeyMissing(true);
            return;
        }
        if (m_keyMissing) {
            setKeyMissing(false);
            // Only the key's own message is cleared: `m_error` is shared, and another error set in
            // the meantime must stay visible.
            if (m_error == keyUnreadableText())
                setError(std::nullopt);
        }
        // The server's callbacks hold a QPointer, which turns null when the hub is destroyed; a
        // request that arrives then still gets an empty reply and a close action that can be
        // called.
        QPointer<AgentHub> self(this);
        m_server.start(
            *key, Hooks::socketPath(),
            [self](HookServer::Failure failure) {
                if (self)
                    self->reportServerFailure(failure);
            },
            [self](Agent agent, const QString &app, const QString &tty, const QByteArray &body,
                   HookServer::Reply reply) -> HookServer::CloseAction {
                if (!self) {
                    reply(std::nullopt);
                    return [] {};
                }
                return self->handleHook(agent, app, tty, body, std::move(reply));
            });
    });
}

// Repeated calls with true are normal, one for each failed read: the timer starts afresh, the
// unlock connection is made once, and the signal goes out only when the state changes.
void AgentHub::setKeyMissing(bool missing) {
    if (missing) {
        // Asked again on the keyring's word and on a timer, as the busy socket is.
        m_keyRetry.start(std::chrono::seconds(20));
        if (!m_unlockWatch)
            m_unlockWatch = connect(&platform::keyring(), &platform::Keyring::unlocked, this, [this] {
                if (m_keyMissing)
                    start();
            });
    } else {
        m_keyRetry.stop();
        disconnect(std::exchange(m_unlockWatch, {}));
    }
    if (m_keyMissing == missing)
        return;
    m_keyMissing = missing;
    Q_EMIT keyMissingChanged();
}

void AgentHub::retryKey() {
    if (m_keyMissing)
        start();
}

void AgentHub::setLinked(Agent agent, bool on) {
    const QString name = rawValue(agent);
    if (on)
        m_linked.insert(name);
    else
        m_linked.remove(name);
    agentsettings::linked.write(linkedList());
    Q_EMIT linkedChanged();
    start();
}

void AgentHub::reportServerFailure(HookServer::Failure failure) {
    using Failure = HookServer::Failure;
    const QString socket = Hooks::socketPath();
    switch (failure) {
    case Failure::busy:
        setError(QCoreApplication::translate("AgentHub", "Another Velmorix is already answering your agents' hooks."));
        break;
    case Failure::failed:
        setError(QCoreApplication::translate("AgentHub", "Velmorix couldn't listen for hooks at %1.").arg(socket));
        break;
    case Failure::badFolder:
        setError(
            QCoreApplication::translate(
                "AgentHub", "Velmorix doesn't listen for hooks in %1: the folder must be yours alone and not a link.")
                .arg(Hooks::socketFolder()));
        break;
    case Failure::badPath:
        setError(Hooks::badSocketPathText(socket));
        break;
    case Failure::badKey:
        setError(keyUnreadableText());
        break;
    }
}

// Hook events -------------------------------------------------------------------------------

AgentHub::ReadEvent AgentHub::readEvent(const QByteArray &body) {
    // Depth is checked before parsing. A body that is too deep or malformed ends as a discarded
    // value, without an exception; that is not an object, so no name is read here and
    // `handleEvent` answers it with an empty reply.
    ReadEvent read;
    read.event = shallowEnough(body) ? nlohmann::json::parse(body.begin(), body.end(), nullptr, false)
                                     : nlohmann::json(nlohmann::json::value_t::discarded);
    const auto name = read.event.is_object() ? text(read.event, "hook_event_name") : std::nullopt;
    if (name == u"PreToolUse" || name == u"PermissionRequest")
        read.toolSummary = Hooks::toolSummary(read.event);
    if (name == u"PermissionRequest") {
        const auto *in = member(read.event, "tool_input");
        static const nlohmann::json none = nlohmann::json::object();
        const nlohmann::json &input = in && in->is_object() ? *in : none;
        read.inputText = Hooks::inputSummary(input);
        read.shown = boundedText(read.inputText);
        read.note = escapeInvisibles(text(input, "description").value_or(QString()));
    }
    return read;
}

HookServer::CloseAction AgentHub::handleHook(Agent agent, const QString &app, const QString &tty,
                                             const QByteArray &body, HookServer::Reply reply) {
    if (body.size() < largeBody)
        return handleEvent(agent, app, tty, readEvent(body), std::move(reply));
    // Reading a body of megabytes (a long command to approve) takes longer than a hook may
    // wait: it is read on a worker and handled once it comes back, and the hooks that come
    // meanwhile are answered at once.
    auto gone = std::make_shared<bool>(false);
    // The close action must be returned now, before the event is handled, so it works through two
    // shared values: `gone` for an agent that leaves before handling, `closing` for the action
    // `handleEvent` gives back later.
    auto closing = std::make_shared<HookServer::CloseAction>();
    QPointer<AgentHub> self(this);
    QThreadPool::globalInstance()->start([this, self, agent, app, tty, body, reply, gone, closing] {
        auto read = std::make_shared<ReadEvent>(readEvent(body));
        QMetaObject::invokeMethod(
            this,
            [self, agent, app, tty, read, reply, gone, closing] {
                if (!self)
                    return reply(std::nullopt);
                if (*gone)
                    return; // the agent gave up before its request was read
                *closing = self->handleEvent(agent, app, tty, std::move(*read), reply);
            },
            Qt::QueuedConnection);
    });
    return [gone, closing] {
        *gone = true;
        if (*closing)
            (*closing)();
    };
}

HookServer::CloseAction AgentHub::handleEvent(Agent agent, const QString &app, const QString &tty, ReadEvent read,
                                              HookServer::Reply reply) {
    const auto noop = [] {};
    const nlohmann::json &event = read.event;
    const auto sessionId = event.is_object() ? text(event, "session_id") : std::nullopt;
    const auto name = event.is_object() ? text(event, "hook_event_name") : std::nullopt;
    if (!sessionId || !name) {
        reply(std::nullopt);
        return noop;
    }
    const QString id = rawValue(agent) + *sessionId;
    // Matters only for `Stop`: an event that carries `agent_id` must not mark the whole session as
    // done or drop its approvals.
    const bool subagent = text(event, "agent_id").has_value();

    if (*name == u"SessionEnd") {
        const auto before = m_sessions.size();
        // The session goes before its approvals: `removeApproval` then finds no record to turn
        // back to working, so the session list is announced just once.
        m_sessions.removeIf([&](const AgentSession &s) { return s.id == id; });
        if (m_sessions.size() != before)
            emitSessions();
        dropApprovals(id);
        reply(std::nullopt);
        return noop;
    }

    // Changes are made on a copy and reach the list through `storeSession`. An unknown session
    // begins here as idle, so an agent that was already running is picked up at its next hook.
    AgentSession copy;
    const auto existing = std::find_if(m_sessions.begin(), m_sessions.end(), [&](const auto &s) { return s.id == id; });
    if (existing != m_sessions.end()) {
        copy = *existing;
    } else {
        copy.id = id;
        copy.agent = agent;
        copy.at = now();
    }
    if (copy.project.isEmpty())
        if (const auto cwd = text(event, "cwd"))
            copy.project = escapeInvisibles(lastPathComponent(*cwd));
    if (!app.isEmpty())
        copy.app = app;
    if (!tty.isEmpty())
        copy.tty = tty;

    // The name for notices and cards: the tab's title when TermCenter knows the terminal and its
    // state is not plain, otherwise the project. It is not stored in the session.
    QString display = copy.project;
    if (!copy.tty.isEmpty())
        if (const auto term = TermCenter::instance().term(copy.tty); term && term->state != Term::State::plain)
            display = escapeInvisibles(term->title);
    copy.at = now();

    const auto hasApproval = [&] {
        return std::any_of(m_approvals.begin(), m_approvals.end(), [&](const Approval &a) { return a.session == id; });
    };

    if (*name == u"UserPromptSubmit") {
        copy.state = AgentSession::State::working;
        copy.detail = clipText(text(event, "prompt").value_or(QString()));
    } else if (*name == u"PreToolUse") {
        // A tool event must not hide a request still held, so the session stays waiting while it
        // has an approval. Nor does it revive a finished session: after `Stop`, it takes a new
        // prompt or a permission request to make it active again.
        if (!hasApproval() && copy.state != AgentSession::State::done) {
            copy.state = AgentSession::State::working;
            copy.detail = read.toolSummary;
        }
    } else if (*name == u"PermissionRequest") {
        copy.state = AgentSession::State::waiting;
        copy.detail = read.toolSummary;
        const QString tool = text(event, "tool_name").value_or(u"?"_s);
        if (tool == u"AskUserQuestion" || tool == u"ExitPlanMode") {
            // These two tools are answered in the terminal, so the hook is released at once and
            // the popup leads there. No approval is created, but the session is stored as waiting.
            reply(std::nullopt);
            if (m_sound)
                play(u"Ping"_s);
            Popup popup;
            popup.icon = u"hand.raised.fill"_s;
            popup.title = display;
            popup.text = tool == u"ExitPlanMode"
                             ? QCoreApplication::translate("AgentHub", "Wants you to check the plan")
                             : QCoreApplication::translate("AgentHub", "Is asking you a question");
            popup.color = QColor(255, 181, 71);
            islandRequests().showPopup(
                popup, [this, copy] { openTerminal(copy); }, 10);
            storeSession(copy);
            return noop;
        }
        Approval approval;
        approval.id = QUuid::createUuid();
        approval.session = id;
        approval.agent = agent;
        approval.project = display;
        approval.tool = escapeInvisibles(tool);
        approval.text = std::move(read.inputText);
        approval.shown = std::move(read.shown);
        approval.note = std::move(read.note);
        approval.at = now();
        approval.reply = std::move(reply);
        const QUuid approvalId = approval.id;
        m_approvals << std::move(approval);
        emitApprovals();
        if (m_sound)
            play(u"Ping"_s);
        if (m_popOpen && !islandRequests().isOpen()) {
            // Remembers that the hub opened the island, so `removeApproval` asks it to close after
            // the last approval and leaves alone an island that was already open.
            m_opened = true;
            islandRequests().open(Tab::code, false);
        }
        // This branch returns without a reply, because the approval now holds it. If the agent
        // gives up first, the close action removes the card by its id and sends nothing.
        storeSession(copy);
        QPointer<AgentHub> self(this);
        return [self, approvalId] {
            if (self)
                self->removeApproval(approvalId, false);
        };
    } else if (*name == u"Stop") {
        // The copy is stored after `dropApprovals`, which may have turned the stored record from
        // waiting to working; storing last lets done win. `Interrupt` relies on the same order.
        if (!subagent) {
            copy.state = AgentSession::State::done;
            copy.detail = clipText(text(event, "last_assistant_message").value_or(QString()));
            dropApprovals(id);
            finishNotice(copy, display);
        }
    } else if (*name == u"Interrupt") {
        copy.state = AgentSession::State::idle;
        copy.detail = QCoreApplication::translate("AgentHub", "Stopped");
        dropApprovals(id);
    }

    // An event with any other name also ends here: state and detail stay as they were, but the
    // time is renewed, which keeps the session from ageing out.
    reply(std::nullopt);
    storeSession(copy);
    return noop;
}

// The notice depends on what the user can already see: nothing when the session's tab is in front;
// sound and unseen mark, where they apply, but no popup when the island is open; otherwise the
// popup as well.
void AgentHub::finishNotice(const AgentSession &copy, const QString &name) {
    auto &terms = TermCenter::instance();
    if (!copy.tty.isEmpty() && terms.isFrontTab(copy.tty))
        return;
    if (m_sound)
        play(u"Glass"_s);
    if (!copy.tty.isEmpty() && terms.term(copy.tty))
        terms.markUnseen(copy.tty);
    if (islandRequests().isOpen())
        return;
    Popup popup;
    popup.icon = u"checkmark.circle.fill"_s;
    popup.title = QCoreApplication::translate("AgentHub", "%1: done").arg(name);
    popup.text = copy.detail.isEmpty() ? agents::displayName(copy.agent) : copy.detail;
    popup.color = QColor(110, 224, 122);
    islandRequests().showPopup(
        popup, [this, copy] { openTerminal(copy); }, 8);
}

// Expects `at` to be fresh, as `handleEvent` leaves it, so that the stored session survives the
// eight-hour cut. One call adds at most one record, so removing a single oldest one brings 31 back
// to 30.
void AgentHub::storeSession(const AgentSession &session) {
    auto it = std::find_if(m_sessions.begin(), m_sessions.end(), [&](const auto &s) { return s.id == session.id; });
    if (it != m_sessions.end())
        *it = session;
    else
        m_sessions << session;
    const QDateTime limit = now().addSecs(-sessionMaxAge);
    m_sessions.removeIf([&](const AgentSession &s) { return s.at < limit; });
    if (m_sessions.size() > sessionLimit) {
        const auto oldest = std::min_element(m_sessions.begin(), m_sessions.end(),
                                             [](const auto &a, const auto &b) { return a.at < b.at; });
        m_sessions.erase(oldest);
    }
    emitSessions();
}

// Approvals ---------------------------------------------------------------------------------

void AgentHub::answer(const QUuid &id, int choice) {
    if (choice < 0 || choice > 2)
        return;
    const auto it = std::find_if(m_approvals.begin(), m_approvals.end(), [&](const Approval &a) { return a.id == id; });
    if (it == m_approvals.end())
        return;
    // Choices 0 and 1 send a decision. Choice 2 sends an empty reply and keeps the session
    // waiting, because the question moves to the terminal and still needs the user.
    const auto reply = it->reply;
    if (reply)
        reply(choice == 2 ? std::nullopt : std::optional(Hooks::decisionReply(choice == 1)));
    removeApproval(id, choice == 2);
}

void AgentHub::removeApproval(const QUuid &id, bool keepWaiting) {
    const auto it = std::find_if(m_approvals.begin(), m_approvals.end(), [&](const Approval &a) { return a.id == id; });
    if (it == m_approvals.end())
        return;
    const QString session = it->session;
    m_approvals.removeIf([&](const Approval &a) { return a.id == id; });
    // With two approvals held for one session, removing the first leaves it waiting and removing
    // the second sets it to working. A session in another state, such as done, is not touched.
    if (!keepWaiting &&
        std::none_of(m_approvals.begin(), m_approvals.end(), [&](const Approval &a) { return a.session == session; })) {
        for (AgentSession &s : m_sessions)
            if (s.id == session && s.state == AgentSession::State::waiting) {
                s.state = AgentSession::State::working;
                emitSessions();
            }
    }
    emitApprovals();
    if (m_approvals.isEmpty() && m_opened) {
        m_opened = false;
        islandRequests().closeIfIdle();
    }
}

void AgentHub::dropApprovals(const QString &sessionId) {
    // `removeApproval` alters `m_approvals`, so the loop runs over a copy, which also keeps each
    // reply function alive while its entry goes.
    const QList<Approval> snapshot = m_approvals;
    for (const Approval &a : snapshot) {
        if (a.session != sessionId)
            continue;
        if (a.reply)
            a.reply(std::nullopt);
        removeApproval(a.id, false);
    }
}

// Only the hub's record goes; the agent itself is not stopped, and its next hook creates the
// session anew, unless that hook is `SessionEnd`.
void AgentHub::forget(const QString &sessionId) {
    dropApprovals(sessionId);
    const auto before = m_sessions.size();
    m_sessions.removeIf([&](const AgentSession &s) { return s.id == sessionId; });
    if (m_sessions.size() != before)
        emitSessions();
}

void AgentHub::openTerminal(const AgentSession &session) {
    // Linux names no terminal application; the session's terminal is found by its tty.
    if (!session.tty.isEmpty() && terminalEventsAllowed())
        TermCenter::instance().bringToFront(session.tty);
}

void AgentHub::openTerminal(const QString &sessionId) {
    for (const AgentSession &s : m_sessions)
        if (s.id == sessionId)
            return openTerminal(s);
}

void AgentHub::provideToIsland() {
    auto &requests = islandRequests();
    // The rules ask `instance()` each time they are evaluated, so they hold no stale counts.
    // `follow` ties them to `changed`, which fires for approvals at once, ahead of the queued
    // `approvalsChanged`.
    requests.provideSign(SignRule::agentsNeedUser, [](const QDateTime &) { return instance().needsAttention(); });
    requests.provideSign(SignRule::agentsWorking, [](const QDateTime &) { return instance().workingCount() >= 1; });
    // An approval waiting holds the island open on "code".
    requests.keepOpenOn(Tab::code, [] { return instance().approvalCount() > 0; });
    requests.follow(&instance(), &AgentHub::changed);
}

void AgentHub::resetState() {
    // Forgetting a session answers its approvals.
    while (!m_sessions.isEmpty())
        forget(m_sessions.first().id);
    setError(std::nullopt);
}

} // namespace velmorix
