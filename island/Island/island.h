#pragma once
// The island's one observable model: open or closed, the tab, the notices it shows (badge,
// popup, health card), the screen's geometry and the time of its clock; and what follows from
// them: the closed island's sign, the island's size and its corner radius.

#include "app/core/singleton.h"
#include "app/core/tab.h"
#include "island/Requests/islandrequests.h"
#include "island/Requests/notices.h"
#include "platform/clock.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QSizeF>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace velmorix {

/// The spring a change is animated with: response in seconds and damping fraction. A response
/// of 0 means the change is not animated.
struct Spring {
    double response = 0;
    double damping = 1;
    bool operator==(const Spring &) const = default;
};

namespace springs {
inline constexpr Spring none{0, 1};
inline constexpr Spring open{0.42, 0.8};
inline constexpr Spring close{0.3, 1.0};
inline constexpr Spring tab{0.38, 0.78};
/// A shortcut from one tab into another: short and without overshoot.
inline constexpr Spring shortcut{0.18, 1.0};
inline constexpr Spring popupShow{0.38, 0.78};
inline constexpr Spring popupHide{0.35, 0.9};
inline constexpr Spring badgeShow{0.32, 0.82};
inline constexpr Spring badgeHide{0.32, 0.9};
inline constexpr Spring nudgeShow{0.42, 0.72};
inline constexpr Spring nudgeClear{0.35, 0.9};
} // namespace springs

class Island : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString tab READ tabName NOTIFY tabChanged)
    Q_PROPERTY(int step READ step NOTIFY tabChanged)
    Q_PROPERTY(QVariant badge READ badgeValue NOTIFY badgeChanged)
    Q_PROPERTY(bool hasBadge READ hasBadge NOTIFY badgeChanged)
    Q_PROPERTY(QVariant popup READ popupValue NOTIFY popupChanged)
    Q_PROPERTY(bool hasPopup READ hasPopup NOTIFY popupChanged)
    Q_PROPERTY(bool popupTappable READ popupTappable NOTIFY popupChanged)
    Q_PROPERTY(QString nudge READ nudgeName NOTIFY nudgeChanged)
    // Sizes reach QML as variants: qmllint of Qt 6.4 knows no type for QSizeF.
    Q_PROPERTY(QVariant notch READ notchValue NOTIFY screenChanged)
    Q_PROPERTY(double barHeight READ barHeight NOTIFY screenChanged)
    Q_PROPERTY(bool dropping READ dropping NOTIFY droppingChanged)
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    Q_PROPERTY(velmorix::Island::Activity activity READ activity NOTIFY activityChanged)
    Q_PROPERTY(bool hasNudge READ hasNudge NOTIFY nudgeChanged)
    Q_PROPERTY(QVariant size READ sizeValue NOTIFY sizeChanged)
    Q_PROPERTY(double closedHeight READ closedHeight NOTIFY sizeChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY sizeChanged)
    Q_PROPERTY(double openResponse READ openResponse NOTIFY openChanged)
    Q_PROPERTY(double openDamping READ openDamping NOTIFY openChanged)
    Q_PROPERTY(double tabResponse READ tabResponse NOTIFY tabChanged)
    Q_PROPERTY(double tabDamping READ tabDamping NOTIFY tabChanged)
    Q_PROPERTY(double popupResponse READ popupResponse NOTIFY popupChanged)
    Q_PROPERTY(double popupDamping READ popupDamping NOTIFY popupChanged)
    Q_PROPERTY(double badgeResponse READ badgeResponse NOTIFY badgeChanged)
    Q_PROPERTY(double badgeDamping READ badgeDamping NOTIFY badgeChanged)
    Q_PROPERTY(double nudgeResponse READ nudgeResponse NOTIFY nudgeChanged)
    Q_PROPERTY(double nudgeDamping READ nudgeDamping NOTIFY nudgeChanged)
    VELMORIX_SINGLETON(Island)
