pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Code
import Velmorix.Island
import Velmorix.Controls

// One agent session: who, where, what it last did, its state and how long ago. A click brings
// its terminal forward; the pointer over it shows a button that forgets it.
Rectangle {
    id: root

    property var hub
    /// The session shown.
    property var s
    readonly property bool over: hover.hovered

    height: 48
    radius: 13
    color: over ? Theme.rowHover : Theme.row

    Accessible.role: Accessible.Button
    Accessible.name: title.text + ", " + subtitle.text + ", " + dot.label
    Accessible.description: qsTr("Brings its terminal to the front")
    Accessible.onPressAction: root.hub.openTerminal(root.s.id)

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.hub.openTerminal(root.s.id)
    }

    IconTile {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: Theme.spacingLarge
        anchors.verticalCenter: parent.verticalCenter
        size: 32
        lit: true
        icon: CodeLook.agentSymbol(root.s.agent)
        first: CodeLook.agentTints(root.s.agent)[0]
        second: CodeLook.agentTints(root.s.agent)[1]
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
            text: CodeLook.sessionTitle(root.s)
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
            text: root.s.detail !== "" ? root.s.detail : CodeLook.agentName(root.s.agent)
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
            onClicked: root.hub.forget(root.s.id)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            StatusDot {
                id: dot
                anchors.right: parent.right
                color: CodeLook.stateColor(root.s.state)
                label: CodeLook.stateLabel(root.s.state)
            }
            Text {
                objectName: "age"
                anchors.right: parent.right
                text: CodeLook.age(root.s.at, Island.now)
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: CodeLook.dimWhite
            }
        }
    }
}
