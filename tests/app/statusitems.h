#pragma once
// Reading our status item the way a tray does: from the StatusNotifierWatcher's list, its
// properties and its menu over D-Bus.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusVariant>
#include <QtTest/QTest>
#include <optional>

namespace velmorix::test {

using namespace Qt::StringLiterals;

/// A second connection to the session bus: calls to our own objects go through the daemon, and
/// are awaited while the event loop runs (the objects answer on this thread).
inline QDBusConnection reader() {
    static QDBusConnection c = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"reader"_s);
    return c;
}

inline std::optional<QDBusMessage> call(const QDBusMessage &message) {
    QDBusPendingCall pending = reader().asyncCall(message, 10000);
    QElapsedTimer t;
    t.start();
    while (!pending.isFinished() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!pending.isFinished() || pending.isError())
        return std::nullopt;
    return pending.reply();
}

inline QVariant busProperty(const QString &service, const QString &path, const QString &iface, const QString &name) {
    auto m = QDBusMessage::createMethodCall(service, path, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    m << iface << name;
    const auto reply = call(m);
    if (!reply || reply->arguments().isEmpty())
        return {};
    return reply->arguments().first().value<QDBusVariant>().variant();
}

/// The rows of a com.canonical.dbusmenu layout's top level: labels, "---" for separators, and
/// " (off)" after a disabled row.
inline QStringList layoutRows(const QDBusArgument &layout) {
    QStringList rows;
    int id = 0;
    QVariantMap props;
    layout.beginStructure();
    layout >> id >> props;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument inner = child.variant().value<QDBusArgument>();
        int childId = 0;
        QVariantMap childProps;
        inner.beginStructure();
        inner >> childId >> childProps;
        inner.beginArray();
        while (!inner.atEnd()) {
            QDBusVariant skip;
            inner >> skip;
        }
        inner.endArray();
        inner.endStructure();
        if (!childProps.value(u"visible"_s, true).toBool())
            continue;
        if (childProps.value(u"type"_s).toString() == u"separator")
            rows << u"---"_s;
        else
            rows << childProps.value(u"label"_s).toString() +
                        (childProps.value(u"enabled"_s, true).toBool() ? QString() : u" (off)"_s);
    }
    layout.endArray();
    layout.endStructure();
    return rows;
}

/// Our status item's bus name and object path, once the watcher lists it (none after 30 s: a
/// loaded machine starts the tray and the item slowly).
inline std::pair<QString, QString> registeredItem() {
    std::pair<QString, QString> found;
    QElapsedTimer t;
    t.start();
    while (found.first.isEmpty() && t.elapsed() < 30000) {
        const QStringList items = busProperty(u"org.kde.StatusNotifierWatcher"_s, u"/StatusNotifierWatcher"_s,
                                              u"org.kde.StatusNotifierWatcher"_s, u"RegisteredStatusNotifierItems"_s)
                                      .toStringList();
        for (const QString &item : items) {
            const qsizetype slash = item.indexOf(u'/');
            const QString service = slash < 0 ? item : item.left(slash);
            const QString path = slash < 0 ? u"/StatusNotifierItem"_s : item.mid(slash);
            // The tray may register from a bus connection of its own: match by process.
            if (QDBusConnection::sessionBus().interface()->servicePid(service).value() ==
                uint(QCoreApplication::applicationPid()))
                found = {service, path};
        }
        if (found.first.isEmpty())
            QTest::qWait(50);
    }
    return found;
}

inline QStringList menuRows(const QString &service, const QString &itemPath) {
    const auto menuPath =
        busProperty(service, itemPath, u"org.kde.StatusNotifierItem"_s, u"Menu"_s).value<QDBusObjectPath>();
    if (menuPath.path().isEmpty())
        return {u"no menu"_s};
    auto about =
        QDBusMessage::createMethodCall(service, menuPath.path(), u"com.canonical.dbusmenu"_s, u"AboutToShow"_s);
    about << 0;
    if (!call(about))
        return {u"AboutToShow failed"_s};
    auto get = QDBusMessage::createMethodCall(service, menuPath.path(), u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
    get << 0 << -1 << QStringList();
    const auto reply = call(get);
    if (!reply || reply->arguments().size() < 2)
        return {u"GetLayout failed"_s};
    return layoutRows(reply->arguments().at(1).value<QDBusArgument>());
}

} // namespace velmorix::test
