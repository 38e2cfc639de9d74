pragma ComponentBehavior: Bound
import QtQuick

// An ease-in-out stretch of a repeating animation.
NumberAnimation {
    easing.type: Easing.InOutSine // qmllint disable
}
