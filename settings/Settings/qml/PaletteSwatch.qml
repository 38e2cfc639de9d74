pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as C
import Velmorix.Controls

// One palette's button: its fill with its accent inside, ringed while it is the chosen one.
C.AbstractButton {
    id: root

    property string paletteId
    property string name
    property color tint
    property color accent
    property bool chosen

    implicitWidth: 34
    implicitHeight: 34
    checkable: false
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.checked: chosen
    C.ToolTip.visible: hovered
    C.ToolTip.text: name
    C.ToolTip.delay: 600

    contentItem: Item {}
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: root.tint
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 10
            radius: width / 2
            color: root.accent
        }
        Rectangle {
            objectName: "ring"
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            border.width: root.chosen ? 3 : 1
            border.color: root.chosen ? "#4c9dff" : Qt.rgba(1, 1, 1, 0.24)
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: width / 2
            color: "transparent"
            visible: root.visualFocus
            border.width: 1
            border.color: "white"
        }
    }
}
