pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core
import Velmorix.Settings

Section {
    title: qsTr("General")

    SwitchRow {
        objectName: "login"
        label: qsTr("Open at login")
        on: SettingsForm.login
        onFlipped: on => SettingsForm.setLoginItem(on)
    }
    SwitchRow {
        objectName: "followMouse"
        label: qsTr("Follow the pointer to other screens")
        on: Prefs.followMouse
        onFlipped: on => Prefs.followMouse = on
    }
    SwitchRow {
        objectName: "musicWings"
        label: qsTr("Show the song while music plays")
        enabled: SettingsForm.musicBuilt
        on: Prefs.musicWings
        onFlipped: on => Prefs.musicWings = on
    }
    SwitchRow {
        objectName: "badges"
        label: qsTr("Show mute and power changes")
        enabled: SettingsForm.badgesBuilt
        on: Prefs.badges
        onFlipped: on => Prefs.badges = on
    }
    SwitchRow {
        objectName: "devices"
        label: qsTr("Show Bluetooth devices as they connect")
        enabled: SettingsForm.devicesBuilt
        on: Prefs.devices
        onFlipped: on => Prefs.devices = on
    }
    SwitchRow {
        objectName: "realWave"
        label: qsTr("Move the bars with the real sound")
        subtitle: qsTr("Needs the system audio permission. Sound is only measured, never kept.")
        enabled: SettingsForm.soundWaveBuilt
        on: Prefs.realWave
        onFlipped: on => Prefs.realWave = on
    }
    SwitchRow {
        objectName: "showClock"
        label: qsTr("Clock on screens without a notch")
        on: Prefs.showClock
        onFlipped: on => Prefs.showClock = on
    }
    SwitchRow {
        objectName: "clipboardOn"
        label: qsTr("Clipboard history")
        enabled: SettingsForm.clipboardBuilt
        on: Prefs.clipboardOn
        onFlipped: on => Prefs.clipboardOn = on
    }
    ChoiceRow {
        objectName: "hoverDelay"
        label: qsTr("Opens after")
        choices: [qsTr("At once"), qsTr("A moment"), qsTr("Longer")]
        current: SettingsForm.delayChoice
        onChosen: index => Prefs.hoverDelay = SettingsForm.delays()[index]
    }
    ChoiceRow {
        objectName: "language"
        readonly property list<string> values: ["system", "en", "tr"]
        label: qsTr("Language")
        choices: [qsTr("Like the system"), "English", "Türkçe"]
        current: values.indexOf(SettingsForm.language)
        onChosen: index => Prefs.language = values[index]
    }
}
