pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Velmorix.Controls

// A tooltip in the island's dark look, for a control inside the island: it stays inside the
// island's outline (above the control, or below it where there is no room above, moved in from
// the sides and the lower corners), shows only once the pointer has moved over the control (a
// control that appears under a resting pointer, as after a hot-key open, shows none), and never
// while the island changes its size. Outside the island it is a plain tooltip above its control.
T.ToolTip {
    id: tip

    /// The control asks for the tip: the pointer is over it.
    property bool wanted: false
    /// The widest the tip grows; a longer text wraps.
    property real maximumWidth: 340

    /// The island's body this control is in, or null.
    readonly property var host: {
        for (let p = parent; p; p = p.parent) {
            if (p.keepsTips === true)
                return p;
        }
        return null;
    }
    /// The first pointer position seen over the control, and whether it has moved from there.
    property var seen: null
    property bool moved: false
    /// Everything holds for the tip to come up after its delay.
    readonly property bool due: wanted && (host === null || (moved && host.tipsAllowed))

    readonly property real inset: 6

    objectName: "tip"
    visible: due
    delay: 700
    padding: Theme.spacingSmall
    margins: host ? -1 : inset
    closePolicy: T.Popup.NoAutoClose
    width: Math.min(implicitWidth, maximumWidth)
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding
    x: parent ? (parent.width - width) / 2 : 0
    y: -height - 3

    onWantedChanged: {
        seen = null;
        moved = false;
    }

    // The pointer's place in the window. Only places reported while the control asks for the tip
    // count: the one it had when the control came under it, however that happened, is not a move.
    readonly property var pointer: host ? host.pointer : null
    onPointerChanged: {
        if (!wanted || moved || pointer === null)
            return;
        if (seen === null)
            seen = pointer;
        else if (pointer.x !== seen.x || pointer.y !== seen.y)
            moved = true;
    }

    /// Puts the tip above its control, or below it, inside the island's outline.
    function place() {
        if (!host || !parent)
            return;
        const w = width, h = height, r = host.radius;
        const control = parent.mapToItem(host, 0, 0);
        let left = control.x + (parent.width - w) / 2;
        let top = control.y - h - 3;
        if (top < inset)
            top = control.y + parent.height + 3;
        top = Math.max(inset, Math.min(top, host.height - inset - h));
        // The lower corners curve in: a tip that reaches down to them keeps clear of them.
        const side = top + h > host.height - r ? Math.max(inset, r) : inset;
        left = Math.max(side, Math.min(left, host.width - side - w));
        const local = host.mapToItem(parent, left, top);
        tip.x = local.x;
        tip.y = local.y;
    }

    onAboutToShow: place()
    onWidthChanged: if (visible) place()
    onHeightChanged: if (visible) place()

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Theme.textSmall
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        objectName: "tipBackground"
        color: Qt.rgba(0.12, 0.12, 0.14, 0.96)
        radius: 6
        border.width: 0.5
        border.color: Theme.hairline
    }
}
