#pragma once
// The island's geometry on a described screen: the notch and the menu-bar height, the panel's
// frame, the island rectangle, the choice of screen and the island's outline. Global points with
// y growing upward, origin at the bottom left of the main screen; converted to the window
// system's y-down pixels only here.

#include "platform/screens.h"

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtGui/QPainterPath>
#include <optional>

namespace velmorix {

/// One screen as the island sees it (y up).
struct ScreenInfo {
    quint32 number = 0;
    QRectF frame;
    /// The frame without the menu bar (and docks).
    QRectF visibleFrame;
    double safeAreaTop = 0;
    /// The menu-bar areas left and right of a camera housing.
    std::optional<QRectF> auxLeft;
    std::optional<QRectF> auxRight;
    bool operator==(const ScreenInfo &) const = default;
};

namespace placement {

inline constexpr QSizeF panelSize{800, 366};

struct Measure {
    QSizeF notch;
    double barHeight = 24;
    bool operator==(const Measure &) const = default;
};

[[nodiscard]] bool hasNotch(const ScreenInfo &screen);
[[nodiscard]] Measure measure(const ScreenInfo &screen);
/// The panel's frame: 800 by 366 at the top centre of the screen (y up).
[[nodiscard]] QRectF panelFrame(const ScreenInfo &screen);
/// The island of `size` centred at the top of the screen.
[[nodiscard]] QRectF islandRect(const ScreenInfo &screen, QSizeF size);
/// The rectangle grown by d to the left, right and downward, and by 2 above the top edge.
[[nodiscard]] QRectF grown(const QRectF &rect, double d);
/// Whether the point lies in the rectangle, edges inclusive at the bottom and left.
[[nodiscard]] bool contains(const QRectF &rect, const QPointF &point);
/// The screen to start on: the first with a camera housing, else the main one.
[[nodiscard]] std::optional<qsizetype> startScreen(const QList<ScreenInfo> &screens, int mainIndex);
/// The first screen whose frame contains the point: its top edge included (the top row of
/// pixels), its bottom edge not.
[[nodiscard]] std::optional<qsizetype> screenAt(const QList<ScreenInfo> &screens, const QPointF &point);

/// The window system's displays described in y-up points (the main display's top is the
/// reference line: y_up = mainBottom - y_down).
[[nodiscard]] QList<ScreenInfo> describe(const QList<platform::Display> &displays, int mainIndex);
[[nodiscard]] double flipLine(const QList<platform::Display> &displays, int mainIndex);
[[nodiscard]] QPointF toUp(const QPointF &down, double line);
[[nodiscard]] QRectF toUp(const QRectF &down, double line);
[[nodiscard]] QRectF toDown(const QRectF &up, double line);

/// The island's outline in a rectangle whose y grows downward: straight top flaring out by
/// `shoulder` beyond each side, lower corners of `radius` (at most half the height) drawn
/// tighter than circular arcs.
[[nodiscard]] QPainterPath notchPath(const QRectF &rect, double radius, double shoulder);

} // namespace placement
} // namespace velmorix
