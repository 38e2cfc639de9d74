#pragma once
// The tracker of terminal tabs (tmux panes): which ones are listed and which finished while the
// user was not looking.
// stand-in: the terminal tracker; polls no pane, lists no tab.

#include "app/core/recordlist.h"
#include "app/core/singleton.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace velmorix {

/// Whether terminal tabs can be listed and brought forward: tmux is installed. Decided once.
[[nodiscard]] bool terminalEventsAllowed();

/// One listed terminal tab.
struct Term {
    Q_GADGET
    QML_VALUE_TYPE(terminalTab)
    Q_PROPERTY(QString tty MEMBER tty)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(State state MEMBER state)
    Q_PROPERTY(bool front MEMBER front)
public:
    /// What the tab's title says of it.
    enum class State { plain, working, ready };
    Q_ENUM(State)

    /// The device name without "/dev/".
    QString tty;
    QString title;
    State state = State::plain;
    /// The selected tab of the frontmost terminal window.
    bool front = false;
    bool operator==(const Term &) const = default;
};

class TermCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Rows of `terminalTab` roles, kept by tty.
    Q_PROPERTY(velmorix::RecordListBase *items READ itemRows CONSTANT)
    Q_PROPERTY(QStringList unseen READ unseen NOTIFY unseenChanged)
    VELMORIX_SINGLETON(TermCenter)
public:
    /// Back to the state it had when made.
    void resetState() { reschedule(); }
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    /// The tracker lists terminal tabs and brings them forward. While it does not, the hot key of
    /// the waiting terminal is not grabbed.
    static constexpr bool built = false;

    [[nodiscard]] const QList<Term> &items() const { return m_items.items(); }
    [[nodiscard]] RecordList<Term> *itemRows() { return &m_items; }
    /// The ttys of tabs that finished unseen, the most recent last.
    [[nodiscard]] const QStringList &unseen() const { return m_unseen; }

    /// The first listed tab with this tty.
    [[nodiscard]] std::optional<Term> term(const QString &tty) const;
    /// Whether this tab is the front tab of the frontmost terminal. (Not known yet: false.)
    [[nodiscard]] bool isFrontTab(const QString &tty) const;
    /// Moves the tty to the end of `unseen`, so the list stays ordered by finishing time.
    void markUnseen(const QString &tty);
    /// Brings the tab's window forward. (Nothing is brought forward yet.)
    Q_INVOKABLE void bringToFront(const QString &tty) { Q_UNUSED(tty) }
    /// The action of the "go to the waiting agent" hot key. (Does nothing yet.)
    void goToWaiting() {}
    /// Restarts the poll when the list is on and allowed. (Nothing is polled yet: the tracker
    /// stays stopped and forgets its tabs.)
    void reschedule();

Q_SIGNALS:
    void unseenChanged();

private:
    TermCenter() = default;
    RecordList<Term> m_items{[](const Term &t) { return t.tty; }};
    QStringList m_unseen;
};

} // namespace velmorix
