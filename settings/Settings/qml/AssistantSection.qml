pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Assistant
import Velmorix.Controls
import Velmorix.Mail
import Velmorix.Settings

// The web services' keys and the mail switch: a brain with a stored key offers to remove it.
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
            // Read again whenever the assistant announces a change (a key stored or removed).
            readonly property bool connected: {
                const row = Assistant.brains.find(b => b.brain === brainRow.modelData.brain);
                return row !== undefined && row.connected;
            }
            lead: IconTile {
                icon: brainRow.modelData.icon
                first: SettingsForm.brainTint(brainRow.modelData.brain, 0)
                second: SettingsForm.brainTint(brainRow.modelData.brain, 1)
                size: 22
                lit: true
            }
            FormButton {
                objectName: "removeKey"
                visible: brainRow.connected
                text: qsTr("Remove key")
                onClicked: Assistant.forgetBrain(brainRow.modelData.brain)
            }
            Text {
                visible: !brainRow.connected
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
        on: MailCenter.on
        onFlipped: on => MailCenter.setOn(on)
    }
}
