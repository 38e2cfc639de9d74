pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Agents
import Velmorix.Code
import Velmorix.Controls

// The offer to link one agent: "Connect" picks its folder and writes the hooks there, "Copy
// setup prompt" lets the agent write them itself.
Rectangle {
    id: root

    /// The agent's raw value, "claude" or "codex".
    property string agent

    radius: 16
    color: Theme.surface
    implicitHeight: column.implicitHeight + 2 * Theme.cardPadding

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.cardPadding
        spacing: Theme.spacing

        Row {
            spacing: Theme.spacingLarge
            IconTile {
                anchors.verticalCenter: parent.verticalCenter
                size: 34
                lit: true
                icon: CodeLook.agentSymbol(root.agent)
                first: CodeLook.agentTints(root.agent)[0]
                second: CodeLook.agentTints(root.agent)[1]
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: CodeLook.agentName(root.agent)
                textFormat: Text.PlainText
                font.pixelSize: Theme.textHeading
                font.weight: Font.DemiBold
                color: "white"
            }
        }
        // Takes the room the card has to spare, so the buttons stay at the bottom.
        Text {
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalAlignment: Text.AlignTop
            text: qsTr("See when it works, finishes or needs you. Allow commands from here.")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: CodeLook.dimWhite
            wrapMode: Text.WordWrap
        }
        Row {
            spacing: Theme.spacing
            Pill {
                objectName: "connect"
                text: qsTr("Connect")
                on: true
                onClicked: AgentHub.connectAgent(root.agent)
            }
            Pill {
                id: copy
                objectName: "copySetupPrompt"
                text: qsTr("Copy setup prompt")
                onClicked: AgentHub.copySetupPrompt(root.agent)

                HoverHandler { id: copyHover }
                Tip {
                    wanted: copyHover.hovered
                    text: qsTr("Paste it into the agent and it sets itself up.")
                }
            }
        }
    }
}
