/*
 * Follows the pointer across the whole X11 screen on an xcb connection of its own, apart from
 * Qt's. start() selects raw input and drag selection events on the root window; a socket notifier
 * then runs readEvents(), which sends button and motion events out in batches and counts drags.
 * dragHasFiles() answers from a result kept for the current drag number, or asks the server and,
 * if need be, the drag source, whose reply comes back through readEvents(). Waiting for a reply
 * can pull events off the socket, so such calls are followed by drainLater().
 */
#include "platform/linux/x11pointer.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

namespace velmorix::platform {

namespace {
xcb_atom_t internAtom(xcb_connection_t *c, const char *name) {
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}
} // namespace

X11Pointer::X11Pointer() = default;

X11Pointer::~X11Pointer() {
    // The notifier goes first, as it watches the descriptor that disconnecting closes.
    m_notifier.reset();
    if (m_c)
        xcb_disconnect(m_c);
}

bool X11Pointer::connectDisplay() {
    // A connection is made once and kept even when it failed: xcb_connect returns an object in
    // that case too, and later calls report its error again.
    if (m_c)
        return !xcb_connection_has_error(m_c);
    int screenNumber = 0;
    m_c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_c))
        return false;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    // The display's own screen number picks the root: ":0.1" gives 1, so one step is taken.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.data)
        return false;
    m_root = it.data->root;
    return true;
}

bool X11Pointer::start() {
    if (m_started)
        return true;
    if (!connectDisplay())
        return false;
    const auto *xi = xcb_get_extension_data(m_c, &xcb_input_id);
    if (!xi || !xi->present)
        return false;
    m_xiOpcode = xi->major_opcode;
    // The server needs to hear which XInput version the client speaks before it serves version 2
    // requests; raw events need at least 2.0.
    auto *version = xcb_input_xi_query_version_reply(m_c, xcb_input_xi_query_version(m_c, 2, 2), nullptr);
    const bool xi2 = version && version->major_version >= 2;
    std::free(version);
    if (!xi2)
        return false;
    // The request reads the mask words straight after the header, so the two must stay adjacent;
    // the 1 is the number of 32-bit words. Raw events selected on the root arrive whichever window
    // is under the pointer.
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_input_xi_select_events(m_c, m_root, 1, &mask.head);

    // A drag source owns XdndSelection for the time of its drag.
    if (const auto *fixes = xcb_get_extension_data(m_c, &xcb_xfixes_id); fixes && fixes->present) {
        // XFixes also wants its version negotiated before other requests; the answer itself is not
        // needed.
        std::free(xcb_xfixes_query_version_reply(m_c, xcb_xfixes_query_version(m_c, 5, 0), nullptr));
        m_fixesEvent = fixes->first_event;
        m_xdndSelection = internAtom(m_c, "XdndSelection");
        m_xdndTypeList = internAtom(m_c, "XdndTypeList");
        m_uriList = internAtom(m_c, "text/uri-list");
        m_targets = internAtom(m_c, "TARGETS");
        m_targetsProperty = internAtom(m_c, "VELMORIX_DRAG_TARGETS");
        m_requestor = xcb_generate_id(m_c);
        // Never mapped: this window exists to receive the drag source's answer about its types. An
        // input-only window has no depth or visual of its own, hence the copied values.
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_requestor, m_root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(m_c, m_root, m_xdndSelection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
    }
    xcb_flush(m_c);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11Pointer::readEvents);
    m_started = true;
    return true;
}

QPointF X11Pointer::location() const {
    // Qt's global coordinates, which scale with the desktop the way the screens' geometry does.
    return QCursor::pos();
}

void X11Pointer::drainLater() const {
    // Waiting for a reply may have queued events that the socket will not announce again.
    QMetaObject::invokeMethod(const_cast<X11Pointer *>(this), &X11Pointer::readEvents, Qt::QueuedConnection);
}

// Tells whether a visible window of this application other than the panel lies there. Over another
// program's window topLevelAt gives null, so the answer is false.
bool X11Pointer::ownWindowAt(const QPointF &at) const {
    const QWindow *w = QGuiApplication::topLevelAt(at.toPoint());
    // The island's panel decides by itself where it catches clicks.
    return w && w->isVisible() && w->objectName() != QLatin1String("IslandPanel");
}

