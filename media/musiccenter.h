#pragma once
// What a media player is playing.
// stand-in: the media player reader; knows no player.

#include "app/core/singleton.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtQml/qqmlregistration.h>

namespace velmorix {

class MusicCenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Player player READ player NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString artist READ artist NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QUrl art READ art NOTIFY changed)
    VELMORIX_SINGLETON(MusicCenter)
public:
    /// The service does its work. While it does not, its rows in the settings window stay disabled.
    static constexpr bool built = false;
    /// Back to the state it had when made.
    void resetState() { setPlaying(false); setSong({}, {}, {}); }
    /// Registers with the island what it shows and keeps open for this feature; once, at start-up.
    static void provideToIsland();
    enum class Player { music, spotify };
    Q_ENUM(Player)

    /// The player whose state is shown.
    [[nodiscard]] Player player() const { return m_player; }
    /// The song's name; empty when nothing is known.
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString artist() const { return m_artist; }
    [[nodiscard]] bool playing() const { return m_playing; }
    /// Records whether the player plays (the players' answers and tests).
    void setPlaying(bool playing) {
        if (playing == m_playing)
            return;
        m_playing = playing;
        Q_EMIT changed();
    }
    /// Records the song the player reports (the players' answers, tests and the demo).
    void setSong(const QString &title, const QString &artist, const QUrl &art) {
        if (title == m_title && artist == m_artist && art == m_art)
            return;
        m_title = title;
        m_artist = artist;
        m_art = art;
        Q_EMIT changed();
    }
    /// The song's artwork; empty when there is none.
    [[nodiscard]] QUrl art() const { return m_art; }

    /// Follows the players' state changes. (No player is followed yet.)
    void observePlayers() {}
    /// Asks the player for its state. (No player is asked yet.)
    Q_INVOKABLE void refresh() {}
    Q_INVOKABLE void previousTrack() {}
    /// Asks the player to play or pause, then for its state. (No player is asked yet.)
    Q_INVOKABLE void playPause() {}
    Q_INVOKABLE void nextTrack() {}
    /// Opens the player's application. (No player is known yet.)
    Q_INVOKABLE void openPlayerApp(velmorix::MusicCenter::Player player) { Q_UNUSED(player) }

Q_SIGNALS:
    void changed();

private:
    MusicCenter() = default;
    Player m_player = Player::music;
    QString m_title;
    QString m_artist;
    bool m_playing = false;
    QUrl m_art;
};

} // namespace velmorix
