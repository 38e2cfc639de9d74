#pragma once
#include "platform/compositor.h"
#include "platform/linux/x11selectionowner.h"

namespace velmorix::platform {

/// The compositing manager of an X11 screen: the owner of its `_NET_WM_CM_Sn` selection, so one
/// that starts or exits later is seen at once.
class X11Compositor final : public Compositor {
    Q_OBJECT
public:
    X11Compositor();
    void watch() override;
    [[nodiscard]] bool running() const override { return m_owner.owned(); }

private:
    X11SelectionOwner m_owner{"_NET_WM_CM_S"};
};

} // namespace velmorix::platform
