import QtQuick
import QtTest
import Velmorix.Core

TestCase {
    name: "Core"

    function test_tabsFromQml() {
        compare(Tabs.all.length, 14)
        compare(Tabs.title("home"), "Overview")
        compare(Tabs.symbol("shelf"), "tray.full.fill")
        verify(Prefs.shownTabs.indexOf("mail") < 0)
    }

    function test_palettes() {
        compare(Palettes.all.length, 7)
        compare(Palettes.current.id, "black")
        Prefs.palette = "ocean"
        compare(Palettes.current.id, "ocean")
        compare(Palettes.current.accent, Qt.rgba(102 / 255, 204 / 255, 1, 1))
        Prefs.palette = "black"
    }
}
