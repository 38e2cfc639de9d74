pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls

// One symbol from the island's table, `size` points square. Painted in `color`, or top to bottom
// from `color` to `second` when `gradient` is set. A change of name swaps the picture with a
// short scale and fade instead of a cut.
Item {
    id: root

    property string name
    property color color: "white"
    property color second: "white"
    property bool gradient: false
    property real size: 13
    /// No swap animation (reduce motion).
    property bool still: Looks.still

    implicitWidth: size
    implicitHeight: size

    onNameChanged: if (!still && picture.status === Image.Ready) swap.restart()

    Image {
        id: picture
        anchors.centerIn: parent
        width: root.size
        height: root.size
        // Drawn at twice the size, so it stays crisp on scaled screens and when it is scaled up.
        readonly property int pixels: Math.ceil(root.size * 2)
        source: root.name === "" ? "" : root.gradient ? Symbols.gradient(root.name, pixels, root.color, root.second)
                                                      : Symbols.source(root.name, pixels, root.color)
        smooth: true
        mipmap: true
    }

    ParallelAnimation {
        id: swap
        Spring { target: picture; property: "scale"; from: 0.6; to: 1; response: 0.3; dampingFraction: 0.65 }
        NumberAnimation { target: picture; property: "opacity"; from: 0; to: 1; duration: 160 }
    }
}
