#pragma once
// Unread mail from the Maildir folders the user's mail sync keeps: the count, the unread among
// each INBOX's newest letters, an announcement of new mail, and marking a letter read.

#include "app/core/recordlist.h"
#include "app/core/runner.h"
#include "app/core/singleton.h"
#include "organiser/Mail/letter.h"
#include "organiser/Mail/maildir.h"
#include "platform/clock.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

namespace velmorix {

class MailCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool on READ on WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(int unread READ unread NOTIFY unreadChanged)
    /// Rows of `letter` roles, newest first.
    Q_PROPERTY(velmorix::RecordListBase *letters READ letterRows CONSTANT)
    Q_PROPERTY(bool refused READ refused NOTIFY refusedChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    /// A mail folder exists: the feature may run at all.
    Q_PROPERTY(bool allowed READ allowed CONSTANT)
    VELMORIX_SINGLETON(MailCenter)
public:
    /// The service does its work: its rows in the settings window are enabled.
    static constexpr bool built = true;
    static constexpr std::chrono::seconds pollEvery{30};
    /// The time limit of one reading of the mail folders.
    static constexpr std::chrono::milliseconds limit{20000};
    /// Letters at most this old when first listed are announced.
    static constexpr qint64 announceWithinSeconds = 600;
    /// How many of each INBOX's newest letters are looked at.
    static constexpr int newestPerInbox = 12;

    /// Back to the state it had when made: off as stored, nothing listed, no poll.
    void resetState();

    [[nodiscard]] static bool allowed();
    [[nodiscard]] bool on() const { return m_on; }
    [[nodiscard]] int unread() const { return m_unread; }
    [[nodiscard]] bool refused() const { return m_refused; }
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] bool loaded() const { return m_loaded; }
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QList<Letter> &letters() const { return m_letters.items(); }
    [[nodiscard]] RecordList<Letter> *letterRows() { return &m_letters; }
    [[nodiscard]] const std::optional<QSet<QString>> &seen() const { return m_seen; }
    [[nodiscard]] const platform::Timer &timer() const { return m_timer; }
    [[nodiscard]] Runner &runner() { return m_runner; }
    /// The mail folders read: the home folder's "Mail", ".mail" and "Maildir" unless others are set.
    [[nodiscard]] QStringList roots() const;
    /// Reads these folders instead (the demo's canned mail); none for the home folder's.
    void setRoots(const QStringList &roots) { m_roots = roots; }

    /// Sets `on`, stores it under "mail", then starts or stops.
    Q_INVOKABLE void setOn(bool on);
    /// Starts polling when allowed, on and not polling yet; clears `refused`.
    Q_INVOKABLE void start();
    /// Stops polling and forgets what was listed.
    Q_INVOKABLE void stop();
    /// One poll: the count, then the list when it is needed.
    Q_INVOKABLE void poll();
    /// Takes the letter off the list at once and marks its file read.
    Q_INVOKABLE void markRead(const QString &id);
    /// Hands the letter's file to the desktop's handler for mail messages and closes the island.
    Q_INVOKABLE void open(const QString &id);
    /// Opens the desktop's mail program (its handler of mailto:).
    Q_INVOKABLE void openMail();
    /// How long ago a letter came, in short units ("3 min. ago"); empty without a date.
    Q_INVOKABLE static QString ageText(const QDateTime &date, const QDateTime &now);
    /// Removes the letter with this id from the list.
    void dropLetter(const QString &id);

    /// What one reading of the folders found.
    struct Count {
        maildir::Scan scan;
        int unread = 0;
    };
    void countReceived(const Count &count);
    void listReceived(const std::optional<QList<Letter>> &letters);
    void announceNew(const QList<Letter> &letters);
    void remember(const QList<Letter> &letters);

Q_SIGNALS:
    void onChanged();
    void unreadChanged();
    void refusedChanged();
    void runningChanged();
    void loadedChanged();
    /// A letter was marked read (its file renamed) or could not be.
    void marked(const QString &id, bool done);

private:
    MailCenter();
    void setUnread(int unread);
    void setRefused(bool refused);
    void setRunning(bool running);
    void setLoaded(bool loaded);
    [[nodiscard]] bool inboxKnown(const QString &inbox) const;

    bool m_on = false;
    int m_unread = 0;
    bool m_refused = false;
    bool m_running = true;
    bool m_loaded = false;
    bool m_busy = false;
    std::optional<QSet<QString>> m_seen;
    QList<maildir::Account> m_accounts;
    QStringList m_roots;
    RecordList<Letter> m_letters;
    int m_ticket = 0; // drops the outcome of a poll started before the last reset or stop
    platform::Timer m_timer;
    Runner m_runner{QStringLiteral("velmorix.mail"), limit};
};

} // namespace velmorix
