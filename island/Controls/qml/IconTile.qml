pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls

// A symbol on a small rounded tile tinted by a pair of colours; `lit` brightens the tile and
// paints the symbol with the pair's gradient.
Item {
    id: root

    property string icon
    /// The tint pair, the lighter first.
    property color first: "white"
    property color second: "white"
    property real size: 20
    property bool lit: false

    width: size
    height: size

    Rectangle {
        objectName: "tileFill"
        anchors.fill: parent
        radius: 0.3 * root.size
        color: root.lit ? Theme.surfaceLit : Theme.surface
    }
    Rectangle {
        anchors.fill: parent
        radius: 0.3 * root.size
        visible: root.lit
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(root.first.r, root.first.g, root.first.b, 0.22) }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    // The inner rim: bright at the top, fading towards the bottom.
    GradientRim {
        anchors.fill: parent
        radius: 0.3 * root.size
        lineWidth: 0.6
        topColor: Theme.rimTop
        bottomColor: Theme.rimBottom
    }
    Symbol {
        objectName: "tileSymbol"
        anchors.centerIn: parent
        name: root.icon
        size: 0.5 * root.size
        gradient: root.lit
        color: root.lit ? root.first : "white"
        second: root.second
        opacity: root.lit ? 1 : 0.7
    }
}
