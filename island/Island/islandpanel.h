#pragma once
// The island's window: an 800 by 366 frameless Qt Quick view at the top centre of the island's
// screen, above every other window on every desktop, clipped to the island's outline and
// passing clicks through everywhere it does not catch them. While the views' body moves on its
// springs, the outline follows what they draw, frame by frame. Built on the application's engine;
// without an engine (logic tests) it keeps its state without a window.

#include "island/Island/islandevents.h"
#include "platform/clock.h"

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtGui/QRegion>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickView;
class QWindow;

namespace velmorix {

class SwipeReader;

/// The island's body as it is drawn at one moment: its rectangle in window pixels, the radius of
/// its lower corners and how far its top flares out beyond each side.
struct BodyShape {
    QRectF rect;
    double radius = 0;
    double shoulder = 0;
    bool operator==(const BodyShape &) const = default;
};

class IslandPanel : public QObject {
    Q_OBJECT
public:
    /// The root view the views provide, and the stand-in drawn while it is missing.
    static constexpr auto rootUrl = "qrc:/qt/qml/Velmorix/IslandView/IslandRoot.qml";
    static constexpr auto fallbackUrl = "qrc:/qt/qml/Velmorix/Island/qml/IslandBody.qml";

    explicit IslandPanel(QQmlEngine *engine);
    ~IslandPanel() override;

    [[nodiscard]] QQuickView *view() const { return m_view.get(); }
    [[nodiscard]] QWindow *window() const;
    /// Where the window goes, in desktop pixels (y down).
    void setFrame(const QRect &frame);
    [[nodiscard]] QRect frame() const { return m_frame; }
    /// The visible outline of the island's state and the part that catches the pointer, in window
    /// pixels. While the views draw a body of their own, the outline of the body as drawn (by
    /// `outlineOf`) stands in for the state's.
    void setRegions(const QRegion &bounding, const QRegion &input);
    /// The outline the window has now.
    [[nodiscard]] QRegion bounding() const { return m_bounding; }
    [[nodiscard]] QRegion input() const { return m_input; }
    /// The views draw a body that moves on springs of its own.
    [[nodiscard]] bool followsBody() const { return m_body != nullptr; }
    /// The body as drawn now; none when no views draw one.
    [[nodiscard]] std::optional<BodyShape> drawnBody() const;
    /// The window's pixels carry their own opacity (false without a window).
    [[nodiscard]] bool translucent() const;
    /// Shows the window (once) and raises it, without taking the focus.
    void orderFront();
    void takeFocus();
    void giveBackFocus();
    [[nodiscard]] bool hasFocus() const;
    /// A text field in the island is being edited.
    [[nodiscard]] bool editingText() const;
    /// Ends any text editing.
    void endEditing();

    /// The window's outline around a body; set by the owner before the window is shown.
    std::function<QRegion(const BodyShape &)> outlineOf;
    /// Where the window's keys and scroll events go.
    std::function<bool(const KeyPress &)> onKey;
    std::function<void(const Scroll &)> onScroll;

Q_SIGNALS:
    void focusChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void bodyChanged();

private:
    void watchBody();
    /// Once per frame while the body moves: its outline goes to the window before it is drawn.
    void followBody();
    /// The frame of that number is on screen.
    void frameShown(quint64 frame);
    /// The springs have rested a while: the outline is the body's alone.
    void rest();
    void applyRegions();

    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<SwipeReader> m_swipes;
    QRect m_frame;
    QRegion m_stateOutline; // the island state's, used while no views draw a body
    QRegion m_bounding;     // what the window has
    QRegion m_input;
    QRegion m_sentInput;
    QQuickItem *m_root = nullptr;
    QQuickItem *m_body = nullptr;
    std::atomic<bool> m_following{false};
    quint64 m_frameCount = 0;                          // frames drawn while following
    std::atomic<quint64> m_synced{0};                  // the frame the render thread took last
    std::deque<std::pair<quint64, QRegion>> m_drawing; // frames drawn but not yet known shown
    QRegion m_onScreen;                                // the outline of the frame on screen
    platform::Timer m_rest;
    mutable std::optional<bool> m_translucent;
    bool m_shown = false;
    bool m_focus = false;  // without a window
    int m_swallowNext = 0; // the key press whose shortcut override was taken
};

} // namespace velmorix
