#pragma once
// The coding-agent hub: one record per agent session, kept current from the hook events the
// server hands over; permission requests held open as approvals until the user answers them in
// the island; the hook key; and the hook server, listening while an agent is linked.

#include "agents/Agents/agent.h"
#include "agents/Agents/hookkey.h"
#include "agents/Agents/hookserver.h"
#include "agents/Agents/hooktexts.h"
#include "app/core/recordlist.h"
#include "app/core/singleton.h"
#include "platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace velmorix {

/// One agent session as its hooks show it.
struct AgentSession {
    Q_GADGET
    QML_VALUE_TYPE(agentSession)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString agent READ agentName)
    Q_PROPERTY(QString project MEMBER project)
    Q_PROPERTY(QString app MEMBER app)
    Q_PROPERTY(QString tty MEMBER tty)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(State state MEMBER state)
    Q_PROPERTY(QDateTime at MEMBER at)
public:
    enum class State { idle, working, waiting, done };
    Q_ENUM(State)

    /// The agent's name followed by its session id: two agents never share one.
    QString id;
    Agent agent = Agent::claude;
    /// The folder name of the first working directory reported; never changed afterwards.
    QString project;
    QString app;
    /// The terminal device without "/dev/".
    QString tty;
    /// One line about the latest activity.
    QString detail;
    State state = State::idle;
    /// The time of the latest event.
    QDateTime at;

    [[nodiscard]] QString agentName() const { return rawValue(agent); }
    bool operator==(const AgentSession &) const = default;
};

/// One permission request, held open until it is answered.
struct Approval {
    Q_GADGET
    QML_VALUE_TYPE(approval)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString session MEMBER session)
    Q_PROPERTY(QString agent READ agentName)
    Q_PROPERTY(QString project MEMBER project)
    Q_PROPERTY(QString tool MEMBER tool)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString note MEMBER note)
    Q_PROPERTY(QDateTime at MEMBER at)
    Q_PROPERTY(QString head READ head)
    Q_PROPERTY(QString tail READ tail)
    Q_PROPERTY(int hidden READ hidden)
public:
    QUuid id;
    QString session;
    Agent agent = Agent::claude;
    /// The session's display name when the request came.
    QString project;
    QString tool;
    QString text;
    /// What the card lays out of `text`: its head and tail when it is long.
    BoundedText shown;
    QString note;
    QDateTime at;
    /// Answers the held request; only the first call sends.
    HookServer::Reply reply;

    [[nodiscard]] QString idText() const { return id.toString(QUuid::WithoutBraces); }
    [[nodiscard]] QString agentName() const { return rawValue(agent); }
    [[nodiscard]] QString head() const { return shown.head; }
    [[nodiscard]] QString tail() const { return shown.tail; }
    [[nodiscard]] int hidden() const { return int(shown.hidden); }
    bool operator==(const Approval &o) const {
        return id == o.id && session == o.session && agent == o.agent && project == o.project && tool == o.tool &&
               text == o.text && note == o.note && at == o.at;
    }
};

