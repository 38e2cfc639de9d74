pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Core
import Velmorix.Media
import Velmorix.IslandView

// The playing song's artwork on a rounded tile; a music note on the accent while there is none.
Item {
    id: root

    property real size: 20
    property real radius: 5

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: !art.ready
        color: Qt.rgba(Palettes.current.accent.r, Palettes.current.accent.g, Palettes.current.accent.b, 0.2)
        Symbol {
            anchors.centerIn: parent
            name: "music.note"
            size: root.size * 0.45
            color: Palettes.current.accent
        }
    }

    ArtImage {
        id: art
        anchors.fill: parent
        source: MusicCenter.art
        radius: root.radius
        visible: ready
    }
}
