#pragma once
// Owner of the island panel: opens and closes the island, keeps its click-through state, shows
// the health card, runs the island's clock and turns pointer, key and scroll events into the
// island's behaviour.

#include "app/core/singleton.h"
#include "app/core/tab.h"
#include "island/Island/islandevents.h"
#include "island/Island/placement.h"
#include "island/Requests/notices.h"
#include "platform/clock.h"
#include "platform/pointer.h"

#include <QtCore/QObject>
#include <QtGui/QRegion>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;

namespace velmorix {

class IslandPanel;
struct BodyShape;

class IslandController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool focused READ focused NOTIFY focusedChanged)
    VELMORIX_SINGLETON(IslandController)
public:
    ~IslandController() override;

    /// Builds the panel on the application's engine (none: a panel without views, for tests)
    /// and starts the monitors, the screen subscription and the clock. Runs once.
    void start(QQmlEngine *engine = nullptr);
    [[nodiscard]] bool started() const { return m_started; }
    [[nodiscard]] IslandPanel *panel() const { return m_panel.get(); }

    /// Opens on `tab` (the current or first shown tab when none), taking keyboard focus when asked.
    void open(std::optional<Tab> tab, bool focus = false);
    /// The same for QML, by the tab's name; "" (or no argument) for the current or first tab.
    Q_INVOKABLE void open(const QString &tab = QString(), bool focus = false);
    Q_INVOKABLE void close();
    /// Closes when open on that tab, else opens it with focus.
    void toggle(Tab tab);
    Q_INVOKABLE void toggle(const QString &tab);
    /// Closes the island open on "code" once nothing there needs the user.
    Q_INVOKABLE void closeIfIdle();
    /// Whether the current tab holds the open island open.
    [[nodiscard]] bool keepOpen() const;
    /// Shows the health card on the closed island; once `seconds` passed and the pointer is not
    /// on the card, runs `completion`.
    void showNudge(Nudge nudge, std::function<void()> completion, double seconds);
    /// Lets clicks through the closed panel again, unless a health card is shown.
    Q_INVOKABLE void refreshPassThrough();
    /// Asks for the settings window.
    Q_INVOKABLE void openSettings();
    /// The island panel holds the keyboard focus.
    [[nodiscard]] bool focused() const;

    /// Makes the screen the island's screen, measures it into the model and moves the panel.
    void place(const std::optional<ScreenInfo> &screen, bool force);
    /// The displays changed: stay on the island's display when it still exists.
    void screensChanged();
    [[nodiscard]] const std::optional<ScreenInfo> &screen() const { return m_screen; }
    /// The island rectangle in global y-up points, grown by `d`; none without a screen.
    [[nodiscard]] std::optional<QRectF> islandRect(double d) const;

    /// The pointer handler; `own` is true for clicks into one of the application's windows.
    void handleMouse(const platform::PointerEvent &event);
    /// The island window's keys; true when taken.
    bool handleKey(const KeyPress &key);
    void handleScroll(const Scroll &scroll);
    /// The clock's tick: every second while the island is open or a countdown runs, else at
    /// each new minute of the wall clock.
    void tick();

Q_SIGNALS:
    /// The island asks for the settings window (Ctrl+comma, the tab bar's gear).
    void settingsRequested();
    void focusedChanged();

private:
    void armClock();
    IslandController();
    void openAfterHover();
    void closeAfterHover();
    [[nodiscard]] bool heldOpen() const;
    void armNudge(Nudge nudge, std::function<void()> completion, double seconds);
    void nudgeExpired(Nudge nudge, const std::function<void()> &completion);
    [[nodiscard]] bool pointerIn(double d) const;
    [[nodiscard]] bool pointerIn(const QPointF &at, double d) const;
    [[nodiscard]] bool editingText() const;
    /// The panel catches the pointer exactly over the island grown by `d` (none: nowhere).
    void acceptMouseIn(std::optional<double> d);
    void updateRegions();
    /// The window's outline around the body: the body with its shoulders, and room for its shadow
    /// where a compositing manager draws it.
    [[nodiscard]] QRegion outlineOf(const BodyShape &body) const;
    /// A compositing manager blends the window with the desktop: the shadow can show.
    [[nodiscard]] bool shadowed() const;
    /// The panel catches clicks at this point (y up).
    [[nodiscard]] bool panelCatches(const QPointF &at) const;

    bool m_started = false;
    std::unique_ptr<IslandPanel> m_panel;
    std::optional<ScreenInfo> m_screen;
    platform::Timer m_openWork;
    platform::Timer m_closeWork;
    platform::Timer m_nudgeWork;
    platform::Timer m_clock;
    int m_dragCount = 0;
    double m_swipeX = 0;
    bool m_swiped = false;
    /// Where the panel catches the pointer: none, or the island rectangle grown by a distance.
    std::optional<double> m_accepting;
};

} // namespace velmorix
