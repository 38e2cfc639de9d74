pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Health
import Velmorix.Settings

// The reminders are not built yet: the switch shows that they are off, disabled; the interval
// pickers and the water goal show only while they are on.
Section {
    title: qsTr("Health")

    SwitchRow {
        objectName: "healthOn"
        label: qsTr("Look after me during the day")
        subtitle: qsTr("Quiet in calls, full screen and focus time. Everything stays on this computer.")
        enabled: SettingsForm.healthBuilt
        on: Health.on
    }
    // With the reminders: an interval picker per kind and the water goal, while Health.on.
    Note {
        text: qsTr("General wellness reminders, not medical advice. If you have pain or a condition, ask your doctor first.")
    }
}
