pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Core
import Velmorix.Settings

Section {
    title: qsTr("Notch size")

    SizeRow {
        objectName: "width"
        label: qsTr("Width")
        from: -20
        to: 60
        value: Prefs.extraWidth
        onMoved: v => Prefs.extraWidth = v
    }
    SizeRow {
        objectName: "height"
        label: qsTr("Height")
        from: -6
        to: 16
        value: Prefs.extraHeight
        onMoved: v => Prefs.extraHeight = v
    }
    RowLayout {
        Layout.fillWidth: true
        Note {
            text: qsTr("Changes the closed notch as you drag. Use it if the black does not line up with your screen's notch.")
        }
        FormButton {
            objectName: "reset"
            text: qsTr("Reset")
            enabled: Prefs.extraWidth !== 0 || Prefs.extraHeight !== 0
            onClicked: {
                Prefs.extraWidth = 0;
                Prefs.extraHeight = 0;
            }
        }
    }
}
