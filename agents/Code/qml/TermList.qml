pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Velmorix.Controls
import Velmorix.Terminals

// The code tab's terminals section: every tmux pane as a row, the finished ones first, or what
// keeps them from being listed.
Item {
    id: root

    readonly property string shows: !TermCenter.on ? "intro" : TermCenter.refused ? "refused"
                                  : TermCenter.rows.count > 0 ? "rows" : TermCenter.loaded ? "none" : "waiting"

    // While the list is on screen the tracker polls every 2 seconds instead of 4.
    Component.onCompleted: TermCenter.setVisible(visible)
    onVisibleChanged: TermCenter.setVisible(visible)
    Component.onDestruction: TermCenter.setVisible(false)

    Column {
        objectName: "termIntro"
        anchors.centerIn: parent
        width: parent.width
        spacing: 14
        visible: root.shows === "intro"
        Empty {
            width: parent.width
            icon: "macwindow.on.rectangle"
            title: qsTr("Find the right terminal")
            text: qsTr("All your tmux panes by topic. One click brings the right one.\nWhen one finishes, you see which.")
        }
        Pill {
            anchors.horizontalCenter: parent.horizontalCenter
            on: true
            text: qsTr("Show my terminals")
            onClicked: TermCenter.setOn(true)
        }
    }
    Column {
        objectName: "termRefused"
        anchors.centerIn: parent
        width: parent.width
        spacing: 14
        visible: root.shows === "refused"
        Empty {
            width: parent.width
            icon: "lock"
            title: qsTr("Terminal access is off")
            text: qsTr("The tmux server belongs to another user or does not let Velmorix in.")
        }
        Pill {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Try again")
            onClicked: TermCenter.reschedule()
        }
    }
    ListView {
        objectName: "termRows"
        anchors.fill: parent
        visible: root.shows === "rows"
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        model: TermCenter.rows
        delegate: TermRow {
            width: ListView.view.width
            fresh: Array.from(TermCenter.unseen).indexOf(tty) >= 0
        }
    }
    Empty {
        objectName: "termNone"
        anchors.fill: parent
        visible: root.shows === "none"
        icon: "terminal"
        title: qsTr("No Terminal window")
        text: qsTr("Velmorix sees the shells you run inside tmux. Start one with \"tmux\" and it shows here.")
    }
    C.BusyIndicator {
        objectName: "termWaiting"
        anchors.centerIn: parent
        width: 24
        height: 24
        visible: root.shows === "waiting"
        running: visible
    }
}
