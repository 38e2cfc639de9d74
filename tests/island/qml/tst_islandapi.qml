import QtQuick
import QtTest
import Velmorix.Island

// The island as the views read it: plain values, records and the operations they call.
TestCase {
    name: "IslandApi"

    function test_values() {
        compare(Island.open, false)
        compare(typeof Island.tab, "string")
        compare(Island.activity, Island.None)
        compare(Island.size.width, 148)
        compare(Island.size.height, 24)
        compare(Island.cornerRadius, 11)
        compare(Island.closedHeight, 34)
        compare(Island.hasBadge, false)
        compare(Island.badge.level, -1)
        compare(Island.hasPopup, false)
        compare(Island.popup.action, "")
        compare(Island.popup.hasColor, false)
        compare(Island.nudge, "")
        compare(Island.notch.width, 0)
        compare(Island.barHeight, 24)
    }

    function test_operations() {
        Island.select("music")
        compare(Island.tab, "music")
        compare(Island.step, 1)
        compare(Island.tabResponse, 0.38)
        compare(Island.tabDamping, 0.78)
        Island.stepTab(-1)
        compare(Island.step, -1)
        IslandController.open("calendar", false)
        compare(Island.open, true)
        compare(Island.tab, "calendar")
        compare(Island.openResponse, 0.42)
        compare(IslandController.focused, false)
        IslandController.close()
        compare(Island.open, false)
        compare(Island.openDamping, 1.0)
        IslandController.toggle("search")
        compare(Island.open, true)
        compare(Island.tab, "search")
        IslandController.toggle("search")
        compare(Island.open, false)
        IslandController.open()
        compare(Island.open, true)
        compare(Island.tab, "search")
        IslandController.close()
    }

    SignalSpy {
        id: settingsSpy
        target: IslandController
        signalName: "settingsRequested"
    }

    function test_settings() {
        IslandController.openSettings()
        compare(settingsSpy.count, 1)
    }
}
