pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Agents
import Velmorix.Code
import Velmorix.Controls
import Velmorix.Requests

// One agent session: who, where, what it last did, its state and how long ago. A click brings
// its terminal forward; the pointer over it shows a button that forgets it.
Rectangle {
    id: root

    // The session shown, one role of the hub's sessions each.
    required property string id
    required property string agent
    required property string project
    required property string tty
    required property string detail
    required property int state
    required property date at
    readonly property bool over: hover.hovered

    height: 48
    radius: 13
    color: over ? Theme.rowHover : Theme.row

    Accessible.role: Accessible.Button
    Accessible.name: title.text + ", " + subtitle.text + ", " + dot.label
    Accessible.description: qsTr("Brings its terminal to the front")
    Accessible.onPressAction: AgentHub.openTerminal(root.id)

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: AgentHub.openTerminal(root.id)
    }

    IconTile {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingLarge
        anchors.verticalCenter: parent.verticalCenter
        size: 32
        lit: true
        icon: CodeLook.agentSymbol(root.agent)
        first: CodeLook.agentTints(root.agent)[0]
        second: CodeLook.agentTints(root.agent)[1]
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: Theme.padding
        anchors.right: trailing.left
        anchors.rightMargin: Theme.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            id: title
            objectName: "title"
            width: parent.width
            text: CodeLook.sessionTitle(root.tty, root.project, root.agent)
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            id: subtitle
            objectName: "subtitle"
            width: parent.width
            text: root.detail !== "" ? root.detail : CodeLook.agentName(root.agent)
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: CodeLook.dimWhite
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacingLarge
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        IconButton {
            objectName: "remove"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.over
            icon: "xmark"
            label: qsTr("Remove from the list")
            size: 11
            onClicked: AgentHub.forget(root.id)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            StatusDot {
                id: dot
                anchors.right: parent.right
                color: CodeLook.stateColor(root.state)
                label: CodeLook.stateLabel(root.state)
            }
            Text {
                objectName: "age"
                anchors.right: parent.right
                text: CodeLook.age(root.at, IslandRequests.now)
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: CodeLook.dimWhite
            }
        }
    }
}
