pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Velmorix.Controls
import Velmorix.Core
import Velmorix.Island
import Velmorix.Media
import Velmorix.IslandView

// The island's background: black behind the notch, the palette's tint (with a translucent glass
// look when the glass setting is on) while the island is large or has no notch behind it, the
// song's blurred artwork behind the open music tab, and a shadow under a large island.
Item {
    id: root

    property bool big: false
    property real radius: 10
    property real shoulder: 6
    property bool opaque: false
    property bool still: false

    readonly property var palette: Palettes.current
    readonly property color tint: palette.tint
    readonly property bool useGlass: Prefs.glass && !opaque
    readonly property bool plainBlack: !useGlass && palette.id === "black"
    readonly property real notchWidth: Island.notch.width
    readonly property real notchHeight: Island.notch.height
    // Where the black band behind the notch ends, as a fraction of the height.
    readonly property real band: notchWidth <= 0 ? 0 : height < 1 ? Math.min(notchHeight + 4, 0.5)
                                                                : Math.min((notchHeight + 4) / height, 0.5)
    readonly property bool artShown: Island.open && Island.tab === "music" && art.ready && !opaque && !plainBlack

    SoftShadow {
        anchors.fill: parent
        radius: 18
        cornerRadius: root.radius
        offsetY: 6
        strength: 0.35
        opacity: root.big ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !root.still; EaseOut {} }
    }

    // Large island, any palette but plain black: the tint (or glass), and the notch band.
    Item {
        id: tintLayer
        objectName: "tintLayer"
        readonly property bool wanted: root.big && !root.plainBlack
        anchors.fill: parent
        visible: opacity > 0
        opacity: wanted ? 1 : 0
        // Comes in at once, goes with a fade.
        onWantedChanged: {
            fadeOut.stop();
            if (wanted || root.still) {
                opacity = wanted ? 1 : 0;
            } else {
                opacity = 1;
                fadeOut.restart();
            }
        }
        EaseOut { id: fadeOut; target: tintLayer; property: "opacity"; to: 0 }

        Glass {
            anchors.fill: parent
            visible: root.useGlass
            radius: root.radius
            shoulder: root.shoulder
            tint: root.tint
        }
        IslandOutline {
            anchors.fill: parent
            radius: root.radius
            shoulder: root.shoulder
            fillColor: root.useGlass ? Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.14) : root.tint
        }
        IslandOutline {
            objectName: "notchBand"
            anchors.fill: parent
            visible: root.notchWidth > 0
            radius: root.radius
            shoulder: root.shoulder
            fillGradient: LinearGradient {
                x1: 0; y1: 0; x2: 0; y2: root.height
                GradientStop { position: 0; color: "black" }
                GradientStop { position: root.band; color: "black" }
                GradientStop { position: Math.min(root.band + 0.4, 1); color: "transparent" }
            }
        }
    }

    // Closed island on a screen without a notch: the tint (or glass).
    Item {
        objectName: "closedTint"
        anchors.fill: parent
        visible: !root.big && root.notchWidth <= 0
        Glass {
            anchors.fill: parent
            visible: root.useGlass
            radius: root.radius
            shoulder: root.shoulder
            tint: root.tint
        }
        IslandOutline {
            anchors.fill: parent
            visible: !root.useGlass
            radius: root.radius
            shoulder: root.shoulder
            fillColor: root.tint
        }
    }

    // Black: the closed island behind a notch, and every state of plain black. On opening it
    // cross-fades into the tinted body.
    IslandOutline {
        objectName: "blackLayer"
        anchors.fill: parent
        visible: root.notchWidth > 0 || root.plainBlack
        radius: root.radius
        shoulder: root.shoulder
        fillColor: "black"
        opacity: root.big && !root.plainBlack ? 0 : 1
        Behavior on opacity { enabled: !root.still; EaseOut {} }
    }

    // The song's artwork behind the open music tab, blurred, fading in below the notch band.
    ArtImage {
        id: art
        objectName: "albumArt"
        x: -root.shoulder
        width: root.width + 2 * root.shoulder
        height: root.height
        source: MusicCenter.art
        shoulder: root.shoulder
        radius: root.radius
        blur: 46
        fadeFrom: root.band
        fadeTo: Math.min(root.band + 0.4, 1)
        opacity: root.artShown ? 0.42 : 0
        visible: opacity > 0
        Behavior on opacity { enabled: !root.still; EaseOut {} }
    }
}
