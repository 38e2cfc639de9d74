pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Agents
import Velmorix.Controls
import Velmorix.Settings
import Velmorix.Terminals

Section {
    title: qsTr("Coding agents")

    Repeater {
        model: [{ agent: "claude", icon: "sun.max.fill" }, { agent: "codex", icon: "hexagon.fill" }]
        delegate: FormRow {
            id: agentRow
            required property var modelData
            readonly property bool linked: SettingsForm.contains(AgentHub.linked, modelData.agent)
            objectName: "agent-" + modelData.agent
            label: SettingsForm.agentName(modelData.agent)
            lead: IconTile {
                icon: agentRow.modelData.icon
                first: SettingsForm.agentTint(agentRow.modelData.agent, 0)
                second: SettingsForm.agentTint(agentRow.modelData.agent, 1)
                size: 22
                lit: true
            }
            FormButton {
                objectName: "link"
                text: agentRow.linked ? qsTr("Disconnect") : qsTr("Connect…")
                onClicked: agentRow.linked ? SettingsForm.disconnectAgent(agentRow.modelData.agent)
                                           : SettingsForm.connectAgent(agentRow.modelData.agent)
            }
        }
    }
    SwitchRow {
        objectName: "terminals"
        visible: SettingsForm.terminalsAllowed
        enabled: SettingsForm.terminalsBuilt
        label: qsTr("List terminal windows and tell me which one finished")
        on: TermCenter.on
        onFlipped: on => TermCenter.setOn(on)
    }
    SwitchRow {
        objectName: "popOpen"
        label: qsTr("Open when an agent asks for permission")
        on: AgentHub.popOpen
        onFlipped: on => AgentHub.popOpen = on
    }
    SwitchRow {
        objectName: "sound"
        label: qsTr("Sound when it finishes or needs you")
        on: AgentHub.sound
        onFlipped: on => AgentHub.sound = on
    }
}
