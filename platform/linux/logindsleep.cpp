#include "platform/linux/logindsleep.h"

#include <QtDBus/QDBusConnection>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

LogindSleep::LogindSleep() {
    // Naming the service makes the bus deliver the signal from logind's own connection only; the
    // same signal sent by any other program is not ours to act on.
    QDBusConnection::systemBus().connect(u"org.freedesktop.login1"_s, u"/org/freedesktop/login1"_s,
                                         u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s, this,
                                         SLOT(prepareForSleep(bool)));
}

void LogindSleep::prepareForSleep(bool sleeping) {
    if (!sleeping)
        Q_EMIT woke();
}

} // namespace velmorix::platform
