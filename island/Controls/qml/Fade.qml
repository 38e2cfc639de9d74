pragma ComponentBehavior: Bound
import QtQuick

// The frame of one of the island's contents: it comes in with a fade (and a scale from the top,
// when `enterScale` is below 1) while `shown`, and goes out with a fade. `live` says when the
// content should exist: from the showing until the fade out ends (a Loader inside binds to it).
// `fresh` makes `live` drop for a moment on each showing, so the content is built anew.
Item {
    id: root

    property bool shown: false
    property real enterScale: 1
    property int enterDelay: 0
    property real enterResponse: 0.35
    property real enterDamping: 1
    property int exitDuration: 150
    property bool fresh: false
    property bool still: false

    opacity: 0
    scale: enterScale
    transformOrigin: Item.Top
    visible: opacity > 0.001

    property bool live: false

    function show() {
        leave.stop();
        if (fresh || !live) {
            live = false;
            live = true;
        }
        if (still) {
            enter.stop();
            opacity = 1;
            scale = 1;
            return;
        }
        enter.restart();
    }

    function hide() {
        enter.stop();
        if (still || opacity === 0) {
            opacity = 0;
            live = false;
            scale = enterScale;
            return;
        }
        leave.restart();
    }

    onShownChanged: shown ? show() : hide()
    Component.onCompleted: if (shown) {
        live = true;
        opacity = 1;
        scale = 1;
    }

    SequentialAnimation {
        id: enter
        PauseAnimation { duration: root.enterDelay }
        ParallelAnimation {
            Spring { target: root; property: "opacity"; to: 1; response: root.enterResponse; dampingFraction: Math.max(root.enterDamping, 1) }
            Spring { target: root; property: "scale"; to: 1; response: root.enterResponse; dampingFraction: root.enterDamping }
        }
    }

    EaseOut {
        id: leave
        target: root
        property: "opacity"
        to: 0
        duration: root.exitDuration
        onFinished: {
            root.live = false;
            root.scale = root.enterScale;
        }
    }
}
