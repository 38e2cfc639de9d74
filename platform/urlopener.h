#pragma once
// Opening an address with the user's default program for it (a web page in the browser).

#include "platform/platform.h"

#include <QtCore/QUrl>

namespace velmorix::platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Hands the address to the desktop; returns at once, whatever the desktop makes of it.
    virtual void open(const QUrl &url) = 0;
};

inline UrlOpener &urlOpener() { return current().get<UrlOpener>(); }

} // namespace velmorix::platform
