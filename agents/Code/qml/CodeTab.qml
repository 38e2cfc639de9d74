pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Agents
import Velmorix.Code
import Velmorix.Extras
import Velmorix.Controls

// The "code" tab: the section buttons and the chosen section's page, or, while an agent waits
// for a permission decision, only the card of the oldest request.
Item {
    id: root

    /// How many approvals wait, and the oldest of them: the tab reads no more of the list.
    readonly property int waiting: AgentHub.approvalCount
    readonly property var first: AgentHub.firstApproval
    /// The approval on the card; a new id makes a new card, armed again from the start.
    readonly property string cardId: waiting > 0 && first ? first.id : ""
    onWaitingChanged: CodeLook.noteWaiting(waiting)

    /// The sections in their order; "terminals" only while the tracker may run.
    readonly property var sections: Array.from(CodeLook.sections()).map(part => ({
                "part": part,
                "title": part === "terminals" ? qsTr("Terminals") : part === "agents" ? qsTr("Agents")
                       : part === "prompts" ? qsTr("Prompts") : qsTr("Sites")
            }))

    // One card for the oldest request; the model changes only with its id, so a new request
    // gets a new card.
    /// The section whose page is shown: one that is not offered shows the agents page.
    readonly property string shown: sections.some(s => s.part === AgentHub.part) ? AgentHub.part : "agents"

    Repeater {
        id: card
        model: root.cardId !== "" ? [root.cardId] : []
        delegate: ApprovalCard {
            required property string modelData
            width: root.width
            height: root.height
            p: root.first
            more: Math.max(0, root.waiting - 1)
            opacity: 0
            Component.onCompleted: {
                opacity = 1;
                CodeLook.noteCard(modelData, shownCharacters);
            }
            Behavior on opacity {
                NumberAnimation {
                    duration: 180
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingLarge
        visible: root.cardId === ""

        // The section pills keep their own widths (a layout would round them to whole pixels).
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 26

            Row {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.spacingSmall
                Repeater {
                    model: root.sections
                    delegate: Pill {
                        required property var modelData
                        text: modelData.title
                        on: root.shown === modelData.part
                        Accessible.selected: on
                        onClicked: AgentHub.part = modelData.part
                    }
                }
            }
            Pill {
                objectName: "catchError"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                icon: "text.viewfinder"
                text: qsTr("Catch an error")
                enabled: ScreenText.built
                onClicked: ScreenText.start(true)

                HoverHandler {
                    id: catchHover
                }
                Tip {
                    wanted: catchHover.hovered
                    text: ScreenText.built ? qsTr("Drag over an error on the screen. It is copied as a ready prompt. Ctrl+Alt+E")
                                           : qsTr("Not available yet")
                }
            }
        }

        TermList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.shown === "terminals"
        }
        AgentList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.shown === "agents"
        }
        PromptPane {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.shown === "prompts"
        }
        SiteList {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.shown === "sites"
        }
    }
}
