pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as C
import Velmorix.Controls
import Velmorix.Settings

// The version, the credits and the licences of what Velmorix ships. (The update rows come with
// the updater.)
Section {
    title: qsTr("About")

    FormRow {
        objectName: "version"
        label: qsTr("Version")
        Text {
            text: SettingsForm.version
            color: Theme.dim
            font.pixelSize: Theme.textTitle
            textFormat: Text.PlainText
        }
    }
    Note {
        text: qsTr("Symbols from GNOME's Adwaita icon theme. Built with Qt.")
    }
    C.AbstractButton {
        id: disclosure
        objectName: "licences"
        Layout.fillWidth: true
        implicitHeight: 30
        checkable: true
        text: (checked ? "▾  " : "▸  ") + qsTr("Licences")
        font.pixelSize: Theme.textTitle
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Licences")
        contentItem: Text {
            text: disclosure.text
            color: "white"
            font: disclosure.font
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            color: "transparent"
            radius: 4
            border.width: disclosure.visualFocus ? 1 : 0
            border.color: "white"
        }
    }
    C.TextArea {
        objectName: "licenceText"
        Layout.fillWidth: true
        visible: disclosure.checked
        readOnly: true
        selectByMouse: true
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: Theme.dim
        font.pixelSize: Theme.textSmall
        background: null
        text: SettingsForm.licences
    }
}
