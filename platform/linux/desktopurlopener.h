#pragma once
// Addresses open through the desktop's own handler (xdg-open behind Qt's desktop services).

#include "platform/urlopener.h"

namespace velmorix::platform {

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl &url) override;
};

} // namespace velmorix::platform
