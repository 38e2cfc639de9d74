pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Velmorix.Controls
import Velmorix.Organiser

// The editor of one note on its card, with the date of the last change and the archive actions.
Rectangle {
    id: root

    required property string noteId
    property bool archive: false
    property date changed

    radius: 14
    color: Theme.surface

    C.ScrollView {
        id: scroller
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 10
        anchors.bottomMargin: footer.height + 6
        C.ScrollBar.vertical.policy: C.ScrollBar.AlwaysOff
        C.ScrollBar.horizontal.policy: C.ScrollBar.AlwaysOff

        // A text area in a scroll view keeps the caret in sight while typing.
        C.TextArea {
            id: editor
            objectName: "noteEditor"
            background: null
            padding: 0
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pixelSize: Theme.textTitle
            color: "white"
            selectionColor: Theme.selection
            selectByMouse: true
            // The note's text once; from then on the editor is the source and writes through.
            property bool ready: false
            Component.onCompleted: {
                text = NotesStore.textOf(root.noteId);
                ready = true;
            }
            onTextChanged: if (ready) NotesStore.setText(root.noteId, text)
        }
    }

    Row {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.bottomMargin: 6
        height: 23
        spacing: 2

        Text {
            objectName: "changedText"
            anchors.verticalCenter: parent.verticalCenter
            width: footer.width - archiveButton.width - (deleteButton.visible ? deleteButton.width + 2 : 0) - 2
            text: NotesStore.changedText(root.changed)
            textFormat: Text.PlainText
            font.pixelSize: Theme.textSmall
            color: Theme.dim
        }
        IconButton {
            id: archiveButton
            objectName: "archiveNote"
            anchors.verticalCenter: parent.verticalCenter
            icon: root.archive ? "tray.and.arrow.up" : "archivebox"
            label: root.archive ? qsTr("Take out of the archive") : qsTr("Archive")
            size: 12
            onClicked: NotesStore.setArchived(root.noteId, !root.archive)
        }
        IconButton {
            id: deleteButton
            objectName: "deleteNote"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.archive
            icon: "trash"
            label: qsTr("Delete for good")
            size: 12
            onClicked: NotesStore.remove(root.noteId)
        }
    }
}