void X11Pointer::readEvents() {
    std::vector<PointerEvent::Kind> kinds;
    std::optional<quint32> answered; // the property of a TARGETS answer, none when refused
    // Only neighbouring motions merge, which keeps the order around buttons: moved, moved,
    // leftDown, leftDragged, leftDragged, leftUp becomes moved, leftDown, leftDragged, leftUp.
    const auto add = [&kinds](PointerEvent::Kind kind) {
        // A batch of motion is one move: the position is read once below.
        if (kinds.empty() || kinds.back() != kind ||
            (kind != PointerEvent::Kind::moved && kind != PointerEvent::Kind::leftDragged))
            kinds.push_back(kind);
    };
    while (xcb_generic_event_t *ev = xcb_poll_for_event(m_c)) {
        // The top bit marks events sent by another client, as selection answers are: 159 becomes
        // 31, XCB_SELECTION_NOTIFY.
        const uint8_t type = ev->response_type & 0x7f;
        if (type == XCB_GE_GENERIC && reinterpret_cast<xcb_ge_generic_event_t *>(ev)->extension == m_xiOpcode) {
            // Raw releases and motion share the layout of the press event, so one cast serves the
            // three.
            const auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(ev);
            switch (raw->event_type) {
            case XCB_INPUT_RAW_BUTTON_PRESS:
                if (raw->detail == 1) {
                    m_leftHeld = true;
                    add(PointerEvent::Kind::leftDown);
                } else if (raw->detail == 3) {
                    add(PointerEvent::Kind::rightDown);
                }
                break;
            case XCB_INPUT_RAW_BUTTON_RELEASE:
                if (raw->detail == 1) {
                    m_leftHeld = false;
                    add(PointerEvent::Kind::leftUp);
                }
                break;
            case XCB_INPUT_RAW_MOTION:
                // Raw motion is told apart by the button state kept from earlier events, which may
                // belong to an earlier batch.
                add(m_leftHeld ? PointerEvent::Kind::leftDragged : PointerEvent::Kind::moved);
                break;
            default:
                break;
            }
        } else if (m_fixesEvent && type == m_fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto *sel = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(ev);
            // A new owner means a new drag and a new number, which outdates the kept answer.
            // Giving the selection up leaves the number as it is.
            if (sel->selection == m_xdndSelection && sel->owner != XCB_NONE)
                ++m_changeCount;
        } else if (type == XCB_SELECTION_NOTIFY) {
            const auto *answer = reinterpret_cast<xcb_selection_notify_event_t *>(ev);
            // An answer that comes after a newer drag began is dropped: asked for drag 4 and read
            // at 5, it says nothing about the current one.
            if (answer->requestor == m_requestor && answer->selection == m_xdndSelection &&
                m_targetsAskedFor == m_changeCount)
                answered = answer->property;
        }
        std::free(ev);
    }
    if (xcb_connection_has_error(m_c)) {
        // A broken connection's socket stays readable, so the notifier would fire without end. The
        // events of this batch are not sent.
        m_notifier->setEnabled(false);
        return;
    }
    if (answered)
        takeTargets(*answered, m_changeCount);
    if (kinds.empty())
        return;
    // Qt's global coordinates, read once for the batch (no request on this connection, so no
    // event can be left queued behind a reply).
    const QPointF at = QCursor::pos();
    for (auto kind : kinds) {
        PointerEvent e{kind, at, false};
        // Looked up for presses alone; for the other kinds `own` stays false.
        if (kind == PointerEvent::Kind::leftDown || kind == PointerEvent::Kind::rightDown)
            e.own = ownWindowAt(at);
        Q_EMIT event(e);
    }
}

// False can mean "not known yet": while the source has given no list, nothing is kept and a later
// call looks again. Before start() has set up the drag selection it is false as well.
bool X11Pointer::dragHasFiles() const {
    if (!m_c || !m_xdndSelection)
        return false;
    // One drag's types do not change: once its list was read, it is not asked again.
    if (m_filesKnownFor == m_changeCount)
        return m_files;
    auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_xdndSelection), nullptr);
    const xcb_window_t window = owner ? owner->owner : XCB_NONE;
    std::free(owner);
    drainLater();
    if (window == XCB_NONE)
        return false;
    // The limit counts 32-bit units, so up to 1024 types are read.
    auto *types =
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, m_xdndTypeList, XCB_ATOM_ATOM, 0, 1024), nullptr);
    bool files = false;
    const bool listed = types && types->format == 32;
    if (listed) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(types));
        // The length is in bytes and an atom takes four: 12 bytes are 3 types.
        const int n = xcb_get_property_value_length(types) / 4;
        for (int i = 0; i < n && !files; ++i)
            files = atoms[i] == m_uriList;
    }
    std::free(types);
    if (listed) { // a source may list its types just after taking the selection
        m_filesKnownFor = m_changeCount;
        m_files = files;
    } else if (m_requestor && m_targetsAskedFor != m_changeCount) {
        // No list: the source names its types when asked; the answer comes as an event.
        m_targetsAskedFor = m_changeCount;
        xcb_convert_selection(m_c, m_requestor, m_xdndSelection, m_targets, m_targetsProperty, XCB_CURRENT_TIME);
        xcb_flush(m_c);
    }
    return files;
}

// Keeps the source's answer for the drag given. A refusal, or a property that cannot be read as a
// list, counts as no files and is kept too, so that drag is not looked up again.
void X11Pointer::takeTargets(quint32 property, int drag) {
    bool files = false;
    if (property != XCB_ATOM_NONE) {
        // The 1 has the server delete the property once it is read, leaving it free for the next
        // drag's answer.
        auto *types = xcb_get_property_reply(
            m_c, xcb_get_property(m_c, 1, m_requestor, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (types && types->format == 32) {
            const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(types));
            const int n = xcb_get_property_value_length(types) / 4;
            for (int i = 0; i < n && !files; ++i)
                files = atoms[i] == m_uriList;
        }
        std::free(types);
        drainLater();
    }
    m_filesKnownFor = drag;
    m_files = files;
}

} // namespace velmorix::platform
