import QtQuick
import QtQuick.Controls.Basic as C
import Velmorix.Controls

// A push button of the form.
C.Button {
    id: root
    implicitHeight: 28
    leftPadding: Theme.padding
    rightPadding: Theme.padding
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: Theme.textBody
    Accessible.name: text
    opacity: enabled ? 1 : 0.45
    background: Rectangle {
        radius: 6
        color: root.checked || root.highlighted ? root.palette.highlight
                                                : root.down ? Theme.surfacePressed : Theme.surfaceLit
        border.width: root.visualFocus ? 2 : 0
        border.color: "white"
    }
    contentItem: Text {
        text: root.text
        font: root.font
        color: root.checked || root.highlighted ? "black" : "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
}
