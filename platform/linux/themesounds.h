#pragma once
#include "platform/sounds.h"

#include <QtCore/QStringList>

namespace velmorix::platform {

/// Sounds of the freedesktop sound theme, played by PulseAudio's paplay (PipeWire serves it
/// too), started as its own process with an argument list.
class ThemeSounds final : public Sounds {
public:
    void play(const QString &name) override;
    /// The theme's name for one of ours: "Ping" is "message", "Glass" "complete", "Tink" "bell".
    [[nodiscard]] static QString themeName(const QString &name);
    /// The sound file of a theme name in the data folders, empty when none is installed.
    [[nodiscard]] static QString file(const QString &themeName, const QStringList &dataDirs);
};

} // namespace velmorix::platform
