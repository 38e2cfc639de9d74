/*
 * Answers questions about the user's session from Qt's system locale and from the folders in the
 * home directory, reading them afresh on each call.
 */
#include "platform/linux/linuxsystem.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

namespace velmorix::platform {

QStringList LinuxSystem::preferredLanguages() const {
    // A bare "C" or "POSIX" locale names no language at all.
    QStringList out;
    for (const QString &l : QLocale::system().uiLanguages()) {
        if (l == u"C" || l == u"POSIX")
            continue;
        out << l;
    }
    return out;
}

QString LinuxSystem::region() const {
    const QLocale sys = QLocale::system();
    // Without a real language or territory the region is an empty string; otherwise it is a code
    // such as "DE" for Germany.
    if (sys.language() == QLocale::C || sys.territory() == QLocale::AnyTerritory)
        return {};
    return QLocale::territoryToCode(sys.territory());
}

bool LinuxSystem::mailAutomationAllowed() const {
    const QString home = QDir::homePath();
    for (const char *folder : {"/Mail", "/.mail", "/Maildir"})
        if (QFileInfo(home + QLatin1String(folder)).isDir())
            return true;
    return false;
}

} // namespace velmorix::platform
