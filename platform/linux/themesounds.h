#pragma once
#include "platform/sounds.h"

#include <QtCore/QStringList>
#include <memory>

class QProcess;
class QTimer;

namespace velmorix::platform {

/// Sounds of the freedesktop sound theme, played by PulseAudio's paplay (PipeWire serves it
/// too) with an argument list. One player process at a time, owned here: a sound asked for
/// while one plays is left out, so that a burst of notices plays once instead of starting a
/// player each. What the player prints is discarded.
class ThemeSounds final : public Sounds {
public:
    ThemeSounds();
    ~ThemeSounds() override;
    void play(const QString &name) override;
    /// A sound is playing.
    [[nodiscard]] bool playing() const;
    /// The theme's name for one of ours: "Ping" is "message", "Glass" "complete", "Tink" "bell".
    [[nodiscard]] static QString themeName(const QString &name);
    /// The sound file of a theme name in the data folders, empty when none is installed.
    [[nodiscard]] static QString file(const QString &themeName, const QStringList &dataDirs);

private:
    std::unique_ptr<QProcess> m_player;
    std::unique_ptr<QTimer> m_limit;
};

} // namespace velmorix::platform
