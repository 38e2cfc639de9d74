/*
 * The first reduceMotion() call starts an asynchronous read and returns false meanwhile, so
 * callers learn the real value through changed. The portal's reply, its change signal and the
 * gsettings output all end in setAnimations(), which keeps the inverted value and emits only on a
 * difference. The gsettings tool is the fallback when there is no session bus or the portal read
 * fails.
 */
#include "platform/linux/desktopaccessibility.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>
#include <QtDBus/QDBusVariant>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

namespace {
const QString portal = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;
const QString settings = u"org.freedesktop.portal.Settings"_s;
const QString group = u"org.gnome.desktop.interface"_s;
const QString key = u"enable-animations"_s;

/// The portal wraps the value in one or two variants, depending on its version.
QVariant unwrap(QVariant v) {
    // Peels off zero, one or more layers, so a plain bool and a bool inside two variants both come
    // out as the bool.
    while (v.canConvert<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}
} // namespace

bool DesktopAccessibility::reduceMotion() const {
    // Asked for first by the views: a process that draws no island never reads the setting.
    if (!m_asked) {
        // Set before read(), so later calls do not start another read, even after a failed one.
        m_asked = true;
        const_cast<DesktopAccessibility *>(this)->read();
    }
    return m_still;
}

void DesktopAccessibility::read() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        readFromGsettings();
        return;
    }
    // Subscribed before the read is sent, so a change made in between is not missed.
    bus.connect(portal, path, settings, u"SettingChanged"_s, this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(portal, path, settings, u"Read"_s);
    read << group << key;
    // No reply within 2000 ms counts as an error and leads to gsettings.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            readFromGsettings();
            return;
        }
        const QVariant v = unwrap(QVariant::fromValue(reply.value()));
        if (v.typeId() == QMetaType::Bool)
            setAnimations(v.toBool());
    });
}

void DesktopAccessibility::settingChanged(const QString &g, const QString &k, const QDBusVariant &value) {
    if (g != group || k != key)
        return;
    const QVariant v = unwrap(value.variant());
    if (v.typeId() == QMetaType::Bool)
        setAnimations(v.toBool());
}

void DesktopAccessibility::readFromGsettings() {
    const QString tool = QStandardPaths::findExecutable(u"gsettings"_s);
    if (tool.isEmpty())
        return;
    auto *p = new QProcess(this);
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            return;
        // The tool ends its output with a newline, which must go before the exact comparison.
        const QByteArray out = p->readAllStandardOutput().trimmed();
        if (out == "false" || out == "true")
            setAnimations(out == "true");
    });
    p->start(tool, {u"get"_s, group, key});
}

void DesktopAccessibility::setAnimations(bool on) {
    // At first m_still is false: animations on matches that and emits nothing, while animations
    // off sets m_still to true and emits.
    if (m_still == !on)
        return;
    m_still = !on;
    Q_EMIT changed();
}

} // namespace velmorix::platform
