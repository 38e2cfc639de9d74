pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Velmorix.Controls
import Velmorix.Mail
import Velmorix.Requests

// The "mail" tab: the unread letters of the mail folders, newest first, or what keeps them from
// being listed.
Item {
    id: root

    readonly property string shows: !MailCenter.on ? "intro" : MailCenter.refused ? "refused"
                                  : !MailCenter.running ? "absent" : MailCenter.letters.count > 0 ? "list"
                                  : MailCenter.loaded ? "none" : "waiting"

    // Each time the tab comes into view it looks at once.
    function look() {
        if (!visible)
            return;
        MailCenter.start();
        MailCenter.poll();
    }
    Component.onCompleted: look()
    onVisibleChanged: look()

    Column {
        objectName: "mailIntro"
        anchors.centerIn: parent
        width: parent.width
        spacing: 14
        visible: root.shows === "intro"
        Empty {
            width: parent.width
            icon: "envelope.badge"
            title: qsTr("Your unread mail, up here")
            text: qsTr("Velmorix reads who wrote and the subject from your mail folders. It reads no message text, and nothing leaves this computer.")
        }
        Pill {
            objectName: "connectMail"
            anchors.horizontalCenter: parent.horizontalCenter
            on: true
            text: qsTr("Connect your mail folders")
            onClicked: MailCenter.setOn(true)
        }
    }
    Column {
        objectName: "mailRefused"
        anchors.centerIn: parent
        width: parent.width
        spacing: 14
        visible: root.shows === "refused"
        Empty {
            width: parent.width
            icon: "lock"
            title: qsTr("Mail access is off")
            text: qsTr("Velmorix may not read your mail folders. Let your user read them, then try again.")
        }
        Pill {
            objectName: "tryAgain"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Try again")
            onClicked: MailCenter.start()
        }
    }
    Column {
        objectName: "mailAbsent"
        anchors.centerIn: parent
        width: parent.width
        spacing: 14
        visible: root.shows === "absent"
        Empty {
            width: parent.width
            icon: "envelope"
            title: qsTr("No mail folders")
            text: qsTr("Unread mail shows here while your mail sync keeps your mail folders in ~/Mail, ~/.mail or ~/Maildir.")
        }
        Pill {
            objectName: "openMail"
            anchors.horizontalCenter: parent.horizontalCenter
            on: true
            text: qsTr("Open Mail")
            onClicked: MailCenter.openMail()
        }
    }
    Column {
        objectName: "mailList"
        anchors.fill: parent
        spacing: 6
        visible: root.shows === "list"
        Text {
            objectName: "unreadHeader"
            leftPadding: 4
            text: qsTr("%1 unread").arg(MailCenter.unread)
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.dim
        }
        ListView {
            objectName: "letters"
            width: parent.width
            height: parent.height - y
            clip: true
            spacing: 4
            boundsBehavior: Flickable.StopAtBounds
            model: MailCenter.letters
            remove: Transition {
                NumberAnimation { property: "opacity"; to: 0; duration: 200 }
            }
            displaced: Transition {
                NumberAnimation { property: "y"; duration: 200 }
            }
            delegate: LetterRow {
                width: ListView.view.width
            }
        }
    }
    Empty {
        objectName: "mailNone"
        anchors.fill: parent
        visible: root.shows === "none"
        icon: "checkmark.circle"
        title: MailCenter.unread !== 0 ? qsTr("Nothing new") : qsTr("All read")
        text: MailCenter.unread !== 0 ? qsTr("%1 older messages are unread.").arg(MailCenter.unread)
                                      : qsTr("New mail will show here.")
    }
    C.BusyIndicator {
        objectName: "mailWaiting"
        anchors.centerIn: parent
        width: 24
        height: 24
        visible: root.shows === "waiting"
        running: visible
    }
}
