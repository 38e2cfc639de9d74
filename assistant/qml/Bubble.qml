pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core

// One turn of the conversation: the user's on the right in the accent, an answer on the left.
Item {
    id: root

    property bool mine: false
    property string text

    implicitHeight: body.implicitHeight + 16
    height: implicitHeight

    Text {
        id: measure
        visible: false
        text: root.text
        font.pixelSize: 13
    }

    Rectangle {
        x: root.mine ? root.width - width : 0
        width: Math.min(measure.implicitWidth + 1, root.width - (root.mine ? 70 : 40) - 24) + 24
        height: parent.height
        radius: 15
        color: root.mine ? Palettes.current.accent : Qt.rgba(1, 1, 1, 0.11)
        TextEdit {
            id: body
            x: 12
            y: 8
            width: parent.width - 24
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: root.text
            color: root.mine ? "black" : "white"
            font.pixelSize: 13
        }
    }
}
