#include "platform/linux/linuxtrayhost.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

namespace {
const QString kWatcher = u"org.kde.StatusNotifierWatcher"_s;
const QString kWatcherPath = u"/StatusNotifierWatcher"_s;
} // namespace

LinuxTrayHost::LinuxTrayHost() {
    // A tray that embeds icons: an owner of the screen's tray selection.
    connect(&m_embedders, &X11SelectionOwner::changed, this, [this](bool owned) { set(m_statusHost, owned); });
}

void LinuxTrayHost::watch() {
    if (m_watching)
        return;
    m_watching = true;
    watchBus();
    m_embedders.watch();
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

} // namespace velmorix::platform
