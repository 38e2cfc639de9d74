#include "linuxtrayhost.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

namespace {
const QString kWatcher = u"org.kde.StatusNotifierWatcher"_s;
const QString kWatcherPath = u"/StatusNotifierWatcher"_s;
} // namespace

LinuxTrayHost::LinuxTrayHost() = default;

LinuxTrayHost::~LinuxTrayHost() {
    m_notifier.reset();
    if (m_c)
        xcb_disconnect(m_c);
}

void LinuxTrayHost::watch() {
    if (m_watching)
        return;
    m_watching = true;
    watchBus();
    watchEmbedder();
}

void LinuxTrayHost::set(bool statusHost, bool embedder) {
    const bool was = present();
    m_statusHost = statusHost;
    m_embedder = embedder;
    if (present() != was)
        Q_EMIT changed();
}

// ---- StatusNotifierItem hosts -----------------------------------------------------------------

void LinuxTrayHost::watchBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // A watcher that comes or goes (a tray that starts late or restarts) has no host at first.
    auto *owners = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) {
                ++m_ticket;
                set(false, m_embedder);
                if (!owner.isEmpty())
                    askWatcher();
            });
    // Subscribed before the first question, so a host that registers meanwhile is not missed.
    bus.connect(kWatcher, kWatcherPath, kWatcher, u"StatusNotifierHostRegistered"_s, this, SLOT(hostRegistered()));
    bus.connect(kWatcher, kWatcherPath, kWatcher, u"StatusNotifierHostUnregistered"_s, this, SLOT(hostUnregistered()));
    askWatcher();
}

void LinuxTrayHost::askWatcher() {
    QDBusMessage get =
        QDBusMessage::createMethodCall(kWatcher, kWatcherPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << kWatcher << u"IsStatusNotifierHostRegistered"_s;
    const quint64 ticket = ++m_ticket;
    auto *pending = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(get, 5000), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, ticket](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        if (ticket != m_ticket)
            return; // the watcher changed or spoke since
        const QDBusPendingReply<QDBusVariant> reply = *call;
        set(!reply.isError() && reply.value().variant().toBool(), m_embedder);
    });
}

void LinuxTrayHost::hostRegistered() {
    ++m_ticket;
    set(true, m_embedder);
}

void LinuxTrayHost::hostUnregistered() {
    // The watcher may still have another host.
    askWatcher();
}

// ---- trays that embed icons -------------------------------------------------------------------

void LinuxTrayHost::watchEmbedder() {
    int screen = 0;
    m_c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(m_c)) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        return;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    const auto *fixes = xcb_get_extension_data(m_c, &xcb_xfixes_id);
    if (!it.rem || !fixes || !fixes->present) {
        xcb_disconnect(m_c);
        m_c = nullptr;
        return;
    }
    const xcb_window_t root = it.data->root;
    std::free(xcb_xfixes_query_version_reply(m_c, xcb_xfixes_query_version(m_c, 5, 0), nullptr));
    m_fixesEvent = fixes->first_event;

    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen);
    auto *atom = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(name.size()), name.constData()), nullptr);
    m_selection = atom ? atom->atom : 0;
    std::free(atom);
    if (!m_selection)
        return;
    // Told first, then asked: an owner that comes between is seen either way.
    xcb_xfixes_select_selection_input(m_c, root, m_selection,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    auto *owner = xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_c), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LinuxTrayHost::readEvents);
    set(m_statusHost, owned);
    // Events that came with the replies are queued already; the socket will not announce them.
    QMetaObject::invokeMethod(this, &LinuxTrayHost::readEvents, Qt::QueuedConnection);
}

void LinuxTrayHost::readEvents() {
    if (!m_c)
        return;
    std::optional<bool> owned;
    while (xcb_generic_event_t *ev = xcb_poll_for_event(m_c)) {
        if ((ev->response_type & 0x7f) == m_fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
            const auto *sel = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(ev);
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
        set(m_statusHost, *owned);
}

} // namespace velmorix::platform
