#pragma once
#include "platform/compositor.h"

#include <QtCore/QSocketNotifier>
#include <memory>

struct xcb_connection_t;

namespace velmorix::platform {

/// The compositing manager of an X11 screen: the owner of its `_NET_WM_CM_Sn` selection, followed
/// through XFixes' selection notices (a new owner, the owner's window destroyed, the owner's client
/// gone), so one that starts or exits later is seen at once, without polling.
class X11Compositor final : public Compositor {
    Q_OBJECT
public:
    X11Compositor();
    ~X11Compositor() override;
    void watch() override;
    [[nodiscard]] bool running() const override { return m_running; }

private:
    void readEvents();
    void set(bool running);

    bool m_watching = false;
    bool m_running = false;
    xcb_connection_t *m_c = nullptr;
    quint32 m_selection = 0;
    quint8 m_fixesEvent = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace velmorix::platform
