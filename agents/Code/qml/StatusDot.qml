pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls

// A session's state as a small filled dot and its label, both in the state's colour.
Row {
    id: root

    property color color: "white"
    property string label
    property real fontSize: Theme.textSmall

    spacing: Theme.spacingTight

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 7
        height: 7
        radius: 3.5
        color: root.color
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: root.fontSize
        font.weight: Font.DemiBold
        color: root.color
    }
}
