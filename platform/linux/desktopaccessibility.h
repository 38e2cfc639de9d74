#pragma once

#include "platform/accessibility.h"

#include <QtDBus/QDBusVariant>

namespace velmorix::platform {

/// Reduce motion is GNOME's "enable-animations" turned off, read through the desktop portal's
/// settings (and followed while it changes), else with the gsettings tool. No Linux desktop has
/// a common reduce-transparency setting: it reads as off.
class DesktopAccessibility final : public Accessibility {
    Q_OBJECT
public:
    [[nodiscard]] bool reduceMotion() const override;
    [[nodiscard]] bool reduceTransparency() const override { return false; }

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    /// Reads the setting (asynchronously) and follows its changes from then on.
    void read();
    void readFromGsettings();
    void setAnimations(bool on);
    bool m_still = false;
    mutable bool m_asked = false;
};

} // namespace velmorix::platform
