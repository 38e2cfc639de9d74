pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core
import Velmorix.Controls
import Velmorix.Settings

// One switch per available tab; the last shown tab cannot be hidden.
Section {
    title: qsTr("Tabs")

    Repeater {
        model: SettingsForm.tabs
        delegate: SwitchRow {
            id: tabRow
            required property string modelData
            objectName: "tab-" + modelData
            label: Tabs.title(modelData)
            lead: IconTile {
                icon: Tabs.symbol(tabRow.modelData)
                first: Tabs.light(tabRow.modelData)
                second: Tabs.dark(tabRow.modelData)
                size: 22
                lit: true
            }
            on: !SettingsForm.contains(Prefs.hidden, modelData)
            onFlipped: on => SettingsForm.setTabShown(modelData, on)
        }
    }
}
