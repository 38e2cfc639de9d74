pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Velmorix.Controls
import Velmorix.Organiser

// The "notes" tab: a sidebar with the search, the list and the way to the archive, and beside it
// the editor of the current note, which saves as the user types.
Item {
    id: root

    property string query: ""
    /// The archive is shown instead of the notes.
    property bool archive: false

    /// The notes of the chosen state that match the search, read again on each change.
    // Read again after every change of a note (the revision counts them).
    readonly property var shown: NotesStore.revision >= 0 ? NotesStore.filteredNotes(query, archive) : []
    /// The shown note that is selected, else the first shown one.
    readonly property var current: {
        for (const n of shown)
            if (n.id === NotesStore.selected)
                return n;
        return shown.length > 0 ? shown[0] : null;
    }

    RowLayout {
        anchors.fill: parent
        spacing: 12

        ColumnLayout {
            Layout.preferredWidth: 190
            Layout.maximumWidth: 190
            Layout.fillHeight: true
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Field {
                    id: search
                    objectName: "searchField"
                    Layout.fillWidth: true
                    icon: "magnifyingglass"
                    prompt: root.archive ? qsTr("Archive") : qsTr("Search")
                    text: root.query
                    onTextChanged: root.query = text
                }
                IconButton {
                    objectName: "newNote"
                    icon: "square.and.pencil"
                    label: qsTr("New note")
                    size: 14
                    onClicked: {
                        root.archive = false;
                        root.query = "";
                        search.text = "";
                        NotesStore.newNote();
                    }
                }
            }

            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentHeight: noteList.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                Column {
                    id: noteList
                    width: parent.width
                    spacing: 2
                    Repeater {
                        model: root.shown
                        delegate: Item {
                            id: noteRow
                            required property var modelData
                            readonly property bool isCurrent: root.current !== null && root.current.id === modelData.id
                            width: noteList.width
                            height: 28
                            Rectangle {
                                anchors.fill: parent
                                radius: 9
                                color: noteRow.isCurrent ? Theme.rowHover : "transparent"
                            }
                            Text {
                                anchors.fill: parent
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                verticalAlignment: Text.AlignVCenter
                                text: noteRow.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.textBody
                                font.weight: noteRow.isCurrent ? Font.DemiBold : Font.Normal
                                color: noteRow.isCurrent ? "white" : Theme.dim
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: NotesStore.selected = noteRow.modelData.id
                            }
                        }
                    }
                }
            }

            Item {
                objectName: "archiveSwitch"
                Layout.fillWidth: true
                Layout.preferredHeight: 20
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.archive ? "chevron.left" : "archivebox"
                        size: 11
                        color: Theme.dim
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.archive ? qsTr("Back to notes") : qsTr("Archive")
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textSmall
                        color: Theme.dim
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        root.archive = !root.archive;
                        root.query = "";
                        search.text = "";
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Empty {
                objectName: "notesEmpty"
                anchors.fill: parent
                visible: root.current === null
                icon: root.archive ? "archivebox" : "pencil.and.scribble"
                title: root.archive ? qsTr("The archive is empty") : qsTr("No notes yet")
                text: root.archive ? qsTr("Archived notes wait here.") : qsTr("Notes are saved as you type.")
            }

            // One editor per note: another note gets a fresh one, caret and scroll anew.
            Repeater {
                model: root.current !== null ? [root.current.id] : []
                delegate: NoteEditor {
                    required property string modelData
                    width: parent ? parent.width : 0
                    height: parent ? parent.height : 0
                    noteId: modelData
                    archive: root.archive
                    changed: root.current !== null ? root.current.changed : new Date()
                }
            }
        }
    }
}
