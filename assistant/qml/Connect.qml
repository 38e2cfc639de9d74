pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Assistant

// The card in which the user agrees to send the conversation to a web service and enters the
// key for it. Nothing is sent to the service before "Agree and connect".
Rectangle {
    id: root

    /// The brain's entry of `Assistant.brains`.
    property var brain: ({})
    readonly property string vendor: brain.vendor ?? ""

    function agree() {
        Assistant.saveKeyFor(root.brain.brain, key.text);
        key.text = "";
    }

    radius: 14
    color: Qt.rgba(1, 1, 1, 0.07)

    Column {
        anchors.fill: parent
        anchors.margins: 14
        spacing: 9

        Text {
            objectName: "connectTitle"
            width: parent.width
            text: qsTr("Connect %1").arg(root.brain.title ?? "")
            color: "white"
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Text {
            objectName: "consent"
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("What you say or type here, and the talk so far, is sent as text to %1 (%2) to get an answer. Your voice itself never leaves this computer. Nothing is sent until you agree.")
                  .arg(root.vendor).arg(root.brain.host ?? "")
            color: Qt.rgba(1, 1, 1, 0.62)
            font.pixelSize: 12
        }
        Rectangle {
            width: parent.width
            height: 32
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.07)
            TextInput {
                id: key
                objectName: "keyField"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                verticalAlignment: TextInput.AlignVCenter
                echoMode: TextInput.Password
                color: "white"
                selectionColor: Theme.selection
                font.pixelSize: 13
                clip: true
                onAccepted: root.agree()
                Text {
                    anchors.fill: parent
                    verticalAlignment: Text.AlignVCenter
                    visible: key.text === ""
                    text: qsTr("Your %1 API key").arg(root.vendor)
                    color: Qt.rgba(1, 1, 1, 0.5)
                    font.pixelSize: 13
                    elide: Text.ElideRight
                }
            }
        }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: qsTr("%1 bills API use to your own account; a chat subscription doesn't cover it. The key stays in this computer's keyring.").arg(root.vendor)
            color: Qt.rgba(1, 1, 1, 0.62)
            font.pixelSize: 11
        }
        Text {
            objectName: "connectError"
            width: parent.width
            visible: Assistant.error !== ""
            wrapMode: Text.Wrap
            text: Assistant.error
            color: Qt.rgba(1, 139 / 255, 130 / 255, 1)
            font.pixelSize: 11
        }
        Row {
            spacing: 8
            Pill {
                objectName: "agree"
                text: qsTr("Agree and connect")
                on: true
                enabled: key.text !== ""
                opacity: enabled ? 1 : 0.5
                onClicked: root.agree()
            }
            Pill {
                objectName: "getKey"
                text: qsTr("Get a key")
                onClicked: Assistant.openKeyPage(root.brain.brain)
            }
        }
    }
}
