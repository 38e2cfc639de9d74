#pragma once
#include "platform/tray.h"

#include "platform/linux/x11selectionowner.h"

namespace velmorix::platform {

/// The tray of an X11 desktop: a StatusNotifierWatcher on the session bus whose host is
/// registered, or an owner of the screen's `_NET_SYSTEM_TRAY_Sn` selection (a tray that embeds
/// icons). Both are followed through their notices, never polled.
class LinuxTrayHost final : public TrayHost {
    Q_OBJECT
public:
    LinuxTrayHost();
    void watch() override;
    [[nodiscard]] bool present() const override { return m_statusHost || m_embedder; }

private Q_SLOTS:
    void hostRegistered();
    void hostUnregistered();

private:
    void watchBus();
    /// Reads whether the watcher has a host; the answer replaces what is known.
    void askWatcher();
    void set(bool statusHost, bool embedder);

    bool m_watching = false;
    bool m_statusHost = false;
    bool m_embedder = false;
    quint64 m_ticket = 0; // the watcher's answers that are still wanted
    X11SelectionOwner m_embedders{"_NET_SYSTEM_TRAY_S"};
};

} // namespace velmorix::platform
