pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Velmorix.Code
import Velmorix.Controls

// The code tab's prompts section: the saved prompts on the left, the one chosen in an editor on
// the right, with dictation, copy and delete. Every action that changes or leaves the prompt
// stops dictation first, so heard words never land in another prompt.
Item {
    id: root

    /// The prompt in the editor: the selected one, else the first; "" when there is none.
    readonly property string current: PromptStore.current

    onVisibleChanged: if (!visible)
        Dictation.stop()
    Component.onDestruction: Dictation.stop()

    function addPrompt() {
        Dictation.stop();
        PromptStore.add("");
    }

    Rectangle {
        id: newPrompt
        objectName: "newPrompt"
        width: 250
        height: 28
        radius: 9
        color: newHover.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: newLabel.text
        Accessible.onPressAction: root.addPrompt()
        HoverHandler {
            id: newHover
        }
        MouseArea {
            anchors.fill: parent
            onClicked: root.addPrompt()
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
            // Dictated words reach the editor through the store, as they are recognised.
            onTextChanged: if (editor.text !== text) {
                editor.text = text;
                editor.cursorPosition = editor.length;
            }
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
                anchors.bottom: dictationError.visible ? dictationError.top : tools.top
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

            Text {
                id: dictationError
                objectName: "dictationError"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: tools.top
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.bottomMargin: 4
                visible: Dictation.error !== ""
                text: Dictation.error
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSmall
                color: CodeLook.coralRed
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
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

                // What is heard goes after the text the prompt has now.
                Row {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    IconButton {
                        id: dictate
                        objectName: "dictate"
                        anchors.verticalCenter: parent.verticalCenter
                        icon: Dictation.on ? "stop.circle.fill" : "mic.fill"
                        label: Dictation.on ? qsTr("Stop listening") : qsTr("Speak the prompt")
                        size: 14
                        onClicked: {
                            const id = detail.modelData;
                            Dictation.toggle(detail.text, heard => PromptStore.update(id, heard));
                        }
                    }
                    Text {
                        objectName: "listening"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: Dictation.on
                        text: qsTr("Listening")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: CodeLook.coralRed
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
                        onClicked: {
                            Dictation.stop();
                            PromptStore.remove(detail.modelData);
                        }
                    }
                    Pill {
                        objectName: "copyPrompt"
                        anchors.verticalCenter: parent.verticalCenter
                        text: qsTr("Copy")
                        on: true
                        enabled: detail.text !== ""
                        opacity: enabled ? 1 : 0.4
                        onClicked: {
                            Dictation.stop();
                            PromptStore.copy(detail.text);
                        }
                    }
                }
            }
        }
    }
}
