pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls

// The glass lozenge under the selected tab.
Item {
    id: root

    width: 29
    height: 26

    SoftShadow {
        anchors.fill: parent
        radius: 6
        cornerRadius: 10
        offsetY: 2
    }

    Item {
        id: glass
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.13)
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.22) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
        GradientRim {
            anchors.fill: parent
            radius: 10
            lineWidth: 0.7
            topColor: Qt.rgba(1, 1, 1, 0.55)
            middleColor: Qt.rgba(1, 1, 1, 0.06)
            bottomColor: Qt.rgba(1, 1, 1, 0.22)
        }
    }
}
