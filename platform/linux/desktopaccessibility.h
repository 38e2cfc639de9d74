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
    DesktopAccessibility();
    [[nodiscard]] bool reduceMotion() const override { return m_still; }
    [[nodiscard]] bool reduceTransparency() const override { return false; }

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void readFromGsettings();
    void setAnimations(bool on);
    bool m_still = false;
};

} // namespace velmorix::platform
