pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core
import Velmorix.Controls

// The capsule button every tab shares: 26 points high, as wide as its label; `on` draws it in the
// palette's accent for a selected or primary action.
Item {
    id: root

    property string text
    /// An optional symbol before the text.
    property string icon
    property bool on: false
    /// The widest the capsule may grow; a longer label is cut at its end.
    property real maximumWidth: 320
    readonly property bool pressed: mouse.pressed

    signal clicked

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 26
    height: 26
    opacity: enabled ? 1 : 0.4

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: root.clicked()

    Rectangle {
        objectName: "pillBackground"
        anchors.fill: parent
        radius: height / 2
        color: root.on ? Palettes.current.accent : mouse.pressed ? Theme.surfacePressed : Theme.surfaceLit
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Theme.spacingTight

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.icon !== ""
            name: root.icon
            size: 12
            color: root.on ? "black" : "white"
        }
        Text {
            id: label
            objectName: "pillLabel"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maximumWidth - 24 - (root.icon !== "" ? 17 : 0))
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            font.weight: Font.Medium
            color: root.on ? "black" : "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
