pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Core
import Velmorix.Island

// A popup card under the notch: symbol, title, a one-line message and, while the card has a tap
// action, its action button at the right.
Item {
    id: root

    readonly property var popup: Island.popup
    readonly property bool tappable: Island.popupTappable

    Accessible.role: Accessible.Notification
    Accessible.name: popup.title + ". " + popup.text

    Item {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        y: Island.notch.width > 0 ? Island.notch.height : 3
        height: 54

        Item {
            id: glyph
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 30
            height: 18
            Symbol {
                objectName: "popupIcon"
                anchors.centerIn: parent
                name: root.popup.icon
                size: 18
                color: root.popup.hasColor ? root.popup.color : Palettes.current.accent
            }
        }

        Column {
            anchors.left: glyph.right
            anchors.leftMargin: Theme.padding
            anchors.right: parent.right
            anchors.rightMargin: root.tappable ? 70 : 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "popupTitle"
                width: parent.width
                text: root.popup.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.textTitle
                font.weight: Font.DemiBold
                color: "white"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                objectName: "popupText"
                width: parent.width
                text: root.popup.text
                textFormat: Text.PlainText
                font.pixelSize: Theme.textBody
                color: Theme.subtitle
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Pill {
            objectName: "popupAction"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: root.tappable
            on: true
            text: root.popup.hasAction && root.popup.action !== "" ? root.popup.action : qsTr("Go")
            // Hides the card first, then runs its action, once.
            onClicked: Island.tapPopup()
        }
    }
}
