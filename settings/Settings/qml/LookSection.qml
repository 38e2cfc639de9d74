pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as C
import Velmorix.Core
import Velmorix.Controls

Section {
    title: qsTr("Look")

    FormRow {
        label: qsTr("Material")

        C.ButtonGroup { id: material }
        Repeater {
            model: [{ glass: true, text: qsTr("Glass") }, { glass: false, text: qsTr("Solid") }]
            delegate: FormButton {
                required property var modelData
                objectName: modelData.glass ? "glass" : "solid"
                implicitWidth: 80
                text: modelData.text
                checkable: true
                checked: Prefs.glass === modelData.glass
                C.ButtonGroup.group: material
                onClicked: Prefs.glass = modelData.glass
            }
        }
    }
    RowLayout {
        objectName: "swatches"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingSmall
        Layout.bottomMargin: Theme.spacingSmall
        spacing: 12
        Repeater {
            model: Palettes.all
            delegate: PaletteSwatch {
                required property islandPalette modelData
                objectName: "swatch-" + modelData.id
                paletteId: modelData.id
                name: Language.turkish ? modelData.tr : modelData.en
                tint: modelData.tint
                accent: modelData.accent
                chosen: Palettes.current.id === modelData.id
                onClicked: Prefs.palette = modelData.id
            }
        }
    }
}
