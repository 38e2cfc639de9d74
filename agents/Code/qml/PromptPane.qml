pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Velmorix.Code
import Velmorix.Controls

// The code tab's prompts section: the saved prompts on the left, the one chosen in an editor on
// the right, with copy and delete.
Item {
    id: root

    /// The prompt in the editor: the selected one, else the first; "" when there is none.
    readonly property string current: PromptStore.current

    Rectangle {
        id: newPrompt
        objectName: "newPrompt"
        width: 250
        height: 28
        radius: 9
        color: newHover.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: newLabel.text
        Accessible.onPressAction: PromptStore.add("")
        HoverHandler {
            id: newHover
        }
        MouseArea {
            anchors.fill: parent
            onClicked: PromptStore.add("")
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "plus"
                size: 11
                color: "white"
            }
            Text {
                id: newLabel
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("New prompt")
                textFormat: Text.PlainText
                font.pixelSize: Theme.textBody
                font.weight: Font.DemiBold
                color: "white"
            }
        }
    }

    ListView {
        id: list
        objectName: "promptList"
        anchors.left: parent.left
        anchors.top: newPrompt.bottom
        anchors.topMargin: 2
        anchors.bottom: parent.bottom
        width: 250
        clip: true
        spacing: 2
        boundsBehavior: Flickable.StopAtBounds
        model: PromptStore.prompts
        delegate: PromptRow {
            width: list.width
            on: id === root.current
        }
    }

    Empty {
        objectName: "promptsEmpty"
        anchors.left: list.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        visible: root.current === ""
        icon: "text.quote"
        title: qsTr("No prompts yet")
        text: qsTr("Keep what you type to the agent again and again.")
    }

    // One editor per prompt: choosing another prompt makes a new editor, with its own cursor and
    // scroll position.
    Repeater {
        model: root.current !== "" ? [root.current] : []
        delegate: Rectangle {
            id: detail
            required property string modelData
            readonly property string text: PromptStore.revision >= 0 ? PromptStore.textOf(modelData) : ""
            objectName: "promptDetail"
            x: list.width + 12
            width: root.width - x
            height: root.height
            radius: 14
            color: Qt.rgba(1, 1, 1, 0.07)

            C.ScrollView {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: tools.top
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.topMargin: 10
                C.ScrollBar.vertical.policy: C.ScrollBar.AlwaysOff
                C.ScrollBar.horizontal.policy: C.ScrollBar.AlwaysOff
                C.TextArea {
                    id: editor
                    objectName: "promptEditor"
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: Theme.textTitle
                    color: "white"
                    selectionColor: Theme.selection
                    background: null
                    Component.onCompleted: text = detail.text
                    onTextChanged: PromptStore.update(detail.modelData, text)
                }
            }

            Item {
                id: tools
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                anchors.bottomMargin: 8
                height: 28

                // Speaking a prompt waits for the speech recogniser: offered, not yet working.
                IconButton {
                    id: dictate
                    objectName: "dictate"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    icon: "mic.fill"
                    label: qsTr("Speak the prompt")
                    size: 14
                    enabled: false
                    opacity: 0.35
                    HoverHandler {
                        id: dictateHover
                    }
                    Tip {
                        wanted: dictateHover.hovered
                        text: qsTr("Not available yet")
                    }
                }
                Row {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    IconButton {
                        objectName: "deletePrompt"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: "trash"
                        label: qsTr("Delete")
                        size: 12
                        onClicked: PromptStore.remove(detail.modelData)
                    }
                    Pill {
                        objectName: "copyPrompt"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Copy")
                        on: true
                        enabled: detail.text !== ""
                        opacity: enabled ? 1 : 0.4
                        onClicked: PromptStore.copy(detail.text)
                    }
                }
            }
        }
    }
}
