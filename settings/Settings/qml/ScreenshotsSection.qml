pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Settings

// The collector is not built yet: it collects nothing, so its switch is off and disabled, and
// the rows that show while collecting stay hidden.
Section {
    title: qsTr("Screenshots")

    SwitchRow {
        objectName: "shots"
        label: qsTr("Collect screenshots")
        enabled: SettingsForm.shotsBuilt
        // With the collector: on: ShotStore.on, then the copy, clean-up and folder rows while on.
        on: false
    }
}
