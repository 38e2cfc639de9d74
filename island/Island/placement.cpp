#include "island/Island/placement.h"

#include <algorithm>

namespace velmorix::placement {

bool hasNotch(const ScreenInfo &screen) { return screen.safeAreaTop > 0 && screen.auxLeft && screen.auxRight; }

Measure measure(const ScreenInfo &screen) {
    const double bar = screen.frame.bottom() - screen.visibleFrame.bottom(); // y up: bottom() is the top edge
    if (hasNotch(screen))
        return {
            // What the two side areas leave free, plus 4: a frame 1500 wide with sides of 650
            // gives 204.
            QSizeF(screen.frame.width() - screen.auxLeft->width() - screen.auxRight->width() + 4, screen.safeAreaTop),
            bar};
    // Without a notch the bar counts as at least 24, even where the visible frame reaches the top
    // edge and the difference is 0.
    return {QSizeF(0, 0), std::max(bar, 24.0)};
}

// In y-up rectangles QRectF's bottom() is the maximum y, that is the top edge on screen.
QRectF panelFrame(const ScreenInfo &screen) {
    const QRectF &f = screen.frame;
    return QRectF(f.center().x() - panelSize.width() / 2, f.bottom() - panelSize.height(), panelSize.width(),
                  panelSize.height());
}

QRectF islandRect(const ScreenInfo &screen, QSizeF size) {
    const QRectF &f = screen.frame;
    return QRectF(f.center().x() - size.width() / 2, f.bottom() - size.height(), size.width(), size.height());
}

// With y up, top() is the lower edge on screen: y 876 to 900 grown by 10 becomes 866 to 902.
QRectF grown(const QRectF &rect, double d) { return rect.adjusted(-d, -d, d, 2); }

bool contains(const QRectF &rect, const QPointF &p) {
    return p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top() && p.y() < rect.bottom();
}

std::optional<qsizetype> startScreen(const QList<ScreenInfo> &screens, int mainIndex) {
    // A positive safe area is enough here; the side areas that hasNotch also wants are not looked
    // at.
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (screens[i].safeAreaTop > 0)
            return i;
    // An index out of range, such as -1, falls through to the first screen; an empty list gives
    // none.
    if (mainIndex >= 0 && mainIndex < screens.size())
        return mainIndex;
    if (!screens.isEmpty())
        return 0;
    return std::nullopt;
}

std::optional<qsizetype> screenAt(const QList<ScreenInfo> &screens, const QPointF &point) {
    // A screen's pixel rows run from its top edge down to just above its bottom edge; in y-up
    // points that takes in the top edge and leaves out the bottom one (the row there belongs to
    // a screen below).
    const auto onScreen = [&point](const QRectF &f) {
        return point.x() >= f.left() && point.x() < f.right() && point.y() > f.top() && point.y() <= f.bottom();
    };
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (onScreen(screens[i].frame))
            return i;
    return std::nullopt;
}

double flipLine(const QList<platform::Display> &displays, int mainIndex) {
    if (mainIndex >= 0 && mainIndex < displays.size())
        return displays[mainIndex].geometry.y() + displays[mainIndex].geometry.height();
    if (!displays.isEmpty())
        return displays.first().geometry.y() + displays.first().geometry.height();
    return 0;
}

QPointF toUp(const QPointF &down, double line) { return {down.x(), line - down.y()}; }

QRectF toUp(const QRectF &down, double line) {
    return QRectF(down.x(), line - (down.y() + down.height()), down.width(), down.height());
}

QRectF toDown(const QRectF &up, double line) {
    // The same flip undoes itself: 900 - (876 + 24) is 0 again.
    return QRectF(up.x(), line - (up.y() + up.height()), up.width(), up.height());
}

QList<ScreenInfo> describe(const QList<platform::Display> &displays, int mainIndex) {
    // One line serves all displays, which keeps their positions relative to each other.
    const double line = flipLine(displays, mainIndex);
    QList<ScreenInfo> out;
    for (const auto &d : displays) {
        ScreenInfo s;
        s.number = d.id;
        s.frame = toUp(QRectF(d.geometry), line);
        s.visibleFrame = toUp(QRectF(d.available), line);
        s.safeAreaTop = d.safeAreaTop;
        const double top = s.frame.bottom() - d.safeAreaTop;
        // A negative width means no such area; zero still yields a rectangle, which hasNotch
        // counts as present.
        if (d.auxLeft >= 0)
            s.auxLeft = QRectF(s.frame.left(), top, d.auxLeft, d.safeAreaTop);
        if (d.auxRight >= 0)
            s.auxRight = QRectF(s.frame.right() - d.auxRight, top, d.auxRight, d.safeAreaTop);
        out << s;
    }
    return out;
}

QPainterPath notchPath(const QRectF &rect, double radius, double shoulder) {
    // Keeps the lower corners within half the height: radius 20 on a height of 24 becomes 12.
    const double r = std::min(radius, rect.height() / 2);
    const double s = shoulder;
    // Distance of the control points from the corner; a circular arc would need about 0.45 r.
    const double k = 0.35 * r;
    const double minX = rect.left(), maxX = rect.right(), minY = rect.top(), maxY = rect.bottom();
    QPainterPath p;
    p.moveTo(minX - s, minY);
    p.quadTo(QPointF(minX, minY), QPointF(minX, minY + s));
    p.lineTo(minX, maxY - r);
    p.cubicTo(QPointF(minX, maxY - k), QPointF(minX + k, maxY), QPointF(minX + r, maxY));
    p.lineTo(maxX - r, maxY);
    p.cubicTo(QPointF(maxX - k, maxY), QPointF(maxX, maxY - k), QPointF(maxX, maxY - r));
    p.lineTo(maxX, minY + s);
    p.quadTo(QPointF(maxX, minY), QPointF(maxX + s, minY));
    p.closeSubpath();
    return p;
}

} // namespace velmorix::placement
