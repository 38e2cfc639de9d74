#pragma once
// Reading a window's outline back from the X server, for the desktop tests.
#include <QtGui/QRegion>
#include <cstdlib>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace velmorix::test {

/// The window's bounding or input rectangles as the X server has them, in window pixels.
inline QRegion shapeRegion(xcb_connection_t *c, xcb_window_t w, xcb_shape_kind_t kind) {
    auto *r = xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, w, kind), nullptr);
    QRegion out;
    if (r) {
        const xcb_rectangle_t *rects = xcb_shape_get_rectangles_rectangles(r);
        for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r); ++i)
            out += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
    }
    std::free(r);
    return out;
}

} // namespace velmorix::test
