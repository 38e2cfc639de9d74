#pragma once
// The island's panel on X11: a dock-type window above the others on every desktop, outside task
// bars and pagers, shaped with XShape (the bounding region clips it to the island even without
// a compositor, the input region lets clicks through elsewhere), taking the keyboard focus only
// when asked and handing it back to the window that had it.

#include "platform/screens.h"

namespace velmorix::platform {

class X11PanelWindow final : public PanelWindow {
public:
    void prepare(QWindow &window) override;
    void setRegions(QWindow &window, const QRegion &bounding, const QRegion &input) override;
    [[nodiscard]] bool translucent(const QWindow &window) const override;
    void takeFocus(QWindow &window) override;
    void giveBackFocus(QWindow &window) override;
    [[nodiscard]] bool hasFocus(const QWindow &window) const override;

private:
    quint32 m_previous = 0; // the window that had the focus before the island took it
    QRegion m_bounding;     // the outline set last
};

} // namespace velmorix::platform
