pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core
import Velmorix.Controls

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
        color: Theme.surface
    }

    Symbol {
        id: glyph
        anchors.left: parent.left
        anchors.leftMargin: Theme.padding
        anchors.verticalCenter: parent.verticalCenter
        name: root.icon
        size: 12
        color: Palettes.current.accent
    }

    TextInput {
        id: input
        anchors.left: glyph.right
        anchors.leftMargin: Theme.spacing
        anchors.right: parent.right
        anchors.rightMargin: Theme.padding
        anchors.verticalCenter: parent.verticalCenter
        font.pixelSize: Theme.textTitle
        color: "white"
        selectionColor: Theme.selection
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
            color: Theme.placeholder
            elide: Text.ElideRight
        }
    }
}
