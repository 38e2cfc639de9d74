pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core

// A one-line input on a lozenge, with a leading symbol. Return runs `submitted` and keeps the
// focus in the field; with `auto` the field takes the focus once it is shown.
Item {
    id: root

    property string icon
    property string prompt
    property alias text: input.text
    property bool auto: false
    readonly property bool focused: input.activeFocus

    signal submitted

    function focusField() {
        input.forceActiveFocus();
    }

    implicitWidth: 240
    implicitHeight: 32
    height: 32

    Component.onCompleted: if (auto) Qt.callLater(root.focusField)

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(1, 1, 1, 0.07)
    }

    Symbol {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 12
        color: Palettes.current.accent
    }

    TextInput {
        id: input
        anchors.left: glyph.right
        anchors.leftMargin: 8
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: 13
        color: "white"
        selectionColor: Qt.rgba(1, 1, 1, 0.3)
        clip: true
        Accessible.name: root.prompt
        onAccepted: {
            root.submitted();
            input.forceActiveFocus();
        }

        Text {
            anchors.fill: parent
            visible: input.text === ""
            text: root.prompt
            textFormat: Text.PlainText
            font: input.font
            color: Qt.rgba(1, 1, 1, 0.5)
            elide: Text.ElideRight
        }
    }
}
