pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Controls

// One group of the form: its header, then its rows on one rounded surface, divided by hairlines.
ColumnLayout {
    id: root

    property string title
    default property alias rows: box.data

    spacing: Theme.spacingSmall

    Text {
        objectName: "sectionHeader"
        Layout.leftMargin: Theme.padding
        text: root.title
        color: Theme.dim
        font.pixelSize: Theme.textBody
        font.weight: Font.DemiBold
        textFormat: Text.PlainText
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight + 2 * Theme.spacingSmall
        radius: 10
        color: Theme.surface
        border.color: Theme.hairline
        border.width: 0.5

        ColumnLayout {
            id: box
            anchors.fill: parent
            anchors.topMargin: Theme.spacingSmall
            anchors.bottomMargin: Theme.spacingSmall
            anchors.leftMargin: Theme.padding
            anchors.rightMargin: Theme.padding
            spacing: 0
        }
    }
}
