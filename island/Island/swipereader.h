#pragma once
// Turns the window's smooth-scroll events into gestures. X11 gives touchpad scrolling no phases:
// a gesture begins with the first event after a pause and ends after a short pause without
// events.

#include "island/Island/islandevents.h"
#include "platform/clock.h"

#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <functional>

namespace velmorix {

class SwipeReader : public QObject {
    Q_OBJECT
public:
    /// Points of scrolling per unit of Qt's angle delta (libinput's increment of 15 per 120).
    static constexpr double pointsPerAngle = 1.0 / 8;
    /// The pause that ends a gesture.
    static constexpr std::chrono::milliseconds gap{180};

    explicit SwipeReader(std::function<void(const Scroll &)> out);
    /// One wheel event: its angle delta, whether it came from a touchpad (smooth scrolling) and
    /// whether the device scrolls "naturally".
    void feed(QPoint angleDelta, bool touchpad, bool inverted);

private:
    std::function<void(const Scroll &)> m_out;
    platform::Timer m_end;
    bool m_inGesture = false;
    bool m_inverted = false;
};

} // namespace velmorix
