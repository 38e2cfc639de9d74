pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core
import Velmorix.Settings

// The global keys can be switched off; the rows below only name the keys. A key whose feature
// is not built is not taken from the desktop, so its row is dimmed.
Section {
    title: qsTr("Shortcuts")

    SwitchRow {
        objectName: "hotkey"
        label: qsTr("Shortcuts that work in every app")
        on: Prefs.hotkey
        onFlipped: on => Prefs.hotkey = on
    }
    KeyRow {
        objectName: "keySearch"
        visible: Prefs.hotkey
        label: qsTr("Search")
        keys: qsTr("Alt+Space")
    }
    KeyRow {
        objectName: "keyClipboard"
        visible: Prefs.hotkey
        label: qsTr("Clipboard")
        keys: "Ctrl+Alt+V"
    }
    KeyRow {
        objectName: "keyAssistant"
        visible: Prefs.hotkey
        enabled: SettingsForm.assistantBuilt
        label: qsTr("Talk to the assistant")
        keys: "Ctrl+Alt+A"
    }
    KeyRow {
        objectName: "keyText"
        visible: Prefs.hotkey
        enabled: SettingsForm.screenTextBuilt
        label: qsTr("Text from the screen")
        keys: "Ctrl+Alt+T"
    }
    KeyRow {
        objectName: "keyError"
        visible: Prefs.hotkey
        enabled: SettingsForm.screenTextBuilt
        label: qsTr("Catch an error on the screen")
        keys: "Ctrl+Alt+E"
    }
    KeyRow {
        objectName: "keyTerminal"
        visible: Prefs.hotkey && SettingsForm.terminalsAllowed
        enabled: SettingsForm.terminalsBuilt
        label: qsTr("Go to the terminal that needs you")
        keys: "Ctrl+Alt+G"
    }
    Note {
        text: qsTr("While the notch is open and has the keyboard (after a shortcut or a click in a text box):")
    }
    KeyRow {
        label: qsTr("Go to that tab")
        keys: "Ctrl+1 … Ctrl+9"
    }
    KeyRow {
        label: qsTr("Next, previous tab")
        keys: "Ctrl+Tab  Ctrl+Shift+Tab"
    }
    KeyRow {
        label: qsTr("Settings")
        keys: "Ctrl+,"
    }
    KeyRow {
        label: qsTr("Close")
        keys: "Esc  Ctrl+W"
    }
}
