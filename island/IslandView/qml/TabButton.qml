pragma ComponentBehavior: Bound
import QtQuick
import Velmorix.Controls
import Velmorix.Core

// One tab of the bar: its symbol, lit while it is the current tab, lifted while it is dragged.
// The bar takes the pointer for all of its buttons; this item only draws.
Item {
    id: root

    property string tab
    property bool on: false
    property bool lifted: false
    property bool over: false

    width: 29
    height: 26
    scale: lifted ? 1.14 : 1

    Accessible.role: Accessible.PageTab
    Accessible.name: Tabs.title(tab)
    Accessible.selected: on

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.lifted ? Theme.surfaceLifted : Theme.surface
        opacity: !root.on && (root.over || root.lifted) ? 1 : 0
        Behavior on opacity { EaseOut {} }
    }

    // The glow of the current tab: its symbol blurred in the tab's lighter colour.
    Image {
        objectName: "glow"
        anchors.centerIn: parent
        visible: root.on
        // 13 points drawn at 26 pixels, blurred by 10 pixels (5 points) with 20 pixels around it.
        width: 13 + 20
        height: 13 + 20
        source: root.on ? Symbols.glow(Tabs.symbol(root.tab), 26, Tabs.light(root.tab), 10) : ""
        opacity: 0.55 * 1.6
        smooth: true
    }

    Symbol {
        id: glyph
        anchors.centerIn: parent
        name: Tabs.symbol(root.tab)
        size: 13
        opacity: root.on || root.lifted ? 1 : root.over ? 0.85 : 0.55
        Behavior on opacity { EaseOut {} }
    }

    Tip {
        wanted: root.over && !root.lifted
        text: Tabs.title(root.tab)
    }
}
