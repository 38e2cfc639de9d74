pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Controls

// A labelled row: the label (and an optional second line) on the leading side, the content on
// the trailing side.
RowLayout {
    id: root

    property string label
    property string subtitle
    /// The item drawn before the label (a tile).
    property alias lead: leadSlot.data
    default property alias content: trail.data

    Layout.fillWidth: true
    Layout.minimumHeight: 34
    spacing: Theme.spacingLarge
    opacity: enabled ? 1 : 0.45

    RowLayout {
        id: leadSlot
        visible: children.length > 0
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingSmall
        Layout.bottomMargin: Theme.spacingSmall
        spacing: 2
        Text {
            objectName: "rowLabel"
            Layout.fillWidth: true
            text: root.label
            color: "white"
            font.pixelSize: Theme.textTitle
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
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
        spacing: Theme.spacing
    }
}
