pragma ComponentBehavior: Bound
import QtQuick

// A soft shadow under a rounded shape, built from a few widening, fading outlines (the island
// draws no blur effects of its own).
Item {
    id: root

    property real radius: 6
    property real cornerRadius: 10
    property real strength: 0.35
    property real offsetY: 2

    Repeater {
        model: 6
        delegate: Rectangle {
            required property int index
            readonly property real grow: root.radius * (index + 1) / 6
            x: -grow
            y: -grow + root.offsetY
            width: root.width + 2 * grow
            height: root.height + 2 * grow
            radius: root.cornerRadius + grow
            color: "black"
            opacity: root.strength / 4 * (1 - index / 6)
        }
    }
}
