/*
 * Smooth events each restart one shared timer, and its timeout is what ends the gesture.
 * Whole-notch wheel events go straight out with phase none and leave that state alone.
 */
#include "island/Island/swipereader.h"

namespace velmorix {

SwipeReader::SwipeReader(std::function<void(const Scroll &)> out) : m_out(std::move(out)) {
    connect(&m_end, &platform::Timer::timeout, this, [this] {
        m_inGesture = false;
        m_out(Scroll{true, Scroll::Phase::ended, false, m_inverted, 0, 0});
    });
}

void SwipeReader::feed(QPoint angleDelta, bool touchpad, bool inverted) {
    // Wheel notches come in whole steps of 120; anything finer is smooth scrolling.
    const bool precise = touchpad || angleDelta.x() % 120 != 0 || angleDelta.y() % 120 != 0;
    // A full notch of 120 becomes 15 points.
    Scroll s{precise,  Scroll::Phase::changed,          false,
             inverted, angleDelta.x() * pointsPerAngle, angleDelta.y() * pointsPerAngle};
    if (!precise) {
        s.phase = Scroll::Phase::none;
        m_out(s);
        return;
    }
    if (!m_inGesture) {
        m_inGesture = true;
        s.phase = Scroll::Phase::began;
    }
    // Kept for the timeout, which has no event to read the direction from.
    m_inverted = inverted;
    m_end.start(gap);
    m_out(s);
}

} // namespace velmorix
