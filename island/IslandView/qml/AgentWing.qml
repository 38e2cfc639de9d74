pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Agents
import Velmorix.Controls
import Velmorix.Terminals

// The closed island's sign for the coding agents: an agent that needs the user, a terminal that
// finished unseen, or agents at work.
Item {
    id: root

    property bool still: false
    readonly property bool needs: AgentHub.needsAttention
    readonly property int unseen: TermCenter.unseen.length
    readonly property int count: needs ? 0 : unseen > 0 ? unseen : AgentHub.workingCount

    IconTile {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        size: 20
        lit: true
        icon: "chevron.left.forwardslash.chevron.right"
        first: Qt.rgba(79 / 255, 227 / 255, 168 / 255, 1)
        second: Qt.rgba(11 / 255, 143 / 255, 99 / 255, 1)
    }

    Row {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.spacing

        Text {
            objectName: "agentCount"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.count >= 2
            text: root.count
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            font.weight: Font.DemiBold
            color: "white"
        }
        Symbol {
            id: sign
            objectName: "agentSign"
            anchors.verticalCenter: parent.verticalCenter
            name: root.needs ? "hand.raised.fill" : root.unseen > 0 ? "checkmark.circle.fill" : "ellipsis"
            size: root.needs ? 12 : 13
            color: root.needs ? Qt.rgba(1, 181 / 255, 71 / 255, 1)
                 : root.unseen > 0 ? Qt.rgba(110 / 255, 224 / 255, 122 / 255, 1) : Qt.rgba(79 / 255, 227 / 255, 168 / 255, 1)
            Accessible.role: Accessible.StaticText
            Accessible.name: root.needs ? qsTr("An agent needs you") : root.unseen > 0 ? qsTr("A terminal finished") : qsTr("Agent working")
            Pulse {
                objectName: "agentPulse"
                target: sign
                // Only while the sign shows: a hidden animation would still wake the island each frame.
                running: root.visible && !root.needs && root.unseen === 0 && !root.still
            }
        }
    }
}
