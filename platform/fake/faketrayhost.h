#pragma once
#include "platform/tray.h"

namespace velmorix::platform {

/// A tray a test puts up and takes down; there is one from the start.
class FakeTrayHost final : public TrayHost {
public:
    void watch() override { watching = true; }
    [[nodiscard]] bool present() const override { return m_present; }
    void setPresent(bool on) {
        if (on == m_present)
            return;
        m_present = on;
        Q_EMIT changed();
    }
    void reset() {
        m_present = true;
        watching = false;
    }
    bool watching = false;

private:
    bool m_present = true;
};

} // namespace velmorix::platform
