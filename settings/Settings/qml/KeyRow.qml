pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls

// A row that names a key combination; it only informs.
FormRow {
    id: root

    property string keys

    Text {
        objectName: "keys"
        text: root.keys
        color: "white"
        font.pixelSize: Theme.textTitle
        font.weight: Font.Medium
        textFormat: Text.PlainText
    }
}
