#include "platform/linux/x11panelwindow.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace velmorix::platform {

namespace {
xcb_connection_t *connection() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_window_t rootOf(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

std::vector<xcb_rectangle_t> rectangles(const QRegion &region, qreal ratio) {
    std::vector<xcb_rectangle_t> out;
    for (const QRect &r : region) {
        const QRect d(QPoint(qRound(r.x() * ratio), qRound(r.y() * ratio)),
                      QSize(qRound(r.width() * ratio), qRound(r.height() * ratio)));
        out.push_back({int16_t(d.x()), int16_t(d.y()), uint16_t(d.width()), uint16_t(d.height())});
    }
    return out;
}

xcb_window_t activeWindow(xcb_connection_t *c) {
    auto *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootOf(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t w = XCB_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        w = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return w;
}
} // namespace

void X11PanelWindow::prepare(QWindow &window) {
    auto *c = connection();
    if (!c)
        return;
    const xcb_window_t w = xcb_window_t(window.winId());
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
    // Set before the window is mapped: Qt adds its own states to these when it shows it.
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_ABOVE"), atom(c, "_NET_WM_STATE_STICKY"),
                                 atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    xcb_flush(c);
}

void X11PanelWindow::setRegions(QWindow &window, const QRegion &bounding, const QRegion &input) {
    auto *c = connection();
    if (!c)
        return;
    const xcb_window_t w = xcb_window_t(window.winId());
    const qreal ratio = window.devicePixelRatio();
    const auto b = rectangles(bounding, ratio);
    const auto i = rectangles(input, ratio);
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                         uint32_t(b.size()), b.data());
    // What a growing outline uncovers would show what was drawn there the last time it was inside
    // the outline, until the next frame is drawn: it is cleared to pixel 0 (transparent in a
    // 32-bit visual). Only that part: a window background would have the server clear everything
    // it exposes, and the island would flash empty.
    const QRegion uncovered = bounding.subtracted(m_bounding);
    m_bounding = bounding;
    if (!uncovered.isEmpty()) {
        const uint32_t clear = 0;
        xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXEL, &clear);
        for (const xcb_rectangle_t &r : rectangles(uncovered, ratio))
            xcb_clear_area(c, 0, w, r.x, r.y, r.width, r.height);
        const uint32_t none = XCB_BACK_PIXMAP_NONE;
        xcb_change_window_attributes(c, w, XCB_CW_BACK_PIXMAP, &none);
    }
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                         uint32_t(i.size()), i.data());
    xcb_flush(c);
}

bool X11PanelWindow::translucent(const QWindow &window) const {
    auto *c = connection();
    if (!c || !window.handle())
        return false;
    auto *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, xcb_window_t(window.winId())), nullptr);
    if (!attributes)
        return false;
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);
    // The depth the window's visual belongs to: 32 carries an alpha channel.
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(c)); screen.rem; xcb_screen_next(&screen))
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth))
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return depth.data->depth == 32;
    return false;
}

void X11PanelWindow::takeFocus(QWindow &window) {
    auto *c = connection();
    if (!c)
        return;
    const xcb_window_t w = xcb_window_t(window.winId());
    const xcb_window_t active = activeWindow(c);
    if (active != w)
        m_previous = active;
    // The panel is a dock that the window manager does not focus: set the focus directly.
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, w, XCB_CURRENT_TIME);
    xcb_flush(c);
}

void X11PanelWindow::giveBackFocus(QWindow &window) {
    auto *c = connection();
    if (!c)
        return;
    const xcb_window_t previous = m_previous;
    m_previous = 0;
    auto *focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ours = focus && focus->focus == xcb_window_t(window.winId());
    std::free(focus);
    if (!ours)
        return; // the user has already gone to another window
    if (previous == XCB_NONE) {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    } else {
        // Ask the window manager, as a pager would, so it restacks and records the active window.
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = previous;
        ev.type = atom(c, "_NET_ACTIVE_WINDOW");
        ev.data.data32[0] = 2; // source: pager
        ev.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, previous, XCB_CURRENT_TIME);
    }
    xcb_flush(c);
}

bool X11PanelWindow::hasFocus(const QWindow &window) const { return window.isActive(); }

} // namespace velmorix::platform
