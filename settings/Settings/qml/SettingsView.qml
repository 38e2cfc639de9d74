pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as C
import Velmorix.Controls
import Velmorix.Core

// The settings window's form: ten sections whose rows write their setting the moment they
// change; there is nothing to confirm.
C.Pane {
    id: root

    implicitWidth: 480
    implicitHeight: 560
    padding: 0
    // The island's dark look for every control of the form.
    palette.window: "#1c1c1e"
    palette.windowText: "white"
    palette.base: "#2c2c2e"
    palette.alternateBase: "#3a3a3c"
    palette.text: "white"
    palette.button: "#3a3a3c"
    palette.buttonText: "white"
    palette.brightText: "white"
    palette.highlight: Palettes.current.accent
    palette.highlightedText: "black"
    palette.light: "#636366"
    palette.midlight: "#48484a"
    palette.mid: "#3a3a3c"
    palette.dark: Palettes.current.accent
    palette.shadow: "black"
    palette.toolTipBase: "#2c2c2e"
    palette.toolTipText: "white"
    background: Rectangle { color: "#1c1c1e" }

    /// Scrolls the form so that the item with the keyboard focus shows.
    function reveal(item: Item) {
        if (!item || !form.contains(form.mapFromItem(item, 0, 0)))
            return;
        const top = flick.contentItem.mapFromItem(item, 0, 0).y;
        const bottom = top + item.height;
        if (top < flick.contentY + 8)
            flick.contentY = Math.max(0, top - 8);
        else if (bottom > flick.contentY + flick.height - 8)
            flick.contentY = Math.min(flick.contentHeight - flick.height, bottom - flick.height + 8);
    }

    readonly property Item focused: Window.activeFocusItem
    onFocusedChanged: reveal(focused)

    Flickable {
        id: flick
        objectName: "form"
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 2 * Theme.padding
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        C.ScrollBar.vertical: C.ScrollBar { policy: C.ScrollBar.AsNeeded }

        ColumnLayout {
            id: form
            objectName: "sections"
            x: 16
            y: Theme.padding
            width: flick.width - 32
            spacing: 18

            GeneralSection { objectName: "general"; Layout.fillWidth: true }
            NotchSection { objectName: "notch"; Layout.fillWidth: true }
            ShortcutsSection { objectName: "shortcuts"; Layout.fillWidth: true }
            ScreenshotsSection { objectName: "screenshots"; Layout.fillWidth: true }
            LookSection { objectName: "look"; Layout.fillWidth: true }
            AssistantSection { objectName: "assistant"; Layout.fillWidth: true }
            HealthSection { objectName: "health"; Layout.fillWidth: true }
            AgentsSection { objectName: "agents"; Layout.fillWidth: true }
            TabsSection { objectName: "tabs"; Layout.fillWidth: true }
            AboutSection { objectName: "about"; Layout.fillWidth: true }
        }
    }
}
