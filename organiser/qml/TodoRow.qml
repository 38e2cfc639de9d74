pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Core
import Velmorix.Controls
import Velmorix.Organiser
import Velmorix.Requests

// One task: its box, its text, its due day (red once the day is past) and its delete button.
Item {
    id: row

    required property string id
    required property string text
    required property bool done
    required property bool hasDue
    required property date due
    property color warning

    height: 30

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: hover.hovered ? Theme.row : "transparent"
    }
    HoverHandler {
        id: hover
    }

    Symbol {
        id: box
        objectName: "box"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        name: row.done ? "checkmark.circle.fill" : "circle"
        size: 16
        color: row.done ? Palettes.current.accent : Theme.dim
        Accessible.role: Accessible.Button
        Accessible.name: row.done ? qsTr("Mark as not done") : qsTr("Mark as done")
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            onClicked: TodoStore.toggleDone(row.id)
        }
    }

    Text {
        objectName: "taskText"
        anchors.left: box.right
        anchors.leftMargin: 10
        anchors.right: dueText.visible ? dueText.left : remove.left
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: Theme.textTitle
        font.strikeout: row.done
        color: row.done ? Theme.dim : "white"
    }

    Text {
        id: dueText
        objectName: "dueText"
        anchors.right: remove.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: row.hasDue && !row.done
        text: TodoStore.dueText(row.due)
        textFormat: Text.PlainText
        font.pixelSize: Theme.textSmall
        color: TodoStore.overdue(row.due, IslandRequests.now) ? row.warning : Theme.dim
    }

    IconButton {
        id: remove
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        icon: "xmark"
        label: qsTr("Delete")
        size: 9
        onClicked: TodoStore.remove(row.id)
    }
}
