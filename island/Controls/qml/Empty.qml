pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls

// The placeholder of an empty list: symbol, title and a short explanation, centred in all the
// space it is given.
Item {
    id: root

    property string icon
    property string title
    property string text

    implicitWidth: 360
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(root.width, 420)
        spacing: Theme.spacingSmall

        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
            size: 26
            opacity: 0.45
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
            color: "white"
            elide: Text.ElideRight
        }
        Text {
            objectName: "emptyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: Theme.dim
            wrapMode: Text.WordWrap
        }
    }
}
