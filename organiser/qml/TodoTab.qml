pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Controls
import Velmorix.Organiser

// The "todo" tab: a field that turns a typed line into a task, the link with the desktop's task
// list, the open tasks and a collapsible group of done ones.
Item {
    id: root

    /// The done tasks are listed.
    property bool showDone: false
    readonly property color warning: Qt.rgba(1.0, 0.4823529411764706, 0.4470588235294118, 1)

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacing

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            Field {
                id: field
                objectName: "todoField"
                Layout.fillWidth: true
                icon: "plus"
                prompt: qsTr("pay rent friday")
                onSubmitted: {
                    TodoStore.add(field.text);
                    field.text = "";
                }
            }
            Pill {
                id: linkPill
                objectName: "linkPill"
                visible: TodoStore.linkable
                icon: TodoStore.linked ? "checkmark.icloud.fill" : "calendar.badge.checkmark"
                text: TodoStore.linked ? qsTr("In the task list") : qsTr("Use the task list")
                on: false
                onClicked: TodoStore.setLinked(!TodoStore.linked)
                HoverHandler {
                    id: pillHover
                }
                Tip {
                    wanted: pillHover.hovered
                    text: qsTr("Keeps this list in the desktop's task list, so its calendar and to-do apps show it too")
                }
            }
        }

        Text {
            objectName: "problemLine"
            Layout.fillWidth: true
            visible: TodoStore.problem
            text: qsTr("The desktop's task list didn't answer. Check that its calendar service (Evolution Data Server) is installed.")
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.textSmall
            color: root.warning
        }

        Empty {
            objectName: "allClear"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: TodoStore.count === 0
            icon: "checklist"
            title: qsTr("All clear")
            text: qsTr("Write a task and press Return. A day in it becomes its date.")
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: TodoStore.count > 0
            clip: true
            contentHeight: list.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: list
                width: parent.width
                spacing: 2

                Repeater {
                    model: TodoStore.sorted
                    delegate: TodoRow {
                        width: list.width
                        warning: root.warning
                    }
                }

                Item {
                    objectName: "doneBar"
                    width: list.width
                    height: 26
                    visible: TodoStore.sortedDone.count > 0

                    Row {
                        id: doneButton
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 2
                        spacing: 5

                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: root.showDone ? "chevron.down" : "chevron.right"
                            size: 9
                            color: Theme.dim
                        }
                        Text {
                            objectName: "doneCount"
                            anchors.verticalCenter: parent.verticalCenter
                            text: TodoStore.sortedDone.count + qsTr(" done")
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.textSmall
                            color: Theme.dim
                        }
                    }
                    MouseArea {
                        objectName: "doneToggle"
                        anchors.fill: doneButton
                        onClicked: root.showDone = !root.showDone
                    }
                    Text {
                        objectName: "clearDone"
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 2
                        visible: root.showDone && !TodoStore.linked
                        text: qsTr("Clear")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.dim
                        MouseArea {
                            anchors.fill: parent
                            onClicked: TodoStore.clearDone()
                        }
                    }
                }

                Repeater {
                    model: root.showDone ? TodoStore.sortedDone : null
                    delegate: TodoRow {
                        width: list.width
                        warning: root.warning
                    }
                }
            }
        }
    }
}
