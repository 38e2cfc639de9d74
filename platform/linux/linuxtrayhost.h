#pragma once
#include "platform/tray.h"

#include <QtCore/QSocketNotifier>
#include <memory>

struct xcb_connection_t;

namespace velmorix::platform {

/// The tray of an X11 desktop: a StatusNotifierWatcher on the session bus whose host is
/// registered, or an owner of the screen's `_NET_SYSTEM_TRAY_Sn` selection (a tray that embeds
/// icons). Both are followed through their notices, never polled.
class LinuxTrayHost final : public TrayHost {
    Q_OBJECT
public:
    LinuxTrayHost();
    ~LinuxTrayHost() override;
    void watch() override;
    [[nodiscard]] bool present() const override { return m_statusHost || m_embedder; }

private Q_SLOTS:
    void hostRegistered();
    void hostUnregistered();

private:
    void watchBus();
    /// Reads whether the watcher has a host; the answer replaces what is known.
    void askWatcher();
    void watchEmbedder();
    void readEvents();
    void set(bool statusHost, bool embedder);

    bool m_watching = false;
    bool m_statusHost = false;
    bool m_embedder = false;
    quint64 m_ticket = 0; // the watcher's answers that are still wanted
    xcb_connection_t *m_c = nullptr;
    quint32 m_selection = 0;
    quint8 m_fixesEvent = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace velmorix::platform
