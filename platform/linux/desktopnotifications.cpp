#include "platform/linux/desktopnotifications.h"

#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusVariant>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

QString DesktopNotifications::escapedBody(const QString &body) {
    QString out;
    out.reserve(body.size());
    for (const QChar c : body) {
        if (c == u'&')
            out += u"&amp;"_s;
        else if (c == u'<')
            out += u"&lt;"_s;
        else if (c == u'>')
            out += u"&gt;"_s;
        else
            out += c;
    }
    return out;
}

void DesktopNotifications::notify(const QString &summary, const QString &body) {
    QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.Notifications"_s, u"/org/freedesktop/Notifications"_s,
                                                       u"org.freedesktop.Notifications"_s, u"Notify"_s);
    QVariantMap hints;
    hints.insert(u"desktop-entry"_s, u"org.velmorix.Velmorix"_s);
    // Every notice is a new one (no id to replace); -1 leaves the time shown to the server.
    call << u"Velmorix"_s << uint(0) << QString() << summary << escapedBody(body) << QStringList() << hints << int(-1);
    // Sent without waiting for the answer: a missing server costs nothing but the notice.
    QDBusConnection::sessionBus().asyncCall(call);
}

} // namespace velmorix::platform
