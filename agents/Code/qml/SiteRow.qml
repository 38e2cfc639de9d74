pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Code
import Velmorix.Controls

// One local site: its dot, its title or address and state, the bell that announces its going
// down, copying its address, and opening it in the browser.
Rectangle {
    id: root

    property int port
    /// Answering now (a row of the list), rather than a watched site that went down.
    property bool listed
    property string siteTitle: ""
    property int siteStatus: 0
    readonly property bool watched: Array.from(SiteWatch.watched).indexOf(port) >= 0
    readonly property string address: "localhost:" + port

    height: 48
    radius: 13
    color: Qt.rgba(1, 1, 1, 0.06)

    Rectangle {
        id: dot
        anchors.left: parent.left
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 9
        height: 9
        radius: 4.5
        color: root.listed && root.siteStatus < 500 ? CodeLook.mintGreen : CodeLook.coralRed
    }
    Column {
        anchors.left: dot.right
        anchors.leftMargin: 12
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "siteName"
            width: parent.width
            text: root.siteTitle !== "" ? root.siteTitle : root.address
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
            font.weight: Font.DemiBold
            color: "white"
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            objectName: "siteState"
            width: parent.width
            text: (!root.listed ? qsTr("Down") : root.siteStatus >= 500 ? qsTr("Error %1").arg(root.siteStatus) : qsTr("Running"))
                  + (root.siteTitle !== "" ? "  ·  " + root.address : "")
            textFormat: Text.PlainText
            font.pixelSize: Theme.textBody
            color: CodeLook.dimWhite
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12
        IconButton {
            objectName: "bell"
            anchors.verticalCenter: parent.verticalCenter
            icon: root.watched ? "bell.fill" : "bell.slash"
            label: root.watched ? qsTr("Stop watching") : qsTr("Tell me if it goes down")
            size: 13
            onClicked: SiteWatch.toggleWatch(root.watched, root.port)
        }
        IconButton {
            objectName: "copyAddress"
            anchors.verticalCenter: parent.verticalCenter
            icon: "doc.on.doc"
            label: qsTr("Copy address")
            size: 12
            onClicked: SiteWatch.copyAddress(root.port)
        }
        Pill {
            objectName: "openSite"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.listed
            text: qsTr("Open")
            onClicked: SiteWatch.openSite(root.port)
        }
    }
}
