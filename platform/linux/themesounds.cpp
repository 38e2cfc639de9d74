#include "themesounds.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

QString ThemeSounds::themeName(const QString &name) {
    static const QHash<QString, QString> table = {
        {u"Ping"_s, u"message"_s},
        {u"Glass"_s, u"complete"_s},
        {u"Tink"_s, u"bell"_s},
    };
    return table.value(name);
}

QString ThemeSounds::file(const QString &themeName, const QStringList &dataDirs) {
    if (themeName.isEmpty())
        return {};
    for (const QString &dir : dataDirs)
        for (const char *ext : {".oga", ".ogg", ".wav"}) {
            const QString path = dir + u"/sounds/freedesktop/stereo/"_s + themeName + QLatin1String(ext);
            if (QFileInfo(path).isFile())
                return path;
        }
    return {};
}

void ThemeSounds::play(const QString &name) {
    const QString path = file(themeName(name), QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (path.isEmpty())
        return;
    static const QString player = QStandardPaths::findExecutable(u"paplay"_s);
    if (player.isEmpty())
        return;
    QProcess::startDetached(player, {path});
}

} // namespace velmorix::platform
