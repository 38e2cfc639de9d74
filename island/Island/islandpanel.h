#pragma once
// The island's window: an 800 by 366 frameless Qt Quick view at the top centre of the island's
// screen, above every other window on every desktop, clipped to the island's outline and
// passing clicks through everywhere it does not catch them. Built on the application's engine;
// without an engine (logic tests) it keeps its state without a window.

#include "islandevents.h"

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtGui/QRegion>
#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;
class QWindow;

namespace velmorix {

class SwipeReader;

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
    /// The visible outline and the part that catches the pointer, in window pixels.
    void setRegions(const QRegion &bounding, const QRegion &input);
    [[nodiscard]] QRegion bounding() const { return m_bounding; }
    [[nodiscard]] QRegion input() const { return m_input; }
    /// Shows the window (once) and raises it, without taking the focus.
    void orderFront();
    void takeFocus();
    void giveBackFocus();
    [[nodiscard]] bool hasFocus() const;
    /// A text field in the island is being edited.
    [[nodiscard]] bool editingText() const;
    /// Ends any text editing.
    void endEditing();

    /// Where the window's keys and scroll events go.
    std::function<bool(const KeyPress &)> onKey;
    std::function<void(const Scroll &)> onScroll;

Q_SIGNALS:
    void focusChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<QQuickView> m_view;
    std::unique_ptr<SwipeReader> m_swipes;
    QRect m_frame;
    QRegion m_bounding;
    QRegion m_input;
    bool m_shown = false;
    bool m_focus = false;  // without a window
    int m_swallowNext = 0; // the key press whose shortcut override was taken
};

} // namespace velmorix
