pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Controls

// A labelled row: the label (and an optional second line) on the leading side, after an optional
// tile, and the content on the trailing side, both centred on the row.
Item {
    id: root

    property string label
    property string subtitle
    /// The item drawn before the label (a tile).
    property alias lead: leadSlot.data
    default property alias content: trail.data

    Layout.fillWidth: true
    implicitWidth: 300
    implicitHeight: Math.max(34, labels.implicitHeight + 2 * Theme.spacingSmall, trail.implicitHeight + 2)
    opacity: enabled ? 1 : 0.45

    Row {
        id: leadSlot
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
    }
    Column {
        id: labels
        anchors.left: leadSlot.right
        anchors.leftMargin: leadSlot.children.length > 0 ? Theme.spacingLarge : 0
        anchors.right: trail.left
        anchors.rightMargin: Theme.spacingLarge
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "rowLabel"
            width: labels.width
            text: root.label
            color: "white"
            font.pixelSize: Theme.textTitle
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            width: labels.width
            visible: root.subtitle.length > 0
            text: root.subtitle
            color: Theme.dim
            font.pixelSize: Theme.textSmall
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
    RowLayout {
        id: trail
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing
    }
}
