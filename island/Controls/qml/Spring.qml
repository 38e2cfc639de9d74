pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls

// A damped spring given as the island's animations name them: the response (seconds) and the
// damping fraction (1 = critically damped).
SpringAnimation {
    property real response: 0.4
    property real dampingFraction: 0.82

    spring: Springs.stiffness(response, dampingFraction)
    damping: Springs.damping(response, dampingFraction)
    mass: 1
    epsilon: 0.005
}
