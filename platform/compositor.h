#pragma once
// Whether a compositing manager draws the desktop. With one, a window's transparent pixels blend
// with what lies behind it, so soft shadows and smooth edges can be drawn around a shaped window;
// without one they show black, and only the window's outline keeps the desktop visible.

#include "platform/platform.h"

#include <QtCore/QObject>

namespace velmorix::platform {

class Compositor : public QObject {
    Q_OBJECT
public:
    /// Starts following the compositing manager; `changed` reports each start and exit from then
    /// on. Calling it again does nothing.
    virtual void watch() = 0;
    /// A compositing manager runs. False before `watch` has learnt the answer.
    [[nodiscard]] virtual bool running() const = 0;

Q_SIGNALS:
    /// `running` changed.
    void changed();
};

inline Compositor &compositor() { return current().get<Compositor>(); }

} // namespace velmorix::platform
