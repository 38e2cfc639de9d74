import QtQuick
import QtTest
import Velmorix.Core
import Velmorix.Island
import Velmorix.IslandView
import Velmorix.ViewTest

// Popup cards and the health card: what they show, the action button, and what wins.
TestCase {
    id: test
    name: "PopupCard"
    width: 800
    height: 366
    visible: true
    when: windowShown

    Component {
        id: rootView
        IslandRoot {}
    }

    property Item root: null

    function init() {
        Fixture.reset();
        Fixture.setLooks(true, false);
        root = createTemporaryObject(rootView, test);
        verify(root);
    }

    function child(name) {
        const item = findChild(root, name);
        verify(item, "no " + name);
        return item;
    }

    function test_withoutActionHasNoButton() {
        Fixture.showPopup("Copied", "Open", false); // a label but no tap action: no button
        compare(child("body").width, 380);
        compare(child("body").height, 60);
        compare(child("popupContent").opacity, 1);
        compare(child("closedContent").opacity, 0);
        compare(child("popupTitle").text, "Copied");
        verify(!child("popupAction").visible);
        // The texts take the whole row: 380 − 2·20 inset − 30 symbol − 12 spacing.
        compare(child("popupTitle").width, 298);
    }

    function test_actionLabel_data() {
        return [
            { tag: "its own label", action: "Review", label: "Review" },
            { tag: "no label reads Go", action: "", label: "Go" },
        ];
    }

    function test_actionLabel(data) {
        Fixture.showPopup("Claude wants to run a command", data.action, true);
        const button = child("popupAction");
        verify(button.visible);
        compare(button.text, data.label);
        compare(child("popupTitle").width, 298 - 70); // room for the button
    }

    function test_tapHidesThenRunsOnce() {
        Fixture.showPopup("Claude wants to run a command", "Review", true);
        const button = child("popupAction");
        mouseClick(button);
        compare(Fixture.taps, 1);
        verify(!Fixture.tapSawPopup, "the card was hidden before the action ran");
        verify(!Island.hasPopup);
        compare(child("closedContent").opacity, 1);
        compare(child("body").width, 148);
        Island.tapPopup(); // pressing again while it fades runs nothing
        compare(Fixture.taps, 1);
    }

    function test_popupUnderTheNotch() {
        Fixture.setNotch(180, 32, 37);
        Fixture.showPopup("Copied", "", false);
        compare(child("body").height, 86);
        verify(child("popupTitle").mapToItem(root, 0, 0).y > 32, "the row sits below the notch");
    }

    function test_symbolTakesThePaletteAccent() {
        Prefs.palette = "forest";
        Fixture.showPopup("Copied", "", false);
        compare(child("popupIcon").color, Qt.rgba(131 / 255, 227 / 255, 162 / 255, 1));
        Prefs.palette = "rose";
        compare(child("popupIcon").color, Qt.rgba(1, 152 / 255, 200 / 255, 1));
    }

    function test_nudgeWinsOverPopup() {
        Fixture.showPopup("Copied", "", false);
        Fixture.showNudge();
        compare(child("nudgeContent").opacity, 1);
        compare(child("popupContent").opacity, 0);
        compare(child("body").width, 480);
        compare(child("body").height, 98);
    }
}
