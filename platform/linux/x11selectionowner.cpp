#include "platform/linux/x11selectionowner.h"

#include <cstdlib>
#include <optional>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace velmorix::platform {

X11SelectionOwner::X11SelectionOwner(QByteArray prefix) : m_prefix(std::move(prefix)) {}

X11SelectionOwner::~X11SelectionOwner() {
    m_notifier.reset();
    if (m_c)
        xcb_disconnect(m_c);
}

void X11SelectionOwner::set(bool owned) {
    if (owned == m_owned)
        return;
    m_owned = owned;
    Q_EMIT changed(owned);
}

bool X11SelectionOwner::watch() {
    if (m_c)
        return true;
    // A connection of its own: its selection notices are read here, not by the toolkit.
    int screen = 0;
    m_c = xcb_connect(nullptr, &screen);
    const auto *fixes = xcb_connection_has_error(m_c) ? nullptr : xcb_get_extension_data(m_c, &xcb_xfixes_id);
    auto it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; fixes && i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (!fixes || !fixes->present || !it.rem) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        return false;
    }
    const xcb_window_t root = it.data->root;
    std::free(xcb_xfixes_query_version_reply(m_c, xcb_xfixes_query_version(m_c, 5, 0), nullptr));
    m_fixesEvent = fixes->first_event;

    const QByteArray name = m_prefix + QByteArray::number(screen);
    auto *atom = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(name.size()), name.constData()), nullptr);
    m_selection = atom ? atom->atom : 0;
    std::free(atom);
    if (!m_selection)
        return false;
    // Told first, then asked: an owner that comes or goes between the two is seen either way.
    xcb_xfixes_select_selection_input(m_c, root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11SelectionOwner::readEvents);
    set(owned);
    // Events that came with the replies are queued already; the socket will not announce them.
    QMetaObject::invokeMethod(this, &X11SelectionOwner::readEvents, Qt::QueuedConnection);
    return true;
}

void X11SelectionOwner::readEvents() {
    if (!m_c)
        return;
    std::optional<bool> owned;
    while (xcb_generic_event_t *ev = xcb_poll_for_event(m_c)) {
        if ((ev->response_type & 0x7f) == m_fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto *sel = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(ev);
            // A destroyed owner window or a closed owner client leaves the selection without owner.
            if (sel->selection == m_selection)
                owned = sel->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && sel->owner != XCB_NONE;
        }
        std::free(ev);
    }
    if (xcb_connection_has_error(m_c)) {
        m_notifier->setEnabled(false);
        return;
    }
    if (owned)
        set(*owned);
}

} // namespace velmorix::platform
