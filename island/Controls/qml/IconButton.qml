pragma ComponentBehavior: Bound
import QtQuick

// A bare symbol button, `size` + 11 points square; the whole square takes the pointer.
Item {
    id: root

    property string icon
    /// Tooltip and accessible name.
    property string label
    property real size: 14
    readonly property bool over: mouse.containsMouse

    signal clicked

    width: size + 11
    height: size + 11

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: root.clicked()

    Symbol {
        anchors.centerIn: parent
        name: root.icon
        size: root.size
        opacity: root.over ? 1 : 0.6
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: root.clicked()
    }

    Tip {
        wanted: root.over && root.label !== ""
        text: root.label
    }
}
