pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Island
import Velmorix.IslandView

// The open island: the tab bar in the strip level with the notch, and the current tab's view
// below it, sliding in from the side the tab change went to. Files dropped anywhere on it go to
// the shelf (or to the converter on the tools tab).
Item {
    id: root

    property bool still: Looks.still
    property TabSlot current: null
    readonly property real strip: Island.closedHeight

    function showTab(animated: bool) {
        const old = current;
        const step = Island.step;
        const next = slot.createObject(area, { tab: Island.tab, response: Island.tabResponse, damping: Island.tabDamping });
        current = next;
        if (!old)
            return;
        if (!animated || still || Island.tabResponse <= 0 || step === 0) {
            old.destroy();
            return;
        }
        next.x = step * 34;
        next.opacity = 0;
        next.enter();
        old.goAway(-step * 34);
    }

    Component.onCompleted: showTab(false)

    readonly property string tab: Island.tab
    onTabChanged: if (current && current.tab !== tab) showTab(true)

    TabBar {
        id: bar
        objectName: "tabBar"
        width: root.width
        height: root.strip
        current: Island.tab
        notchWidth: Island.notch.width
        still: root.still
        onSelected: tab => Island.select(tab)
        onSettingsClicked: {
            IslandController.close();
            IslandController.openSettings();
        }
    }

    // The tab view's band: a tab that slides in or out is cut at the island's edges, not at the
    // tab area's inset.
    Item {
        objectName: "tabLane"
        y: root.strip + 10
        width: root.width
        height: root.height - root.strip - 28
        clip: true

        Item {
            id: area
            objectName: "tabArea"
            x: 20
            width: parent.width - 40
            height: parent.height
        }
    }

    Component {
        id: slot
        TabSlot {
            width: area.width
            height: area.height
        }
    }

    DropArea {
        anchors.fill: parent
        keys: ["text/uri-list"]
        onDropped: drop => {
            if (IslandViews.acceptDrop(drop.urls))
                drop.accept(Qt.CopyAction);
        }
    }
}
