#pragma once
// Notices through the freedesktop notification server on the session bus.

#include "platform/notifications.h"

namespace velmorix::platform {

class DesktopNotifications final : public Notifications {
public:
    void notify(const QString &summary, const QString &body) override;
    /// The body as sent: `&`, `<` and `>` escaped, since servers may render markup in a body
    /// (the summary is plain text to every server and goes as it stands).
    [[nodiscard]] static QString escapedBody(const QString &body);
};

} // namespace velmorix::platform