public:
    /// Back to the state it had when made.
    void resetState();
    /// The signs the closed island can show, in their natural order; their raw values are "none",
    /// "music" and so on.
    enum class Activity { None, Music, Timer, Meeting, Badge, Assistant, Agents };
    Q_ENUM(Activity)

    [[nodiscard]] bool isOpen() const { return m_open; }
    void setOpen(bool open, Spring spring = springs::open);
    [[nodiscard]] Tab tab() const { return m_tab; }
    [[nodiscard]] QString tabName() const { return rawValue(m_tab); }
    /// Sets the tab, leaving `step` as it is: without animation, or moving with `spring`.
    void setTab(Tab tab, Spring spring = springs::none);
    [[nodiscard]] int step() const { return m_step; }

    [[nodiscard]] const std::optional<Badge> &badge() const { return m_badge; }
    [[nodiscard]] QVariant badgeValue() const;
    [[nodiscard]] bool hasBadge() const { return m_badge.has_value(); }
    [[nodiscard]] const std::optional<Popup> &popup() const { return m_popup; }
    [[nodiscard]] QVariant popupValue() const;
    [[nodiscard]] bool hasPopup() const { return m_popup.has_value(); }
    [[nodiscard]] bool popupTappable() const { return m_popup && bool(m_popupGo); }
    [[nodiscard]] const std::function<void()> &popupGo() const { return m_popupGo; }
    [[nodiscard]] std::optional<Nudge> nudge() const { return m_nudge; }
    [[nodiscard]] QString nudgeName() const { return m_nudge ? rawValue(*m_nudge) : QString(); }
    [[nodiscard]] bool hasNudge() const { return m_nudge.has_value(); }
    /// Sets or clears the health card.
    void setNudge(std::optional<Nudge> nudge, Spring spring);
    /// Clears the popup and its tap action with the given spring (opening, a health card).
    void clearPopup(Spring spring);

    [[nodiscard]] QSizeF notch() const { return m_notch; }
    [[nodiscard]] QVariant notchValue() const { return QVariant::fromValue(m_notch); }
    [[nodiscard]] double barHeight() const { return m_barHeight; }
    /// The measured geometry of the island's screen.
    void setScreen(QSizeF notch, double barHeight);
    [[nodiscard]] bool dropping() const { return m_dropping; }
    void setDropping(bool dropping);
    [[nodiscard]] QDateTime now() const { return m_now; }
    void setNow(const QDateTime &now);

    [[nodiscard]] Activity activity() const;
    [[nodiscard]] QString activityName() const { return rawValue(activity()); }
    [[nodiscard]] bool hasNotch() const { return m_notch.width() > 0; }
    /// The island's outline in its current state, in points.
    [[nodiscard]] QSizeF size() const;
    [[nodiscard]] QVariant sizeValue() const { return QVariant::fromValue(size()); }
    /// Height of the open island's top strip, above its content.
    [[nodiscard]] double closedHeight() const;
    /// Radius of the island's lower corners in its current state.
    [[nodiscard]] double cornerRadius() const;

    [[nodiscard]] Spring openSpring() const { return m_openSpring; }
    [[nodiscard]] Spring tabSpring() const { return m_tabSpring; }
    [[nodiscard]] Spring popupSpring() const { return m_popupSpring; }
    [[nodiscard]] Spring badgeSpring() const { return m_badgeSpring; }
    [[nodiscard]] Spring nudgeSpring() const { return m_nudgeSpring; }
    [[nodiscard]] double openResponse() const { return m_openSpring.response; }
    [[nodiscard]] double openDamping() const { return m_openSpring.damping; }
    [[nodiscard]] double tabResponse() const { return m_tabSpring.response; }
    [[nodiscard]] double tabDamping() const { return m_tabSpring.damping; }
    [[nodiscard]] double popupResponse() const { return m_popupSpring.response; }
    [[nodiscard]] double popupDamping() const { return m_popupSpring.damping; }
    [[nodiscard]] double badgeResponse() const { return m_badgeSpring.response; }
    [[nodiscard]] double badgeDamping() const { return m_badgeSpring.damping; }
    [[nodiscard]] double nudgeResponse() const { return m_nudgeSpring.response; }
    [[nodiscard]] double nudgeDamping() const { return m_nudgeSpring.damping; }

    /// Shows the card for `seconds`, replacing any shown card; with a tap action the card gets
    /// its action button.
    void showPopup(const Popup &popup, std::function<void()> go, double seconds);
    Q_INVOKABLE void hidePopup();
    /// The card's action button: takes the tap action, hides the card, then runs the action.
    Q_INVOKABLE void tapPopup();
    /// Shows the badge for `seconds`, replacing any shown badge. The "badges" setting is the
    /// caller's to test.
    void showBadge(const Badge &badge, double seconds);
    Q_INVOKABLE void clearNudge();

    /// Switches to the tab and records in `step` whether it lies later or earlier in the shown
    /// tabs. A tab that is not shown still opens, coming from the left.
    void select(Tab tab);
    Q_INVOKABLE void select(const QString &tab);
    /// Moves to the next (+1) or previous (-1) shown tab; at either end, or from a hidden tab,
    /// nothing changes and the user feels a tap.
    Q_INVOKABLE void stepTab(int delta);

Q_SIGNALS:
    void openChanged();
    void tabChanged();
    void badgeChanged();
    void popupChanged();
    void nudgeChanged();
    void screenChanged();
    void droppingChanged();
    void nowChanged();
    void activityChanged();
    void sizeChanged();

private:
    Island();
    /// Starts following what the sign and the size depend on (on first use).
    void watchInputs() const;
    /// Emits activityChanged / sizeChanged when a derived value moved.
    void inputsChanged();

    bool m_open = false;
    Tab m_tab = Tab::home;
    int m_step = 0;
    std::optional<Badge> m_badge;
    std::optional<Popup> m_popup;
    std::optional<Nudge> m_nudge;
    std::function<void()> m_popupGo;
    QSizeF m_notch{0, 0};
    double m_barHeight = 24;
    bool m_dropping = false;
    QDateTime m_now;
    platform::Timer m_badgeWork;
    platform::Timer m_popupWork;

    Spring m_openSpring = springs::none;
    Spring m_tabSpring = springs::none;
    Spring m_popupSpring = springs::none;
    Spring m_badgeSpring = springs::none;
    Spring m_nudgeSpring = springs::none;

    mutable bool m_watching = false;
    mutable Activity m_lastActivity = Activity::None;
    mutable QSizeF m_lastSize;
    mutable double m_lastClosedHeight = 0;
    mutable double m_lastRadius = 0;
};

} // namespace velmorix
