/*
 * Keeps the unread count and letter list current by polling the mail folders in two steps: a scan
 * with a count, then a listing when one is needed. The folder reading is posted to the runner, and
 * its outcome handlers update the state. m_busy keeps polls from overlapping, while m_ticket makes
 * outcomes from before a stop or reset count for nothing. Each accepted listing also goes through
 * announceNew, which compares it with the ids in m_seen to find new mail.
 */
#include "organiser/Mail/mailcenter.h"

#include "app/core/ago.h"
#include "island/Requests/islandrequests.h"
#include "organiser/Mail/mailsettings.h"
#include "platform/system.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix {

bool MailCenter::allowed() { return platform::system().mailAutomationAllowed(); }

MailCenter::MailCenter() : m_letters([](const Letter &l) { return l.id; }) {
    m_on = mailsettings::on.read();
    connect(&m_timer, &platform::Timer::timeout, this, &MailCenter::poll);
}

QStringList MailCenter::roots() const { return m_roots.isEmpty() ? maildir::roots(QDir::homePath()) : m_roots; }

void MailCenter::resetState() {
    // Raised before m_busy is cleared, so an outcome still under way can't refill the state being
    // emptied here.
    ++m_ticket;
    m_timer.stop();
    m_on = mailsettings::on.read();
    m_busy = false;
    m_seen.reset();
    m_accounts.clear();
    m_letters.assign({});
    setUnread(0);
    setRefused(false);
    setRunning(true);
    setLoaded(false);
    Q_EMIT onChanged();
}

void MailCenter::setOn(bool on) {
    m_on = on;
    mailsettings::on.write(on);
    Q_EMIT onChanged();
    if (on)
        start();
    else
        stop();
}

void MailCenter::start() {
    if (!allowed() || !m_on || m_timer.isActive())
        return;
    setRefused(false);
    // Polls at once, as the timer's first tick comes only after a full 30 seconds.
    poll();
    m_timer.start(pollEvery, /*repeat*/ true, Qt::CoarseTimer);
}

void MailCenter::stop() {
    ++m_ticket;
    m_timer.stop();
    m_busy = false;
    m_letters.assign({});
    setUnread(0);
    // Forgetting the seen ids makes the first listing after a restart a silent one again.
    m_seen.reset();
    setLoaded(false);
}

void MailCenter::poll() {
    if (!m_on || m_busy)
        return;
    m_busy = true;
    // Shared by both lambdas: the first fills it, the second reads it, and it lives until both are
    // gone.
    auto count = std::make_shared<Count>();
    m_runner.post(
        [count, roots = roots()](const Runner::Exec &) -> RunOutcome {
            count->scan = maildir::scan(roots);
            count->unread = maildir::unreadCount(count->scan.accounts);
            return {QString(), 0};
        },
        [this, count, ticket = m_ticket](const RunOutcome &) {
            if (ticket == m_ticket)
                countReceived(*count);
        });
}

void MailCenter::countReceived(const Count &count) {
    setRunning(count.scan.exists);
    if (!count.scan.exists) {
        // No mail folder (any more): nothing to list, which the tab says.
        m_busy = false;
        m_accounts.clear();
        m_letters.assign({});
        setUnread(0);
        return;
    }
    if (count.scan.refused) {
        m_busy = false;
        setRefused(true);
        // A refusal ends the polling. Since the timer is then inactive, a later start() gets past
        // its guard, clears the refusal and tries again.
        m_timer.stop();
        return;
    }
    setRefused(false);
    m_accounts = count.scan.accounts;
    const bool looking = islandRequests().isOpen() && islandRequests().tab() == Tab::mail;
    // Listing is skipped only if the count is unchanged, a list was loaded before and the mail tab
    // isn't in view. With 3 unread before and 3 now, an open mail tab still gets a fresh list.
    if (count.unread == m_unread && m_loaded && !looking) {
        m_busy = false;
        return;
    }
    auto letters = std::make_shared<std::optional<QList<Letter>>>();
    m_runner.post(
        [letters, accounts = m_accounts](const Runner::Exec &) -> RunOutcome {
            *letters = maildir::listUnread(accounts, newestPerInbox);
            return {QString(), 0};
        },
        [this, letters, unread = count.unread, ticket = m_ticket](const RunOutcome &) {
            // m_busy is left alone here: the stop or reset that raised the ticket has cleared it,
            // and a newer poll may have set it since.
            if (ticket != m_ticket)
                return;
            setUnread(unread);
            listReceived(*letters);
        });
}

