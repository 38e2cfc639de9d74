#pragma once
// The desktop's tray: whether a host is there to show a status item in.

#include "platform/platform.h"

#include <QtCore/QObject>

namespace velmorix::platform {

class TrayHost : public QObject {
    Q_OBJECT
public:
    /// Starts following the desktop's tray; `changed` reports each coming and going from then on.
    /// Calling it again does nothing.
    virtual void watch() = 0;
    /// A tray is there to take a status item: a StatusNotifierItem host, or a system tray that
    /// embeds icons. False before `watch` has learnt the answer.
    [[nodiscard]] virtual bool present() const = 0;

Q_SIGNALS:
    /// `present` changed.
    void changed();
};

inline TrayHost &trayHost() { return current().get<TrayHost>(); }

} // namespace velmorix::platform
