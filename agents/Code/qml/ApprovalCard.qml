pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import QtQuick.Layouts
import Velmorix.Agents
import Velmorix.Code
import Velmorix.Core
import Velmorix.Controls

// One permission request: who asks for what, the text to allow, and the three answers. A long
// text shows its head and its tail with a marked gap between them; the note says how much of
// it is not shown.
// "Allow once" comes alive only a moment after the card appears, so that a click meant for
// whatever was there before does not allow anything.
Item {
    id: root

    /// The approval shown.
    property var p
    /// How many other approvals wait behind it.
    property int more: 0
    readonly property bool ready: arming.ready
    readonly property string shownText: p.head !== "" ? p.head : p.tool
    readonly property bool cut: p.hidden > 0
    /// How much text the card lays out (for whoever measures the card).
    readonly property int shownCharacters: shownText.length + (cut ? p.tail.length : 0)

    ArmDelay {
        id: arming
    }

    // The header's and the answers' pieces follow their texts' widths, so they keep anchors (a
    // layout would round them to whole pixels).
    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingLarge

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 30

            IconTile {
                id: tile
                anchors.verticalCenter: parent.verticalCenter
                size: 30
                lit: true
                icon: CodeLook.agentSymbol(root.p.agent)
                first: CodeLook.agentTints(root.p.agent)[0]
                second: CodeLook.agentTints(root.p.agent)[1]
            }
            Column {
                anchors.left: tile.right
                anchors.leftMargin: Theme.spacingLarge
                anchors.right: moreLine.visible ? moreLine.left : parent.right
                anchors.rightMargin: moreLine.visible ? Theme.spacingLarge : 0
                anchors.verticalCenter: parent.verticalCenter
                spacing: 1

                Text {
                    objectName: "title"
                    width: parent.width
                    text: CodeLook.approvalTitle(root.p.project, root.p.tool)
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textTitle
                    font.weight: Font.DemiBold
                    color: "white"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Text {
                    objectName: "subtitle"
                    width: parent.width
                    text: root.p.note !== "" ? root.p.note : CodeLook.agentName(root.p.agent)
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSmall
                    color: CodeLook.dimWhite
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Text {
                id: moreLine
                objectName: "more"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.more >= 1
                text: CodeLook.moreText(root.more)
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                font.weight: Font.DemiBold
                color: Palettes.current.accent
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 14
            color: Theme.surface

            Flickable {
                id: flick
                anchors.fill: parent
                anchors.margins: Theme.padding
                clip: true
                contentWidth: width
                contentHeight: texts.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                // The indicator stays shown while there is more to scroll to; a text that fits
                // gets no full-height handle.
                C.ScrollBar.vertical: C.ScrollBar {
                    policy: flick.contentHeight > flick.height ? C.ScrollBar.AlwaysOn : C.ScrollBar.AsNeeded
                }

                Column {
                    id: texts
                    width: flick.width
                    spacing: Theme.spacingSmall

                    TextEdit {
                        objectName: "text"
                        width: parent.width
                        text: root.shownText
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.family: "monospace"
                        font.pixelSize: Theme.textBody
                        color: "white"
                        selectionColor: Theme.selection
                    }
                    // Where the middle of a long text is left out.
                    Item {
                        objectName: "gap"
                        visible: root.cut
                        width: parent.width
                        height: 14
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: parent.left
                            anchors.right: gapMark.left
                            anchors.rightMargin: Theme.spacingSmall
                            height: 1
                            color: CodeLook.amber
                            opacity: 0.6
                        }
                        Text {
                            id: gapMark
                            anchors.centerIn: parent
                            text: "⋯"
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textBody
                            font.weight: Font.DemiBold
                            color: CodeLook.amber
                        }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.left: gapMark.right
                            anchors.leftMargin: Theme.spacingSmall
                            anchors.right: parent.right
                            height: 1
                            color: CodeLook.amber
                            opacity: 0.6
                        }
                    }
                    TextEdit {
                        objectName: "tail"
                        visible: root.cut
                        width: parent.width
                        text: root.cut ? root.p.tail : ""
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font.family: "monospace"
                        font.pixelSize: Theme.textBody
                        color: "white"
                        selectionColor: Theme.selection
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 26

            Row {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacing
                Pill {
                    objectName: "askInTerminal"
                    text: qsTr("Ask in the terminal")
                    onClicked: AgentHub.answer(root.p.id, 2)
                }
                Text {
                    objectName: "longNote"
                    anchors.verticalCenter: parent.verticalCenter
                    text: CodeLook.approvalNote(root.p)
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSmall
                    color: CodeLook.amber
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacing
                Pill {
                    objectName: "deny"
                    text: qsTr("Deny")
                    onClicked: AgentHub.answer(root.p.id, 0)
                }
                Pill {
                    objectName: "allowOnce"
                    text: qsTr("Allow once")
                    on: true
                    enabled: root.ready
                    opacity: root.ready ? 1 : 0.45
                    Behavior on opacity {
                        NumberAnimation {
                            duration: 200
                        }
                    }
                    onClicked: if (root.ready)
                        AgentHub.answer(root.p.id, 1)
                }
            }
        }
    }
}
