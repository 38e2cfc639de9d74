pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Settings

// The web services' keys and the mail switch; their services are not built yet, so no key can
// be stored and each row says so, disabled.
Section {
    title: qsTr("Assistant")

    Repeater {
        model: [{ brain: "claude", icon: "sun.max.fill", name: "Claude" },
                { brain: "gpt", icon: "circle.hexagongrid.fill", name: "GPT" },
                { brain: "gemini", icon: "sparkle", name: "Gemini" }]
        delegate: FormRow {
            id: brainRow
            required property var modelData
            objectName: "brain-" + modelData.brain
            label: modelData.name
            enabled: SettingsForm.assistantBuilt
            lead: IconTile {
                icon: brainRow.modelData.icon
                first: SettingsForm.brainTint(brainRow.modelData.brain, 0)
                second: SettingsForm.brainTint(brainRow.modelData.brain, 1)
                size: 22
                lit: true
            }
            // With the keys: "Remove key" (Assistant.forgetBrain) while the brain has a stored key.
            Text {
                text: qsTr("Not connected")
                color: Theme.dim
                font.pixelSize: Theme.textBody
                textFormat: Text.PlainText
            }
        }
    }
    SwitchRow {
        objectName: "mail"
        visible: SettingsForm.mailAllowed
        enabled: SettingsForm.mailBuilt
        label: qsTr("Unread mail from your mail folders")
        // With the mail reader: on: MailCenter.on, and a flip goes to MailCenter.setOn.
        on: false
    }
}
