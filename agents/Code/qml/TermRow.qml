pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Code
import Velmorix.Controls
import Velmorix.Terminals

// One terminal tab (a tmux pane): its letter tile in the tty's hue, its title and what it runs,
// and its state. A click brings the pane to the front.
Rectangle {
    id: root

    required property string tty
    required property string title
    required property string folder
    required property string program
    required property int state
    required property bool mini
    /// The tab finished while the user was not looking.
    property bool fresh: false
    readonly property bool over: hover.hovered
    readonly property color green: Qt.rgba(110 / 255, 224 / 255, 122 / 255, 1)
    readonly property int hue: TermCenter.ttyHue(tty)

    height: 46
    radius: 13
    color: fresh ? Qt.rgba(green.r, green.g, green.b, over ? 0.22 : 0.14) : Qt.rgba(1, 1, 1, over ? 0.12 : 0.06)

    Accessible.role: Accessible.Button
    Accessible.name: titleText.text + ", " + detail.text + ", " + dot.label
    Accessible.description: qsTr("Brings this window to the front")
    Accessible.onPressAction: TermCenter.bringToFront(root.tty)

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: TermCenter.bringToFront(root.tty)
    }

    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 10
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.hsva(root.hue / 360, 0.5, 0.82, 1)
            }
            GradientStop {
                position: 1
                color: Qt.hsva(root.hue / 360, 0.68, 0.6, 1)
            }
        }
        Text {
            anchors.centerIn: parent
            text: root.title.length > 0 ? root.title.charAt(0).toLocaleUpperCase(Qt.locale()) : ">"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: dot.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            id: titleText
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            id: detail
            width: parent.width
            text: Array.from([root.folder, root.program === root.title ? "" : root.program,
                              root.mini ? qsTr("minimized") : ""]).filter(s => s.length > 0).join("  ·  ")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: CodeLook.dimWhite
        }
    }
    StatusDot {
        id: dot
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        fontSize: 11
        color: root.fresh ? root.green : root.state === 1 ? Qt.rgba(0.4, 0.8, 1, 1)
                                                          : Qt.rgba(1, 1, 1, root.state === 2 ? 0.55 : 0.4)
        label: root.fresh ? qsTr("Finished") : root.state === 1 ? qsTr("Working") : root.state === 2 ? qsTr("Ready")
                                                                                                      : qsTr("Open")
    }
}
