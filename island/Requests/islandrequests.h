#pragma once
// What a feature asks of the island and what the island reads of the features, without either
// knowing the other: features make their requests here and register, once at start-up, what the
// closed island shows for them and what keeps the open island open; the island installs itself
// and answers the requests. Until it has, the requests are recorded and the island's state is
// kept here, so a feature's test runs without an island.

#include "app/core/rawvalue.h"
#include "app/core/singleton.h"
#include "app/core/tab.h"
#include "island/Requests/notices.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <functional>
#include <optional>

namespace velmorix {

namespace signs {
Q_NAMESPACE

/// The rules for the closed island's sign, in the order of their priority: the island shows the
/// sign of the first rule that holds.
enum class SignRule {
    assistant,       // the assistant listens, thinks or speaks
    badge,           // a badge is shown (the island's own rule)
    agentsNeedUser,  // an approval waits, or an agent waits for the user
    terminalsUnseen, // a terminal finished while it was not looked at
    meeting,         // a meeting starts soon or has just begun
    timer,           // a countdown runs
    agentsWorking,   // an agent works
    music,           // music plays and the music wings are on
};
Q_ENUM_NS(SignRule)

inline constexpr std::array<SignRule, 8> priority{
    SignRule::assistant,       SignRule::badge,  SignRule::agentsNeedUser, SignRule::terminalsUnseen,
    SignRule::meeting,         SignRule::timer,  SignRule::agentsWorking,  SignRule::music,
};

} // namespace signs

using signs::SignRule;

/// What the island does with a request; the island model and controller implement it.
class IslandSide {
public:
    virtual ~IslandSide() = default;
    virtual void showPopup(const Popup &popup, std::function<void()> go, double seconds) = 0;
    virtual void hidePopup() = 0;
    virtual void showBadge(const Badge &badge, double seconds) = 0;
    virtual void showNudge(Nudge nudge, std::function<void()> completion, double seconds) = 0;
    virtual void clearNudge() = 0;
    virtual void refreshPassThrough() = 0;
    virtual void open(std::optional<Tab> tab, bool focus) = 0;
    virtual void close() = 0;
    virtual void toggle(Tab tab) = 0;
    virtual void closeIfIdle() = 0;
    virtual void select(Tab tab) = 0;
};

class IslandRequests : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// The island is open.
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    /// The island's tab, by its raw value.
    Q_PROPERTY(QString tab READ tabName NOTIFY tabChanged)
    /// The time the island's clock shows.
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    VELMORIX_SINGLETON(IslandRequests)
public:
    /// One request made while no island was installed.
    struct Request {
        enum class Kind { showPopup, hidePopup, showBadge, showNudge, clearNudge, refreshPassThrough, open, close,
                          toggle, closeIfIdle, select };
        Kind kind = Kind::showPopup;
        std::optional<Popup> popup{};
        std::optional<Badge> badge{};
        std::optional<Nudge> nudge{};
        std::optional<Tab> tab{};
        bool focus = false;
        double seconds = 0;
        /// The popup's tap action or the health card's completion.
        std::function<void()> action{};
    };

    // ---- requests -----------------------------------------------------------------------------
    /// Shows the card for `seconds`, replacing any shown card; with a tap action the card gets
    /// its action button.
    void showPopup(const Popup &popup, std::function<void()> go, double seconds);
    void hidePopup();
    /// Shows the badge for `seconds`. The "badges" setting is the caller's to test.
    void showBadge(const Badge &badge, double seconds);
    /// Shows the health card on the closed island; once `seconds` passed and the pointer is not
    /// on the card, runs `completion`.
    void showNudge(Nudge nudge, std::function<void()> completion, double seconds);
    void clearNudge();
    /// Lets clicks through the closed island again, unless a health card is shown.
    void refreshPassThrough();
    /// Opens on `tab` (the current or first shown tab when none), taking keyboard focus when asked.
    void open(std::optional<Tab> tab, bool focus);
    void close();
    /// Closes when open on that tab, else opens it with focus.
    void toggle(Tab tab);
    /// Closes the island open on "code" once nothing there needs the user.
    void closeIfIdle();
    /// Switches the tab, sliding the new one in from its side.
    void select(Tab tab);

    // ---- the island's state, for features and their views -------------------------------------
    [[nodiscard]] bool isOpen() const { return m_open; }
    [[nodiscard]] Tab tab() const { return m_tab; }
    [[nodiscard]] QString tabName() const { return rawValue(m_tab); }
    [[nodiscard]] QDateTime now() const { return m_now; }

    // ---- what features register once at start-up ----------------------------------------------
    /// The rule holds at the island's time `now`. One provider per rule; a later one replaces it.
    void provideSign(SignRule rule, std::function<bool(const QDateTime &now)> holds);
    /// The open island stays open on `tab` while `holds` is true. A tab may have several: any
    /// of them holds it open.
    void keepOpenOn(Tab tab, std::function<bool()> holds);
    /// Runs at each new minute of the island's clock, before the clock shows it.
    void onMinute(std::function<void(const QDateTime &now)> tick);
    /// The island's clock shows every second while `holds` is true, also when closed.
    void tickEverySecondWhile(std::function<bool()> holds);
    /// Files dropped on the island open on `tab` go to `take`; with no tab, files dropped anywhere
    /// else do.
    void takeDrops(std::optional<Tab> tab, std::function<void(const QList<QUrl> &files)> take);
    /// A change of `source` can change what a provider answers: the island reads them again.
    template <class Source, class Signal>
    void follow(const Source *source, Signal changed) {
        connect(source, changed, this, &IslandRequests::inputsChanged);
    }

    // ---- the island's side ----------------------------------------------------------------------
    /// From now on the requests reach `side`; none records them again.
    void install(IslandSide *side) { m_side = side; }
    [[nodiscard]] bool installed() const { return m_side != nullptr; }
    void setOpen(bool open);
    void setTab(Tab tab);
    void setNow(const QDateTime &now);
    [[nodiscard]] bool signHolds(SignRule rule, const QDateTime &now) const;
    [[nodiscard]] bool keepsOpen(Tab tab) const;
    [[nodiscard]] bool everySecond() const;
    void minutePassed(const QDateTime &now) const;
    /// Hands dropped files to the taker of `tab`, or to the one for every other tab; false when
    /// none takes them.
    bool drop(Tab tab, const QList<QUrl> &files) const;

    /// The requests recorded while no island was installed, oldest first.
    [[nodiscard]] const QList<Request> &recorded() const { return m_recorded; }
    /// Back to a closed island on "home" with nothing recorded (the registrations stay).
    void resetState();

Q_SIGNALS:
    void openChanged();
    void tabChanged();
    void nowChanged();
    /// Something a provider reads changed.
    void inputsChanged();

private:
    IslandRequests();
    void record(Request request) { m_recorded.push_back(std::move(request)); }

    IslandSide *m_side = nullptr;
    QList<Request> m_recorded;
    bool m_open = false;
    Tab m_tab = Tab::home;
    QDateTime m_now;
    std::array<std::function<bool(const QDateTime &)>, signs::priority.size()> m_signs;
    std::array<QList<std::function<bool()>>, tabs::count> m_keepOpen; // any of them holds its tab open
    QList<std::function<void(const QDateTime &)>> m_minute;
    QList<std::function<bool()>> m_everySecond;
    std::array<std::function<void(const QList<QUrl> &)>, tabs::count> m_dropsOn;
    std::function<void(const QList<QUrl> &)> m_dropsElsewhere;
};

/// The one set of island requests.
inline IslandRequests &islandRequests() { return IslandRequests::instance(); }

} // namespace velmorix
