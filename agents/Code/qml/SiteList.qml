pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls as C
import Velmorix.Code
import Velmorix.Controls

// The code tab's sites section: the watched sites that went down, then the local web servers
// that answer, and a field to watch another port.
Item {
    id: root

    /// The last text submitted held no port.
    property bool bad: false
    readonly property bool any: SiteWatch.up.count > 0 || SiteWatch.down.length > 0

    // While the page is on screen the watcher knocks every 4 seconds and reads titles.
    Component.onCompleted: SiteWatch.setVisible(visible)
    onVisibleChanged: SiteWatch.setVisible(visible)
    Component.onDestruction: SiteWatch.setVisible(false)

    Flickable {
        objectName: "siteRows"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: field.top
        anchors.bottomMargin: 8
        visible: root.any
        clip: true
        contentHeight: rows.height
        boundsBehavior: Flickable.StopAtBounds
        Column {
            id: rows
            width: parent.width
            spacing: 4
            Repeater {
                model: SiteWatch.down
                delegate: SiteRow {
                    required property int modelData
                    width: rows.width
                    port: modelData
                    listed: false
                }
            }
            Repeater {
                model: SiteWatch.up
                delegate: SiteRow {
                    required property var model
                    width: rows.width
                    port: model.port
                    listed: true
                    siteTitle: model.title
                    siteStatus: model.status
                }
            }
        }
    }
    Empty {
        objectName: "sitesNone"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: field.top
        visible: !root.any && SiteWatch.scanned
        icon: "globe"
        title: qsTr("No local site is running")
        text: qsTr("Run your project, it shows up here by itself.")
    }
    C.BusyIndicator {
        objectName: "sitesWaiting"
        anchors.horizontalCenter: parent.horizontalCenter
        y: (field.y - height) / 2
        width: 24
        height: 24
        visible: !root.any && !SiteWatch.scanned
        running: visible
    }
    Field {
        id: field
        objectName: "portField"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        icon: "plus"
        prompt: root.bad ? qsTr("Type a number, like 4000") : qsTr("Watch another port, like 4000")
        onSubmitted: {
            root.bad = !SiteWatch.addPort(text);
            text = "";
        }
    }
}
