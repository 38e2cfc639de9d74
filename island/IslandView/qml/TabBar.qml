pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Core
import Velmorix.IslandView

// The row of tab buttons along the top of the open island, split around the notch when there is
// one, with the gear at its end. The selected tab sits on a glass bubble that slides between
// buttons. Pressing a tab for a moment and dragging it sideways reorders the tabs; each swap is
// stored at once.
Item {
    id: root

    /// The tabs to show, in order.
    property var tabs: Prefs.shownTabs
    /// The current tab.
    property string current
    /// The notch's width; 0 on a screen without one.
    property real notchWidth: 0
    /// Animations stand still (reduce motion).
    property bool still: false

    /// A click chose a tab.
    signal selected(string tab)
    /// The gear was clicked.
    signal settingsClicked

    readonly property int count: tabs.length
    readonly property bool split: notchWidth > 0
    readonly property int leftCount: split ? Math.floor((count + 1) / 2) : count
    readonly property real cellWidth: 29
    readonly property real gap: split ? 2 : 6
    readonly property real pitch: cellWidth + gap
    readonly property real cellY: (height - 26) / 2
    readonly property real halfWidth: (width - 24 - notchWidth) / 2
    readonly property real leftStart: {
        if (!split)
            return 12 + (width - 24 - ((count + 1) * pitch - gap)) / 2;
        return 12 + (halfWidth - (leftCount * pitch - gap)) / 2;
    }
    readonly property real rightStart: {
        const items = count - leftCount + 1; // the right half's tabs and the gear
        return 12 + halfWidth + notchWidth + (halfWidth - (items * pitch - gap)) / 2;
    }
    property string hovered: ""
    property bool droppedNow: false

    /// Where the button in place `index` of the row sits (the gear's place is `count`).
    function slotX(index: int): real {
        if (!split)
            return leftStart + index * pitch;
        return index < leftCount ? leftStart + index * pitch : rightStart + (index - leftCount) * pitch;
    }

    function gearFrame(): rect {
        return Qt.rect(slotX(count), cellY, cellWidth, 26);
    }

    function reportFrames() {
        for (let i = 0; i < count; ++i)
            reorder.setFrame(tabs[i], Qt.rect(slotX(i), cellY, cellWidth, 26));
        reorder.keepFrames(tabs);
    }

    function hit(point: point): string {
        const tab = reorder.tabAt(point);
        if (tab !== "")
            return tab;
        const g = gearFrame();
        return point.x >= g.x && point.x < g.x + g.width && point.y >= g.y && point.y < g.y + g.height ? "gear" : "";
    }

    onTabsChanged: reportFrames()
    onWidthChanged: reportFrames()
    onHeightChanged: reportFrames()
    onNotchWidthChanged: reportFrames()
    Component.onCompleted: reportFrames()
    Component.onDestruction: reorder.abandon()

    TabReorder {
        id: reorder
    }

    GlassBubble {
        id: bubble
        readonly property int place: root.tabs.indexOf(root.current)
        readonly property bool followsHold: reorder.held !== "" && reorder.held === root.current
        visible: place >= 0
        y: root.cellY
        x: place >= 0 ? root.slotX(place) + (followsHold ? reorder.start + reorder.shift - root.slotX(place) - root.cellWidth / 2 : 0) : 0
        Behavior on x {
            enabled: !root.still && !bubble.followsHold
            Spring { response: 0.38; dampingFraction: 0.78 }
        }
    }

    Repeater {
        model: Tabs.all
        delegate: TabButton {
            id: cell
            required property string modelData
            readonly property int place: root.tabs.indexOf(modelData)
            objectName: "tab-" + modelData
            tab: modelData
            visible: place >= 0
            on: root.current === modelData
            lifted: reorder.held === modelData
            over: root.hovered === modelData
            z: lifted ? 1 : 0
            y: root.cellY
            x: place >= 0 ? root.slotX(place) : 0
            Behavior on x {
                enabled: !root.still && !cell.lifted
                Spring { response: 0.3; dampingFraction: 0.8 }
            }
            transform: Translate {
                // The lifted tab's centre follows the pointer's travel since the mouse-down,
                // wherever the layout puts the tab now.
                x: cell.lifted ? reorder.start + reorder.shift - (root.slotX(cell.place) + root.cellWidth / 2) : 0
                Behavior on x {
                    enabled: !root.still && !cell.lifted
                    Spring { response: 0.32; dampingFraction: 0.75 }
                }
            }
            Behavior on scale {
                enabled: !root.still
                Spring { response: 0.25; dampingFraction: 0.65 }
            }
        }
    }

    GearButton {
        id: gear
        objectName: "gear"
        x: root.slotX(root.count)
        y: root.cellY
        over: root.hovered === "gear"
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        hoverEnabled: true
        property string pressedOn: ""

        onPressed: mouse => {
            root.droppedNow = false;
            pressedOn = root.hit(Qt.point(mouse.x, mouse.y));
            reorder.press(Qt.point(mouse.x, mouse.y));
        }
        onPositionChanged: mouse => {
            root.hovered = reorder.held !== "" ? "" : root.hit(Qt.point(mouse.x, mouse.y));
            if (pressed)
                reorder.drag(Qt.point(mouse.x, mouse.y));
        }
        onReleased: mouse => {
            // A drop puts the tab down; it is no click.
            root.droppedNow = reorder.release();
            root.hovered = root.hit(Qt.point(mouse.x, mouse.y));
        }
        onClicked: mouse => {
            const on = root.hit(Qt.point(mouse.x, mouse.y));
            if (root.droppedNow || on !== pressedOn)
                return;
            if (on === "gear")
                root.settingsClicked();
            else if (on !== "" && reorder.settled())
                root.selected(on);
        }
        onExited: root.hovered = ""
        onCanceled: reorder.abandon()
    }
}