class AgentHub : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The sessions in the agents page's order: those that need the user, then the finished,
    /// working and idle ones, each group the most recent first (rows of `agentSession` roles).
    Q_PROPERTY(velmorix::RecordListBase *sessions READ sessionRows CONSTANT)
    Q_PROPERTY(QStringList linked READ linkedList NOTIFY linkedChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(QStringList foreignHooks READ foreignHooksList NOTIFY foreignHooksChanged)
    Q_PROPERTY(QString part READ part WRITE setPart NOTIFY partChanged)
    Q_PROPERTY(bool popOpen READ popOpen WRITE setPopOpen NOTIFY popOpenChanged)
    Q_PROPERTY(bool sound READ sound WRITE setSound NOTIFY soundChanged)
    Q_PROPERTY(bool needsAttention READ needsAttention NOTIFY changed)
    Q_PROPERTY(int workingCount READ workingCount NOTIFY changed)
    // The views read how many approvals wait and the first of them, never the whole list: with
    // many requests held, a list rebuilt for every read made each change cost more than the last.
    // Both are announced once per turn of the event loop, however many approvals came or went.
    /// The hook key could not be read (a locked keyring): the server waits for it.
    Q_PROPERTY(bool keyMissing READ keyMissing NOTIFY keyMissingChanged)
    Q_PROPERTY(int approvalCount READ approvalCount NOTIFY approvalsChanged)
    Q_PROPERTY(QVariant firstApproval READ firstApproval NOTIFY firstApprovalChanged)
    VELMORIX_SINGLETON(AgentHub)
public:
    /// Back to the state it had when made.
    void resetState();
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The sessions in the order they came.
    [[nodiscard]] const QList<AgentSession> &sessions() const { return m_sessions; }
    [[nodiscard]] RecordList<AgentSession> *sessionRows() { return &m_rows; }
    [[nodiscard]] const QList<Approval> &approvals() const { return m_approvals; }
    /// The oldest pending approval (an `approval` value), or nothing.
    [[nodiscard]] QVariant firstApproval() const;
    [[nodiscard]] const QSet<QString> &linked() const { return m_linked; }
    [[nodiscard]] QStringList linkedList() const;
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    void setError(const std::optional<QString> &error);
    [[nodiscard]] QString part() const { return m_part; }
    void setPart(const QString &part);
    [[nodiscard]] bool popOpen() const { return m_popOpen; }
    void setPopOpen(bool on);
    [[nodiscard]] bool sound() const { return m_sound; }
    void setSound(bool on);
    [[nodiscard]] bool opened() const { return m_opened; }
    [[nodiscard]] HookServer &server() { return m_server; }

    [[nodiscard]] bool needsAttention() const;
    [[nodiscard]] int workingCount() const;
    [[nodiscard]] int approvalCount() const { return int(m_approvals.size()); }
    /// Some session runs in the terminal with this tty.
    [[nodiscard]] bool sessionForTty(const QString &tty) const;

    /// The hook key the server and the installed hooks use.
    [[nodiscard]] HookKey &hookKey() { return m_hookKey; }

    /// Starts the hook server when an agent is linked, stops it otherwise. While the key cannot
    /// be read, it is asked for again when the keyring says it was unlocked, every 20 seconds,
    /// and from `retryKey`.
    void start();
    [[nodiscard]] bool keyMissing() const { return m_keyMissing; }
    /// The error line's "Try again".
    Q_INVOKABLE void retryKey();
    /// Adds or removes the agent from `linked`, stores "agents" and starts or stops the server.
    void setLinked(Agent agent, bool on);
    /// The server's failure callback: another Velmorix serves the hooks, or the socket cannot
    /// be used.
    void reportServerFailure(HookServer::Failure failure);

    // Linking an agent (linking.cpp). "connect" would hide QObject::connect, hence the longer names.
    /// Asks for the agent's folder; none when cancelled, or when it is not the agent's (then
    /// `error` says so and the island opens on "code").
    std::optional<QString> pickFolder(Agent agent);
    /// Asks for the folder, installs the hooks there, keeps the folder and links the agent.
    void connectAgent(Agent agent);
    /// The same, once the caller's event has been handled.
    Q_INVOKABLE void connectAgent(const QString &agent);
    /// Takes the hooks out of the kept folder, unlinks the agent and forgets its sessions.
    void disconnectAgent(Agent agent);
    /// Puts the setup prompt on the clipboard and links the agent.
    void copySetupPrompt(Agent agent);
    Q_INVOKABLE void copySetupPrompt(const QString &agent);
    /// At start: in each linked agent's settings file (in its kept folder, else in its folder in
    /// the home folder), our entries are rewritten when they carry an older line of ours; agents
    /// whose entries belong to another installation are listed in `foreignHooks`.
    void renewHooks();
    /// The linked agents (raw values, sorted) whose settings file holds another installation's
    /// hooks (another key or socket): they need connecting again.
    [[nodiscard]] QStringList foreignHooksList() const;

    /// Bodies from this size on are read on a worker, so that other hooks are not held up.
    static constexpr qsizetype largeBody = 512 * 1024;
    /// One request handed over by the server; returns what to run when the agent gives up.
    HookServer::CloseAction handleHook(Agent agent, const QString &app, const QString &tty, const QByteArray &body,
                                       HookServer::Reply reply);

    /// The approval card's buttons: 0 deny, 1 allow once, 2 ask in the terminal.
    void answer(const QUuid &id, int choice);
    Q_INVOKABLE void answer(const QString &id, int choice) { answer(QUuid::fromString(id), choice); }
    void removeApproval(const QUuid &id, bool keepWaiting);
    /// Answers every approval of the session with an empty reply and removes it.
    void dropApprovals(const QString &sessionId);
    void storeSession(const AgentSession &session);
    /// Drops the session's approvals, then the session.
    Q_INVOKABLE void forget(const QString &sessionId);
    void openTerminal(const AgentSession &session);
    Q_INVOKABLE void openTerminal(const QString &sessionId);

    /// Reads the hub's settings and the hook key again (tests; both are otherwise read once).
    void reload();

Q_SIGNALS:
    /// The number of approvals changed (announced once per turn of the event loop).
    void approvalsChanged();
    /// Another approval is first now, or none is left.
    void firstApprovalChanged();
    void linkedChanged();
    void errorChanged();
    void foreignHooksChanged();
    void keyMissingChanged();
    void partChanged();
    void popOpenChanged();
    void soundChanged();
    /// Sessions or approvals changed: the closed island's agent sign may change.
    void changed();

private:
    AgentHub();
    /// An event as read from its body, with the texts that cost time on long inputs.
    struct ReadEvent {
        nlohmann::json event;
        QString toolSummary;
        QString inputText;
        BoundedText shown;
        QString note;
    };
    /// Pure: may run on a worker.
    static ReadEvent readEvent(const QByteArray &body);
    HookServer::CloseAction handleEvent(Agent agent, const QString &app, const QString &tty, ReadEvent read,
                                        HookServer::Reply reply);
    void finishNotice(const AgentSession &copy, const QString &name);
    void emitSessions();
    void emitApprovals();
    void setKeyMissing(bool missing);
    void announceApprovals();
    void setForeignHooks(Agent agent, bool foreign);

    QList<AgentSession> m_sessions;
    /// The same sessions in the page's order, kept by session id.
    RecordList<AgentSession> m_rows;
    QList<Approval> m_approvals;
    QSet<QString> m_linked;
    std::optional<QString> m_error;
    QSet<QString> m_foreignHooks;
    QString m_part;
    bool m_popOpen = true;
    bool m_sound = true;
    HookServer m_server;
    bool m_opened = false;
    bool m_approvalNotice = false;
    QUuid m_announcedFirst;
    HookKey m_hookKey;
    bool m_keyMissing = false;
    platform::Timer m_keyRetry;
    QMetaObject::Connection m_unlockWatch;
};

} // namespace velmorix
