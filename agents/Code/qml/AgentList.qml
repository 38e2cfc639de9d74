pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Agents
import Velmorix.Code
import Velmorix.Controls

// The agents page: a failed link's message and the agents whose hooks another installation
// wrote, then the offers to link an agent, the wait for the first session, or the sessions, the
// most urgent first.
Item {
    id: root


    Column {
        id: page
        anchors.fill: parent
        spacing: Theme.spacingSmall

        Column {
            id: notices
            width: parent.width
            spacing: 4

            Row {
                id: errorLine
                width: parent.width
                visible: AgentHub.error !== ""
                spacing: Theme.spacing

                Text {
                    objectName: "error"
                    anchors.verticalCenter: parent.verticalCenter
                    width: errorLine.width - (retry.visible ? retry.width + errorLine.spacing : 0)
                    text: AgentHub.error
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSmall
                    color: CodeLook.coralRed
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                // The hook key is read again at once, as when the keyring says it was unlocked.
                Pill {
                    id: retry
                    objectName: "tryAgain"
                    visible: AgentHub.keyMissing
                    text: qsTr("Try again")
                    onClicked: AgentHub.retryKey()
                }
            }

            // The hooks in its file carry another key or socket: only connecting again helps.
            Repeater {
                model: AgentHub.foreignHooks
                delegate: Row {
                    id: notice
                    required property string modelData
                    width: notices.width
                    spacing: Theme.spacing
                    Text {
                        objectName: "foreignHooks"
                        anchors.verticalCenter: parent.verticalCenter
                        width: notice.width - again.width - notice.spacing
                        text: qsTr("The hooks in %1's settings belong to another Velmorix installation. Connect it again.")
                              .arg(CodeLook.agentName(notice.modelData))
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: CodeLook.amber
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Pill {
                        id: again
                        objectName: "connectAgain"
                        text: qsTr("Connect")
                        onClicked: AgentHub.connectAgent(notice.modelData)
                    }
                }
            }
        }

        Item {
            width: parent.width
            height: page.height - (notices.height > 0 ? notices.height + page.spacing : 0)

            // Side by side: stacked, the two cards would not fit the tab's height.
            Row {
                objectName: "linkCards"
                anchors.fill: parent
                spacing: Theme.spacingLarge
                visible: AgentHub.linked.length === 0
                Repeater {
                    model: ["claude", "codex"]
                    delegate: LinkCard {
                        required property string modelData
                        width: (parent.width - 10) / 2
                        height: Math.min(parent.height, implicitHeight)
                        agent: modelData
                    }
                }
            }

            Empty {
                objectName: "waiting"
                anchors.fill: parent
                visible: AgentHub.linked.length > 0 && AgentHub.sessions.count === 0
                icon: "terminal"
                title: qsTr("Waiting for an agent")
                text: qsTr("Start a new session in the terminal, it shows up here.\nCodex asks you to trust the hooks once: type /hooks.")
            }

            ListView {
                objectName: "sessions"
                anchors.fill: parent
                visible: AgentHub.linked.length > 0 && AgentHub.sessions.count > 0
                clip: true
                spacing: 4
                boundsBehavior: Flickable.StopAtBounds
                model: AgentHub.sessions
                delegate: AgentRow {
                    width: ListView.view.width
                }
            }
        }
    }
}
