/*
 * Plays a notice by mapping its name to a theme name, finding that sound's file and handing the
 * path to a paplay process. The process and its time limit are made on the first play and reused.
 * Whatever is missing on the way, a name, a file or the player, ends the play silently.
 */
#include "platform/linux/themesounds.h"

#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>

using namespace Qt::StringLiterals;

namespace velmorix::platform {

QString ThemeSounds::themeName(const QString &name) {
    static const QHash<QString, QString> table = {
        {u"Ping"_s, u"message"_s},
        {u"Glass"_s, u"complete"_s},
        {u"Tink"_s, u"bell"_s},
    };
    // An unknown name gives an empty string, for which file() finds nothing.
    return table.value(name);
}

QString ThemeSounds::file(const QString &themeName, const QStringList &dataDirs) {
    if (themeName.isEmpty())
        return {};
    // Folder order outranks the extension: a .wav in the first folder wins over an .oga in the
    // second.
    for (const QString &dir : dataDirs)
        for (const char *ext : {".oga", ".ogg", ".wav"}) {
            const QString path = dir + u"/sounds/freedesktop/stereo/"_s + themeName + QLatin1String(ext);
            if (QFileInfo(path).isFile())
                return path;
        }
    return {};
}

ThemeSounds::ThemeSounds() = default;

ThemeSounds::~ThemeSounds() {
    if (playing()) {
        m_player->kill();
        m_player->waitForFinished(1000);
    }
}

bool ThemeSounds::playing() const { return m_player && m_player->state() != QProcess::NotRunning; }

void ThemeSounds::play(const QString &name) {
    if (playing())
        return;
    const QString path = file(themeName(name), QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation));
    if (path.isEmpty())
        return;
    // Looked up once per process, so a paplay installed later is found after a restart.
    static const QString player = QStandardPaths::findExecutable(u"paplay"_s);
    if (player.isEmpty())
        return;
    if (!m_player) {
        m_player = std::make_unique<QProcess>();
        m_player->setStandardInputFile(QProcess::nullDevice());
        m_player->setStandardOutputFile(QProcess::nullDevice());
        m_player->setStandardErrorFile(QProcess::nullDevice());
        // A player that cannot reach the sound server may hang; a notice never lasts this long.
        m_limit = std::make_unique<QTimer>();
        m_limit->setSingleShot(true);
        m_limit->setInterval(10000);
        QObject::connect(m_limit.get(), &QTimer::timeout, m_player.get(), &QProcess::kill);
        // Without this stop, the limit of a short sound could run out during the next one and kill
        // it.
        QObject::connect(m_player.get(), &QProcess::finished, m_limit.get(), &QTimer::stop);
    }
    m_player->start(player, {path});
    m_limit->start();
}

} // namespace velmorix::platform
