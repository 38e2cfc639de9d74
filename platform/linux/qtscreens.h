#pragma once
// The displays as Qt sees them on X11 (RandR). No Linux screen has a camera housing.

#include "platform/screens.h"

namespace velmorix::platform {

class QtScreens final : public Screens {
public:
    QtScreens();
    [[nodiscard]] QList<Display> displays() const override;
    [[nodiscard]] int mainIndex() const override;

private:
    void watch(QScreen *screen);
};

} // namespace velmorix::platform
