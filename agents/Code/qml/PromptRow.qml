pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Code
import Velmorix.Controls

// One saved prompt in the list: its first line; a click shows it in the editor, and the copy
// symbol on hover copies it.
Rectangle {
    id: root

    required property string id
    required property string text
    required property string headline
    /// The prompt is the one in the editor.
    property bool on: false
    readonly property bool over: hover.hovered

    height: 28
    radius: 9
    color: Qt.rgba(1, 1, 1, on ? 0.12 : over ? 0.06 : 0)

    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.selected: on
    Accessible.onPressAction: root.choose()

    // Dictation belongs to the prompt it started in.
    function choose() {
        Dictation.stop();
        PromptStore.selected = root.id;
    }

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.choose()
    }
    Text {
        id: label
        objectName: "headline"
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: copy.visible ? copy.left : parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: root.headline !== "" ? root.headline : qsTr("Empty")
        textFormat: Text.PlainText
        font.pixelSize: Theme.textBody
        font.weight: root.on ? Font.DemiBold : Font.Normal
        color: root.on ? "white" : CodeLook.dimWhite
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    IconButton {
        id: copy
        objectName: "copyRow"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        visible: root.over && root.text !== ""
        icon: "doc.on.doc"
        label: qsTr("Copy")
        size: 11
        onClicked: PromptStore.copy(root.text)
    }
}
