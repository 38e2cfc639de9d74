pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C

// A tooltip in the island's dark look.
C.ToolTip {
    id: tip

    delay: 700
    padding: 6
    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 11
    }
    background: Rectangle {
        color: Qt.rgba(0.12, 0.12, 0.14, 0.96)
        radius: 6
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.14)
    }
}
