pragma ComponentBehavior: Bound
import QtQuick

// The breathing of a symbol that shows work under way.
SequentialAnimation {
    id: root

    property Item target

    loops: Animation.Infinite
    onStopped: if (target) target.opacity = 1
    EaseInOut { target: root.target; property: "opacity"; to: 0.35; duration: 550 }
    EaseInOut { target: root.target; property: "opacity"; to: 1; duration: 550 }
}