void MailCenter::listReceived(const std::optional<QList<Letter>> &letters) {
    m_busy = false;
    setLoaded(true);
    // Without a result the previous rows stay, though loading already counts as finished.
    if (!letters || !m_on)
        return;
    if (m_letters.items() != *letters)
        m_letters.assign(*letters);
    announceNew(*letters);
}

void MailCenter::announceNew(const QList<Letter> &letters) {
    // The first listing only sets the baseline, so mail that was already waiting isn't announced.
    if (!m_seen) {
        remember(letters);
        return;
    }
    const QDateTime now = platform::clock().now();
    for (const Letter &l : letters) {
        if (m_seen->contains(l.id))
            continue;
        // A letter 599 seconds old can be announced, one of 600 can't. A date ahead of the clock
        // gives a negative age and passes.
        if (!l.date.isValid() || l.date.secsTo(now) >= announceWithinSeconds)
            continue;
        if (!islandRequests().isOpen()) {
            Popup popup;
            popup.icon = u"envelope.fill"_s;
            popup.title = senderDisplayName(l);
            popup.text = l.subject.isEmpty() ? QCoreApplication::translate("MailCenter", "No subject") : l.subject;
            popup.color = QColor(98, 194, 255);
            islandRequests().showPopup(popup, nullptr, 5);
        }
        // The first new and recent letter ends the search, so a listing raises at most one popup,
        // and none while the island is open. All its letters are remembered below, so none is
        // announced later.
        break;
    }
    remember(letters);
}

void MailCenter::remember(const QList<Letter> &letters) {
    if (!m_seen)
        m_seen.emplace();
    for (const Letter &l : letters)
        m_seen->insert(l.id);
}

void MailCenter::dropLetter(const QString &id) {
    // Repeats until nothing is removed, so duplicates of the id go too.
    while (m_letters.remove(id)) {
    }
}

bool MailCenter::inboxKnown(const QString &inbox) const {
    return std::any_of(m_accounts.begin(), m_accounts.end(), [&](const maildir::Account &a) { return a.inbox == inbox; });
}

void MailCenter::markRead(const QString &id) {
    const auto it = std::find_if(letters().begin(), letters().end(), [&](const Letter &l) { return l.id == id; });
    if (it == letters().end())
        return; // only a listed letter, one the user sees, is ever marked
    // Copied because dropLetter removes the row that the iterator points to, and the inbox and
    // unique name are needed afterwards.
    const Letter letter = *it;
    dropLetter(id);
    // Lowers the count right away instead of waiting for the next poll, and never below 0.
    setUnread(std::max(0, m_unread - 1));
    // The file is touched only if its inbox was in the latest accepted scan and its unique name
    // passes the check; otherwise failure is signalled at once.
    if (!inboxKnown(letter.inbox) || !maildir::fitUnique(letter.unique)) {
        Q_EMIT marked(id, false);
        return;
    }
    // Starts as false, so marked reports failure unless the renaming step sets it.
    auto done = std::make_shared<bool>(false);
    m_runner.post(
        [done, inbox = letter.inbox, unique = letter.unique](const Runner::Exec &) -> RunOutcome {
            *done = maildir::markRead(inbox, unique);
            return {QString(), 0};
        },
        [this, done, id](const RunOutcome &) { Q_EMIT marked(id, *done); });
}

void MailCenter::open(const QString &id) {
    const auto it = std::find_if(letters().begin(), letters().end(), [&](const Letter &l) { return l.id == id; });
    if (it != letters().end() && inboxKnown(it->inbox)) {
        m_runner.post(
            [inbox = it->inbox, unique = it->unique](const Runner::Exec &exec) -> RunOutcome {
                // Found again by its unique name: the sync tool may have moved it since.
                const auto path = maildir::locate(inbox, unique);
                if (!path)
                    return {std::nullopt, Runner::missing};
                return exec({u"xdg-open"_s, *path});
            },
            [](const RunOutcome &) {});
    }
    // Closes the island even when the letter is no longer listed.
    islandRequests().close();
}

void MailCenter::openMail() {
    m_runner.run({u"xdg-open"_s, u"mailto:"_s}, [](const RunOutcome &) {});
}

QString MailCenter::ageText(const QDateTime &date, const QDateTime &now) { return agoText(date, now); }

// Like the setters below, signals only a real change, so polls that find nothing new cause no
// updates in QML.
void MailCenter::setUnread(int unread) {
    if (m_unread == unread)
        return;
    m_unread = unread;
    Q_EMIT unreadChanged();
}

void MailCenter::setRefused(bool refused) {
    if (m_refused == refused)
        return;
    m_refused = refused;
    Q_EMIT refusedChanged();
}

void MailCenter::setRunning(bool running) {
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}

void MailCenter::setLoaded(bool loaded) {
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

} // namespace velmorix
