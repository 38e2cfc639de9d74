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
    C.Button {
        id: disclosure
        objectName: "licences"
        Layout.fillWidth: true
        flat: true
        checkable: true
        text: (checked ? "▾  " : "▸  ") + qsTr("Licences")
        font.pixelSize: Theme.textBody
        Accessible.name: qsTr("Licences")
        contentItem: Text {
            text: disclosure.text
            color: "white"
            font: disclosure.font
            horizontalAlignment: Text.AlignLeft
            textFormat: Text.PlainText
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
