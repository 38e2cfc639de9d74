pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.IslandView

// The glass material as X11 can draw it: there is no blur of what lies behind the window, so a
// translucent tint with a fine light rim stands in.
Item {
    id: root

    property real radius: 10
    property real shoulder: 6
    property color tint: "black"

    IslandOutline {
        anchors.fill: parent
        radius: root.radius
        shoulder: root.shoulder
        fillColor: Qt.rgba(root.tint.r * 0.6, root.tint.g * 0.6, root.tint.b * 0.6, 0.72)
    }
    IslandOutline {
        anchors.fill: parent
        radius: root.radius
        shoulder: root.shoulder
        fillColor: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.5)
        strokeColor: Theme.hairline
        strokeWidth: 0.5
    }
}
