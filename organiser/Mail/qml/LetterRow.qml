pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Mail
import Velmorix.Requests

// One unread letter: the sender's initial on a tile of the sender's hue, the sender and the
// subject, how long ago it came and in which account. Hovering offers to mark it read; a click
// opens it in the desktop's mail program.
Rectangle {
    id: root

    required property string letterId
    required property string name
    required property string subject
    required property date date
    required property string account
    required property int hue
    readonly property bool over: hover.hovered

    height: 48
    radius: 13
    color: Qt.rgba(1, 1, 1, over ? 0.12 : 0.06)

    Accessible.role: Accessible.Button
    Accessible.name: nameText.text + ", " + subjectText.text
    Accessible.description: qsTr("Opens in your mail program")
    Accessible.onPressAction: MailCenter.open(root.letterId)

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: MailCenter.open(root.letterId)
    }

    Rectangle {
        id: tile
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        radius: 17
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
            objectName: "initial"
            anchors.centerIn: parent
            text: root.name.length > 0 ? String.fromCodePoint(root.name.codePointAt(0)).toLocaleUpperCase(Qt.locale())
                                       : "?"
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    Column {
        anchors.left: tile.right
        anchors.leftMargin: 12
        anchors.right: side.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            id: nameText
            width: parent.width
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            id: subjectText
            objectName: "subject"
            width: parent.width
            text: root.subject.length > 0 ? root.subject : qsTr("No subject")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: 12
            color: Theme.dim
        }
    }
    Item {
        id: side
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(markRead.width, ageColumn.implicitWidth)
        height: parent.height

        IconButton {
            id: markRead
            objectName: "markRead"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.over
            icon: "envelope.open"
            label: qsTr("Mark as read")
            size: 13
            onClicked: MailCenter.markRead(root.letterId)
        }
        Column {
            id: ageColumn
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 140)
            visible: !root.over
            spacing: 2
            Text {
                objectName: "age"
                anchors.right: parent.right
                visible: text.length > 0
                text: MailCenter.ageText(root.date, IslandRequests.now)
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: Theme.dim
            }
            Text {
                objectName: "account"
                anchors.right: parent.right
                width: Math.min(implicitWidth, 140)
                text: root.account
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                color: Theme.dim
            }
        }
    }
}
