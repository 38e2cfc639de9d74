import QtQuick
import Velmorix.IslandView

// A desktop for the demo: a wallpaper, a top panel as tall as the island's menu bar, and the
// island's panel at the top centre, as the real window sits.
Rectangle {
    width: 1100
    height: 440
    gradient: Gradient {
        GradientStop { position: 0; color: "#3d5a80" }
        GradientStop { position: 1; color: "#e0a458" }
    }

    Rectangle {
        width: parent.width
        height: 24
        color: Qt.rgba(0.1, 0.1, 0.12, 0.85)
        Text {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Activities"
            color: "white"
            font.pixelSize: 12
        }
    }

    IslandRoot {
        x: (parent.width - width) / 2
        y: 0
    }
}
