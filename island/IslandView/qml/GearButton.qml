pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Updates

// The bar's last button: it leads to the settings, and a red mark says an update waits.
Item {
    id: root

    property bool over: false
    readonly property bool waiting: Updates.ready !== ""
    readonly property string help: waiting ? qsTr("Settings, update %1 is ready").arg(Updates.ready) : qsTr("Settings")

    width: 29
    height: 26

    Accessible.role: Accessible.Button
    Accessible.name: help

    Symbol {
        anchors.centerIn: parent
        name: "gearshape.fill"
        size: 13
        opacity: root.over || root.waiting ? 0.95 : 0.55
        Behavior on opacity { EaseOut {} }
    }

    Rectangle {
        id: mark
        objectName: "updateMark"
        x: root.width / 2 + 6.5 - width / 2 + 3
        y: root.height / 2 - 6.5 - height / 2 - 2
        width: 7
        height: 7
        radius: 3.5
        color: Qt.rgba(1, 69 / 255, 58 / 255, 1)
        border.width: 1.2
        border.color: "black"
        scale: root.waiting ? 1 : 0
        Behavior on scale {
            enabled: !Looks.still
            Spring { response: 0.3; dampingFraction: 0.8 }
        }
    }

    Tip {
        wanted: root.over
        text: root.help
    }
}
