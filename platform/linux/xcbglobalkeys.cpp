#include "platform/linux/xcbglobalkeys.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace velmorix::platform {

namespace {

// Caps Lock and Num Lock change the modifier state of a press; a grab holds only the exact
// state, so each combination is grabbed once for every mix of the two.
constexpr quint16 kNumLock = XCB_MOD_MASK_2;
constexpr quint16 kLocks[] = {0, XCB_MOD_MASK_LOCK, kNumLock, XCB_MOD_MASK_LOCK | kNumLock};
constexpr quint16 kIgnored = XCB_MOD_MASK_LOCK | kNumLock;

xcb_connection_t *connection() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t *c) {
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : XCB_NONE;
}

/// The keysym of the US layout for the key of a combination; 0 for a key we do not grab.
xcb_keysym_t keysymOf(Qt::Key key) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return xcb_keysym_t('0' + (key - Qt::Key_0));
    if (key == Qt::Key_Space)
        return 0x20;
    return 0;
}

quint16 modifiersOf(Qt::KeyboardModifiers m) {
    quint16 out = 0;
    if (m & Qt::ControlModifier)
        out |= XCB_MOD_MASK_CONTROL;
    if (m & Qt::AltModifier)
        out |= XCB_MOD_MASK_1;
    if (m & Qt::ShiftModifier)
        out |= XCB_MOD_MASK_SHIFT;
    if (m & Qt::MetaModifier)
        out |= XCB_MOD_MASK_4;
    return out;
}

} // namespace

XcbGlobalKeys::~XcbGlobalKeys() {
    if (m_filtering && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool XcbGlobalKeys::grab(int id, QKeyCombination keys) {
    release(id);
    xcb_connection_t *c = connection();
    const xcb_keysym_t sym = keysymOf(keys.key());
    if (!c || !sym)
        return false;
    const xcb_window_t root = rootWindow(c);
    const quint16 mods = modifiersOf(keys.keyboardModifiers());

    std::vector<quint8> codes;
    if (xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c)) {
        if (xcb_keycode_t *found = xcb_key_symbols_get_keycode(symbols, sym)) {
            for (xcb_keycode_t *k = found; *k != XCB_NO_SYMBOL; ++k)
                codes.push_back(*k);
            std::free(found);
        }
        xcb_key_symbols_free(symbols);
    }
    if (codes.empty())
        return false;

    std::vector<xcb_void_cookie_t> cookies;
    for (quint8 code : codes)
        for (quint16 lock : kLocks)
            cookies.push_back(
                xcb_grab_key_checked(c, 1, root, mods | lock, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool held = true;
    for (const xcb_void_cookie_t &cookie : cookies) {
        if (xcb_generic_error_t *error = xcb_request_check(c, cookie)) {
            held = false; // BadAccess: another client has it
            std::free(error);
        }
    }
    if (!held) {
        // Undo the variants we did get: a half-held combination would work only with some locks.
        for (quint8 code : codes)
            for (quint16 lock : kLocks)
                xcb_ungrab_key(c, code, root, mods | lock);
        xcb_flush(c);
        return false;
    }
    m_keys[id] = keys;
    auto &grabs = m_grabs[id];
    for (quint8 code : codes)
        grabs.push_back({code, mods});
    if (!m_filtering) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        m_filtering = true;
    }
    return true;
}

void XcbGlobalKeys::release(int id) {
    m_keys.erase(id);
    auto it = m_grabs.find(id);
    if (it == m_grabs.end())
        return;
    if (xcb_connection_t *c = connection()) {
        const xcb_window_t root = rootWindow(c);
        for (const Grab &g : it->second)
            for (quint16 lock : kLocks)
                xcb_ungrab_key(c, g.keycode, root, g.modifiers | lock);
        xcb_flush(c);
    }
    m_grabs.erase(it);
}

bool XcbGlobalKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t" || m_grabs.empty())
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    const quint8 type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto *mapping = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
        if (mapping->request == XCB_MAPPING_KEYBOARD && !m_regrabPending) {
            // Once the event is handled (Qt reads the new map too), and once for a burst of them.
            m_regrabPending = true;
            QMetaObject::invokeMethod(
                this, [this] { regrab(); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *key = reinterpret_cast<xcb_key_press_event_t *>(event);
    const quint16 state = key->state & 0xff & ~kIgnored;
    for (const auto &[id, grabs] : m_grabs) {
        for (const Grab &g : grabs) {
            if (g.keycode == key->detail && g.modifiers == state) {
                if (type == XCB_KEY_PRESS)
                    Q_EMIT pressed(id);
                return true;
            }
        }
    }
    return false;
}

void XcbGlobalKeys::regrab() {
    m_regrabPending = false;
    const auto keys = m_keys;
    for (const auto &[id, combination] : keys)
        grab(id, combination); // a combination now held elsewhere drops out, as at registration
}

} // namespace velmorix::platform
