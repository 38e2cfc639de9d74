#pragma once
// The displays of the desktop, as the window system describes them (pixels, y growing downward).

#include "platform/platform.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QRegion>
#include <QtGui/QWindow>

namespace velmorix::platform {

struct Display {
    /// Stable while the display stays connected; two descriptions with one id are one display.
    quint32 id = 0;
    QRect geometry;
    /// The part not covered by the desktop's panels.
    QRect available;
    /// Height of the top strip that a camera housing takes; 0 on every screen without one.
    double safeAreaTop = 0;
    /// Widths of the usable areas left and right of a camera housing; negative when absent.
    double auxLeft = -1;
    double auxRight = -1;
    bool operator==(const Display &) const = default;
};

class Screens : public QObject {
    Q_OBJECT
public:
    /// The displays in the system's order.
    [[nodiscard]] virtual QList<Display> displays() const = 0;
    /// The index of the main (primary) display in displays(), -1 when there is none.
    [[nodiscard]] virtual int mainIndex() const = 0;
Q_SIGNALS:
    /// Displays were added, removed or rearranged.
    void changed();
};

/// What the island's panel needs of the window system: a window above every other on every
/// desktop, outside task bars, clipped to the island and passing clicks elsewhere through.
class PanelWindow {
public:
    virtual ~PanelWindow() = default;
    /// Sets the window's type and states; before it is first shown.
    virtual void prepare(QWindow &window) = 0;
    /// The window's visible outline and the part of it that catches the pointer (window pixels).
    virtual void setRegions(QWindow &window, const QRegion &bounding, const QRegion &input) = 0;
    /// The window's pixels carry their own opacity (on X11, a 32-bit visual), so that under a
    /// compositing manager what it leaves transparent shows the desktop behind it.
    [[nodiscard]] virtual bool translucent(const QWindow &window) const = 0;
    /// Takes the keyboard focus, remembering the window that had it.
    virtual void takeFocus(QWindow &window) = 0;
    /// Gives the focus back to the window that had it before takeFocus.
    virtual void giveBackFocus(QWindow &window) = 0;
    [[nodiscard]] virtual bool hasFocus(const QWindow &window) const = 0;
};

inline Screens &screens() { return current().get<Screens>(); }
inline PanelWindow &panelWindow() { return current().get<PanelWindow>(); }

} // namespace velmorix::platform
