#pragma once
// The desktop's notifications: an immediate notice with a title and a body.

#include "platform/platform.h"

#include <QtCore/QString>

namespace velmorix::platform {

class Notifications {
public:
    virtual ~Notifications() = default;
    /// Shows a notice at once and returns without waiting. `summary` is plain text and is shown as
    /// it stands; `body` is plain text too, escaped by the backend where its server reads markup.
    /// Without a notification server nothing is shown.
    virtual void notify(const QString &summary, const QString &body) = 0;
};

inline Notifications &notifications() { return current().get<Notifications>(); }

} // namespace velmorix::platform
