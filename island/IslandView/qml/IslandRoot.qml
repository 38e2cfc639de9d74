pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Island
import Velmorix.IslandView

// The root of the island's panel: 800 by 366, the island hanging from the top centre at the size
// and corner radius of its state, holding exactly one content: the open island, the health card,
// the popup card or the closed island's sign. Size changes move with the spring of the change that
// caused them; changes the shared stores cause move with one common spring. The contents are
// loaded by file, so that each is built in a context of its own.
Item {
    id: root

    width: 800
    height: 366

    readonly property bool still: Looks.still
    // Where the module's views are (this file is also served from the module's top folder).
    readonly property string views: "qrc:/qt/qml/Velmorix/IslandView/qml/"
    readonly property bool big: Island.open || Island.hasPopup || Island.hasNudge
    readonly property string content: Island.open ? "open" : Island.hasNudge ? "nudge"
                                    : Island.hasPopup ? "popup" : "closed"
    readonly property var target: Island.size
    readonly property real targetRadius: Island.cornerRadius

    // The state the body was last moved for (set once the body is built).
    property bool lastOpen: false
    property bool lastPopup: false
    property string lastNudge: ""
    property bool lastBadge: false
    /// The spring of the latest move: response and damping fraction.
    property real lastResponse: 0
    property real lastDamping: 1

    /// The body's springs are moving.
    readonly property bool moving: widthMove.running || heightMove.running || radiusMove.running
    property bool ready: false

    function remember() {
        lastOpen = Island.open;
        lastNudge = Island.nudge;
        lastPopup = Island.hasPopup;
        lastBadge = Island.hasBadge;
    }

    /// Moves the body to the model's size with the spring of what changed. Size and radius change
    /// together: one call after both is enough.
    function retarget() {
        if (!ready)
            return;
        let response = 0.4, damping = 0.82;
        if (Island.open !== lastOpen) {
            response = Island.openResponse;
            damping = Island.openDamping;
        } else if (Island.nudge !== lastNudge) {
            response = Island.nudgeResponse;
            damping = Island.nudgeDamping;
        } else if (Island.hasPopup !== lastPopup) {
            response = Island.popupResponse;
            damping = Island.popupDamping;
        } else if (Island.hasBadge !== lastBadge) {
            response = Island.badgeResponse;
            damping = Island.badgeDamping;
        }
        remember();
        lastResponse = response;
        lastDamping = damping;
        for (const a of [widthMove, heightMove, radiusMove]) {
            a.response = response;
            a.dampingFraction = damping;
        }
        if (still || response <= 0) {
            widthMove.stop();
            heightMove.stop();
            radiusMove.stop();
            body.width = target.width;
            body.height = target.height;
            body.radius = targetRadius;
            return;
        }
        widthMove.to = target.width;
        heightMove.to = target.height;
        radiusMove.to = targetRadius;
        widthMove.restart();
        heightMove.restart();
        radiusMove.restart();
    }

    onTargetChanged: still ? retarget() : Qt.callLater(retarget)
    onTargetRadiusChanged: still ? retarget() : Qt.callLater(retarget)

    Item {
        id: body
        objectName: "body"
        property real radius: Island.cornerRadius
        readonly property real shoulder: Island.open ? 10 : 6
        // What the tooltips of the island's controls go by (Tip): they stay inside this body,
        // follow the pointer's moves over it and wait while its size moves.
        readonly property bool keepsTips: true
        readonly property var pointer: pointerWatch.point.scenePosition // qmllint disable
        readonly property bool tipsAllowed: !root.moving
        x: (root.width - width) / 2
        y: 0
        width: Island.size.width
        height: Island.size.height
        // The bindings above give the first size; from then on the springs move it.
        Component.onCompleted: {
            width = width;
            height = height;
            radius = radius;
            root.remember();
            root.ready = true;
        }

        HoverHandler {
            id: pointerWatch
        }

        Body {
            anchors.fill: parent
            big: root.big
            radius: body.radius
            shoulder: body.shoulder
            opaque: Looks.opaque
            still: root.still
        }

        Item {
            id: contentArea
            anchors.fill: parent
            clip: true

            Fade {
                id: closedFade
                objectName: "closedContent"
                anchors.fill: parent
                shown: root.content === "closed"
                still: root.still
                Loader {
                    anchors.fill: parent
                    active: closedFade.live
                    source: root.views + "ClosedIsland.qml"
                }
            }
            Fade {
                id: popupFade
                objectName: "popupContent"
                anchors.fill: parent
                shown: root.content === "popup"
                still: root.still
                Loader {
                    anchors.fill: parent
                    active: popupFade.live
                    source: root.views + "PopupView.qml"
                }
            }
            Fade {
                id: nudgeFade
                objectName: "nudgeContent"
                anchors.fill: parent
                shown: root.content === "nudge"
                still: root.still
                enterScale: 0.9
                enterResponse: Island.nudgeResponse > 0 ? Island.nudgeResponse : 0.42
                enterDamping: Island.nudgeDamping
                Loader {
                    anchors.fill: parent
                    active: nudgeFade.live
                    source: root.views + "NudgeSlot.qml"
                }
            }
            Fade {
                id: openFade
                objectName: "openContent"
                // The open island is laid out at its full size from the start and keeps it until
                // it has faded out, so that its tab bar and tab view never reflow while the body
                // grows or shrinks: closing only fades it.
                width: 720
                readonly property real openHeight: Island.open ? Island.size.height : -1
                onOpenHeightChanged: if (openHeight >= 0) height = openHeight
                Component.onCompleted: if (openHeight >= 0) height = openHeight
                x: (body.width - width) / 2
                shown: root.content === "open"
                still: root.still
                fresh: true
                enterScale: 0.95
                enterDelay: 40
                enterResponse: 0.4
                enterDamping: 0.85
                exitDuration: 100
                Loader {
                    anchors.fill: parent
                    active: openFade.live
                    source: root.views + "OpenIsland.qml"
                }
            }
        }
    }

    Spring { id: widthMove; target: body; property: "width" }
    Spring { id: heightMove; target: body; property: "height" }
    Spring { id: radiusMove; target: body; property: "radius" }
}
